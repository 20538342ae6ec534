/*
 * Runs three linked screens for user profiles: one saves, loads, deletes, removes or picks a
 * profile, one sets its name, team and playbook, and one is the menu for editing the current
 * profile. The list rules are plain functions over a ProfsList, so drawing a row and acting on it
 * share one row-to-entry mapping. The editing menu loads the profile's team into both match teams
 * and moves the substitution tables between them and the profile. PROF_envflags and PROF_edited
 * carry requests from the edit step to PROF_prepareteams, and PROF_freeteams must undo one
 * preparation before another can take effect.
 */
#include "frontend/profscreens.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/gamemode.h"
#include "core/save/bramdisk.h"
#include "core/seams/playbook_seam.h"
#include "core/seams/simplay_seam.h"
#include "core/shelllog.h"
#include "frontend/femain.h"
#include "frontend/femsg.h"
#include "frontend/fehelpers.h"
#include "frontend/filelist.h"
#include "frontend/filemgr.h"
#include "frontend/gamesetup.h"
#include "frontend/mainmenu.h"
#include "frontend/pak.h"
#include "frontend/profile.h"
#include "gamemenus/pause.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/season.h"
#include "match/audibles.h"
#include "match/igmroutines.h"
#include "render/2d/presenthelp.h"
#include "render/objects.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/popup.h"
#include "ui/widget.h"
#include "frontend/pbedscreen.h"
#include "frontend/pedprofile.h"
#include "gamemenus/pedscreens.h"

namespace {
// Opening words shared by the confirmation messages; callers append the verb with its own leading
// space, as in " REPLACE".
constexpr const char* kProfsSure = "ARE YOU SURE YOU WANT TO";
}  // namespace

// PROFENV_PREPARED means the match teams hold the current profile; the team and playbook bits ask
// the next PROF_prepareteams for a rebuild. They are replaced by PROFENV_PREPARED alone once that
// has run.
std::uint8_t PROF_envflags = 0;
// Chooses the direction of the next substitution transfer: 1 packs the freshly built match-team
// tables, 0 unpacks what the profile already stores.
std::uint8_t PROF_edited = 0;

// ---- rules ----

unsigned PROFS_items(int held, int files, int check) {
  // Bit n stands for operation n. Saving, loading and deleting need a device whose check is 0,
  // while removing and editing work on held profiles alone. With two held, no files and check 0,
  // the result has the save, remove and edit bits.
  unsigned shown = 0;
  if (held > 0 && check == 0) shown |= 1u << PROFOP_SAVE;
  if (files > 0 && check == 0) shown |= 1u << PROFOP_LOAD | 1u << PROFOP_DELETE;
  if (held > 0) shown |= 1u << PROFOP_REMOVE | 1u << PROFOP_EDIT;
  return shown;
}

// The extra first row appears in the second step, where a target is picked: a new file when
// saving, a new profile when loading. Loading loses it once PROF_SLOTS profiles are held, which
// leaves replacing as the choice.
bool PROFS_extrarow(const ProfsList& l) {
  if (l.step != 1) return false;
  if (l.listmode == PROFS_FILELIST) return l.op == PROFOP_SAVE;
  return l.op == PROFOP_LOAD && static_cast<int>(l.profiles.size()) < PROF_SLOTS;
}

int PROFS_rowcount(const ProfsList& l) {
  const int entries = l.listmode == PROFS_FILELIST
                          ? std::min(static_cast<int>(l.files.size()), PROFS_MAXFILES)
                          : std::min(static_cast<int>(l.profiles.size()), PROF_SLOTS);
  // An empty list still gets one row, so there is a place for the "NO FILES SAVED" or "NO PROFILES
  // LOADED" text.
  return std::max(1, entries + (PROFS_extrarow(l) ? 1 : 0));
}

// Maps a grid row to an index into files or profiles, to PROFS_NEWROW, or to -1 for a row with
// nothing to act on. When saving over two files, rows 0, 1 and 2 give PROFS_NEWROW, 0 and 1.
// Without the extra row the numbers pass through unchanged.
int PROFS_rowentry(const ProfsList& l, int row) {
  if (row < 0 || row >= PROFS_rowcount(l)) return -1;
  if (PROFS_extrarow(l)) {
    if (row == 0) return PROFS_NEWROW;
    row--;
  }
  const std::size_t n = l.listmode == PROFS_FILELIST ? l.files.size() : l.profiles.size();
  return static_cast<std::size_t>(row) < n ? row : -1;
}

std::string PROFS_rowtext(const ProfsList& l, int row) {
  const int e = PROFS_rowentry(l, row);
  if (l.listmode == PROFS_FILELIST) {
    if (e == PROFS_NEWROW) return "NEW FILE";
    if (e >= 0) return l.files[static_cast<std::size_t>(e)];
    return row == 0 && l.step == 0 ? "NO FILES SAVED" : " ";
  }
  if (e == PROFS_NEWROW) return "NEW PROFILE";
  if (e >= 0) {
    const std::size_t i = static_cast<std::size_t>(e);
    // The size test lets a list whose unsaved flags are shorter than its names be drawn without
    // the mark instead of reading past the end.
    return l.profiles[i] + (i < l.unsaved.size() && l.unsaved[i] ? " (NS)" : "");
  }
  if (l.step == 1) return "NEW PROFILE";
  return row == 0 ? "NO PROFILES LOADED" : " ";
}

