// The custom team editor's routines of the front end (the file manager for
// custom team files, the stadium screen and table), filled in when the
// front end starts.
#pragma once

void FE_wirecustomteams();
