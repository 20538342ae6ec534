/*
 * Notes intro, commentary, weather, summary-closing and frame-rate calls by name in one list, so
 * tests can check their order. GAME_summaryshown is not noted; it returns the answer a test has
 * set, 0 after a reset.
 */
#include "core/seams/matchspine_seam.h"

#include <utility>

namespace {
std::vector<std::string> calls;
MatchSpineAnswers answers;
void note(const char* name) { calls.emplace_back(name); }
}  // namespace

void GAME_intro() { note("GAME_intro"); }
void GAME_introend() { note("GAME_introend"); }
void GAME_intronextprocess() { note("GAME_intronextprocess"); }
void GAME_startcommentary() { note("GAME_startcommentary"); }
void GAME_weathertext() { note("GAME_weathertext"); }

void GAME_closesummary() { note("GAME_closesummary"); }
int GAME_summaryshown() { return answers.summaryshown; }

void FRATE_start() { note("FRATE_start"); }
void FRATE_check() { note("FRATE_check"); }

// Returned by reference, so a test writes the answer in place.
MatchSpineAnswers& SPINESEAM_answers() { return answers; }
std::vector<std::string> SPINESEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}
void SPINESEAM_reset() {
  calls.clear();
  answers = MatchSpineAnswers{};
}
