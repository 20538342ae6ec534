// The front end's main task: FE_main is the game thread's state routine
// whenever no match, replay or movie runs. One call is one stay in the
// front end: it loads the front-end data behind the loading screen, runs
// screen runs whose root depends on FE_gamemode, and when the user starts
// something it names the successor in appmode, tears the front end down
// and returns.
//
// Settled here:
// - Entering with FE_gamemode 7, or a value above 13, starts no screen run:
//   the stay ends at once with no successor (the program closes).
// - The temporary roster file is ROSTERS\TEMP.TMP; restoring reads it back
//   and deletes it, and does nothing when it is missing (a first stay).
// - Message 65's sender identifier: this machine's player is 1 on the host
//   and 2 on the client (FE_localplayerid), until the network layer gives
//   its players identifiers.
#pragma once

#include <cstdint>

#include "core/gamemode.h"
#include "league/roster.h"

struct DisplayLayer;
struct DisplayObject;
struct ScreenDesc;

// The helmet object of every roster-file team (126), alive for one stay:
// FE_teamlogos and FE_teamlogocount (league/roster.h).

// Front-end picture bank entries and screen-package items of the front end.
inline constexpr std::uint32_t FE_GRIDANIMENTRY = 166;
inline constexpr std::uint16_t FE_BUSYPANEL = 896;
inline constexpr std::uint16_t FE_BUSYSHADE = 904;

void FE_main();
void FE_pump();
int FE_seasonactive();
int FE_tournamentactive();
int FE_draftactive();
void FE_nextgame(int argument);
int FE_markgame();
void FE_stashrosters();
void FE_restorerosters();
void FE_pickstarbowl();

// The front end's views and layers while a stay runs (null outside one).
DisplayLayer* FE_screenlayer();
DisplayLayer* FE_layer();
// The font slots of the stay: 0 the large font (entry 3), 1, 2, 3 (entry 3
// again).
int FE_font(int n);
// The helmet pack of the stay (PACK_NONE outside one).
std::uint16_t FE_helmetbank();
// This machine's player identifier in message 65.
std::uint32_t FE_localplayerid();

// The mode tables, exposed for tests.
struct FeRunPlan {
  ScreenDesc* root;
  ScreenDesc* under[2];  // under[0] lies directly under the root; null: none
  bool restorerosters;
};
// The root and return stack a screen run starts with in a mode (after the
// mode's own preparations); root null: no run.
FeRunPlan FE_runplan(int mode);
struct FeSuccessor {
  void (*state)();       // null: none (the program ends)
  std::int32_t movies[2];  // -1: none
  int moviecount;
};
// The successor of a mode; `week` and the two teams choose a season game's
// movie interlude (random choices through SYS_randrange).
FeSuccessor FE_successor(int mode, int week, int away, int home);
