// The file manager: the one screen through which the user saves,
// overwrites, loads and deletes save files. A selector of file kinds, the
// four actions, the list of the chosen kind's files on the storage device
// and a panel with the device's name, its free space and the space a file
// of the chosen kind needs. One descriptor serves five variants that
// differ in their name, the kinds offered and a mode number:
//
//   opener               name            mode  kinds offered (selector starts at)
//   FMGR_opencontinue    "CONTINUEgame"  0     EXHIBITION
//   FMGR_opengameinfo    "GAMEinfo"      1     SEASON .. REPLAY, ALL (ALL)
//   FMGR_openreplay      "INSTANTreplay" 2     REPLAY, ALL (REPLAY)
//   FMGR_opensaveexit    "SAVEandEXIT"   3     the kinds the last quit confirmation
//                                              listed as unsaved (the first)
//   FMGR_opencustomteam  "CUSTOMteam"    4     CUSTOM TEAM
//
// The screen's rules are plain routines here (FMGR_items, the texts, the
// game mode after LOAD, the replay's name), so that they are checked
// without a screen.
//
// Settled here:
// - The list shows at least one row: with no file of the kind its first
//   cell says so ("NO SEASON FILES.", "NO FILES FOUND." for ALL).
// - A saved replay's name is built from the two team abbreviations stored
//   in the replay chunk (bytes 86 and 11576, 9-byte fields): each is read
//   only up to the end of its field, and separators, bars, full stops and
//   control characters become '_'. The date text's colons stay in the
//   base; the save layer decides how a title is stored.
// - The menu and list are items FMGR_MENUITEM and FMGR_LISTITEM of the
//   front end's screen package: the menu's labels are local texts 1-5, its
//   values 6-10, its row markers 21-25; the list has FMGR_LISTROWS rows of
//   three columns (cells 1-8, 9-16, 17-24) and row markers 21-28.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ui/control.h"
#include "ui/screen.h"

inline constexpr std::uint16_t FMGR_MENUITEM = 1760;
inline constexpr std::uint16_t FMGR_LISTITEM = 1768;
inline constexpr int FMGR_LISTROWS = 8;

// The variants (the screen's mode number).
enum FmgrVariant : int {
  FMGR_CONTINUE = 0,
  FMGR_GAMEINFO = 1,
  FMGR_INSTANTREPLAY = 2,
  FMGR_SAVEEXIT = 3,
  FMGR_CUSTOMTEAM = 4,
};

// The menu's rows.
enum FmgrRow : int { FMGR_SELECTOR = 0, FMGR_SAVENEW = 1, FMGR_OVERWRITE = 2, FMGR_LOAD = 3, FMGR_DELETE = 4 };
inline constexpr int FMGR_ROWS = 5;
inline constexpr int FMGR_ALLKINDS = 9;  // the selector's ALL

// The selector's label of a kind 0-9 ("GAME SETTINGS", "EXHIBITION" for
// the saved game, "ALL"); "" for anything else.
const char* FMGR_kindlabel(int kind);

// Which of the four actions are shown: bit 1 << row for FMGR_SAVENEW ..
// FMGR_DELETE.
struct FmgrSituation {
  int kind = FMGR_ALLKINDS;
  int files = 0;              // files of the kind on the device
  int check = 0;              // the device's check state
  bool settingsfile = false;  // the settings file is on the device
  bool frontend = true;       // the front end's main task is the state routine
};
unsigned FMGR_items(const FmgrSituation& s);

// "n KB" with n = bytes / 1024 + 1.
std::string FMGR_sizetext(std::uint32_t bytes);
// The panel's free space: "-" when the device state is not 0, otherwise
// the free kilobytes as KB (up to 9999), MB or GB (above 9,999,999).
std::string FMGR_freetext(int state, std::uint32_t kilobytes);
// The space a file of the kind needs, in 8-KB blocks; "-" for ALL.
std::string FMGR_neededtext(int kind);
// The first cell of an empty list.
std::string FMGR_emptytext(int kind);
// The idle countdown after one idle event (a signed byte that wraps).
std::int8_t FMGR_countdown(std::int8_t now);

// The game mode LOAD starts, -1 for none: `savedgame` when the loaded file
// holds a game in progress (8 for EXHIBITION; otherwise 1 with a franchise
// that has a user team, else 1, 5 or 6 for a season, tournament or fantasy
// draft in progress), 9 for a replay (kind REPLAY, or any LOAD from
// INSTANTreplay) when no game is held.
struct FmgrLoadState {
  int kind = 0;
  int variant = FMGR_GAMEINFO;
  bool savedgame = false;
  bool franchise = false;
  bool franchiseuser = false;
  bool season = false, tournament = false, draft = false;
};
int FMGR_loadmode(const FmgrLoadState& s);

// The base name of a replay saved from INSTANTreplay: "HOME V AWAY, DATE"
// upper case, from the replay chunk's team abbreviations and the date
// text (its final line break dropped). A chunk too short for a name gives
// an empty name in its place.
std::string FMGR_replayname(std::span<const std::uint8_t> chunk, const std::string& datetext);

// The openers (each returns 28 after pushing the screen).
EventCode FMGR_opencontinue();
EventCode FMGR_opengameinfo();
EventCode FMGR_openreplay();
EventCode FMGR_opensaveexit();
EventCode FMGR_opencustomteam();

// The descriptor; the front-end main task starts its runs with it for
// game modes 9 and 10 (the enter routine is chosen by FMGR_prepare).
extern ScreenDesc FILEmanager;
void FMGR_prepare(int variant);

// Tests and the input script's checks: the screen while it is shown.
struct FmgrView {
  bool shown = false;
  int variant = 0;
  int kind = 0;
  unsigned items = 0;
  int rows = 0;
  bool listfocus = false;
  std::int8_t countdown = 0;
};
FmgrView FMGR_view();
// A cell of the list as the screen shows it.
std::string FMGR_cell(int row, int column);
