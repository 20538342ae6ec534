/*
 * Records calls from the play simulation as text and answers its questions from settings a test
 * may change. Entries come from STAT_puntkicked and, through SIMSEAM_note, from outside; both
 * share one list, so their order is kept.
 */
#include "core/seams/simplay_seam.h"

#include <utility>


#include "render/objects.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/vocab.h"


namespace {

std::vector<std::string> calls;
SimSeamAnswers answers;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

long ref(const FieldPlayer* p) { return PLYR_ref(p); }

}  // namespace

void STAT_puntkicked(FieldPlayer* punter, std::int32_t elapsed) { note("STAT_puntkicked", {ref(punter), elapsed}); }
int MDL_partworld(DisplayObject* object, int, std::int32_t position[3], std::uint16_t angles[3]) {
  if (!object) return 0;
  // The cast is not checked at run time, so the owner has to be a FieldPlayer or null.
  const FieldPlayer* p = static_cast<const FieldPlayer*>(object->owner);
  position[0] = object->x;
  position[1] = object->y;
  position[2] = object->z + 24 * 65536;
  angles[0] = angles[2] = 0;
  // Keeps the low 12 bits, so a heading of 4100 becomes 4; an object without an owner faces 0.
  angles[1] = static_cast<std::uint16_t>(p ? p->heading & 4095 : 0);
  return 1;
}
void MDL_detach(DisplayObject*) {}





int STAD_currentflags() { return answers.stadiumflags; }

std::vector<std::string> SIMSEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

SimSeamAnswers& SIMSEAM_answers() { return answers; }

void SIMSEAM_note(const std::string& call) { calls.push_back(call); }

void SIMSEAM_reset() {
  practicemode = 0;
  fieldview = nullptr;
  calls.clear();
  answers = SimSeamAnswers{};
}
