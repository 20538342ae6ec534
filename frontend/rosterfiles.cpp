/*
 * Keeps the user's roster files and runs the screen that lists them. On entering, the rosters in
 * memory are written to TEMP.TMP and that file becomes the current one, while the real file's name
 * waits in rosterremembered; on leaving, that file is opened again and the rosters are read back
 * over it. Saving as a new name and loading both change the remembered name and renew TEMP.TMP, so
 * leaving restores the latest choice. The row actions take a row number and read the folder again
 * themselves, so the screen must refresh its own list after each one.
 */
#include "frontend/rosterfiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "core/debug.h"
#include "core/files/io.h"
#include "core/shelllog.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/filelist.h"
#include "frontend/filemgr.h"
#include "frontend/pak.h"
#include "leaguescreens/rfile.h"
#include "league/roster.h"
#include "match/savedgame.h"
#include "platform/files.h"
#include "render/2d/presenthelp.h"
#include "ui/menu.h"
#include "ui/popup.h"

namespace {

constexpr const char* kRosterFolder = "ROSTERS\\";
constexpr const char* kRosterOriginal = "ROSTDATA";
constexpr std::size_t kRosterNameMax = 13;

std::string rosterremembered = kRosterOriginal;

std::string rosterfolder() { return std::string(IO_datafolder()) + kRosterFolder; }

bool rosteroriginal(const std::string& name) { return strcasecmp(name.c_str(), kRosterOriginal) == 0; }

// The rosters in memory written over ROSTERS\<name>.DAT: whole under a name
// of their own first, then renamed over the old file in one step, so that
// the old file is never lost to a write that fails.
int rosterwrite(const std::string& name) {
  const std::string dir = rosterfolder();
  const std::string fresh = dir + name + ".NEW", final = dir + name + ".DAT";
  plat::file_delete(fresh);  // a leftover of a write that never finished
  // A failed save returns here, before the rename, so the existing .DAT file has not been touched.
  if (const int r = RFILE_save(name.c_str(), ".NEW"); r != 0) return r;
  if (!plat::file_rename(fresh, final)) {
    errorf("FMGR_rosterwrite - CANNOT RENAME '%s.NEW'\n", name.c_str());
    plat::file_delete(fresh);
    FE_message("THE ROSTER FILE COULD NOT", "BE SAVED.");
    return -1;
  }
  return 0;
}

// Makes the remembered file current and keeps the rosters aside again.
void rosterkeepaside() {
  // The order matters: the rosters must be in TEMP.TMP before that file is opened as the current
  // one.
  FMGR_deletetemprosters();
  FMGR_savetemprosters();
  RFILE_open("TEMP", ".TMP");
}

}  // namespace

std::vector<FmgrRosterFile> FMGR_rosterlisting() {
  std::vector<FmgrRosterFile> out;
  for (const plat::DirEntry& e : plat::list_directory(rosterfolder() + "*.DAT")) {
    if (e.name == "." || e.name == "..") continue;
    if (!RFILE_check((std::string(kRosterFolder) + e.name).c_str())) continue;
    // The check above needs the full name with its folder, but the list keeps only the base:
    // MYTEAM.DAT becomes MYTEAM. Sizes too large for 32 bits are held at the largest value.
    const std::size_t dot = e.name.find('.');
    out.push_back(FmgrRosterFile{e.name.substr(0, dot), static_cast<std::uint32_t>(std::min<std::uint64_t>(e.size, 0xFFFFFFFFu))});
  }
  return out;
}

bool FMGR_rosterbase(const char* typed, std::string* base) {
  std::string name = typed ? typed : "";
  // The length is tested after the cut: "MY.TEAM" gives "MY" and passes, while "A.DAT" gives "A"
  // and is refused as too short. The output is written only on success.
  if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.size() < 2 || name.size() > kRosterNameMax || rosteroriginal(name)) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  if (base) *base = name;
  return true;
}

