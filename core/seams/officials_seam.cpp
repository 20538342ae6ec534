#include "core/seams/officials_seam.h"

#include <initializer_list>
#include <utility>

#include "sim/fieldplayer.h"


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

int AI_pressuresum(FieldPlayer*) { return answers.pressuresum; }
FieldPlayer* AI_matcheddefender(FieldPlayer*) { return answers.matcheddefender; }
int AI_catchcounter(FieldPlayer*) { return answers.catchcounter; }
int UCTL_onebuttonplay() { return answers.onebuttonplay; }
int UCTL_onebuttonrule() { return answers.onebuttonrule; }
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
  calls.clear();
  answers = OfficialsSeamAnswers{};
}
