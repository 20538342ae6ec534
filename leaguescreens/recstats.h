// The match's statistics menu (STATISTICS: game stats, player stats, the
// head-to-head user records, the all-time records), the head-to-head
// screen (VS. user records: a user profile's record against the other
// profiles of this machine) and the controller-selection opener.
//
// Settled choices:
// - The profiles live in the front end above this folder: the front end
//   hands a copy of what the head-to-head screen shows through
//   RECSTATS_setroutines (no routine: no profile is loaded).
// - The front end's chosen profile slot is the current profile (-1 none).
//   Without one, the first controller whose button word has the select bit
//   picks the profile bound to it; that scan's result is used only as a
//   controller.
// - A profile has four opponent entries, one per profile slot; the shown
//   profile's own entry is skipped, so the grid has three rows, and a row
//   that would show entry 4 or beyond reads "NO RECORD".
// - Opponent and profile names are read within their 11 bytes.
// - Both screens are match screens: they describe themselves as lines for
//   the in-game menus' box.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "leaguescreens/recscr.h"
#include "ui/screen.h"

inline constexpr int RECSTATS_PROFILES = 4;
inline constexpr int RECSTATS_ROWS = RECSTATS_PROFILES - 1;
inline constexpr int RECSTATS_COLUMNS = 8;
inline constexpr int RECSTATS_NONESLOT = 3;

// An opponent entry: its name, the in-use byte and the counters at entry
// bytes 12, 14, 16, 20 and 22 (wins, losses, ties, points for, against).
struct RecOpponent {
  std::array<char, RECSCR_OPPNAMEBYTES> name{};
  std::uint8_t used = 0;
  std::array<std::uint16_t, 5> counters{};
};
// A profile's name, its eight record counters (bytes 0-14 of its record
// area) and its opponent entries; the controller it is bound to (255 none).
struct RecProfile {
  std::array<char, RECSCR_OPPNAMEBYTES> name{};
  std::array<std::uint16_t, 8> counters{};
  std::array<RecOpponent, RECSCR_OPPONENTS> opponents{};
  std::uint8_t controller = 255;
};
struct RecProfiles {
  int count = 0;    // loaded profiles (slots 0 .. count-1)
  int chosen = -1;  // the front end's chosen profile slot, -1 none
  std::array<RecProfile, RECSTATS_PROFILES> profiles{};
};

struct RecstatsRoutines {
  // Fills in the machine's profiles; false when there are none.
  bool (*profiles)(RecProfiles* out);
};
void RECSTATS_setroutines(const RecstatsRoutines* routines);

// Which profile the head-to-head screen shows: the chosen slot, else the
// profile bound to the scanned controller (-1 none); "NONE" and slot 3
// when no profile answers.
struct UserShown {
  int slot = RECSTATS_NONESLOT;
  bool none = true;
};
UserShown RECSCR_usershown(const RecProfiles& profiles, int scanned);
// The totals: name, wins, losses, ties, biggest win "own-other", worst
// loss "other-own"; with "NONE" the name "NONE" and the rest blank.
std::array<std::string, 6> RECSCR_usertotals(const RecProfiles& profiles, UserShown shown);
// A grid cell: 0 the opponent's name (blank when the entry is not in
// use), 1-5 the counters, 6 and 7 "-"; "NO RECORD" in column 0 (the rest
// blank) when there is no entry or no profile.
std::string RECSCR_usercell(const RecProfiles& profiles, UserShown shown, int row, int column);
// The first select-bit controller (0-15) of the controller slots, or -1.
int RECSCR_scanselect();

extern ScreenDesc STATISTICS;
extern ScreenDesc USERrecords;  // "VS. user records"

// The match's STATISTICS item; 28.
EventCode RECSCR_statsmenu();
// "VS. USER RECORDS": picks the shown profile and pushes the screen.
EventCode RECSCR_userrecords(ScreenItem* item);
// The controller selection before a game: the practice variant in the
// practice game mode, else the game screen in selection mode 8.
EventCode RECSCR_controllerselect();
// Gives the in-game menus the records screens (the STATISTICS item opens
// the menu above).
void RECSCR_installmatch();

// The head-to-head screen's state (tests): the profiles read on entry, the
// shown one, the totals and the lines it shows.
struct UserRecordsScreen {
  RecProfiles profiles;
  UserShown shown;
  std::array<std::string, 6> totals;
  int row = 0;
};
UserRecordsScreen& RECSCR_userrecordsscreen();
std::vector<std::string> RECSCR_userrecordslines();
