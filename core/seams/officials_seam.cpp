#include "core/seams/officials_seam.h"

#include <initializer_list>
#include <utility>

#include "sim/fieldplayer.h"

std::uint8_t kickreturn = 0;
std::uint8_t penaltychange = 0;
std::uint8_t presnapcheck = 0;
std::int16_t measurecount = 0;
std::int16_t playcalldelay = 0;
std::int32_t huddlex = 0, huddley = 0;

namespace {

std::vector<std::string> calls;
OfficialsSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

long ref(const FieldPlayer* p) { return PLYR_ref(p); }

}  // namespace

int FLOW_pausedorreplay() { return answers.pausedorreplay; }
int FLOW_celebrating() { return answers.celebrating; }

void PLYR_releaseeffect(FieldPlayer*) {}
void PLYR_staydown(FieldPlayer* player, int ticks) { note("PLYR_staydown", {ref(player), ticks}); }

void INJ_lookatinjured() { note("INJ_lookatinjured", {}); }
int INJ_injured(FieldPlayer*) { return answers.injured; }
int ANIM_request(int animation, int mask) {
  note("ANIM_request", {animation, mask});
  return answers.animloads;
}
int CELEB_findsequence(FieldPlayer*, int classbyte, int params[4]) {
  if (!answers.sequencefound) return 0;
  for (int i = 0; i < 4; i++) params[i] = answers.sequence[i];
  params[0] = classbyte;
  return 1;
}

OfficialsSeamAnswers& OFFSEAM_answers() { return answers; }

std::vector<std::string> OFFSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void OFFSEAM_reset() {
  kickreturn = penaltychange = presnapcheck = 0;
  measurecount = 0;
  playcalldelay = 0;
  huddlex = huddley = 0;
  calls.clear();
  answers = OfficialsSeamAnswers{};
}
