// Stand-in: the routines of the match intro, the scoring summary and the
// frame-rate notice that the match state routine and the flow between
// plays call, built at the same time on their own.
// Each call is noted ("NAME arg") for tests; the answers are values a test
// may set. They draw no random numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The match intro, titles and weather.
void GAME_intro();
void GAME_introend();
void GAME_intronextprocess();  // the first intro process, added by GAME_start
void GAME_startcommentary();   // the match-start commentary
// A weather message taken by a client: scene value, wind and temperature set.
void GAME_weathertext();

// The scoring summary.
void GAME_closesummary();
int GAME_summaryshown();

// The frame-rate notice.
void FRATE_start();
void FRATE_check();

struct MatchSpineAnswers {
  int summaryshown = 0;
};
MatchSpineAnswers& SPINESEAM_answers();
std::vector<std::string> SPINESEAM_takecalls();
void SPINESEAM_reset();
