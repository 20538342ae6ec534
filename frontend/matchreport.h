// The report of a match at its end on a headless run: the final score on
// standard output, for a person (or a script) running the game without a
// window (scripts/run.sh --match). A window run reports nothing: the
// screens show the score.
//
// Settled here:
// - Only a match that came to its final whistle is reported (not a demo,
//   not an abandoned match).
// - The line reads "Final score: AWAY N, HOME M" with the teams' full
//   names, away (match team 0) first.
#pragma once

#include <string>

// The final-score line of the match just ended (no newline).
std::string FE_finalscoreline();
// On a headless run, after a match of the given front-end game mode
// returned: prints the report.
void FE_reportmatch(int mode);