// The option list puts the general playbook first, so league book 0 becomes entry 1, book 29
// becomes entry 30, and book 30 or a number out of range becomes entry 0. PROFS_entrybook is the
// inverse, giving 30 for entry 0.
int PROFS_bookentry(int playbook) { return playbook >= 0 && playbook < 30 ? playbook + 1 : 0; }
int PROFS_entrybook(int entry) { return entry >= 1 && entry <= 30 ? entry - 1 : 30; }

// Sorts an accepted edit by how much it resets. Creation is tested first because the old team and
// book are mere zeros then and would compare as a real profile's.
int PROFS_acceptkind(bool creating, int oldteam, int oldbook, int newteam, int newbook) {
  if (creating) return PROFACC_CREATE;
  if (oldbook == newbook) return oldteam == newteam ? PROFACC_SAME : PROFACC_TEAM;
  return oldteam == newteam ? PROFACC_PLAYBOOK : PROFACC_TEAMPLAYBOOK;
}

// Letters are raised to upper case before the test against the permitted characters. The limit
// counts kept characters, so rejected ones use up no room: if '!' is not permitted, "a!b" gives
// "AB". A null or empty text gives an empty name.
std::string PROFS_namefilter(const char* typed) {
  std::string out;
  for (const char* c = typed; c && *c && static_cast<int>(out.size()) < PROF_NAMEMAX; c++) {
    // The cast to unsigned char is required: std::toupper is undefined for a negative char other
    // than EOF.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (std::strchr(PROFS_NAMECHARS, u)) out += u;
  }
  return out;
}

// The entry box starts with a single space instead of the "USER NAME" prompt, so the player need
// not erase it first; another name is offered for change.
std::string PROFS_namestart(const char* buffer) {
  if (!buffer || std::strcmp(buffer, "USER NAME") == 0) return " ";
  return buffer;
}

namespace {

// The title of a profile file up to its full stop.
std::string profsfiletitle(SaveDevice* device, int k) {
  const BramDirEntry* e = BRAM_direntry(PAK_findkind(device, SAVE_PROFILE, k));
  if (!e) return "";
  char text[PAK_TITLESIZE] = {};
  PAK_basename(e, text, 14);
  std::string t = text;
  const std::size_t dot = t.find('.');
  if (dot != std::string::npos) t.resize(dot);
  return t;
}

std::string profsfulltitle(const BramDirEntry* e) {
  char text[PAK_TITLESIZE] = {};
  if (e) PAK_title(e, text, sizeof text);
  return text;
}

}  // namespace

// Saves profile n as a new file and then deletes file k. The old title is read first because k may
// mean another file after the save. If the save fails, or the old title cannot be read, nothing is
// deleted; for a moment both files exist, so the device needs room for both.
int PROFS_saveover(SaveDevice* device, int n, int k) {
  const std::string old = profsfulltitle(BRAM_direntry(PAK_findkind(device, SAVE_PROFILE, k)));
  const int r = PROF_save(device, n, 0);
  if (r != PAK_DONE || old.empty()) return r;
  // The new file is whole: only now does the old one go. It is found again
  // by its title, since the save rescanned the device.
  PAK_close(device);
  PAK_reopen(device);
  const int files = PAK_countkind(device, SAVE_PROFILE);
  for (int i = 0; i < files; i++) {
    const BramDirEntry* e = BRAM_direntry(PAK_findkind(device, SAVE_PROFILE, i));
    if (e && profsfulltitle(e) == old) {
      BRAM_deletefile(e);
      break;
    }
  }
  PAK_close(device);
  PAK_reopen(device);
  return r;
}

// ---- the editing environment ----

namespace {

// Finds the slot by comparing addresses with the four ordinary slots. It gives -1 when no profile
// is current or the current one lies in the import slot.
int profscurrentslot() {
  const UserProfile* p = PROF_current();
  for (int i = 0; p && i < PROF_SLOTS; i++)
    if (PROF_slot(i) == p) return i;
  return -1;
}

}  // namespace

// Loads the current profile into the match teams once and then relies on PROFENV_PREPARED to skip
// that work on later calls. The last two statements run on every call, so team 0's substitutions
// are packed again even when nothing was loaded.
void PROF_prepareteams(int reset) {
  (void)reset;  // the play editor's work record is cleared by the editor itself
  UserProfile* p = PROF_current();
  if (p && !(PROF_envflags & PROFENV_PREPARED)) {
    for (MatchTeam& t : matchteams) t.profileflags = 0;
    const int team = std::clamp<int>(p->team, 0, 29);
    // Both sides get the same team, so the editing screens have an offence and a defence from the
    // profile's own club.
    gameteams[0] = gameteams[1] = static_cast<std::uint16_t>(team);
    PRE_loadmatchteams(team, team);
    matchteams[0].playbookoverride = p->playbook;
    // A changed playbook makes the custom one built on it meaningless, so its node count and its
    // used flag go back to 0. This also overrides the custom setting PROFS_applyedit stored just
    // before.
    if (PROF_envflags & PROFENV_PLAYBOOK) {
      PBOOK_applypersonnel(0, 0);
      PBOOK_applypersonnel(0, 1);
      PROF_setformationcount(0);
      PROF_setcustombook(0);
    }
    // Has to follow PRE_loadmatchteams, which brings in the team whose depth chart is rebuilt, and
    // precede the packing below, which stores the result.
    if (PROF_envflags & PROFENV_TEAM) ROSTER_builddepth(0);
    // An assignment, not an OR: it drops the request bits so that the same rebuild is not repeated
    // after the next PROF_freeteams.
    PROF_envflags = PROFENV_PREPARED;
    for (int t = 0; t < 2; t++) {
      if (PROF_edited)
        PROF_packsubs(t);
      else
        PROF_unpacksubs(t);
    }
    PROF_edited = 0;
    const int slot = profscurrentslot();
    for (MatchTeam& t : matchteams) {
      t.profileflags |= 1;
      t.profileslot = static_cast<std::uint16_t>(slot < 0 ? 0 : slot);
    }
    SHELL_step(("PROF_prepareteams team " + std::to_string(team)).c_str());
  }
  FE_modrosters = 0;
  PROF_packsubs(0);
}

