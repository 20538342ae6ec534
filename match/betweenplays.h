// The flow between plays, run on the simulating machine: the dead-ball
// pause after the whistle (GAME_deadball), the line-up and play calling
// (GAME_lineup), the walk to the line after the period-banner countdown
// (GAME_toline), each team's arrival at the line (GAME_teamatline), the
// pre-snap phase with the computer's snap timing and the spoken minute
// warnings (GAME_flow), the test that the ball may be snapped
// (GAME_readytosnap) and the kick-off set-ups (GAME_nextplay,
// GAME_kickoffsetup).
//
// Settled choices:
// - Kick-off sides. The set-ups of a kick-off (GAME_nextplay, after a
//   score through the ruling, and GAME_kickoffsetup after the coin toss)
//   leave the receivers as `offenseteam`, the ball on the kicking team's
//   30-yard line (its 20 after a safety) seen from the receivers' side.
//   The simulation settled the kicking team as `offenseteam` at the snap
//   until the possession change. The two meet in one place,
//   GAME_kickoffsides, which the line-up of a kick-off runs once: it
//   changes possession (turning the field) so that the kicking team is on
//   offense with the ball on its own 30, and the kicking team lines up in
//   its kick-off set (book side 1), the receivers in their return.
// - `minutewarning` is the same word as the post-game phase of the match
//   (match/game.h): the warnings use it during play, the post-game
//   sequence after the final whistle.
// - The audible words (`audiblepending`, `hotaudible`), the huddle plays,
//   the computer's snap time and the assignment mode are those of the
//   input at the line (match/atline.h); the flow keeps the huddle plays
//   (GAME_keephuddleplays) when it sends the teams to the line.
// - The man in motion is the route legs' `motionslot` (sim/routes.h).
// - The snap (GAME_snap) and the offense's busy count (GAME_busycount)
//   are match/snap.h.
// - A computer offense still walking to the line when its snap time comes
//   moves its snap time to one second later, but never below 0: once the
//   play clock has run out (and no delay-of-game flag stopped the play) it
//   snaps as soon as it is set. A snap time of -1 at play clock 0 was one
//   the clock never reaches, and the match stood still at the line.
// - On a scrimmage down the ball is also not ready while a defender stands
//   on or past the line on the offense's side (GAME_defenseonitsside),
//   marked beyond the line or not. The mark stays once set (a defender
//   stepping back into the neutral zone still counts), so a marked
//   defender whose walk curved round onto the offense's side used to let
//   the computer snap with him there: the offside flag followed.
#pragma once

#include <cstdint>

// ---- Values of the cycle ----------------------------------------------------------------
extern std::int16_t linetimer[2];       // at-the-line timer per team, ticks
extern std::int16_t cpusnaptime;        // play clock at which a computer offense snaps (0 unchosen, -1 human)
extern std::int16_t readycall;          // play clock of the ready call, -1 once made
extern std::int16_t snapcalltimer;      // ticks to the next snap-count call
extern std::int16_t snapcallcount;
extern std::int16_t snapcallbase;
extern std::int16_t snapcalldelay;
extern std::uint16_t periodbannerdelay;  // frames until the teams go to the line
extern std::int16_t nohuddle;           // the next play runs without a huddle
extern std::int32_t postgamephase;      // -1 at match start; post-game phase 0-2
inline std::int32_t& minutewarning = postgamephase;  // -1, then the last minute mark spoken
extern std::uint8_t keepsides;          // the kick-off set-up keeps the teams' sides
extern std::uint8_t mirrorfield;        // 1: the kick-off set-up mirrors the field
extern std::uint8_t practicehold;       // a practice reset holds the ball
extern std::uint8_t kickchoice;         // the computer's kick choice byte
extern std::uint32_t possessionstart;   // game clock when the offense came to the line
extern std::int16_t fieldmessagetimer;  // ticks the current field message stays

// Flag bits of `playflags` this cycle reads besides sim/vocab.h's.
inline constexpr std::uint32_t PF_HURRYUP = 1u << 12;      // the coach's hurry-up choice
inline constexpr std::uint32_t PF_GAMEGOESON = 1u << 20;  // the game goes on with no time left
inline constexpr std::uint32_t PF_HALFTIMEMENU = 1u << 29;
inline constexpr std::uint32_t PF_KEEPFORMATIONS = 1u << 28;

// The between-play words back to their start (match start and tests).
void GAME_resetbetweenplays();

// ---- The cycle -----------------------------------------------------------------------------
void GAME_flow();
void GAME_deadball();
// Runs the next field message unless one is on screen; the done value of
// the message that ran (its ticks) becomes the message timer. Without it
// the timer stayed at 0 and every sentence closed the frame after it
// opened.
void GAME_startfieldmessage();
void GAME_lineup();
void GAME_toline();
void GAME_teamatline(int team);
int GAME_readytosnap();
// Every defender on the defense's side of the line (true in practice with
// the defense off the field).
bool GAME_defenseonitsside();
void GAME_nextplay();
// After a change of possession: each team's line-up spots (its formation
// data) become those of the default formation of the side it is now on
// (PBOOK_fixedplay(side, 1)). They were those of its last play on the
// other side, so the first walk between plays sent the new defense to
// the offense's spots behind the ball and the new offense beyond it.
void GAME_possessionspots();
// The kick-off's sides: once after each GAME_nextplay, the kicking team on
// offense (see the header comment).
void GAME_kickoffsides();
extern std::uint8_t kickoffsides;  // a kick-off set up with the receivers on offense
void GAME_kickoffsetup();
// The spoken minute warnings (GAME_flow's first step).
void GAME_minutewarnings();
// The assignment mode at the offense's arrival at the line, from the
// match as it stands (GAME_assignmode of match/atline.h).
int GAME_atlinemode();
// The play-calling screen takes no part (idle).
bool GAME_pcallidle();
// Clears the period-banner countdown: the whistles that stop play between
// plays (sim/flow.h's FLOW_stopplay and FLOW_endplay) keep the teams from
// walking to the line until their own pause is over.
void GAME_clearperiodbanner();
// Readiness of the officials: 1 unless the second official stands still.
int GAME_refereebusy();
