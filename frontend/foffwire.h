// The front office screens' routines of the front end (message box, frame,
// salary text, team stepping, menus and text lines), filled in when the
// front end starts.
#pragma once

void FE_wirefrontoffice();
