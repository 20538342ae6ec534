// The match state routine: the per-frame routines of the simulating
// machine (GAME_frame) and of a network client (GAME_clientframe), the end
// of the match (GAME_end) with its successor, the post-game sequence, the
// human timeout request, the movie after a won final, the practice
// set-up, the wind of a new match, the values a new match starts with and
// the network start barrier with its weather message.
//
// Settled choices:
// - The weather message (type 28) is match/weather.h's: its writer and
//   reader (GAME_weathermessage, GAME_weatherreceive) are the only ones.
// - A client waits for the weather message only up to the network layer's
//   time-out (WEATHER_WAITTICKS); one that does not arrive ends the match
//   (`period` 7) instead of hanging the client; the host waits for its
//   players' arrival flags with the same time-out and ends the match the
//   same way.
// - GAME_start's steps stand in one table (match/gamestart.cpp); the
//   parts not built yet (stadium scene, 2D animation sets, celebrations,
//   the network replay) are stand-ins that note their call. The stand-in
//   scene makes the player layer as a group of the field layer and has
//   no stadium model: the pre-game spots are around the two sidelines'
//   centres (x -432 and +432).
// - Every loop nested in the frame (the post-game phases and menu, the
//   halftime menu) returns at once when no human plays: the post-game
//   sequence only runs with a human in the match controller list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "match/weather.h"
#include "sim/matchwords.h"

struct DisplayObject;

// ---- Match values --------------------------------------------------------------------------
extern std::uint32_t matchrestoring;  // a match snapshot is being restored
// musicyards, the gain at which the next music cue plays: sim/matchwords.h.
// The demo match's banner: the text "DEMO" at the top of the overlay,
// blinking; its object lives in the overlay layer and goes with it.
struct DemoBanner {
  std::int16_t x = 0, y = 0;
  std::uint32_t counter = 0;
  bool shown = false;
  bool made = false;
  DisplayObject* object = nullptr;
};
inline constexpr const char* GAME_DEMOTEXT = "DEMO";
extern DemoBanner demobanner;
extern std::uint16_t savedquarterlength;  // the quarter-length option during a demo match
extern std::uint8_t savedcameraoption;

// ---- The start barrier ----------------------------------------------------------------------
inline constexpr std::uint32_t WEATHER_WAITTICKS = 600;  // the network layer's reply time-out
// The start barrier of a network match (GAME_start's step 28): the host
// waits for every player and sends the weather; a client waits for it,
// ending the match when it does not come within the time-out.
void GAME_startbarrier();

// ---- Start-up values ----------------------------------------------------------------------
// The wind of a new match: none at a stadium whose flags have bit 2;
// else one of the 8 compass points and a speed 0-331 (332-663 in windy
// weather).
void GAME_drawwind(int stadiumflags, int weather);
// The values of a new match (teams' scores, timeouts, down, spot, flags,
// period) and the controller words (GAME_start's steps 19-20).
void GAME_newmatchvalues();
// The demo match's set-up (GAME_start's step 22) and the camera preset of
// step 24.
void GAME_demosetup();
int GAME_startpreset();

// ---- State routines ------------------------------------------------------------------------
// Sets the whole match up in one call (match/gamestart.cpp) and installs
// the per-frame routine with the intro's first process.
void GAME_start();
void GAME_frame();
void GAME_clientframe();
void GAME_idleframe();
void GAME_end();
// GAME_frame's last two steps: the end of the match (period 7, period 8)
// and the quit or close request.
void GAME_endcheck();
// The demo match's input step of the frame: any held button outside the
// mask 0x3FFC (what the attract mode's own input script holds) abandons the
// demo (period 7); nothing in other game modes.
inline constexpr std::uint32_t GAME_DEMOBUTTONS = 0x3FFC;
void GAME_demoinput();
// The successor GAME_end names (also the movie it requests).
void GAME_successor();

int GAME_sidehashuman(int team);
int GAME_winmovie(int winner, int loser);
void GAME_humantimeout(int team);
void GAME_practicesetup();
// The process added at the end of the intro: once the players stand still
// (at once on a machine that is not the host) it hands over to the coin
// toss, which ends in the kick-off set-up and the per-frame routine.
struct Process;
void GAME_waitsettle(Process* process);
// The coin toss's end: the kick-off set-up and GAME_frame (GAME_clientframe
// on a client).
void GAME_tossfinished(int client);
// The match's state routine while the coin toss runs: the toss's frame,
// then the match's end checks, so that a quit confirmed during the toss
// ends the match through GAME_end as one during play does.
void GAME_tossframe();

// The match's layers and its model pack (GAME_start makes them, GAME_end
// frees them).
struct DisplayLayer;
extern DisplayLayer* fieldlayer;
extern DisplayLayer* overlaylayer;
extern std::uint16_t modelpack;
extern std::uint16_t picturebank;  // "ig.dat" (PACK_NONE: not open)
// The holding archive "holding.dat" (0: not open): the intro's camera
// paths, the play-call font and palettes, the overlay's fonts and the
// replay overlay's pictures; open for the whole match.
extern std::uint16_t holdingpack;
// The layer of players, officials and bench: the nested layer of the
// stadium scene's sideline group (null outside a match).
extern DisplayLayer* playerlayer;
// The match's objects, players and packs freed (GAME_end's teardown); only
// after GAME_start built them (`matchbuilt`).
extern std::uint8_t matchbuilt;
void GAME_teardown();

// ---- Post-game sequence ------------------------------------------------------------------
void GAME_startpostgame();
void GAME_postgameframe();
// The FINAL board is a field-text box (layout FINALBOARD_LAYOUT): "FINAL",
// then each team's full name and score, home first. Each post-game frame
// is a field frame (GAME_postgamefieldframe) whose render moves the game
// clock, so the board's wait ends by the clock alone.
inline constexpr int FINALBOARD_LAYOUT = 232;
void GAME_finalboard();
void GAME_removefinalboard();
std::vector<std::string> GAME_finalboardlines();
int GAME_finalboardslot();  // -1 while no board is up
void GAME_postgamefieldframe();

// Every value of this module back to its start (tests, match start).
void GAME_resetmatch();