void FMGR_deletetemprosters() { plat::file_delete(rosterfolder() + "TEMP.TMP"); }
int FMGR_savetemprosters() { return RFILE_save("TEMP", ".TMP"); }
int FMGR_loadtemprosters() { return RFILE_load("TEMP", ".TMP"); }

void FMGR_rosterbegin() {
  FMGR_deletetemprosters();
  // The current name is taken before TEMP.TMP is opened below. Folder and extension are stripped,
  // so "ROSTERS\MYTEAM.DAT" is remembered as "MYTEAM"; with no name left, ROSTDATA is used.
  std::string current = ROSTER_filename();
  if (const std::size_t slash = current.find_last_of("\\/"); slash != std::string::npos) current.erase(0, slash + 1);
  if (const std::size_t dot = current.find('.'); dot != std::string::npos) current.resize(dot);
  rosterremembered = current.empty() ? kRosterOriginal : current;
  FMGR_savetemprosters();
  RFILE_open("TEMP", ".TMP");
}

void FMGR_rosterend() {
  // The remembered file is opened first and the kept rosters are read over it, so unsaved changes
  // in memory survive the switch of files. TEMP.TMP can be deleted only after it has been read.
  RFILE_open(rosterremembered.c_str(), ".DAT");
  FMGR_loadtemprosters();
  FMGR_deletetemprosters();
}

int FMGR_rostersaveas(const char* typed) {
  std::string name;
  if (!FMGR_rosterbase(typed, &name)) {
    FE_message("INVALID FILE NAME.");
    return -1;
  }
  // On a failed write the remembered name and TEMP.TMP stay as they were; the new file becomes the
  // remembered one only once it is complete.
  if (rosterwrite(name) != 0) return -1;
  rosterremembered = name;
  RFILE_open(name.c_str(), ".DAT");
  rosterkeepaside();
  return 0;
}

void FMGR_rosteroverwrite(int row) {
  // The row is looked up in a fresh listing, so a row that no longer exists is ignored.
  // Overwriting does not change which file is remembered.
  const auto files = FMGR_rosterlisting();
  if (row < 0 || row >= static_cast<int>(files.size())) return;
  if (rosteroriginal(files[static_cast<std::size_t>(row)].name)) {
    FE_message("CANNOT OVERWRITE THE ORIGINAL", "ROSTER FILE.");
    return;
  }
  rosterwrite(files[static_cast<std::size_t>(row)].name);
}

void FMGR_rosterload(int row) {
  const auto files = FMGR_rosterlisting();
  if (row < 0 || row >= static_cast<int>(files.size())) return;
  rosterremembered = files[static_cast<std::size_t>(row)].name;
  RFILE_open(rosterremembered.c_str(), ".DAT");
  // Renewing TEMP.TMP here makes FMGR_rosterend read back the rosters held after this load, not
  // those from before it.
  rosterkeepaside();
}

void FMGR_rosterdelete(int row) {
  const auto files = FMGR_rosterlisting();
  if (row < 0 || row >= static_cast<int>(files.size())) return;
  // The box starts on CANCEL (1), and only CONTINUE (0) goes on. The original file is refused
  // after the question, not before it.
  if (FE_message("DO YOU REALLY WANT TO", "DELETE THIS FILE?", nullptr, "CONTINUE", "CANCEL", 1) != 0) return;
  const std::string& name = files[static_cast<std::size_t>(row)].name;
  if (rosteroriginal(name)) {
    FE_message("CANNOT DELETE THE ORIGINAL", "ROSTER FILE.");
    return;
  }
  // Deleting the remembered file falls back to ROSTDATA, so that leaving the screen does not try
  // to open a file that is gone.
  if (strcasecmp(rosterremembered.c_str(), name.c_str()) == 0) rosterremembered = kRosterOriginal;
  plat::file_delete(rosterfolder() + name + ".DAT");
}

const std::string& FMGR_rosterremembered() { return rosterremembered; }

// ---- the screen ----

