// The records screens' routines above them (the settings' penalty levels,
// the front end's fonts), filled in when the front end starts.
#pragma once

void FE_wirerecords();
