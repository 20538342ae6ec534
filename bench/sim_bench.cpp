// One frame of the field: 22 players running legs through a crowd, with
// their behaviours, motion, collisions and animations.
#include <benchmark/benchmark.h>

#include "sim/spots.h"
#include "tests/support/sim_world.h"

namespace {

void crowd() {
  for (int team = 0; team < 2; team++)
    for (int slot = 0; slot < 11; slot++) {
      FieldPlayer* p = PLYR_get(team, slot);
      SimWorld::place(p, -60 + 12 * slot, team == 0 ? -20 : 20);
      const AiCommand leg{CMD_LEG, 10, static_cast<std::uint8_t>(team == 0 ? 0 : 64), 0};
      AI_setcommand(p, &leg);
    }
  COLL_sortlist();
}

void BM_FieldFrame(benchmark::State& state) {
  SimWorld world;
  if (!world.start()) {
    state.SkipWithError("no field");
    return;
  }
  SYS_seedrandom(7);
  playflags = PF_LIVE;
  scrimmagey = UNITS(-400);
  frameticks = 3;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 40 == 0) crowd();
    OBJ_runcallbacks(world.fieldlayer);
    ANIM_updatelayer(world.playerlayer, frameticks);
  }
  world.stop();
}
BENCHMARK(BM_FieldFrame);

}  // namespace
