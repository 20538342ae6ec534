#include "core/seams/flow_seam.h"

#include <algorithm>
#include <initializer_list>
#include <vector>
#include <utility>

#include "match/fieldtext.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fieldplayer.h"
#include "sim/officials.h"
#include "sim/spots.h"
#include "sim/playeranim.h"
#include "sim/flow.h"
#include "sim/vocab.h"

namespace {

std::vector<std::string> calls;
FlowSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args = {}) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

}  // namespace

// The field message queue is match/fieldtext.h's: the flow's texts that
// carry a routine of their own (the period's end, the two-minute warning,
// the final whistle's sequence) go into it, and the flow's "start the
// next" runs it. Without that the period-end message only sat in the
// record: the ball stayed dead at 0:00 for ever, the line-up finding no
// time left to call a play. The others stay recorded only until the
// field text takes over the flow's texts.
namespace {

void queueroutine(FieldRoutine routine, int a = 0) {
  FieldTextMessage m;
  m.routine = routine;
  m.a = a;
  FTXT_queuemessage(m);
}

}  // namespace

int FTXT_showing() { return answers.ftxtshowing || FTXT_getcurrent() != 0; }
int FTXT_waiting() { return answers.ftxtwaiting || FTXT_queuepending(); }
void FTXT_startnext() {
  note("FTXT_startnext");
  FTXT_runnextmessage();
}
void FTXT_refreshclock() { note("FTXT_refreshclock"); }
void FTXT_dropresult() { note("FTXT_dropresult"); }
void FTXT_portrait(int ref) { note("FTXT_portrait", {ref}); }
void FTXT_caption(const char* text) { calls.push_back(std::string("FTXT_caption ") + text); }
void FTXT_queue(int text, int ticks, int a, int b) {
  note("FTXT_queue", {text, ticks, a, b});
  switch (text) {
    case FT_PERIODEND: queueroutine(FieldRoutine::EndOfPeriod, a); break;
    case FT_TWOMINUTE: queueroutine(FieldRoutine::TwoMinuteWarning); break;
    case FT_FINAL:
      // The final whistle: the scoring summary, then the game leaders,
      // whose routine queues the game's end.
      queueroutine(FieldRoutine::ScoringSummary);
      queueroutine(FieldRoutine::GameLeaders);
      break;
    default: break;
  }
}
void FTXT_injuryline(int team, int slot, int ticks) { note("FTXT_injuryline", {team, slot, ticks}); }
void FTXT_subline(int team, int timeout, int slot, int ticks) {
  note("FTXT_subline", {team, timeout, slot, ticks});
}
void UI_closepointer() { note("UI_closepointer"); }
void ANIM_loadsignal(int signal) { note("ANIM_loadsignal", {signal}); }

void GAME_clearword(int which) { note("GAME_clearword", {which}); }
void GAME_setselection(int value) { note("GAME_setselection", {value}); }
void ROSTER_reloadplays() { note("ROSTER_reloadplays"); }
void COACH_maytimeout() { note("COACH_maytimeout"); }
void SEASON_advanceweek() { note("SEASON_advanceweek"); }
void INTRO_start() { note("INTRO_start"); }

FlowSeamAnswers& FLOWSEAM_answers() { return answers; }

std::vector<std::string> FLOWSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void FLOWSEAM_reset() {
  calls.clear();
  FTXT_resetqueue();
  answers = FlowSeamAnswers{};
}