namespace {

// State of the one roster screen, reset as a whole by rosterenter. The cell routines read files
// directly, and newname is the buffer the name panel types into, so both must live as long as the
// screen.
struct RosterScreen {
  SaveDevice device{};
  FileScreenParts parts{};
  std::vector<FmgrRosterFile> files;
  char newname[kRosterNameMax + 1] = {};
  Control* lastfocus = nullptr;
  bool shown = false;
};
RosterScreen rs{};

OptionEntry rosterkinds[1] = {{"ROSTER", nullptr}};
OptionList rosterkindlist{1, 0, rosterkinds};
// The rows are indexed by the FMGR_ row constants (FMGR_SAVENEW, FMGR_OVERWRITE to FMGR_DELETE),
// so their order here must follow those constants.
ScreenItem rosteritems[FMGR_ROWS] = {
    {" ", ITEMF_OPTIONS, ITEMF2_HIDECURSOR, &rosterkindlist, nullptr},
    {"SAVE NEW", 0, ITEMF2_HIDECURSOR, nullptr, nullptr},
    {"OVERWRITE", 0, ITEMF2_HIDECURSOR, nullptr, nullptr},
    {"LOAD", 0, ITEMF2_HIDECURSOR, nullptr, nullptr},
    {"DELETE", 0, ITEMF2_HIDECURSOR, nullptr, nullptr},
};
MenuSpec rostermenuspec{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, FMGR_ROWS + 1, FMGR_ROWS, FMGR_ROWS,
                        rosteritems, nullptr};

std::string rostercelltext(int row, int column) {
  // Rows past the end are blank, except that the first cell of an empty list carries the notice.
  if (row >= static_cast<int>(rs.files.size())) return row == 0 && column == 0 ? "NO ROSTER FILES." : "";
  const FmgrRosterFile& f = rs.files[static_cast<std::size_t>(row)];
  if (column == 0) return f.name;
  if (column == 1) return "ROSTER";
  return FMGR_sizetext(f.size);
}
void rostercell0(int row, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, rostercelltext(row, 0)); }
void rostercell1(int row, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, rostercelltext(row, 1)); }
void rostercell2(int row, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, rostercelltext(row, 2)); }
constexpr GridCellRoutine kRosterCells[3] = {rostercell0, rostercell1, rostercell2};

void rosterbuttons() {
  if (!rs.parts.menu.menu) return;
  const bool any = !rs.files.empty();
  // SAVE NEW also shows with no files when the device check is 0, so that a first file can be
  // made. The other three need a row to act on.
  MENU_showitem(rs.parts.menu.menu, &rosteritems[FMGR_SAVENEW], any || rs.device.check == 0 ? 1 : 0);
  for (int r = FMGR_OVERWRITE; r <= FMGR_DELETE; r++) MENU_showitem(rs.parts.menu.menu, &rosteritems[r], any ? 1 : 0);
}

void rosterrefresh(bool busy) {
  if (busy) {
    FE_busyshow();
    // After a change on the disk the device is closed and opened again, so the check below reads
    // its new state.
    PAK_close(&rs.device);
    PAK_reopen(&rs.device);
    FE_busyhide();
  }
  PAK_readcheck(&rs.device);
  FLIST_panel(&rs.parts, rs.device, FMGR_neededtext(SAVE_SEASON));
  // The new list must be in place before the row count is set, since the cells take their text
  // from it.
  rs.files = FMGR_rosterlisting();
  FLIST_setrows(&rs.parts, static_cast<int>(rs.files.size()));
}

EventCode rostersavebutton(Control*, int) {
  // A refused or failed save skips the refresh, but the focus goes back to the menu either way.
  if (FMGR_rostersaveas(rs.newname) == 0) rosterrefresh(true);
  FLIST_tomenu(&rs.parts);
  return EV_NONE;
}
PopupRoutine rostersaveroutines[4] = {rostersavebutton, nullptr, nullptr, nullptr};
PopupSpec rostersavepanel{};