// Returns early when nothing is prepared, which leaves request bits set by a profile creation in
// place. Otherwise it clears the whole set, so new requests must be added after this call, not
// before.
void PROF_freeteams() {
  if (!(PROF_envflags & PROFENV_PREPARED)) return;
  for (MatchTeam& t : matchteams) t.profileflags = 0;
  PROF_envflags = 0;
  SHELL_step("PROF_freeteams");
}

// Applies the edit screen's choices to the current profile, creating it first when there is none.
// Returns the kind of change, or -1 when no slot was free or the player declined; in both cases no
// field has been changed.
int PROFS_applyedit(int team, int book, int custom) {
  UserProfile* p = PROF_current();
  const int kind = PROFS_acceptkind(p == nullptr, p ? p->team : 0, p ? p->playbook : 0, team, book);
  const std::string third = std::string(kProfsSure) + " CONTINUE?";
  switch (kind) {
    case PROFACC_CREATE:
      // The new profile must exist before the setters run, since they work on the current profile.
      // The match teams are not loaded here; the editing menu does that on entry and finds the
      // request bits set below.
      if (PROF_new() < 0) return -1;
      PROF_edited = 1;
      PROF_envflags |= PROFENV_ENTER | PROFENV_TEAM | PROFENV_PLAYBOOK;
      PROF_setteam(team);
      PROF_setplaybook(book);
      break;
    case PROFACC_SAME:
      PROF_setcustombook(custom);
      break;
    case PROFACC_TEAM:
      if (FE_message("SELECTING A NEW TEAM WILL CAUSE", "YOUR SUBSTIUTIONS TO BE RESET.", third.c_str(), "CONTINUE",
                     "CANCEL", 0) != 0)
        return -1;
      // Set before PROF_prepareteams, so the new team's tables are packed into the profile. With 0
      // the old team's substitutions would be unpacked over the new team.
      PROF_edited = 1;
      PROF_setteam(team);
      PROF_setcustombook(custom);
      // Order matters here: freeing clears PROFENV_PREPARED and the request bits, then the team
      // bit is added, and then the preparation reads it. The custom plays are left alone because
      // the playbook stays the same.
      PROF_freeteams();
      PROF_envflags |= PROFENV_TEAM;
      PROF_prepareteams(0);
      break;
    default:
      if (FE_message(kind == PROFACC_PLAYBOOK ? "SELECTING A NEW PLAYBOOK" : "SELECTING A NEW TEAM AND PLAYBOOK",
                     "WILL CAUSE YOUR PROFILE TO BE RESET.", third.c_str(), "CONTINUE", "CANCEL", 1) != 0)
        return -1;
      PROF_edited = 1;
      PROF_setteam(team);
      PROF_setplaybook(book);
      PROF_setcustombook(custom);
      // Reached for a new playbook, with or without a new team; the custom plays are emptied as
      // well, which is why the message speaks of resetting the profile.
      PROF_emptyplays();
      PROF_freeteams();
      PROF_envflags |= PROFENV_ENTER | PROFENV_TEAM | PROFENV_PLAYBOOK;
      PROF_prepareteams(0);
      break;
  }
  return kind;
}

// ---- PLAYBOOKprofile ----

namespace {


constexpr const char* kProfsFilesHelp =
    "WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = CHANGE OPTION.|   ENTER = SELECT OPTION.|OTHERWISE:|   ~G ~I = "
    "SCROLL PROFILES.|   ENTER = SELECT PROFILE.|ESC = CANCEL OR ~9.| |~2 OR ~3.@~4|   ~5|   ~13 PROFILES.|   ~7 "
    "CANCEL OR ~9.|   ~6|~11|   PROFILE = SELECT PROFILE.| |~1 OR ~3.@WHILE MENU:|   ~G ~I = MOVE CURSOR.|   ~H ~J = "
    "CHANGE OPTION.|   BUT2 = SELECT OPTION.|OTHERWISE:|   ~G ~I = SCROLL PROFILES.|   BUT2 = SELECT PROFILE.|BUT3 = "
    "CANCEL OR ~9.| |~1 OR ~2.";

// State of the files screen, reset on each entry. Saving and loading take two steps: step 0 stores
// the source's index in chosen, and step 1 picks the target from the other list.
struct ProfsFiles {
  SaveDevice device{};
  int op = PROFOP_SAVE;
  int step = 0;
  int chosen = -1;
  int listmode = PROFS_HELDLIST;
  FileScreenPoll poll{};
  bool shown = false;
  FileScreenParts parts{};
};
ProfsFiles profsfilestate{};

// An entry's position is its operation code: profssetitems tests bit r for entry r, and a chosen
// row is passed on as the operation. Reordering the table means changing the PROFOP_ values too.
ScreenItem profsfileitems[PROFOP_COUNT] = {
    {"SAVE PROFILE", 0, 0, nullptr, nullptr},   {"LOAD PROFILE", 0, 0, nullptr, nullptr},
    {"DELETE PROFILE", 0, 0, nullptr, nullptr}, {"REMOVE PROFILE", 0, 0, nullptr, nullptr},
    {"EDIT PROFILE", 0, 0, nullptr, nullptr},
};
MenuLayout profsfilemenu{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, PROFOP_COUNT + 1, PROFOP_COUNT,
                       PROFOP_COUNT, profsfileitems, nullptr};

int profsfilecount() { return PAK_countkind(&profsfilestate.device, SAVE_PROFILE); }

// Takes a fresh snapshot of files and held profiles. Files are read only when the device check is
// 0, and their index k is the one PAK_findkind takes, so a row entry can be used directly to load
// or delete.
ProfsList profslist() {
  ProfsList l;
  l.op = profsfilestate.op;
  l.step = profsfilestate.step;
  l.listmode = profsfilestate.listmode;
  if (profsfilestate.device.check == 0) {
    const int files = std::min(profsfilecount(), PROFS_MAXFILES);
    for (int k = 0; k < files; k++) l.files.push_back(profsfiletitle(&profsfilestate.device, k));
  }
  for (int i = 0; i < PROF_count(); i++) {
    const UserProfile* p = PROF_slot(i);
    l.profiles.push_back(p ? PROF_name(*p) : "");
    l.unsaved.push_back(PROF_isunsaved(i) != 0);
  }
  return l;
}

// The snapshot is rebuilt for every cell drawn, so the grid needs a refresh after a change but no
// cached text of its own.
void profscell0(int row, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, PROFS_rowtext(profslist(), row)); }
void profscellempty(int, void* cell, std::uintptr_t, int) { FLIST_putcell(cell, ""); }
constexpr GridCellRoutine kProfsCells[3] = {profscell0, profscellempty, profscellempty};

