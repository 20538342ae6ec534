// Snap-to-whistle harness of the on-field simulation (a test program, not
// shipped). It seeds the generator, builds the 22 field players from a
// ratings fixture through the lineup, and runs frames in the order of the
// match frame with frame ticks from a list (a constant 3, and a stored
// uneven list of 1-15); it never reads a clock. The players walk to their
// line-up spots through each other, wait, cross paths at the line (team-mates
// of the offense pass through each other, defenders bounce), and after the
// snap run into their opponents.
//
// Every frame's state (each figure's position, velocities, facing, running
// command, flags, animation and impact; the play flags and the whistle;
// the generator's seed) is hashed. Every 100th frame's hash and the last are compared with
// the golden file, or written to it.
//
//   simharness --check GOLDEN --ticks LIST     exit 0 when both runs of both
//                                               lists match the file
//   simharness --write GOLDEN --ticks LIST     renews the file
//   simharness --trace N --ticks LIST          prints every frame's hash up to N
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/random.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/fieldplayer.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/spots.h"
#include "sim/vocab.h"
#include "tests/support/harness_util.h"
#include "tests/support/sim_world.h"

namespace {

constexpr std::uint32_t kSeed = 0x1999u;
constexpr int kFrames = 600;
constexpr int kCrossFrame = 150;  // the receivers and the deep men cross paths at the line
constexpr int kSnapFrame = 300;   // the play goes live
constexpr int kWhistleFrame = 400;  // and is whistled dead
constexpr std::int32_t kLine = -200;

// ---- The ratings fixture: 11 men a side, their positions and ratings ----

struct Man {
  std::uint8_t position;   // position code 0-24
  std::int16_t x, y;       // line-up spot, whole units
  std::uint8_t rating;     // every rating column
  std::uint8_t weight;     // pounds less 145
};

// Offense (team 0): line, quarterback, backs, tight end, receivers.
const Man kOffense[11] = {
    {0, 0, kLine - 20, 150, 70},    {1, -8, kLine - 60, 170, 60},  {2, 8, kLine - 44, 140, 95},
    {3, -40, kLine - 15, 200, 40},  {4, 56, kLine - 9, 120, 110},  {5, -36, kLine - 9, 110, 160},
    {6, -18, kLine - 9, 115, 165},  {7, 0, kLine - 9, 120, 155},   {8, 18, kLine - 9, 118, 170},
    {9, 36, kLine - 9, 112, 150},   {3, 40, kLine - 15, 190, 45},
};
// Defense (team 1): front four, linebackers, backs.
const Man kDefense[11] = {
    {10, -27, kLine + 9, 130, 140}, {12, -9, kLine + 9, 140, 160}, {12, 9, kLine + 9, 135, 158},
    {11, 27, kLine + 9, 128, 138},  {13, -48, kLine + 40, 150, 100}, {14, 0, kLine + 44, 160, 105},
    {16, 48, kLine + 40, 150, 98},  {17, -60, kLine + 90, 185, 40}, {18, 60, kLine + 90, 180, 42},
    {19, -8, kLine + 140, 170, 55}, {20, 8, kLine + 140, 175, 60},
};

void fillteams() {
  MATCHTEAM_reset();
  for (int team = 0; team < 2; team++) {
    const Man* men = team == 0 ? kOffense : kDefense;
    MatchTeam& t = matchteams[team];
    for (int i = 0; i < 11; i++) {
      t.ids[static_cast<std::size_t>(i)] = static_cast<PlayerId>(team * 100 + i + 1);
      PlayerRecord& r = t.records[static_cast<std::size_t>(i)];
      r = PlayerRecord{};
      REC_settext(r.name, "H" + std::to_string(team * 100 + i));
      r.position = men[i].position;
      r.jersey = static_cast<std::uint8_t>(10 + i);
      r.ratings.fill(static_cast<std::uint8_t>(men[i].rating - 3 * i));
      r.ratings[COL_WGT] = men[i].weight;
      r.ratings[COL_HND] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 1);
    }
    for (int i = 0; i < 11; i++) {
      FieldPlayer* p = PLYR_get(team, i);
      p->formpos = men[i].position;
      LINEUP_setfieldplayer(team, i, i);
      p->flags = team == 0 ? PL_OFFENSE : 0;
    }
  }
}

AiCommand cmd(std::uint8_t id, int a1 = 0, int a2 = 0, int a3 = 0) {
  return AiCommand{id, static_cast<std::uint8_t>(a1), static_cast<std::uint8_t>(a2), static_cast<std::uint8_t>(a3)};
}

// Before the play: scattered on the field, everybody walks to his spot
// (through the others) and waits there.
void lineup() {
  for (int team = 0; team < 2; team++) {
    const Man* men = team == 0 ? kOffense : kDefense;
    for (int i = 0; i < 11; i++) {
      FieldPlayer* p = PLYR_get(team, i);
      // Scattered around the team's bench end, as the match start leaves them.
      const int sx = SYS_randrange(2) ? 1 : -1;
      const int sy = SYS_randrange(2) ? 1 : -1;
      const int ox = static_cast<int>(SYS_randrange(128)) * sx;
      const int oy = static_cast<int>(SYS_randrange(128)) * sy;
      SimWorld::place(p, (team == 0 ? -250 : 250) + ox, -400 + oy);
      PLYR_setfacing(p, team == 0 ? 0 : 2048);
      AiCommand go;
      AI_settargetspot(p, &go, UNITS(men[i].x), UNITS(men[i].y));
      AI_setcommand(p, &go);
      const AiCommand settle = cmd(CMD_WAIT, 200);
      AI_appendcommand(p, &settle);
    }
  }
  COLL_sortlist();  // as the play's set-up does
}

