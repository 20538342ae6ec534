// The run play of the simulation's harness programs: 11 men a side from a
// small ratings fixture (the defenders a few yards off their spots, where
// the last play left them), the offense's run play (a hand-off to the
// tailback, who carries the ball behind his blockers), the defense's play
// (charge, zones and man coverage, all of them pursuing the run). The back
// carries the ball as the computer ball carrier (behaviour 9).
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/random.h"
#include "sim/seams/defense_seam.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/collision.h"
#include "sim/fieldplayer.h"
#include "sim/paircontact.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playscript.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "tests/support/harness_util.h"
#include "tests/support/sim_world.h"
#include "sim/lineup.h"

namespace runplay {

// ---- The fixture: 11 men a side ------------------------------------------------

struct Man {
  std::uint8_t position;  // position code
  std::int16_t x, y;      // spot, whole units from the ball spot and the line
  std::uint8_t speed, awareness, strength, weight;
};

// Offense (team 0): quarterback under centre, two wide receivers, the
// tailback (slot 3) and the fullback (slot 10) behind him, the line with
// the centre in slot 4, the tight end.
inline const Man kOffense[11] = {
    {0, 0, -14, 120, 200, 120, 60},   {3, -160, -4, 180, 180, 100, 40}, {3, 160, -4, 175, 170, 100, 40},
    {1, 8, -46, 170, 160, 140, 70},  {7, 0, -4, 100, 120, 170, 160},   {5, -36, -6, 100, 120, 170, 160},
    {6, -18, -6, 100, 120, 170, 165}, {8, 18, -6, 100, 120, 170, 170},  {9, 36, -6, 100, 120, 170, 150},
    {4, 56, -8, 140, 150, 150, 110},  {2, -20, -34, 140, 140, 160, 95},
};
// Defense (team 1) by slot class: linebackers in 0, 2 and 3, linemen in 1,
// 8, 9 and 10, backs in 4-7.
inline const Man kDefense[11] = {
    {14, 0, 44, 150, 160, 140, 105},   {10, -27, 9, 130, 130, 170, 140}, {13, -48, 40, 150, 150, 140, 100},
    {16, 48, 40, 150, 150, 140, 98},   {17, -150, 30, 185, 170, 110, 40}, {18, 150, 30, 180, 170, 110, 42},
    {19, -40, 140, 170, 170, 120, 55}, {20, 40, 140, 175, 170, 120, 60},  {12, -9, 9, 140, 140, 175, 160},
    {12, 9, 9, 135, 140, 175, 158},    {11, 27, 9, 128, 130, 170, 138},
};

inline void fillplayers(std::int32_t line) {
  for (int team = 0; team < 2; team++) {
    const Man* men = team == 0 ? kOffense : kDefense;
    for (int i = 0; i < 11; i++) {
      FieldPlayer* p = PLYR_get(team, i);
      const Man& m = men[i];
      p->slot = static_cast<std::uint8_t>(i);
      p->position = m.position;
      p->formpos = m.position;
      p->speed = m.speed;
      p->acceleration = static_cast<std::int16_t>(m.speed);
      p->agility = 120;
      p->strength = m.strength;
      p->weight = m.weight;
      p->awareness = m.awareness;
      p->catching = 100;
      p->carrying = 150;
      p->breaktackle = 100;
      p->tackling = team == 1 ? 150 : 60;
      p->runblock = p->passblock = p->impactblock = team == 0 ? 140 : 60;
      p->throwpower = 150;
      p->throwaccuracy = 150;
      p->handedness = 1;
      p->durability = 255;
      p->bodytop = 37;
      p->bodybottom = 8;
      p->flags = team == 0 ? PL_OFFENSE : 0;
      if (team == 0) {
        SimWorld::place(p, m.x, line + m.y);
        PLYR_setfacing(p, 0);
      } else {
        // Where the last play left them: a few yards off their spots.
        const int ox = static_cast<int>(SYS_randrange(48)) - 24;
        const int oy = static_cast<int>(SYS_randrange(40)) + 16;
        SimWorld::place(p, m.x + ox, line + m.y + oy);
        PLYR_setfacing(p, 2048);
      }
    }
  }
  // The line-up spots the defense walks to: its formation data.
  static std::array<std::uint8_t, 44> spots{};
  for (int i = 0; i < 11; i++) {
    const std::uint32_t w = (static_cast<std::uint32_t>(kDefense[i].x) & 0xFFF) |
                            ((static_cast<std::uint32_t>(kDefense[i].y) & 0xFFF) << 12);
    for (int b = 0; b < 4; b++) spots[static_cast<std::size_t>(4 * i + b)] = static_cast<std::uint8_t>(w >> (8 * b));
  }
  matchteams[1].formationdata = spots.data();
}

// The quarterback hands off to the tailback (slot 3), who runs his leg
// toward the hole just right of the centre and then carries the ball (9);
// the fullback leads through the hole and blocks when a defender comes
// close; the line and the tight end block for the carrier; the receivers
// block downfield.
inline const std::vector<std::uint8_t> kOffensePlay = HARNESS_packedplay({
    {{CMD_HANDOFF, 3, 0}, {CMD_NOTHING}},
    {{CMD_DOWNFIELD, 0, 0, 0}},
    {{CMD_DOWNFIELD, 0, 0, 0}},
    {{CMD_ROUTE, 14, 1, 0}, {CMD_CARRIER}},
    {{CMD_BLOCKCARRIER}},
    {{CMD_BLOCKCARRIER}},
    {{CMD_BLOCKCARRIER}},
    {{CMD_BLOCKCARRIER}},
    {{CMD_BLOCKCARRIER}},
    {{CMD_BLOCKCARRIER}},
    {{CMD_ROUTEBLOCK, 12, 2}, {CMD_BLOCKCARRIER}},
});
// The linemen charge a few yards and pursue; the linebackers drop into
// their own zones, the corners cover the wide receivers man to man, the
// safeties take the deep halves. All of them read the run and pursue.
inline const std::vector<std::uint8_t> kDefensePlay = HARNESS_packedplay({
    {{CMD_ZONE, ZONE_PERSONAL, 0, 0}},
    {{CMD_LEG, 8, 64}, {CMD_PURSUE}},
    {{CMD_ZONE, ZONE_PERSONAL, 0, 0}},
    {{CMD_ZONE, ZONE_PERSONAL, 0, 0}},
    {{CMD_MANCOVER, 1, 0, 3}},
    {{CMD_MANCOVER, 5, 0, 3}},
    {{CMD_ZONE, 0, 0, 0}},
    {{CMD_ZONE, 1, 0, 0}},
    {{CMD_LEG, 8, 64}, {CMD_PURSUE}},
    {{CMD_LEG, 8, 64}, {CMD_PURSUE}},
    {{CMD_LEG, 8, 64}, {CMD_PURSUE}},
});

// Before the snap: the defenders walk to their line-up spots (as the
// line-up sends them), then settle as their coverage asks; both teams'
// scripts are set up.
inline void settle() {
  for (int i = 0; i < 11; i++) {
    const AiCommand walk{CMD_ALIGN, 1, 255, 0};
    AI_setcommand(PLYR_get(1, i), &walk);
  }
  AI_setupteam(0);
  AI_setupteam(1);
  COLL_sortlist();
}

// ---- The set-up before the line-up frames ---------------------------------------------

// Seeds the generator, puts first and ten at `line` with the ball on the
// spot, the men on the field with both plays loaded, and sends the
// defenders to their line-up spots.
inline void start(SimWorld& world, std::uint32_t seed, std::int32_t line) {
  SYS_seedrandom(seed);
  HARNESS_firstdown(line);
  fillplayers(line);
  HARNESS_placeball(world.fieldlayer);
  AI_setplaydata(0, kOffensePlay);
  AI_setplaydata(1, kDefensePlay);
  receiverlist.count = 0;
  playflags = 0;
  teamlinestate[0] = teamlinestate[1] = 1;
  settle();
  GFX_loadanimseqs();
}

// The next play's line-up at `line`: the men back on the field as for the
// first play, their commands cleared, the defenders sent to their line-up
// spots and both teams' scripts set up.
inline void lineup(std::int32_t line) {
  for (int team = 0; team < 2; team++)
    for (int i = 0; i < 11; i++) AI_clearcommands(PLYR_get(team, i));
  fillplayers(line);
  settle();
}

}  // namespace runplay
