// Pass-play harness of the on-field simulation (a test program, not
// shipped). It seeds the generator, puts 22 field players from a small
// ratings fixture on their spots, loads a pass play's scripts, and runs the
// match flow's snap: the centre snaps to the quarterback, the quarterback
// drops back and reads, the receivers run their routes, the pass leaves at
// the throwing animation's release mark, flies as a spiral and is caught
// (or, with the second seed, dropped: the incomplete call reaches the flow's
// stand-in). The log must tell that story: the snap (kind 3) named for the
// quarterback, who takes it (4) and throws (5), and the catch (6) by a
// receiver after the catch countdown, or no catch and the incomplete call. The defenders stand idle. Frame ticks come from a list (a
// constant 2, and the stored uneven list); the harness never reads a clock.
//
// Every frame's state (each figure's position, velocities, facing, running
// command, flags, animation and impact; the ball's position, velocities and state; the play
// flags, the whistle, the play log's count and the generator's seed) is
// hashed; every 50th frame's hash and the last are compared with the
// golden file, or written to it, with the play log of each run.
//
//   passharness --check GOLDEN --ticks LIST     exit 0 when both runs of
//                                                every case match the file
//   passharness --write GOLDEN --ticks LIST     renews the file
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "match/snap.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "tests/support/harness_util.h"
#include "tests/support/sim_world.h"
#include "sim/lineup.h"

namespace {

struct Result;
std::string format(const std::string& name, const Result& r);

constexpr int kFrames = 500;
constexpr std::int32_t kLine = -300;  // the line of scrimmage (whole units)

// ---- The fixture: 11 men a side ------------------------------------------------

struct Man {
  std::uint8_t position;  // position code
  std::int16_t x, y;      // spot, whole units from the ball spot
  std::uint8_t speed, awareness, catching;
};

// Offense (team 0): quarterback under centre, two wide receivers, a back,
// the line. Slot 4 is the centre.
const Man kOffense[11] = {
    {0, 0, -14, 120, 200, 60},   {3, -160, -4, 180, 180, 200}, {3, 160, -4, 175, 170, 190},
    {1, 24, -60, 160, 150, 150}, {7, 0, -4, 100, 120, 60},      {5, -36, -6, 100, 120, 60},
    {6, -18, -6, 100, 120, 60},  {8, 18, -6, 100, 120, 60},     {9, 36, -6, 100, 120, 60},
    {4, 56, -8, 140, 150, 170},  {2, -24, -60, 140, 140, 120},
};
// Defense (team 1): idle, spread well away from the routes.
const Man kDefense[11] = {
    {10, -27, 8, 120, 120, 60},  {12, -9, 8, 120, 120, 60},   {12, 9, 8, 120, 120, 60},
    {11, 27, 8, 120, 120, 60},   {13, -60, 60, 140, 140, 80}, {14, 0, 60, 140, 140, 80},
    {16, 60, 60, 140, 140, 80},  {17, -330, 40, 160, 160, 90}, {18, 330, 40, 160, 160, 90},
    {19, -300, 400, 160, 160, 90}, {20, 300, 400, 160, 160, 90},
};

void fillplayers() {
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
      p->strength = 120;
      p->weight = 60;
      p->awareness = m.awareness;
      p->catching = m.catching;
      p->throwpower = 200;
      p->throwaccuracy = 200;
      p->handedness = 1;
      p->durability = 255;
      p->bodytop = 37;
      p->bodybottom = 8;
      p->flags = team == 0 ? PL_OFFENSE : 0;
      SimWorld::place(p, m.x, kLine + m.y);
      PLYR_setfacing(p, team == 0 ? 0 : 2048);
    }
  }
}

// Quarterback: a five-yard drop, then the read. Receivers: a straight
// stem, then get open. The back and the line hold (nothing).
const std::vector<std::uint8_t> kOffensePlay = HARNESS_packedplay({
    {{CMD_ROUTE, 20, 64, 0}, {CMD_QBREAD}},
    {{CMD_ROUTE, 30, 0, 0}, {CMD_GETOPEN}},
    {{CMD_ROUTE, 45, 2, 0}, {CMD_GETOPEN}},
});
const std::vector<std::uint8_t> kDefensePlay = HARNESS_packedplay({});

// ---- Hashing -------------------------------------------------------------------------

std::uint64_t hashframe() {
  StateHash h;
  h.addplayers();
  h.addball();
  h.add(playflags, 4);
  h.add(static_cast<std::uint16_t>(playover), 2);
  h.add(EVT_count(), 2);
  h.add(randseed, 4);
  return h.h;
}

// ---- One run ------------------------------------------------------------------------------

struct Result {
  std::map<int, std::uint64_t> hashes;  // frame -> hash
  std::vector<std::string> log;         // "kind player x y"
  bool incomplete = false;              // the flow heard of an incomplete pass
  bool operator==(const Result&) const = default;
};

