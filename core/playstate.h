// The play state shared by the simulation, the penalties and the match
// flow: the play-state flag word and the down, the clock, the spot and the
// sides. The simulation and the match flow write it; it lives here, below
// them, because the league's records and drive charts, the controller
// set-up, the pointer and the network layer read it too.
#pragma once

#include <cstdint>

#include "core/fixed.h"

struct FieldPlayer;

// ---- The play-state flag word `playflags` -------------------------------
// One 32-bit word. Its four bytes are what older code called the game-flag
// bytes.
extern std::uint32_t playflags;

inline constexpr std::uint32_t PF_POSSCHANGED = 1u << 0;    // possession changed in this play (toggled)
inline constexpr std::uint32_t PF_HUMANOFFENSE = 1u << 1;   // a human plays the team on offense
inline constexpr std::uint32_t PF_HUMANDEFENSE = 1u << 2;   // a human plays the team on defense
inline constexpr std::uint32_t PF_PASTLINE = 1u << 3;       // the ball has crossed the line of scrimmage
inline constexpr std::uint32_t PF_ICONS = 1u << 4;          // receiver icons are up
inline constexpr std::uint32_t PF_QUICKSNAP = 1u << 5;      // the coach snaps at once
inline constexpr std::uint32_t PF_PASSPLAY = 1u << 6;       // a pass play (drop-back allowed)
inline constexpr std::uint32_t PF_RUNPLAY = 1u << 7;        // a run play: the script holds a hand-off (the blockers protect the hole)
inline constexpr std::uint32_t PF_KICKPLAY = 1u << 8;       // a kicking play (drop-back allowed)
inline constexpr std::uint32_t PF_GAMECLOCK = 1u << 9;      // the game clock runs
inline constexpr std::uint32_t PF_PLAYCLOCK = 1u << 10;     // the play clock runs
inline constexpr std::uint32_t PF_ATLINE = 1u << 11;        // at the line before the snap: offense team-mates pass through
inline constexpr std::uint32_t PF_WINDSHOWN = 1u << 13;     // the wind display is up
inline constexpr std::uint32_t PF_LIVE = 1u << 14;          // the ball is live
inline constexpr std::uint32_t PF_OWNENDZONE = 1u << 15;    // the ball was in the offense's own end zone
inline constexpr std::uint32_t PF_NOINTERRUPT = 1u << 16;   // no timeout or menu; the wind display clears it only when it set it
inline constexpr std::uint32_t PF_SCRIPTEDRUNNER = 1u << 17;  // a scripted runner carries the ball
// The ball was touched in flight (one tip a play). A hit that jars a
// pending catch loose is such a touch and sets the same bit.
inline constexpr std::uint32_t PF_TIPPED = 1u << 18;
inline constexpr std::uint32_t PF_THIRDPERIOD = 1u << 19;   // third period started, no timeout until the snap
inline constexpr std::uint32_t PF_PERIODKEPT = 1u << 20;    // an accepted penalty keeps the period alive
inline constexpr std::uint32_t PF_RULED = 1u << 21;         // the play has been ruled
inline constexpr std::uint32_t PF_BACKWARDPASS = 1u << 22;  // a backward pass is in the air
inline constexpr std::uint32_t PF_POSSCHANGED2 = 1u << 23;  // possession changed twice in this play
inline constexpr std::uint32_t PF_KICKING = 1u << 24;       // punt or safety kick under way: human control suspended
inline constexpr std::uint32_t PF_ENDZONECATCH = 1u << 25;  // carrier in the end zone with a catch pending
inline constexpr std::uint32_t PF_FAIRCATCH = 1u << 26;     // fair catch signalled
inline constexpr std::uint32_t PF_KICKMADE = 1u << 27;      // the kick has been made
inline constexpr std::uint32_t PF_SAFETYKICK = 1u << 28;    // the next kick-off is the free kick after a safety
inline constexpr std::uint32_t PF_HALFTIME = 1u << 29;      // open the halftime menu after this frame
inline constexpr std::uint32_t PF_TIMEOUT0 = 1u << 30;      // team 0 called a timeout in this dead ball
inline constexpr std::uint32_t PF_TIMEOUT1 = 1u << 31;      // team 1 likewise

// ---- The play state -------------------------------------------------------
extern std::uint16_t offenseteam;      // match team (0, 1) on offense
extern std::uint16_t defenseteam;
extern std::int16_t playover;          // 0 while a play runs; the code of the whistle [whistleblown]
extern std::int16_t whistle;           // ticks before the ruling pass [whistle countdown]
extern std::uint16_t period;           // 1-4 quarters, 5 overtime, 6 game over, 7 abandon, 8 finished
// The period the match is left in is what the front end reads when the
// match returns: 7 means the match was quit (QUIT GAME in the pause menu,
// END PRACTICE, a button in a demo match, a network start that failed), so
// no result, statistics or injuries are recorded for it.
inline constexpr std::uint16_t PERIOD_ABANDONED = 7;
extern std::uint16_t clockseconds;     // seconds left in the period [periodclock]
extern std::int16_t down;              // -1 kick-off or free kick, 0 conversion try, 1-4
extern std::int32_t scrimmagex;        // the ball's spot between plays [scrimmagespot]
extern std::int32_t scrimmagey;        // ... and the line of scrimmage
extern std::int32_t possessionticks;   // ticks the current carrier has held the ball [carrierticks]
extern std::uint16_t carrierhits;      // hits the carrier shook off in this play [brokentackles]
extern std::int16_t endzoneflag;       // [endzonemark]
extern std::int16_t securityticks;     // catch result countdown [passpending]
extern std::uint16_t gainstate;        // state of the ball's last flight
extern Vector landingspot;             // the ball's aim point; x 0x7FFFFFFF when none
extern std::uint8_t teamlinestate[2];  // per team: 2 between plays, 0 walking up, 1 set [playcallstate]
extern FieldPlayer* ballholder;        // the official spotting the ball

// Tests and the match start: every value above back to its start (no play,
// team 0 on offense, first period, first down, no aim point).
void SIM_resetplaystate();
