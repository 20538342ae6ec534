// PLAYBOOKselect: the playbooks of the 30 league teams, one to choose.
// Two callers open it:
// - GAMEsetup, for one side (0 away, 1 home): the chosen team becomes the
//   playbook pick of that side's match team block (the away side is block
//   1) and the front end's routine hears of it (it tells the peer with
//   message 65 subtype 2 and shows the new name). No question is asked.
// - CHANGE PLAYBOOK of PRACTICEcontrol, in a practice pause: a choice is
//   confirmed first ("CHANGING PLAYBOOKS" / "WILL RESET ANY" /
//   "SUBSTITUTIONS.", CONTINUE or CANCEL, CANCEL first); CONTINUE sets the
//   playbook copy and both teams' playbook to the chosen team and rebuilds
//   both depth charts, CANCEL stays on the list.
// BACK, or a completed choice, leaves with the select sound.
//
// Settled here:
// - The names are the league teams' short names, kept from the front end
//   for a match (PRAC_apply keeps them when practice starts).
// - In the front end the list is item PBSEL_LISTITEM of the front end's
//   screen package (12 rows: names in local texts 1-12, row markers
//   21-32); in a match it shows in the menus' box as the other in-game
//   screens do.
// - The cursor starts on the playbook in force: the side's pick, else its
//   own team (0 when that is not a league team); in practice the playbook
//   copy (GLOBAL, 30, starts on the first team).
#pragma once

#include <cstdint>

#include "ui/screen.h"

inline constexpr int PBSEL_TEAMS = 30;
inline constexpr std::uint16_t PBSEL_LISTITEM = 2624;
inline constexpr std::uint16_t PBSEL_CURSORITEM = 936;
inline constexpr int PBSEL_ROWS = 12;

extern ScreenDesc PLAYBOOKselect;

// What the front end does with a set-up side's choice (side 0 away,
// 1 home; team 0-29).
using PlaybookTold = void (*)(int side, int team);
// GAMEsetup's select on a team item: the list for that side.
void PRAC_pushplaybookselect(int side, PlaybookTold told);
// CHANGE PLAYBOOK in the practice pause.
void PRAC_pushpracticebook();

// The practice choice once the question is answered: true (CONTINUE)
// applies it, false (CANCEL) changes nothing. A team outside 0-29 is
// refused.
using PlaybookAsk = bool (*)();
bool PBSEL_choosepractice(int team, PlaybookAsk ask);
// The set-up choice for a side: stored in the side's match team block and
// told to the front end. A team outside 0-29 or a side outside 0-1 is
// refused.
bool PBSEL_choosesetup(int side, int team);

// Keeps the league's team names while the roster file's teams are loaded
// (the front end), for the list in a match, where they are not.
void PBSEL_keepnames();

// Tests: the row the cursor starts on, the mode (0 closed, 1 set-up,
// 2 practice), and back to the start.
int PBSEL_startrow();
int PBSEL_mode();
void PBSEL_reset();
