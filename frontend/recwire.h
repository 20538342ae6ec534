// The records screens' routines above them (the settings' penalty levels,
// the front end's fonts, the loaded user profiles), filled in when the
// front end starts; the in-game menus get the match's records screens then.
#pragma once

void FE_wirerecords();