void profspanel() {
  FLIST_panel(&profsfilestate.parts, profsfilestate.device, std::to_string(BRAM_sizetoblocks(PAK_kindsize(SAVE_PROFILE))));
}

void profssetitems() {
  if (!profsfilestate.parts.menu.menu) return;
  const unsigned shown = PROFS_items(PROF_count(), profsfilecount(), profsfilestate.device.check);
  for (int r = 0; r < PROFOP_COUNT; r++) MENU_showitem(profsfilestate.parts.menu.menu, &profsfileitems[r], (shown >> r) & 1u);
  profspanel();
}

void profsrows() {
  FLIST_setrows(&profsfilestate.parts, PROFS_rowcount(profslist()));
  FLIST_refreshlist(&profsfilestate.parts);
}

// A list that now shows other entries starts at its first row.
void profsnewlist() {
  profsrows();
  if (GridState* g = WID_gridstate(&profsfilestate.parts.list)) {
    g->toprow = 0;
    GRID_setcursor(g, 0, 0);
    GRID_refresh(g);
  }
}

// Closes and reopens the device so that file counts and titles match what is on it, then repeats
// the read check. With busy set, a notice is shown and the front end pumped three times before the
// device work begins.
void profsreopen(bool busy) {
  if (busy) {
    FE_busyshow();
    for (int i = 0; i < 3; i++) FE_pump();
  }
  PAK_close(&profsfilestate.device);
  PAK_reopen(&profsfilestate.device);
  if (busy) FE_busyhide();
  PAK_readcheck(&profsfilestate.device);
}

// Ends an operation and returns to the menu. The items are set again because the operation may
// have changed the counts they depend on, such as removing the last held profile.
void profstomenu() {
  profsfilestate.listmode = PROFS_HELDLIST;
  profsfilestate.step = 0;
  profsrows();
  FLIST_tomenu(&profsfilestate.parts);
  profssetitems();
}

void profsfilesenter(void*) {
  profsfilestate = ProfsFiles{};
  PAK_open(&profsfilestate.device, 1);
  PAK_poll(&profsfilestate.device);
  FLIST_build(&profsfilestate.parts, &profsfilemenu, PROFS_rowcount(profslist()), kProfsCells);
  profssetitems();
  // With no files and no held profiles PROFS_items shows no item at all, so nothing on the screen
  // can take the focus.
  if (profsfilecount() == 0 && PROF_count() == 0) CTL_setfocus(nullptr);
  profsfilestate.shown = true;
  SHELL_step("PROF_filesenter");
}

void profsfilesexit(void*) {
  FLIST_free(&profsfilestate.parts);
  PAK_release(&profsfilestate.device);
  profsfilestate.shown = false;
}

// A chosen menu item: the list shows what the operation works on.
void profsfilesop(int item) {
  profsfilestate.op = item;
  if (item == PROFOP_LOAD || item == PROFOP_DELETE) {
    if (profsfilecount() == 0) return;
    profsfilestate.listmode = PROFS_FILELIST;
  } else {
    if (PROF_count() == 0) return;
    profsfilestate.listmode = PROFS_HELDLIST;
  }
  profsfilestate.step = 0;
  profsnewlist();
  FLIST_tolist(&profsfilestate.parts);
}

void profsreport(int result) {
  SHELL_step(("PROF_files result " + std::to_string(result)).c_str());
}

