/*
 * Turns each request into one text line, appended in call order to a shared record. Taking the
 * record empties it but leaves the answers alone; the reset clears both.
 */
#include "core/seams/flow_seam.h"

#include <algorithm>
#include <initializer_list>
#include <vector>
#include <utility>


namespace {

std::vector<std::string> calls;
FlowSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args = {}) {
  std::string s = name;
  // Arguments follow the name after single spaces, as in "ANIM_loadsignal 3"; without any, the
  // bare name is noted.
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

}  // namespace

void ANIM_loadsignal(int signal) { note("ANIM_loadsignal", {signal}); }

void GAME_clearword(int which) { note("GAME_clearword", {which}); }
void GAME_setselection(int value) { note("GAME_setselection", {value}); }
void COACH_maytimeout() { note("COACH_maytimeout"); }

FlowSeamAnswers& FLOWSEAM_answers() { return answers; }

std::vector<std::string> FLOWSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void FLOWSEAM_reset() {
  calls.clear();
  answers = FlowSeamAnswers{};
}
