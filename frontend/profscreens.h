// The profile screens: PLAYBOOKprofile (the profiles held in memory and
// the profile files on the storage device: save, load, delete, remove,
// edit), EDITprofile (a new profile, or the name, team, playbook and
// custom-playbook switch of the current one) and PROFILEoptions (the
// editing menu of one profile, with the editing environment: both match
// team blocks hold the profile's team while it is shown).
//
// The screens' rules are plain routines here (the items shown, the list's
// rows and texts, what a changed team or playbook asks), so that they are
// checked without a screen.
//
// Settled here:
// - Saving a profile over an existing file writes the new file first and
//   deletes the old one only when the write is done, so a failed save
//   leaves the old file whole (PROFS_saveover).
// - PLAYBOOKprofile uses the file screens' menu and list items
//   (FMGR_MENUITEM, FMGR_LISTITEM); EDITprofile and PROFILEoptions use the
//   five-row menu PROFS_MENUITEM of the front end's screen package (labels
//   local texts 1-5, values 6-10, row markers 21-25).
// - The name is typed in the front end's entry pop-up; what it keeps is
//   what a profile name may hold (PROFS_namefilter).
// - CUSTOM PLAYBOOKS opens PLAYBOOKeditor (frontend/pbedscreen.h); CREATE
//   PLAY starts the play editor (gamemenus/pedscreens.h) over the current
//   profile's plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/screen.h"

struct SaveDevice;

inline constexpr std::uint16_t PROFS_MENUITEM = 4600;

// PLAYBOOKprofile's operations (also its menu rows).
enum ProfsOp : int { PROFOP_SAVE = 0, PROFOP_LOAD = 1, PROFOP_DELETE = 2, PROFOP_REMOVE = 3, PROFOP_EDIT = 4 };
inline constexpr int PROFOP_COUNT = 5;
// List modes.
inline constexpr int PROFS_HELDLIST = 0, PROFS_FILELIST = 1;
inline constexpr int PROFS_MAXFILES = 1024;

// The menu rows shown: bit 1 << op.
unsigned PROFS_items(int held, int files, int check);

// The list as PLAYBOOKprofile shows it.
struct ProfsList {
  int op = PROFOP_SAVE;
  int step = 0;
  int listmode = PROFS_HELDLIST;
  std::vector<std::string> files;     // the files' titles up to the full stop
  std::vector<std::string> profiles;  // the held profiles' names
  std::vector<bool> unsaved;          // per held profile
};
// Whether the list starts with an extra row ("NEW FILE", "NEW PROFILE").
bool PROFS_extrarow(const ProfsList& l);
int PROFS_rowcount(const ProfsList& l);
// The entry a row names: its file or profile index, PROFS_NEWROW for the
// extra row, -1 for none.
inline constexpr int PROFS_NEWROW = -2;
int PROFS_rowentry(const ProfsList& l, int row);
std::string PROFS_rowtext(const ProfsList& l, int row);

// EDITprofile's playbook item: entry 0 "GLOBAL" (playbook 30), entry n the
// playbook of team n - 1.
int PROFS_bookentry(int playbook);
int PROFS_entrybook(int entry);

// What accepting EDITprofile asks before it stores a changed team or
// playbook.
enum ProfsAccept : int {
  PROFACC_CREATE = 0,        // a new profile
  PROFACC_SAME = 1,          // team and playbook unchanged
  PROFACC_TEAM = 2,          // "SELECTING A NEW TEAM WILL CAUSE"
  PROFACC_PLAYBOOK = 3,      // "SELECTING A NEW PLAYBOOK"
  PROFACC_TEAMPLAYBOOK = 4,  // "SELECTING A NEW TEAM AND PLAYBOOK"
};
int PROFS_acceptkind(bool creating, int oldteam, int oldbook, int newteam, int newbook);
// Accepting EDITprofile with these choices (playbook 0-30, custom switch 0
// or 1): creates the profile when none is current, otherwise asks before a
// changed team (substitutions reset) or playbook (the 48 created plays
// emptied) and rebuilds the editing environment. The ProfsAccept kind, or
// -1 when the user cancelled or no room was left (nothing changed).
int PROFS_applyedit(int team, int book, int custom);

// The name entry: at most nine characters of space, A-Z and 0-9 (lower
// case letters taken as upper case); the text it starts from ("USER NAME"
// becomes a single space).
inline constexpr const char* PROFS_NAMECHARS = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
std::string PROFS_namefilter(const char* typed);
std::string PROFS_namestart(const char* buffer);

// File work of PLAYBOOKprofile on a device (results as PAK_save: 0 done, 2
// not done, 4 failed, 6 no room). Saving over file `k` of kind 5: the new
// file is written first, the old one deleted after.
int PROFS_saveover(SaveDevice* device, int n, int k);

// The environment flags and the edited byte.
inline constexpr std::uint8_t PROFENV_ENTER = 1, PROFENV_TEAM = 2, PROFENV_PLAYBOOK = 4, PROFENV_PREPARED = 8;
extern std::uint8_t PROF_envflags;
extern std::uint8_t PROF_edited;
void PROF_prepareteams(int reset);
void PROF_freeteams();

// The main menu's PLAYBOOK PROFILE options, and the items' actions.
EventCode PROF_newaction(EventCode code = EV_SELECT);
EventCode PROF_openfiles(EventCode code = EV_SELECT);
EventCode PROF_createplay(ScreenItem* item = nullptr);
EventCode PROF_editprofile(ScreenItem* item = nullptr);
EventCode PROF_substitutions(ScreenItem* item = nullptr);

// The values PROF_newaction kept for the set-up that follows.
struct ProfsSetup {
  std::uint16_t style = 0, mode = 0, teams[2] = {0, 0};
};
ProfsSetup PROFS_keptsetup();

extern ScreenDesc PLAYBOOKprofile, EDITprofile, PROFILEoptions;

// Tests and the input script's checks: PLAYBOOKprofile while it is shown.
struct ProfsView {
  bool shown = false;
  unsigned items = 0;
  ProfsList list;
};
ProfsView PROFS_view();
