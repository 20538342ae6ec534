#include "core/seams/moves_seam.h"

#include <initializer_list>

#include "sim/fieldplayer.h"

std::uint8_t motionfirststep = 0;
std::uint8_t flowflags2 = 0;
std::int16_t presnapcadence = 0;
std::uint8_t matchflag = 0;
std::int16_t storedfieldx = 51;
std::uint16_t celebvariant = 0;

namespace {

MovesSeamAnswers answers;
std::vector<std::string> calls;
int celebleft = 0;

void note(const char* name, std::initializer_list<long> args) {
  std::string s = name;
  for (long a : args) s += " " + std::to_string(a);
  calls.push_back(std::move(s));
}

}  // namespace

int CMT_busy() { return answers.commentarybusy; }

void CELEB_posemodel(FieldPlayer* p) { note("CELEB_posemodel", {PLYR_ref(p)}); }
void CELEB_leavefield() { note("CELEB_leavefield", {}); }
void CELEB_start(FieldPlayer* p, int kind) {
  note("CELEB_start", {PLYR_ref(p), kind});
  celebleft = answers.celebticks;
}
void CELEB_update() {
  if (celebleft > 0) celebleft--;
}
int CELEB_active() { return celebleft > 0 ? 1 : 0; }
void CELEB_setcamera(FieldPlayer* p) { note("CELEB_setcamera", {PLYR_ref(p)}); }

MovesSeamAnswers& MOVESEAM_answers() { return answers; }

std::vector<std::string> MOVESEAM_takecalls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void MOVESEAM_reset() {
  answers = MovesSeamAnswers{};
  calls.clear();
  celebleft = 0;
  motionfirststep = 0;
  flowflags2 = 0;
  presnapcadence = 0;
  matchflag = 0;
  storedfieldx = 51;
  celebvariant = 0;
}
