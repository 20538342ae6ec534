// The fantasy draft's screens: FANTASYname entry, FANTASYteam select and
// the draft board FANTASYdraft, with the main menu's start of a draft.
// Their rules are leaguescreens/fantrules.h; here are the descriptors,
// their items of the front end's screen package and their handlers.
//
// Settled here:
// - A name is typed in the common text-entry panel opened over the row
//   (OK accepts, CANCEL or BACK give the name back as it was).
// - The computer managers of team select act straight from the screen's
//   frame (FANTUI_computerframe), as the events the screen would post for
//   them; real input reaches a computer's choice only through START.
// - The participants' rosters are the roster table rows of their fantasy
//   teams (the league team list holds those teams during the draft).
// - The front end hands its routines in through FantShell: the erase
//   question, the three-button size question, the return stack of a
//   finished draft (MAINmenu under FANTASYmain menu) and the start of a
//   fantasy game on the field. Without them the questions count as
//   refused and no game starts.
#pragma once

#include <cstdint>

#include "leaguescreens/fantrules.h"
#include "ui/screen.h"

// Items of the front end's screen package.
inline constexpr std::uint16_t FANTUI_NAMESITEM = 5240;  // 8 rows of 3 columns
inline constexpr std::uint16_t FANTUI_TEAMSITEM = 5248;  // 8 rows of 3 columns
inline constexpr std::uint16_t FANTUI_MENUITEM = 5256;   // 2 rows
inline constexpr std::uint16_t FANTUI_LISTITEM = 5264;   // 10 rows of 3 columns

struct FantShell {
  int (*confirmerase)();  // 1: the user lets the league modes be erased
  // Two lines and three buttons: the button chosen, -1 backed out.
  int (*question3)(const char* line1, const char* line2, const char* b1, const char* b2, const char* b3);
  void (*draftdone)();    // the return stack of a finished draft, FANTASYmain menu on top
  void (*playgame)();     // the match set up by FANT_startgame goes to the field
};
// Returns the previous table; null puts the empty one back.
const FantShell* FANT_setshell(const FantShell* shell);
const FantShell& FANT_shell();

extern ScreenDesc FANTASYnameentry, FANTASYteamselect, FANTASYdraft;

// The main menu's FANTASY DRAFT: 1 when FANTASYname entry was pushed, 0
// when the size question was backed out of (the league modes cleared), -1
// when the erase question was refused.
int FANT_startdraft();

// The end of a complete draft: the rosters written back, the record marked
// as a season, the fantasy teams used (the roster viewer opens on the first
// human's team, a team id like everywhere in the season) and the season
// built.
void FANT_finishdraft();

// The screens' state, for tests.
const FantTeamSelect& FANTUI_teamselection();
const FantDraftOrder& FANTUI_draftorder();
bool FANTUI_draftcomplete();
