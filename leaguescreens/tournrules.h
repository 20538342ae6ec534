// The rules of the tournament's screens, apart from their drawing: the
// participant names (TOURNEYnames), the team choice in random order
// (TOURNEYteams), the bracket's cursor (TOURNEYtree) and the choice of the
// screen a tournament starts or continues on.
//
// Settled choices:
// - Team stepping goes through a routine the caller hands in (the front
//   end's next or previous team the user may pick); every walk stops after
//   TOURNUI_MAXSTEPS steps, so a routine that never reaches a free team
//   leaves the team where it was instead of hanging the screen.
// - Random draws go through the game's seeded generator (SYS_randrange).
// - A name left blank by the user is kept as typed; the record's check only
//   asks for a terminated field.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "league/tournrecord.h"

inline constexpr int TOURNUI_NAMELENGTH = 10;  // characters a name may hold
inline constexpr int TOURNUI_TEAMLIMIT = 109;  // teams offered: ids below this
inline constexpr int TOURNUI_MAXSTEPS = 256;
inline constexpr int TOURNUI_BLINKTICKS = 30;

// ---- Names --------------------------------------------------------------------
using TournName = std::array<char, TOURN_NAMEBYTES>;
// Every participant's name := "A" (its bytes cleared first).
void TOURNUI_defaultnames(TourneyRecord& rec);
// Opens the edit of a name: the default "A" becomes a single blank (the
// field cleared). Returns where the cursor starts: on the first character of
// a single blank, else after the last character.
int TOURNUI_openname(TournName& name);

// ---- Teams -----------------------------------------------------------------------
// The selection block of TOURNEYteams.
struct TournSelection {
  std::array<std::uint16_t, TOURN_MAXENTRIES> teams{};
  std::array<std::uint8_t, TOURN_MAXENTRIES> chosen{};
  std::uint16_t choosing = 0;
  int count = 0;
};
using TournTeamStep = int (*)(int team);

// Whether a participant who has accepted holds `team`.
bool TOURNUI_held(const TournSelection& s, int team);
// From `team`, the next (step = the next-team routine) team no accepted
// participant holds; `team` itself when none is found.
int TOURNUI_freestep(const TournSelection& s, int team, TournTeamStep step);
// The team a participant starts his choice on: 0, or the next free one
// when an accepted participant holds 0.
int TOURNUI_firstfree(const TournSelection& s, TournTeamStep next);
// Entering: the list's teams as defaults, nobody chosen, a random
// participant choosing, his team the first free one.
void TOURNUI_enterteams(TournSelection& s, int count, const std::array<std::uint16_t, 16>& defaults,
                        TournTeamStep next);
// The pop-up's teams: from the first free team, every free team once.
std::vector<int> TOURNUI_popupteams(const TournSelection& s, TournTeamStep next);
// START: the choosing participant accepts. Returns the participant who
// chooses next (drawn at random among those not chosen, his team the first
// free one), or -1 when everybody has chosen.
int TOURNUI_accept(TournSelection& s, TournTeamStep next);
// NO at the confirmation: nobody is chosen any more and each choice goes
// back to `stored` (the teams just written to the tournament team list).
void TOURNUI_reject(TournSelection& s, const std::array<std::uint16_t, 16>& stored);

// ---- Tree -------------------------------------------------------------------------
// The partner game in the other half (-1: none) and whether a game is
// drawn in the left half.
int TOURNUI_partner(int clubs, int game);
bool TOURNUI_lefthalf(int clubs, int game);
enum TournMove { TOURNUI_UP, TOURNUI_DOWN, TOURNUI_LEFT, TOURNUI_RIGHT };
// The cursor game after a move, the round being first..last (one game: the
// final, where nothing moves).
int TOURNUI_move(int clubs, int cursor, TournMove move, int first, int last);
// The blink timer: adds the ticks; true when the highlight toggles (the
// timer then restarts).
bool TOURNUI_blink(int& timer, int ticks);

// ---- Where a tournament goes on ---------------------------------------------
enum TournStage { TOURNUI_NAMES, TOURNUI_TEAMS, TOURNUI_MENU };
TournStage TOURNUI_stage(const std::uint8_t flags[2]);
// The participant count of the size question's answer (0 first button, 1
// second, -1 backed out): 8, 16, or 0 for none.
int TOURNUI_countofanswer(int answer);