// A chosen list row.
void profsfilesact() {
  // One snapshot serves the whole action, so the row entry and the names in the message agree.
  // Save and load return after step 0 to await the second choice; a finished or declined operation
  // falls through to the menu.
  const ProfsList l = profslist();
  const int e = PROFS_rowentry(l, FLIST_row(&profsfilestate.parts));
  if (e == -1) return;
  switch (profsfilestate.op) {
    case PROFOP_SAVE:
      if (profsfilestate.step == 0) {
        profsfilestate.chosen = e;
        profsfilestate.listmode = PROFS_FILELIST;
        profsfilestate.step = 1;
        profsnewlist();
        return;
      }
      if (e == PROFS_NEWROW) {
        profsreport(PROF_save(&profsfilestate.device, profsfilestate.chosen, 0));
      } else {
        const std::string title = l.files[static_cast<std::size_t>(e)];
        const std::string line1 = std::string(kProfsSure) + " REPLACE";
        const std::string line2 = title + " WITH " + l.profiles[static_cast<std::size_t>(profsfilestate.chosen)] + "?";
        if (FE_message(line1.c_str(), line2.c_str(), nullptr, "CONTINUE", "CANCEL", 1) == 0)
          profsreport(PROFS_saveover(&profsfilestate.device, profsfilestate.chosen, e));
      }
      profsreopen(true);
      break;
    case PROFOP_LOAD:
      if (profsfilestate.step == 0) {
        profsfilestate.chosen = e;
        profsfilestate.listmode = PROFS_HELDLIST;
        profsfilestate.step = 1;
        profsnewlist();
        return;
      }
      if (e == PROFS_NEWROW) {
        // PROF_count() is the first slot after the held ones: with two profiles held, the file
        // goes into slot 2.
        profsreport(PROF_load(&profsfilestate.device, PROF_count(), profsfilestate.chosen));
      } else {
        const std::string line1 = std::string(kProfsSure) + " REPLACE";
        const std::string line2 =
            l.profiles[static_cast<std::size_t>(e)] + " WITH " + profsfiletitle(&profsfilestate.device, profsfilestate.chosen) + "?";
        if (FE_message(line1.c_str(), line2.c_str(), nullptr, "CONTINUE", "CANCEL", 1) == 0)
          profsreport(PROF_load(&profsfilestate.device, e, profsfilestate.chosen));
      }
      break;
    case PROFOP_DELETE: {
      const std::string line1 = std::string(kProfsSure) + " DELETE";
      const std::string title = l.files[static_cast<std::size_t>(e)];
      if (FE_message(line1.c_str(), title.c_str(), "FROM THE HARD DRIVE?", "CONTINUE", "CANCEL", 1) == 0) {
        if (const BramDirEntry* entry = BRAM_direntry(PAK_findkind(&profsfilestate.device, SAVE_PROFILE, e)))
          BRAM_deletefile(entry);
        profsreopen(true);
      }
      break;
    }
    case PROFOP_REMOVE: {
      const std::string line1 = std::string(kProfsSure) + " REMOVE";
      const std::string name = l.profiles[static_cast<std::size_t>(e)];
      if (FE_message(line1.c_str(), name.c_str(), "FROM THE CURRENT PROFILES?", "CONTINUE", "CANCEL", 1) == 0)
        PROF_delete(e);
      break;
    }
    case PROFOP_EDIT:
      PROF_select(e);
      // Makes the editing menu unpack the substitutions stored in the picked profile. A 1 left
      // here would pack the newly loaded team's tables over them.
      PROF_edited = 0;
      SCR_push(&PROFILEoptions);
      return;
    default:
      break;
  }
  profstomenu();
}

// When the idle poll reports something, the device is reopened before the rows and menu items are
// worked out again from it.
void profsfilespoll() {
  if (!FLIST_idlepoll(&profsfilestate.device, &profsfilestate.poll)) return;
  profsreopen(true);
  profsrows();
  profssetitems();
}

EventCode profsfilesprocess(void*, Control*, EventCode code) {
  switch (code) {
    case EV_LEAVE:
    case EV_ENTER:
    case EV_SHOWN:
      FLIST_screencode(&profsfilestate.parts, code);
      break;
    case EV_SELECT:
      if (FLIST_listfocus(&profsfilestate.parts)) {
        GFX_selectsound();
        profsfilesact();
      } else if (profsfilestate.parts.menu.menu) {
        const int row = MENU_currentrow(profsfilestate.parts.menu.menu);
        if (row >= 0 && row < PROFOP_COUNT) {
          GFX_selectsound();
          profsfilesop(row);
        }
      }
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      // Back from the list cancels just the running choice; a second back, now from the menu,
      // leaves the screen.
      if (FLIST_listfocus(&profsfilestate.parts))
        profstomenu();
      else
        SCR_pop();
      break;
    case EV_NONE:
      profsfilespoll();
      break;
    default:
      break;
  }
  return EV_NONE;
}

// ---- EDITprofile ----

constexpr const char* kProfsEditNewHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER (ON NAME ENTRY) = EDIT NAME.|WHILE EDITING:|   ESC = CANCEL "
    "EDITING.|   ENTER = ACCEPT CHANGES.|SPACEBAR = PROFILE OPTIONS.";
constexpr const char* kProfsEditHelp =
    "~G ~I = MOVE CURSOR.|~H ~J = CHANGE OPTION.|ENTER (ON NAME ENTRY) = EDIT NAME.|WHILE EDITING:|   ESC = CANCEL "
    "EDITING.|   ENTER = ACCEPT CHANGES.|SPACEBAR, ESC = ~9.";

enum ProfsEditRow { PER_NAME, PER_TEAM, PER_BOOK, PER_CUSTOM, PER_CONTINUE, PER_COUNT };

// The name buffer is what the menu row shows, and typed is what the entry box works on. Keeping
// them apart means a cancelled entry leaves the shown name as it was.
struct ProfsEdit {
  FeMenu menu{};
  std::uintptr_t texts[2 * PER_COUNT + 1] = {};
  char name[PROF_NAMEBYTES + 4] = {};
  char typed[PROF_NAMEBYTES + 4] = {};
  bool creating = false;
  bool fromoptions = false;
  bool entryopen = false;
  Control* entry = nullptr;
};
ProfsEdit profseditstate{};
// Hand-over flag set before the push: profseditenter copies and clears it, because it resets
// profseditstate and a value put there directly would be lost.
bool profseditfromoptions = false;

