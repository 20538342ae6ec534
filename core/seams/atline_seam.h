// Stand-in: what the input at the line (match/atline.h) needs of the flow
// between plays and of the presentation that are not built yet: the flow's
// words (line timers, the ready call, no-huddle, the computer's snap time,
// the snap-count bookkeeping, the practice flags), a team's arrival at the
// line and the snap test, the simulation's pre-snap words (the network
// forced snap, the man in motion, the snap receiver, a controller-map word,
// the crowd's no-huddle word), the crowd reactions, the audible marker over
// a side, the stat card's timer and the camera's receiver views. Each call
// is recorded as text ("NAME arg arg") so that tests see what was asked
// for; the answers are values a test may set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- The flow between plays -------------------------------------------------------
extern std::int16_t linetimer[2];   // ticks, per match team
extern std::int16_t readycall;      // play-clock value of the ready call, -1 once made
extern std::int16_t nohuddle;       // nonzero: the next play runs without a huddle
extern std::int16_t cpusnaptime;    // play-clock value of the computer's snap, 0 unchosen, -1 a human snaps
extern std::int16_t snapcalltimer;
extern std::int16_t snapcallcount;
extern std::int16_t snapcallbase;
extern std::int16_t snapcalldelay;
extern std::uint8_t practiceflags;
extern std::uint8_t practicediagram;  // practice: the play diagram is shown at the line
extern std::uint8_t practicekind;     // practice: 0-1 scrimmage plays, 2-3 kick-offs
// 1 when the ball may be snapped (the answer `readytosnap`).
int GAME_readytosnap();
// A team's arrival at the line: its line state becomes 1 and its audible
// marker word 0.
void GAME_teamatline(int team);

// ---- The simulation's pre-snap words ------------------------------------------------
extern std::int16_t netforcedsnap;  // -2: the network peer asked for the snap
extern std::int16_t motionplayer;   // offense slot of the man in motion, -1 none
extern std::uint8_t motionbyte;     // 1 while the man in motion moves
extern std::int16_t snapreceiver;   // the snap's receiver word
extern std::int16_t controlmapword; // the controller-map word cleared before a new play set-up
extern std::int16_t crowdnohuddle;  // the crowd's no-huddle word

// ---- Presentation ------------------------------------------------------------------------
void GAUD_reaction(int row);
// The audible marker over a side, shown for `ticks`, and removed.
void FTXT_sidemarker(int team, int ticks);
void FTXT_removemarker(int team);
void FTXT_clearcardtimer();
// The camera's receiver view, left (0) or right (1) of the formation; the
// play editor's snap to a receiver view.
void CAM_receiverview(int side);
void CAM_editorview();

// ---- Tests ---------------------------------------------------------------------------------
struct AtlineSeamAnswers {
  int readytosnap = 1;
};
AtlineSeamAnswers& ATSEAM_answers();
std::vector<std::string> ATSEAM_takecalls();
// Every value above back to its start, and the record emptied.
void ATSEAM_reset();