void rosternamepanel() {
  rs.newname[0] = 0;
  rostersavepanel = PopupSpec{};
  rostersavepanel.options = POPUP_KINDENTRY;
  rostersavepanel.entrysize = kRosterNameMax;
  rostersavepanel.routines = rostersaveroutines;
  rostersavepanel.text[1] = reinterpret_cast<PrmText>("PLEASE ENTER A FILE NAME");
  // The panel types straight into rs.newname, which holds 13 characters and a closing zero byte.
  // rostersavebutton reads it from there when SAVE is chosen.
  rostersavepanel.text[4] = reinterpret_cast<PrmText>(rs.newname);
  rostersavepanel.text[5] = reinterpret_cast<PrmText>("SAVE");
  rostersavepanel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  CTL_create(CTL_POPUP, &rostersavepanel);
}

void rosteract() {
  const int row = MENU_currentrow(rs.parts.menu.menu);
  if (row != FMGR_SELECTOR) GFX_selectsound();
  if (row == FMGR_SAVENEW) {
    rosternamepanel();
    return;
  }
  if (row < FMGR_OVERWRITE || row > FMGR_DELETE) return;
  // Overwrite, load and delete take two selections: the first moves the focus to the list, and the
  // second, made with the list focused, acts on the row chosen there.
  if (!FLIST_listfocus(&rs.parts)) {
    FLIST_tolist(&rs.parts);
    return;
  }
  const int at = FLIST_row(&rs.parts);
  if (row == FMGR_OVERWRITE) FMGR_rosteroverwrite(at);
  if (row == FMGR_LOAD) FMGR_rosterload(at);
  if (row == FMGR_DELETE) FMGR_rosterdelete(at);
  // LOAD leaves the .DAT files alone, so it refreshes without closing and reopening the device.
  rosterrefresh(row != FMGR_LOAD);
  FLIST_tomenu(&rs.parts);
}

void rosterenter(void*) {
  rs = RosterScreen{};
  FE_pump();
  FE_pump();
  PAK_open(&rs.device, 1);
  PAK_poll(&rs.device);
  rs.files = FMGR_rosterlisting();
  FLIST_build(&rs.parts, &rostermenuspec, static_cast<int>(rs.files.size()), kRosterCells);
  rs.lastfocus = CTL_focused();
  FLIST_panel(&rs.parts, rs.device, FMGR_neededtext(SAVE_SEASON));
  rosterbuttons();
  SVGM_clear();
  FMGR_rosterbegin();
  // Set only once the screen is built, so the focus check in rosterprocess does not run on
  // half-made parts.
  rs.shown = true;
  SHELL_step("FMGR_rosterenter");
}

EventCode rosterprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN:
      FLIST_screencode(&rs.parts, code);
      break;
    case EV_SELECT:
      rosteract();
      rosterbuttons();
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      // Going back is in two steps as well: from the list to the menu first, and only from the
      // menu off the screen.
      if (FLIST_listfocus(&rs.parts)) {
        FLIST_tomenu(&rs.parts);
        FLIST_refreshlist(&rs.parts);
      } else {
        SCR_pop();
      }
      break;
    case EV_OPTION:
      rosterrefresh(false);
      break;
    default:
      break;
  }
  // The buttons are worked out again whenever the focus has moved, whichever event moved it.
  if (rs.shown && code != EV_ENTER && CTL_focused() != rs.lastfocus) {
    rs.lastfocus = CTL_focused();
    rosterbuttons();
  }
  return EV_NONE;
}

void rosterexit(void*) {
  FLIST_free(&rs.parts);
  PAK_release(&rs.device);
  // Leaving in whatever way comes through here, which puts the remembered file and the kept
  // rosters back.
  FMGR_rosterend();
  rs.shown = false;
}


ScreenDesc SAVEload{rosterenter, rosterprocess, rosterexit, FLIST_HELP, "SAVEload", SCR_NOARGUMENT, SCR_ANYSLOT,
                    SCRF_OWNBACK, 0};

}  // namespace

EventCode FMGR_openrosterfiles() {
  SCR_push(&SAVEload);
  return EV_NONE;
}

ScreenDesc* FMGR_rosterdesc() { return &SAVEload; }
