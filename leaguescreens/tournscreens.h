// The tournament's screens: TOURNEYnames, TOURNEYteams, TOURNAMENTmenu and
// the two TOURNEYtree descriptors (8 and 16 participants), with the main
// menu's start of a tournament and its continuation. Their rules are
// leaguescreens/tournrules.h; here are the descriptors, their items of the
// front end's screen package and their handlers.
//
// Settled here:
// - A name is typed in the common text-entry panel opened over the row
//   (OK accepts, CANCEL or BACK give the name back as it was).
// - Both trees are single package items; the 16-participant tree is wider
//   than the screen and is moved to the half of the cursor game (the final
//   in the middle), the 8-participant tree fits and never moves.
// - The front end hands its routines in through TournShell; without them
//   the erase question counts as refused and no game starts.
#pragma once

#include <cstdint>

#include "leaguescreens/tournrules.h"
#include "ui/screen.h"

// Items of the front end's screen package.
inline constexpr std::uint16_t TOURNUI_MENUITEM = 5200;    // 3 rows
inline constexpr std::uint16_t TOURNUI_NAMESITEM = 5208;   // 8 rows of 2 columns
inline constexpr std::uint16_t TOURNUI_TEAMSITEM = 5216;   // 8 rows of 3 columns
inline constexpr std::uint16_t TOURNUI_TREE8ITEM = 5224;   // game g: texts 4g+1 .. 4g+4
inline constexpr std::uint16_t TOURNUI_TREE16ITEM = 5232;
inline constexpr int TOURNUI_TREE16SHIFT = 256;  // how far the wide tree moves for its right half

struct TournShell {
  int (*confirmerase)();       // 1: the user lets the league modes be erased
  int (*nextteam)(int team);   // the next or previous team the user may pick
  int (*prevteam)(int team);
  EventCode (*playgame)();     // the front end's play action: the controller selection
};
// Returns the previous table; null puts the empty one back.
const TournShell* TOURN_setshell(const TournShell* shell);
const TournShell& TOURN_shell();

extern ScreenDesc TOURNEYnames, TOURNEYteams, TOURNAMENTmenu, TOURNEYtree8, TOURNEYtree16;

// The main menu's TOURNAMENT: 1 when a tournament was created (TOURNEYnames
// pushed), 0 when the size question was backed out of after the league
// modes were cleared, -1 when the erase question was refused.
int TOURN_start();
// Continues a tournament: the lists from the record, the tournament
// statistics, and the screen of the progress flags pushed.
void TOURN_continue();
// The tree's horizontal position for a game (0 or -TOURNUI_TREE16SHIFT,
// the final half way).
int TOURNUI_treescroll(int clubs, int game);

// The screens' state, for tests.
const TournSelection& TOURNUI_selection();
int TOURNUI_treecursor();
bool TOURNUI_treelit();
