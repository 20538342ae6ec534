// tossdemo [--seed N] [--skip R]: one coin toss between two computer
// captains, stepped frame by frame on a virtual game clock (one tick a
// frame), with no match around it. With --skip the start button is pressed
// before the call and the skip draws R (0-3). Its only output is the
// outcome: "kicking K endzone E". Exit 1 when the toss did not end.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/random.h"
#include "gamemenus/cointoss.h"
#include "league/matchteam.h"

namespace {
bool ended = false;
void finished(int) { ended = true; }
}  // namespace

int main(int argc, char** argv) {
  std::uint32_t seed = 1;
  int skip = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    if (std::strcmp(argv[i], "--skip") == 0) skip = std::atoi(argv[i + 1]) & 3;
  }
  static HeapDesc heap = gmemheap0;
  GMEM_init(&heap);
  DEBUG_setsink([](std::string_view) {});
  SYS_seedrandom(seed);
  controllerslots[0].kind = INPUT_KEYBOARD;
  slotcount = 1;
  frameticks = 1;
  REC_settext(matchteams[0].info.shortname, "HOME");
  REC_settext(matchteams[1].info.shortname, "AWAY");
  PRE_tosssetfinish(finished);
  PRE_tossbegin();
  for (int frame = 0; frame < 10000 && !ended; frame++) {
    const bool press = skip >= 0 && PRE_tosscontrollerstate() == 1;
    if (press) SYS_scriptrandrange({static_cast<std::uint32_t>(skip)});
    controllerslots[0].buttons = press ? BTN_ONE : 0;
    gameclock += frameticks;
    PRE_tossstep();
  }
  controllerslots[0].buttons = 0;
  if (!ended) return 1;
  std::printf("kicking %d endzone %u\n", tosskicking, tossendzone);
  GMEM_shutdown();
  return 0;
}