// One frame in the match frame's order as far as the simulation has it:
// the field layer's routines (the players' updates, the ball), then the
// animation layer.
void frame(SimWorld& world) {
  OBJ_runcallbacks(world.fieldlayer);
  ANIM_updatelayer(world.playerlayer, frameticks);
}

bool run(std::uint32_t seed, const std::vector<int>& ticks, Result* out) {
  SimWorld world;
  if (!world.start()) {
    std::fprintf(stderr, "passharness - the field could not be made\n");
    return false;
  }
  SYS_seedrandom(seed);
  HARNESS_firstdown(kLine);
  fillplayers();
  HARNESS_placeball(world.fieldlayer);
  AI_setplaydata(0, kOffensePlay);
  AI_setplaydata(1, kDefensePlay);
  receiverlist.count = 2;
  receiverlist.priority = {12, 6, 0, 0, 0};
  receiverlist.slot = {1, 2, 0, 0, 0};
  playflags = PF_PASSPLAY;
  teamlinestate[0] = teamlinestate[1] = 1;
  AI_setupteam(0);
  AI_setupteam(1);
  COLL_sortlist();
  GAME_snap();
  for (int f = 0; f < kFrames; f++) {
    frameticks = static_cast<std::uint32_t>(ticks[static_cast<std::size_t>(f) % ticks.size()]);
    frame(world);
    const std::uint64_t h = hashframe();
    if ((f + 1) % 50 == 0 || f + 1 == kFrames) out->hashes[f + 1] = h;
  }
  for (int i = 0; i < EVT_count(); i++) {
    const PlayLogEvent* e = EVT_get(i);
    char line[96];
    std::snprintf(line, sizeof line, "kind %d player %d at %d %d", e->kind, e->player, e->x, e->y);
    out->log.emplace_back(line);
  }
  for (const std::string& c : SIMSEAM_takecalls())
    if (c.rfind("FLOW_incomplete", 0) == 0) out->incomplete = true;
  world.stop();
  return true;
}

// The play's story in its log: the snap named for the quarterback, his
// taking it, his pass, and (catch) the catch by a receiver after the catch
// countdown; (drop) no catch and the incomplete call.
bool verify(const std::string& name, const Result& r, bool catches) {
  std::vector<std::pair<int, int>> kinds;  // kind, player
  for (const std::string& l : r.log) {
    int kind = 0, player = 0;
    if (std::sscanf(l.c_str(), "kind %d player %d", &kind, &player) == 2) kinds.emplace_back(kind, player);
  }
  auto has = [&](int kind, std::initializer_list<int> players) {
    for (const auto& [k, p] : kinds)
      for (int want : players)
        if (k == kind && p == want) return true;
    return false;
  };
  bool ok = has(EVK_SNAP, {0}) && has(EVK_SNAPTAKEN, {0}) && has(EVK_PASS, {0});
  ok = ok && (catches ? has(EVK_CAUGHT, {1, 2}) && !r.incomplete : !has(EVK_CAUGHT, {1, 2}) && r.incomplete);
  if (!ok) std::fprintf(stderr, "passharness - the play of %s does not tell its story:\n%s", name.c_str(), format(name, r).c_str());
  return ok;
}

std::string format(const std::string& name, const Result& r) {
  std::ostringstream s;
  s << HARNESS_hashlines(name, r.hashes);
  for (const std::string& l : r.log) s << name << " " << l << "\n";
  s << name << (r.incomplete ? " incomplete\n" : " no incomplete\n");
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  const std::string &check = options.check, &write = options.write, &tickfile = options.ticks;
  std::vector<int> recorded;
  if (tickfile.empty() || !HARNESS_readticks("passharness", tickfile, &recorded)) {
    std::fprintf(stderr, "usage: passharness (--check FILE | --write FILE) --ticks LIST\n");
    return 2;
  }
  struct Case {
    std::string name;
    std::uint32_t seed;
    std::vector<int> ticks;
    bool catches;
  };
  // The second seed makes the receiver drop the same pass.
  const std::vector<Case> cases = {{"catch-constant", 0x2600u, {2}, true},
                                   {"catch-recorded", 0x2600u, recorded, true},
                                   {"drop-recorded", 0x261Eu, recorded, false}};
  std::string result;
  for (const Case& c : cases) {
    Result first;
    if (HARNESS_twice("passharness", c.name, [&](Result* r) { return run(c.seed, c.ticks, r); }, &first) !=
        TwoRuns::Agree)
      return 1;
    if (!verify(c.name, first, c.catches)) return 1;
    result += format(c.name, first);
  }
  return HARNESS_finish("passharness", write, check,
                        "# Pass-play harness: case, frame and state hash; then the play log and the flow's incomplete call.",
                        result);
}
