// The roster-files screen "SAVEload": saves, loads, overwrites and deletes
// the user's roster files ROSTERS\<name>.DAT (leaguescreens/rfile.h). A
// twin of the file manager (the same menu, list and panel), with one kind,
// "ROSTER". While it is shown the rosters in memory are kept aside in
// ROSTERS\TEMP.TMP, which is the current roster file; on leaving, the
// remembered roster file becomes current again and the rosters kept aside
// are read back, and TEMP.TMP is deleted. The shipped file ROSTDATA can
// be neither overwritten nor deleted.
//
// Settled here:
// - A typed name is cut at its first full stop and must then be 2 to 13
//   letters, digits, '-' or '_'; anything else (a separator, "..", an
//   empty name) and ROSTDATA in any letter case are refused with "INVALID
//   FILE NAME." and nothing is written.
// - A file is never deleted before its replacement is whole: the current
//   rosters are written as ROSTERS\<name>.NEW and renamed over
//   <name>.DAT in one step (OVERWRITE, and SAVE NEW over an existing
//   name). A failed write leaves the old file as it was.
// - The remembered roster name is a std::string, so it holds any base name
//   the listing gives.
// - The list holds the files of ROSTERS\*.DAT that the roster-file check
//   takes, in the folder listing's order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/screen.h"

struct FmgrRosterFile {
  std::string name;  // the base name, up to the full stop
  std::uint32_t size = 0;
};
// The valid roster files of ROSTERS\, in listing order.
std::vector<FmgrRosterFile> FMGR_rosterlisting();

// The base name of a typed name, or false when it is refused.
bool FMGR_rosterbase(const char* typed, std::string* base);

// ROSTERS\TEMP.TMP: deleted, written from the rosters in memory, read back.
void FMGR_deletetemprosters();
int FMGR_savetemprosters();
int FMGR_loadtemprosters();

// The screen's file work, also run without the screen by tests: entering
// keeps the rosters aside, leaving puts them back.
void FMGR_rosterbegin();
void FMGR_rosterend();
// SAVE NEW's routine: 0 saved, -1 refused or failed (its box shown).
int FMGR_rostersaveas(const char* typed);
// The actions on a row of the listing.
void FMGR_rosteroverwrite(int row);
void FMGR_rosterload(int row);
void FMGR_rosterdelete(int row);
// The roster file made current on leaving.
const std::string& FMGR_rosterremembered();

// Pushes the screen (result 28); the descriptor.
EventCode FMGR_openrosterfiles();
ScreenDesc* FMGR_rosterdesc();