// At the line: the two wide receivers cross behind it (team-mates of the
// offense pass through each other while the flag is up); the corners cross
// in front of the safeties (defenders bounce).
void crossing() {
  playflags |= PF_ATLINE;
  const AiCommand right = cmd(CMD_LEG, 20, 32), left = cmd(CMD_LEG, 20, 96);
  AI_setcommand(PLYR_get(0, 3), &right);
  AI_setcommand(PLYR_get(0, 10), &left);
  AI_setcommand(PLYR_get(1, 7), &right);
  AI_setcommand(PLYR_get(1, 8), &left);
  AI_setcommand(PLYR_get(1, 9), &right);
  AI_setcommand(PLYR_get(1, 10), &left);
}

// The snap: the line and the backs run into the defense, the defense comes
// down the field.
void snap() {
  playflags = (playflags & ~PF_ATLINE) | PF_LIVE | PF_PASSPLAY;
  for (int i = 0; i < 11; i++) {
    const AiCommand up = cmd(CMD_LEG, 20 + 2 * i, static_cast<std::uint8_t>(128 - 2 + i % 5));
    const AiCommand down = cmd(CMD_LEG, 16 + 2 * i, static_cast<std::uint8_t>(64 - 3 + i % 7));
    AI_setcommand(PLYR_get(0, i), &up);
    AI_setcommand(PLYR_get(1, i), &down);
  }
  // The defense's play reading starts with the play.
  AI_sortreceivers();
  AI_setzones();
  AI_resetplaystate();
}

// ---- Hashing ------------------------------------------------------------------

std::uint64_t hashframe() {
  StateHash h;
  h.addplayers();
  h.add(playflags, 4);
  h.add(static_cast<std::uint16_t>(playover), 2);
  h.add(static_cast<std::uint16_t>(whistle), 2);
  h.add(randseed, 4);
  return h.h;
}

// ---- One run --------------------------------------------------------------------

using Hashes = std::map<int, std::uint64_t>;  // frame -> hash (every 100th and the last)

// One frame in the match frame's order. Of its steps the ones the
// simulation has so far run here; the others come with their modules:
// the defense's play reading (the flow's dead-ball step comes with the
// flow), then the field layer's routines (the players' updates), the play flow, the blocking passes, carrier tracking,
// the processes, the sprite layers, the animation layer, the ball in the
// carrier's hand, and the frame's drawing.
void frame(SimWorld& world) {
  AI_playtick();
  OBJ_runcallbacks(world.fieldlayer);
  ANIM_updatelayer(world.playerlayer, frameticks);
}

bool run(const std::vector<int>& ticks, Hashes* out, int tracefrom = -1, int traceto = -1) {
  SimWorld world;
  if (!world.start()) {
    std::fprintf(stderr, "simharness - the field could not be made\n");
    return false;
  }
  SYS_seedrandom(kSeed);
  scrimmagex = 0;
  scrimmagey = UNITS(kLine);
  fillteams();
  lineup();
  for (int f = 0; f < kFrames; f++) {
    if (f == kCrossFrame) crossing();
    if (f == kSnapFrame) snap();
    if (f == kWhistleFrame) FLOW_balldead(40, 210);
    frameticks = static_cast<std::uint32_t>(ticks[static_cast<std::size_t>(f) % ticks.size()]);
    frame(world);
    const std::uint64_t h = hashframe();
    if ((f + 1) % 100 == 0 || f + 1 == kFrames) (*out)[f + 1] = h;
    if (f + 1 >= tracefrom && f + 1 <= traceto) std::printf("%d %016llx\n", f + 1, static_cast<unsigned long long>(h));
  }
  world.stop();
  MATCHTEAM_reset();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  const std::string &check = options.check, &write = options.write, &tickfile = options.ticks;
  const int trace = options.trace;
  std::vector<int> recorded;
  if (tickfile.empty() || !HARNESS_readticks("simharness", tickfile, &recorded)) {
    std::fprintf(stderr, "usage: simharness (--check FILE | --write FILE | --trace N) --ticks LIST\n");
    return 2;
  }
  const std::vector<std::pair<std::string, std::vector<int>>> lists = {{"constant", {3}}, {"recorded", recorded}};
  std::string result;
  bool same = true;
  for (const auto& [name, ticks] : lists) {
    Hashes first, second;
    if (!run(ticks, &first, trace ? 1 : -1, trace) || !run(ticks, &second)) return 1;
    if (first != second) {
      std::fprintf(stderr, "simharness - two runs of the %s list differ\n", name.c_str());
      same = false;
    }
    result += HARNESS_hashlines(name, first);
  }
  if (!same) return 1;
  return HARNESS_finish("simharness", write, check,
                        "# Hashes of the simulation harness: tick list, frame, hash of the frame's state.", result, trace != 0);
}
