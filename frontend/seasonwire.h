// The season's routines above the league model (the season store's slot,
// the season injury list, the franchise week, the front end's frame, wait
// panel and message box), filled in when the front end starts.
#pragma once

void FE_wireseason();