OptionEntry profsteams[30] = {};
OptionList profsteamlist{30, 0, profsteams};
OptionEntry profsbooks[31] = {};
OptionList profsbooklist{31, 1, profsbooks};
OptionEntry profsswitch[2] = {{"OFF", nullptr}, {"ON", nullptr}};
OptionList profsswitchlist{2, 0, profsswitch};

EventCode profseditcontinue(ScreenItem*);

ScreenItem profsedititems[PER_COUNT] = {
    {profseditstate.name, 0, 0, nullptr, nullptr},
    {"TEAM", ITEMF_OPTIONS, 0, &profsteamlist, nullptr},
    {"PLAYBOOK", ITEMF_OPTIONS, 0, &profsbooklist, nullptr},
    {"CUSTOM PLAYBOOK", ITEMF_OPTIONS, 0, &profsswitchlist, nullptr},
    {"CONTINUE", 0, 0, nullptr, profseditcontinue},
};
MenuLayout profseditmenu{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, PER_COUNT + 1, PER_COUNT, PER_COUNT,
                       profsedititems, nullptr};

void profsfillteams() {
  for (int t = 0; t < 30; t++) {
    const char* n = SEAS_teamname(t);
    profsteams[t] = OptionEntry{n ? n : "", nullptr};
    // Books sit one place after teams, leaving entry 0 for the general playbook, as
    // PROFS_bookentry expects.
    profsbooks[t + 1] = OptionEntry{n ? n : "", nullptr};
  }
  profsbooks[0] = OptionEntry{"GLOBAL", nullptr};
}

void profseditenter(void*) {
  const bool fromoptions = profseditfromoptions;
  profseditfromoptions = false;
  profseditstate = ProfsEdit{};
  profseditstate.fromoptions = fromoptions;
  profsfillteams();
  const UserProfile* p = PROF_current();
  profseditstate.creating = p == nullptr;
  bool showswitch = false;
  if (p) {
    profsteamlist.current = static_cast<std::uint8_t>(std::min<int>(p->team, 29));
    profsbooklist.current = static_cast<std::uint8_t>(PROFS_bookentry(p->playbook));
    std::snprintf(profseditstate.name, sizeof profseditstate.name, "%.13s", PROF_name(*p).c_str());
    // The custom playbook row is shown once the profile has stored nodes and the first of them has
    // entries; a book without them has nothing to switch on.
    showswitch = p->bookcount > 0 && p->nodes[0].count > 0;
    profsswitchlist.current = p->custombook ? 1 : 0;
  } else {
    profsteamlist.current = 0;
    // Entry 1 is league book 0, which matches the preselected team 0.
    profsbooklist.current = 1;
    std::snprintf(profseditstate.name, sizeof profseditstate.name, "USER NAME");
    profsswitchlist.current = 0;
  }
  profsedititems[PER_NAME].label = profseditstate.name;
  EDITprofile.help = profseditstate.creating ? kProfsEditNewHelp : kProfsEditHelp;
  profseditstate.texts[0] = 2 * PER_COUNT;
  FE_buildmenu(&profseditstate.menu, PROFS_MENUITEM, profseditstate.texts, &profseditmenu);
  if (profseditstate.menu.menu) MENU_showitem(profseditstate.menu.menu, &profsedititems[PER_CUSTOM], showswitch ? 1 : 0);
  SHELL_step(profseditstate.creating ? "PROF_editenter new" : "PROF_editenter");
}

void profseditexit(void*) {
  if (profseditstate.entry) CTL_destroy(profseditstate.entry);
  profseditstate.entry = nullptr;
  FE_freemenu(&profseditstate.menu);
}

// Filters the typed text into the name row. A text with no usable character becomes one space, so
// the row keeps a label. The entry pointer is cleared so that profseditexit does not destroy that
// control.
EventCode profsnamedone(Control*, int) {
  const std::string kept = PROFS_namefilter(profseditstate.typed);
  std::snprintf(profseditstate.name, sizeof profseditstate.name, "%s", kept.empty() ? " " : kept.c_str());
  profseditstate.entryopen = false;
  profseditstate.entry = nullptr;
  if (profseditstate.menu.menu) MENU_redrawitem(profseditstate.menu.menu, &profsedititems[PER_NAME]);
  return EV_NONE;
}
EventCode profsnamecancel(Control*, int) {
  profseditstate.entryopen = false;
  profseditstate.entry = nullptr;
  return EV_NONE;
}
PopupRoutine profsnameroutines[4] = {profsnamedone, profsnamecancel, nullptr, profsnamecancel};
PanelLayout profsnamepanel{};

void profseditname() {
  std::snprintf(profseditstate.typed, sizeof profseditstate.typed, "%s", PROFS_namestart(profseditstate.name).c_str());
  profsnamepanel = PanelLayout{};
  profsnamepanel.options = POPUP_KINDENTRY;
  // Limits typing to nine characters, the longest name a profile holds.
  profsnamepanel.entrysize = PROF_NAMEMAX;
  profsnamepanel.routines = profsnameroutines;
  profsnamepanel.text[1] = reinterpret_cast<PrmText>("PLEASE ENTER A NAME");
  profsnamepanel.text[4] = reinterpret_cast<PrmText>(profseditstate.typed);
  profsnamepanel.text[5] = reinterpret_cast<PrmText>("OK");
  profsnamepanel.text[6] = reinterpret_cast<PrmText>("CANCEL");
  profseditstate.entry = CTL_create(CTL_POPUP, &profsnamepanel);
  profseditstate.entryopen = profseditstate.entry != nullptr;
}

