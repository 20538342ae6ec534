// What the simulation's harness programs share: the state hash of the field
// players and of the ball, a play's bytes in the packed form, the reader of
// a frame-tick list (one frame a line, 1-15, '#' starts a comment), the
// lines of the hashes and the ending of a run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "render/objects.h"
#include "render/objmotion.h"
#include "core/seams/simplay_seam.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

struct StateHash {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void add(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 0x100000001b3ull;
    }
  }
  // Every figure: position, velocities, facing, running command, flags,
  // the model's flags, animation and impact.
  void addplayers() {
    for (FieldPlayer* p = playerlist; p; p = p->next) {
      const DisplayObject* m = p->model;
      const ObjMotion& mo = OBJ_motion(m);
      for (std::int32_t v : {m->x, m->y, m->z, mo.vx, mo.vy, mo.vz}) add(static_cast<std::uint32_t>(v), 4);
      add(static_cast<std::uint16_t>(PLYR_getfacing(p)), 2);
      const AiCommand& c = p->queue[0];
      add(static_cast<std::uint32_t>(c.id | c.arg1 << 8 | c.arg2 << 16 | c.arg3 << 24), 4);
      add(p->flags, 1);
      add(p->flags2, 1);
      add(m->flags, 4);
      add(static_cast<std::uint32_t>(p->animid), 4);
      add(static_cast<std::uint16_t>(p->impact), 2);
    }
  }
  // The ball: position, velocities and state; the carrier.
  void addball() {
    if (ballobject) {
      const ObjMotion& mo = OBJ_motion(ballobject);
      for (std::int32_t v : {ballobject->x, ballobject->y, ballobject->z, mo.vx, mo.vy, mo.vz})
        add(static_cast<std::uint32_t>(v), 4);
    }
    add(ballstate, 2);
    add(static_cast<std::uint16_t>(PLYR_ref(ballcarrier)), 2);
  }
};

// First and ten at the line (whole units), the ball spot's x 0, team 0 on
// offense.
inline void HARNESS_firstdown(std::int32_t line) {
  scrimmagex = 0;
  scrimmagey = line * 65536;
  down = 1;
  linetogain = (line + 160) * 65536;
  offenseteam = 0;
  defenseteam = 1;
}

// The ball made on the field layer and placed on the spot for the snap.
inline void HARNESS_placeball(DisplayLayer* layer) {
  BALL_create(layer, nullptr);
  if (ballobject) {
    ballobject->x = scrimmagex;
    ballobject->y = scrimmagey;
    ballobject->z = 0;
  }
  ballstate = BS_PLACED;
}

// A play's bytes as a playbook holds them (packed form): the header, then
// the 11 slots' commands, each a list of bytes {id, arguments}; a slot left
// empty gets behaviour 49.
inline std::vector<std::uint8_t> HARNESS_packedplay(std::vector<std::vector<std::vector<std::uint8_t>>> slots) {
  std::vector<std::uint8_t> b = {0, 0, 12, 0x80, 0xF1, 0xF2, 0xF3, 0xF9, 0};
  slots.resize(11);
  for (auto& s : slots) {
    if (s.empty()) s.push_back({CMD_NOTHING});
    s.back()[0] |= 0x80;
    for (const auto& c : s) b.insert(b.end(), c.begin(), c.end());
  }
  return b;
}

// "NAME FRAME HASH" a line, the hash in 16 hex digits.
inline std::string HARNESS_hashlines(const std::string& name, const std::map<int, std::uint64_t>& hashes) {
  std::string out;
  for (const auto& [f, h] : hashes) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s %d %016llx\n", name.c_str(), f, static_cast<unsigned long long>(h));
    out += buf;
  }
  return out;
}

// A harness's options, each "--name value": --check FILE, --write FILE,
// --ticks LIST and --trace N.
struct HarnessOptions {
  std::string check, write, ticks;
  int trace = 0;
};
inline HarnessOptions HARNESS_options(int argc, char** argv) {
  HarnessOptions o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--check") o.check = argv[i + 1];
    else if (opt == "--write") o.write = argv[i + 1];
    else if (opt == "--ticks") o.ticks = argv[i + 1];
    else if (opt == "--trace") o.trace = std::atoi(argv[i + 1]);
  }
  return o;
}

inline bool HARNESS_readticks(const char* program, const std::string& path, std::vector<int>* out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s - cannot read the tick list %s\n", program, path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const int v = std::atoi(line.c_str());
    if (v < 1 || v > 15) {
      std::fprintf(stderr, "%s - a frame of %d ticks in %s\n", program, v, path.c_str());
      return false;
    }
    out->push_back(v);
  }
  return !out->empty();
}

// How the two runs of one case went (HARNESS_twice).
enum class TwoRuns { Agree, Short, Differ };

// Runs one case twice with `run(Result*)`, which answers whether the run got
// to its end. A harness's run depends on nothing but its case, so the two
// results must agree: when they do not, this says so on stderr. The first
// run's result is left in *first.
template <typename Result, typename RunFn>
TwoRuns HARNESS_twice(const char* program, const std::string& name, RunFn run, Result* first) {
  Result second;
  const bool ran = run(first);
  const bool ranagain = run(&second);
  if (!(*first == second)) {
    std::fprintf(stderr, "%s - two runs of %s differ\n", program, name.c_str());
    return TwoRuns::Differ;
  }
  return ran && ranagain ? TwoRuns::Agree : TwoRuns::Short;
}

// The end of a harness run: with `write`, the result goes into that file
// under the heading line; with `check`, it is compared with the golden file
// (its '#' lines are comments) and a difference prints this run's result;
// with neither, it is printed unless `quiet`. 0 when written, matching or
// printed; 1 otherwise.
inline int HARNESS_finish(const char* program, const std::string& write, const std::string& check,
                          const std::string& heading, const std::string& result, bool quiet = false) {
  if (!write.empty()) {
    std::ofstream out(write);
    out << heading << "\n" << result;
    return out ? 0 : 1;
  }
  if (!check.empty()) {
    std::ifstream in(check);
    std::string golden, line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') golden += line + "\n";
    if (golden != result) {
      std::fprintf(stderr, "%s - the run differs from %s; this run gives:\n%s", program, check.c_str(), result.c_str());
      return 1;
    }
    std::printf("%s - the run matches %s\n", program, check.c_str());
    return 0;
  }
  if (!quiet) std::fputs(result.c_str(), stdout);
  return 0;
}

// HARNESS_finish after the cases' checks: when a case failed (`ok` false),
// the whole result goes to stderr and the run fails.
inline int HARNESS_conclude(const char* program, bool ok, const std::string& write, const std::string& check,
                            const std::string& heading, const std::string& result) {
  if (!ok) {
    std::fputs(result.c_str(), stderr);
    return 1;
  }
  return HARNESS_finish(program, write, check, heading, result);
}
