// Stand-in: what the field text, the banners and the play-by-play need of
// parts not built yet: the week's other games of the scores ticker and
// the between-periods cut-away shot.
// Each call is
// recorded as text ("NAME arg arg") for tests; the answers are values a
// test may set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- The week's other games (scores ticker) ---------------------------------------
struct TickerGame {
  std::string first, second;  // team names
  int firstscore = 0, secondscore = 0;
  int state = 0;   // the game's state: 0 not started, 1-6 under way, 7 and 8 final
  int flag = 0;    // the week's game flag; 1 = not shown
};
// At most 15 games of the current week.
std::vector<TickerGame> SEAS_weekgames();
// Whether this is a season game and its week; the all-star game.
bool SEAS_seasongame();
int SEAS_week();
bool SEAS_allstar();

// ---- The field-side shots ---------------------------------------------------------
// The between-periods cut-away shot of the sideline.
void SIDE_startcutaway();

// ---- Tests ------------------------------------------------------------------------
std::vector<std::string> FTXTSEAM_takecalls();
struct FieldTextSeamAnswers {
  std::vector<TickerGame> games;
  bool seasongame = false;
  int week = 0;
  bool allstar = false;
};
FieldTextSeamAnswers& FTXTSEAM_answers();
void FTXTSEAM_reset();