// Leaves EDITprofile for the editing menu: over it when it came from
// there, in its place otherwise.
void profseditleave(bool tooptions) {
  if (tooptions && !profseditstate.fromoptions)
    SCR_replace(&PROFILEoptions);
  else
    SCR_pop();
}

void profseditaccept() {
  // A negative result, from a declined message or no free slot, closes the screen without touching
  // the name.
  if (PROFS_applyedit(profsteamlist.current, PROFS_entrybook(profsbooklist.current), profsswitchlist.current) < 0) {
    SCR_pop();
    return;
  }
  if (profseditstate.entryopen && profseditstate.entry) {
    CTL_destroy(profseditstate.entry);
    profsnamedone(nullptr, 0);
  }
  // Must follow PROFS_applyedit, since a new profile exists only from then on. An untouched prompt
  // is stored as it stands: "USER NAME" is exactly nine permitted-length characters.
  PROF_setname(profseditstate.name);
  SHELL_step(("PROF_editaccept " + PROFS_namefilter(profseditstate.name)).c_str());
  // After a creation PROF_edited is still 1, so the editing menu opens and prepares the teams. A
  // team or playbook change has already gone through PROF_prepareteams, which cleared it, so the
  // screen just closes.
  profseditleave(PROF_edited != 0);
}

EventCode profseditcontinue(ScreenItem*) {
  if (!profseditstate.entryopen) profseditaccept();
  return EV_NONE;
}

EventCode profseditprocess(void*, Control*, EventCode code) {
  const int row = profseditstate.menu.menu ? MENU_currentrow(profseditstate.menu.menu) : -1;
  switch (code) {
    case EV_SELECT:
      if (!profseditstate.entryopen && row == PER_NAME) profseditname();
      break;
    // While the name box is open, back is left to it. Otherwise back discards a profile still
    // being created but accepts the changes to an existing one.
    case EV_BACK:
      if (profseditstate.entryopen) break;
      if (profseditstate.creating)
        SCR_pop();
      else
        profseditaccept();
      break;
    case EV_START:
      if (!profseditstate.entryopen) profseditaccept();
      break;
    case EV_OPTION:
      if (row == PER_TEAM && profseditstate.menu.menu) {
        // A newly chosen team brings its own playbook: team 4 selects entry 5. The player can
        // still pick another book afterwards, as changing the book does not alter the team.
        profsbooklist.current = static_cast<std::uint8_t>(PROFS_bookentry(profsteamlist.current));
        MENU_redrawitem(profseditstate.menu.menu, &profsedititems[PER_BOOK]);
      }
      break;
    default:
      break;
  }
  return EV_NONE;
}

// ---- PROFILEoptions ----

constexpr const char* kProfsOptionsHelp =
    "~G ~I = MOVE CURSOR.|ENTER = SELECT OPTION.|SPACEBAR, ESC = USER PROFILE SAVE OPTIONS.| |~2 OR ~3.@~4|   ~5|   "
    "LEFT/~8 USER PROFILE SAVE OPTIONS.|   ~6| |~1 OR ~3.@~G ~I = MOVE CURSOR.|BUT2 = SELECT OPTION.|START, BUT3 = "
    "USER PROFILE SAVE OPTIONS.| |~1 OR ~2.";

struct ProfsOptions {
  FeMenu menu{};
  std::uintptr_t texts[2 * PROFOP_COUNT + 1] = {};
  DisplayObject* panel[3] = {};
  DisplayLayer* layer = nullptr;
};
ProfsOptions profsoptstate{};

EventCode profsplaybooks(ScreenItem*) {
  SCR_push(&PLAYBOOKeditor);
  return EV_NONE;
}
EventCode profsaudibles(ScreenItem*) {
  igmfrontend = 1;
  SCR_push(&SETaudibles);
  return EV_NONE;
}

// These rows work through their own routines, not the operation codes, although the table borrows
// PROFOP_COUNT for its size. A change to that count therefore affects this menu too.
ScreenItem profsoptionitems[PROFOP_COUNT] = {
    {"CUSTOM PLAYBOOKS", 0, 0, nullptr, profsplaybooks},
    {"CREATE PLAY", 0, 0, nullptr, PROF_createplay},
    {"SET AUDIBLES", 0, 0, nullptr, profsaudibles},
    {"SUBSTITUTIONS", 0, 0, nullptr, PROF_substitutions},
    {"EDIT PROFILE", 0, 0, nullptr, PROF_editprofile},
};
MenuLayout profsoptionmenu{MENUF_TWOCOLUMNS | MENUF_SOUNDS, 0, nullptr, 0, 1, PROFOP_COUNT + 1, PROFOP_COUNT,
                         PROFOP_COUNT, profsoptionitems, nullptr};

void profsfreepanel() {
  for (DisplayObject*& o : profsoptstate.panel) {
    if (o) FE_retire(profsoptstate.layer, o);
    o = nullptr;
  }
}

void profsshowpanel() {
  // The old texts are retired before the layer is fetched again, because they must come off the
  // layer they were made on.
  profsfreepanel();
  const UserProfile* p = PROF_current();
  ScreenManager* m = SCR_manager();
  profsoptstate.layer = m ? m->widgetlayer : nullptr;
  if (!p || !profsoptstate.layer) return;
  const char* team = SEAS_teamname(p->team);
  const char* book = p->playbook >= 30 ? "GLOBAL" : SEAS_teamname(p->playbook);
  const std::string lines[3] = {"PROFILE: " + PROF_name(*p), std::string("TEAM: ") + (team ? team : ""),
                                std::string("PLAYBOOK: ") + (book ? book : "")};
  for (int i = 0; i < 3; i++) profsoptstate.panel[i] = FE_newtext(profsoptstate.layer, lines[i].c_str(), 1, 360, 300 + 26 * i, 4);
}

