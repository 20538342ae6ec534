#include "core/seams/simplay_seam.h"


#include "sim/fieldplayer.h"
#include "sim/vocab.h"

DisplayObject* ballobject = nullptr;
std::uint16_t ballstate = 0;
FieldPlayer* passreceiver = nullptr;
PlayLogEvent curlogevent;
std::int16_t playclock = 0;
std::uint8_t defensehidden = 0;
std::uint32_t padinput[16] = {};
std::uint32_t padprevious[16] = {};
View* fieldview = nullptr;
std::uint16_t weatherkind = 0;

namespace {

std::vector<std::string> calls;
std::vector<PlayLogEvent> events;
SimSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

long ref(const FieldPlayer* p) { return PLYR_ref(p); }

}  // namespace

void BALL_setstate(int state) {
  note("BALL_setstate", {state});
  ballcarrier = nullptr;
  ballholder = nullptr;
  ballstate = static_cast<std::uint16_t>(state);
}

int BALL_touchplayer(DisplayObject*, DisplayObject*) {
  note("BALL_touchplayer", {});
  return 0;
}

int BALL_touchprop(DisplayObject*, DisplayObject*) {
  note("BALL_touchprop", {});
  return 0;
}

int BALL_touchpost(DisplayObject*, DisplayObject*) {
  note("BALL_touchpost", {});
  return 0;
}

void EVT_post() {
  curlogevent.clock = clockseconds;
  events.push_back(curlogevent);
  note("EVT_post", {curlogevent.kind, curlogevent.player});
}

std::vector<PlayLogEvent> SIMSEAM_events() { return events; }

void FLOW_balldead(int countdown, int code) {
  note("FLOW_balldead", {countdown, code});
  playflags &= ~PF_ATLINE;
  if (playover) return;
  playover = static_cast<std::int16_t>(code);
  whistle = static_cast<std::int16_t>(countdown);
  if (ballstate != BS_PLACED) ballstate = BS_DEAD;
}

void FLOW_spotevent(FieldPlayer* tackler) { note("FLOW_spotevent", {ref(tackler)}); }
int FLOW_rulingpoints() { return answers.rulingpoints; }

void PLYR_carrierbackwards() { note("PLYR_carrierbackwards", {}); }
void PLYR_carriercontact(FieldPlayer* carrier) { note("PLYR_carriercontact", {ref(carrier)}); }

FieldPlayer* AI_playkicker() { return answers.kicker; }
FieldPlayer* AI_pursuer() { return answers.pursuer; }
void AI_bite(FieldPlayer* player) { note("AI_bite", {ref(player)}); }

void PEN_checkinterference(FieldPlayer*) {}
void PEN_checkencroachment(FieldPlayer*) {}
int PEN_getlevel(int) { return answers.penaltylevel; }

int UCTL_checktouched(FieldPlayer* player) {
  if (!answers.touched || !player) return 0;
  player->flags |= PL_STEERED;
  return 1;
}

int UCTL_canswitch() { return answers.canswitch; }

void GAUD_hitsound(DisplayObject*, int impact, int a, int b) { note("GAUD_hitsound", {impact, a, b}); }
void CUE_speech(int cue) { note("CUE_speech", {cue}); }
int STAD_currentflags() { return answers.stadiumflags; }

std::vector<std::string> SIMSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

SimSeamAnswers& SIMSEAM_answers() { return answers; }

void SIMSEAM_reset() {
  ballobject = nullptr;
  ballstate = 0;
  passreceiver = nullptr;
  curlogevent = PlayLogEvent{};
  playclock = 0;
  defensehidden = 0;
  for (std::uint32_t& w : padinput) w = 0;
  for (std::uint32_t& w : padprevious) w = 0;
  fieldview = nullptr;
  weatherkind = 0;
  calls.clear();
  events.clear();
  answers = SimSeamAnswers{};
}
