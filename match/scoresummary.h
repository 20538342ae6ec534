// The scoring summary and the scoring replay. After a score a field
// message replays the scoring play, and a timed board then tells the
// scoring play in one sentence beside the drive's numbers (plays, yards,
// the run, pass and penalty tallies, the drive's time). Both run as field
// messages; a network client closes a shown summary when the next play
// calling starts (message 36).
//
// Board lines (15, up to 47 characters, " " when unused): 4 the number of
// plays, 5 the total yards, 6 to 8 the run, pass and penalty tallies that
// are present (packed from line 6), 9 the drive's time, 10 to 12 the
// scoring sentence.
//
// Settled choices:
// - Scoring kinds 8 (a safety), 9 and those above 12 have no sentence: the
//   board shows the drive's lines with lines 10 to 12 left blank.
// - A 1-yard play's final "S." becomes "." in a copy of the template; the
//   templates themselves never change, so a later summary of more yards
//   reads "YARDS." again. Only a template that ends in "S." is edited:
//   the interception's sentence is longer than the 38 characters an edit
//   at a fixed place would reach, and the field goal's ends in its
//   scorer, which such an edit would cut.
// - The sentence's names come from the drive's player codes, roster slots
//   with the player's team in bit 7 (as the replay reads them): a scorer of
//   team 1, or a defender who scores, is named from his own team's roster.
//   A player code past the team's roster gives a blank name.
// - The scoring replay is queued by the ruling of a touchdown or a field
//   goal (not of a try, and not while a penalty holds the ruling), ahead of
//   the play's sentence, on the machine that simulates. Its arguments come
//   from the drive result the tally has just recorded: the scorer (its
//   first player; the catcher of a touchdown pass) as team and on-field
//   slot, and for a highlight the statistic the scorer
//   was credited with for the score, which picks the camera's shot:
//   rushing touchdown 11, receiving 15, kick return 42 (the kick-return
//   shot), punt return 45, interception return 25, a recovered loose ball
//   28, field goal 47 (the tripod behind the posts). A scorer who is not on
//   the field any more gives slot 255, and the replay follows the ball.
//   A safety is a score too: its replay follows the tackler (the tackle's
//   highlight 19), or the ball when the play ended without a tackle.
// - The board holds the queue (current message 1) from its showing. Its
//   close (its timer, the pause menu, the match's end, a client's play
//   call) ends that hold only while the current-message word still holds
//   the mark the board set it with (FTXT_currentmark): the flow between
//   plays ends the hold after the message's wait, and the message it runs
//   next must keep the queue held until its own end. (Clearing the word
//   unconditionally cut that message short: the board's timer runs out
//   some 240 ticks after the flow's wait of 240 ticks, while the messages
//   queued behind the board run.)
#pragma once

#include <cstdint>

#include "sim/fieldmsg.h"  // SUMMARY_TIMERLIMIT

struct Process;

inline constexpr int SUMMARY_LINES = 15;
inline constexpr int SUMMARY_CHARS = 48;  // 47 characters and the end
inline constexpr int SUMMARY_BOARD = 624; // the board's item of the match package

enum : int { SUMLINE_PLAYS = 4, SUMLINE_YARDS = 5, SUMLINE_TALLIES = 6, SUMLINE_TIME = 9, SUMLINE_SENTENCE = 10 };

extern char summarylines[SUMMARY_LINES][SUMMARY_CHARS];
extern const char* summarytable[SUMMARY_LINES];
extern std::int16_t summaryid;      // field-text id of the shown summary, -1 none
extern std::int32_t summarytimer;   // the timer process's counter

// The sentence template of a scoring kind, or null when it has none.
const char* GAME_summarytemplate(int kind);

void GAME_scoringsummary();
// Closes a shown board and its timer; see above for the current message.
void GAME_closesummary();
// The replay handler; the message holds its three arguments (a byte, a u16
// LE and a byte) from byte 0.
void GAME_scorereplay(const std::uint8_t* message);
// The highlight code of a drive result kind (0 when the kind is not a
// score that is replayed).
int GAME_replayhighlight(int kind);
// Queues the scoring replay of the play the tally has just recorded as a
// score (a field message; nothing when the drive holds no score).
void GAME_queuescorereplay();
// Queues the scoring replay with its three arguments (team, highlight,
// on-field slot; slot 255 follows the ball).
void GAME_queuereplay(int team, int highlight, int slot);
// The summary timer process.
void GAME_summarytimer(Process* process);

// Tests and the match start: no summary, lines blank.
void GAME_summaryreset();