// Resets the game style and mode, as creating a play leaves practice mode behind. The teams are
// prepared before the panel is shown, and that call reloads them if PROF_createplay had freed
// them.
void profsoptionsenter(void*) {
  profsoptstate = ProfsOptions{};
  gamestyle = 0;
  FE_gamemode = FEMODE_EXHIBITION;
  profsoptstate.texts[0] = 2 * PROFOP_COUNT;
  FE_buildmenu(&profsoptstate.menu, PROFS_MENUITEM, profsoptstate.texts, &profsoptionmenu);
  PROF_prepareteams(1);
  profsshowpanel();
  SHELL_step("PROF_optionsenter");
}

void profsoptionsexit(void*) {
  profsfreepanel();
  FE_freemenu(&profsoptstate.menu);
}

EventCode profsoptionsprocess(void*, Control* control, EventCode code) {
  switch (code) {
    case EV_BACK:
    case EV_START: {
      const int answer = FE_message3("THE CURRENT PROFILE HAS NOT BEEN SAVED.", "WOULD YOU LIKE TO SAVE THIS PROFILE?",
                                     nullptr, "YES", "NO", "CANCEL", 0);
      if (answer != 0 && answer != 1) break;
      PROF_clearcurrent();
      PROF_freeteams();
      // YES does not save by itself but opens the files screen, where the profile can be saved; NO
      // closes the menu. CANCEL was caught above, before the current profile and the match teams
      // were given up.
      if (answer == 0)
        SCR_replace(&PLAYBOOKprofile);
      else
        SCR_pop();
      break;
    }
    case EV_RESUMED:
      // The edit screen may have changed name, team or playbook while it lay over this menu, so
      // the panel is built anew.
      profsshowpanel();
      break;
    default:
      (void)control;
      break;
  }
  return EV_NONE;
}

ProfsSetup profskept{};

}  // namespace

// Keeps the game setup for PROFS_keptsetup, since the editing menu overwrites style, mode and
// teams. Clearing the current profile is what makes EDITprofile open for a new one. With four
// held, the player is offered the files screen instead.
EventCode PROF_newaction(EventCode) {
  profskept.style = gamestyle;
  profskept.mode = FE_gamemode;
  profskept.teams[0] = gameteams[0];
  profskept.teams[1] = gameteams[1];
  PROF_clearcurrent();
  if (PROF_count() < PROF_SLOTS) {
    SCR_push(&EDITprofile);
    return EV_NONE;
  }
  if (FE_message("THE MAXIMUM NUMBER OF PLAYBOOK PROFILES", "ARE IN MEMORY.  YOU MUST REMOVE ONE",
                 "BEFORE CREATING A NEW PROFILE.", "REMOVE PROFILE", "CANCEL", 1) == 0)
    SCR_push(&PLAYBOOKprofile);
  return EV_NONE;
}

EventCode PROF_openfiles(EventCode) {
  SCR_push(&PLAYBOOKprofile);
  return EV_NONE;
}

EventCode PROF_createplay(ScreenItem*) {
  // Gives up the prepared teams before practice starts, so the next entry to the editing menu
  // loads them afresh instead of trusting PROFENV_PREPARED.
  PROF_freeteams();
  const UserProfile* p = PROF_current();
  const std::uint16_t team = p ? p->team : 0;
  gameteams[0] = gameteams[1] = team;
  FE_gamemode = FEMODE_PRACTICE;
  PEDPROF_install();
  PED_begin();
  SHELL_step("PROF_createplay");
  return FE_startpractice();
}

EventCode PROF_editprofile(ScreenItem*) {
  profseditfromoptions = true;
  SCR_push(&EDITprofile);
  return EV_NONE;
}

EventCode PROF_substitutions(ScreenItem* item) {
  igmfrontend = 1;
  ScreenDesc* d = SCR_current();
  // Binds the substitution screen to the controller that drives the current screen; 255 stands in
  // when there is no screen or it accepts input from any slot.
  IGM_setdrivingcontroller(d && d->inputslot != SCR_ANYSLOT ? d->inputslot : 255);
  return IGM_substitutions(item);
}

ProfsSetup PROFS_keptsetup() { return profskept; }

ProfsView PROFS_view() {
  ProfsView v;
  v.shown = profsfilestate.shown;
  // The device is released when the screen closes, so a hidden screen gives an empty view without
  // counting files.
  if (!profsfilestate.shown) return v;
  v.items = PROFS_items(PROF_count(), profsfilecount(), profsfilestate.device.check);
  v.list = profslist();
  return v;
}

ScreenDesc PLAYBOOKprofile{profsfilesenter, profsfilesprocess, profsfilesexit, kProfsFilesHelp, "PLAYBOOKprofile",
                           SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
// The help text given here is a starting value; profseditenter replaces it according to whether a
// profile is being created.
ScreenDesc EDITprofile{profseditenter, profseditprocess, profseditexit, kProfsEditHelp, "EDITprofile",
                       SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
ScreenDesc PROFILEoptions{profsoptionsenter, profsoptionsprocess, profsoptionsexit, kProfsOptionsHelp,
                          "PROFILEoptions", SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};
