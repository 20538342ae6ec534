// Run-play harness of the on-field simulation (a test program, not
// shipped). It seeds the generator, puts 22 field players from a small
// ratings fixture on the field and runs a run play stopped by a tackle:
// before the snap the defenders walk from where the last play left them to
// their line-up spots and settle in their stance (behaviour 30); at the
// snap the quarterback hands off to the back, the back runs his leg behind
// the blockers (the line blocks for the carrier, the fullback leads), the
// defenders wait a beat, read the run from their coverage and pursue, and
// one of them tackles the carrier. The carrier goes down and the flow's stand-in gets
// the tackle spot (FLOW_spotevent) and the ball-dead call
// FLOW_balldead(40, 210); the ball lies where he went down.
//
// The back carries the ball as the computer ball carrier (behaviour 9):
// he picks his way through the open field.
//
// Two banks of animations: without paired contacts (animation 61 missing,
// the contact table empty, every tackle a plain fall), and with the
// fixture bank's paired contacts measured into the table at the start of
// the play. Frame ticks come from a list (a constant 2, and the stored
// uneven list); the harness never reads a clock.
//
// Every frame's state (each figure's position, velocities, facing,
// running command, flags, animation and impact; the ball; the play flags,
// the whistle, the play log's count and the generator's seed) is hashed;
// every 25th frame's hash and the last are compared with the golden file,
// or written to it, with the play's story: the defenders in place at the
// snap, the play log, the tackle, the flow's calls and the spot.
//
//   runharness --check GOLDEN --ticks LIST     exit 0 when both runs of
//                                               every case match the file
//   runharness --write GOLDEN --ticks LIST     renews the file
//   runharness --ticks LIST                    prints the runs
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "sim/seams/contact_seam.h"
#include "sim/seams/defense_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "match/snap.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/fieldplayer.h"
#include "sim/lineup.h"
#include "sim/paircontact.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/routes.h"
#include "sim/running.h"
#include "sim/vocab.h"
#include "tests/support/frameloop.h"
#include "tests/support/harness_util.h"
#include "tests/support/runplay.h"
#include "tests/support/sim_world.h"

namespace {

using runplay::kDefense;

constexpr int kAlignFrames = 120;  // frames before the snap
constexpr int kFrames = 420;       // frames of a run, the snap's included
constexpr std::int32_t kLine = -300;  // the line of scrimmage (whole units)

// ---- Hashing -------------------------------------------------------------------------

std::uint64_t hashframe() {
  StateHash h;
  h.addplayers();
  h.addball();
  h.add(playflags, 4);
  h.add(static_cast<std::uint16_t>(playover), 2);
  h.add(static_cast<std::uint16_t>(whistle), 2);
  h.add(EVT_count(), 2);
  h.add(randseed, 4);
  return h.h;
}

// ---- One run ------------------------------------------------------------------------------

struct Result {
  std::map<int, std::uint64_t> hashes;  // frame -> hash
  std::vector<std::string> story;       // what happened, in order
  int aligning = 0;                     // defenders in behaviour 30 at the snap
  int aligned = 0;                      // of them on their spots
  int waiting = 0;                      // defenders waiting a beat off the snap
  int contacts = 0;                     // sequences in the contact table
  int handoffs = 0;                     // hand-offs in the play log
  int carrier = -1;                     // the carrier at the whistle (PLYR_ref)
  int tackler = -1;                     // the player the spot was taken from
  int tackleframe = -1;                 // the frame the carrier was tackled
  bool paired = false;                  // the tackle played a paired contact
  int balldead = 0;                     // ball-dead calls
  int deadcountdown = 0, deadcode = 0;  // of the first
  int spotx = 0, spoty = 0;             // the ball at the whistle (whole units)
  bool operator==(const Result&) const = default;
};

void note(Result* r, const char* format, long a = 0, long b = 0, long c = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c);
  r->story.emplace_back(line);
}

bool run(std::uint32_t seed, bool pairs, const std::vector<int>& ticks, Result* out) {
  SimWorld world;
  if (!pairs) {
    // No paired contacts in the bank: 62 an ordinary one-shot, 61 missing.
    for (MkPlayerSequence& s : world.sequences)
      if (s.id == CONTACT_PARTNERANIM) s.contacts = 0;
    world.withoutsequence(CONTACT_LEADANIM);
  }
  if (!world.start()) {
    std::fprintf(stderr, "runharness - the field could not be made\n");
    return false;
  }
  runplay::start(world, seed, kLine);
  out->contacts = contactcount;
  // The frames without the play flow: the flow's stand-in takes its calls.
  FrameLoop loop(world, ticks);
  const int& f = loop.f;
  auto step = [&]() {
    loop.step();
    const std::uint64_t h = hashframe();
    if (f % 25 == 0 || f == kFrames) out->hashes[f] = h;
  };
  while (f < kAlignFrames) step();
  for (int i = 0; i < 11; i++) {
    const FieldPlayer* d = PLYR_get(1, i);
    const std::int64_t dx = static_cast<std::int64_t>(d->model->x) - UNITS(kDefense[i].x);
    const std::int64_t dy = static_cast<std::int64_t>(d->model->y) - UNITS(kLine + kDefense[i].y);
    if (AI_running(d) == CMD_ALIGN) out->aligning++;
    if (std::abs(dx) < UNITS(2) && std::abs(dy) < UNITS(2)) out->aligned++;
  }
  GAME_snap();
  SIMSEAM_takecalls();
  // Off the snap each defender waits a beat before his own script.
  for (int i = 0; i < 11; i++) {
    const FieldPlayer* d = PLYR_get(1, i);
    if (AI_running(d) == CMD_WAIT && d->queue[0].arg1 == 1) out->waiting++;
  }
  FieldPlayer* lastcarrier = nullptr;
  while (f < kFrames) {
    step();
    if (ballcarrier) lastcarrier = ballcarrier;
    for (const std::string& c : SIMSEAM_takecalls()) {
      int a = 0, b = 0;
      if (std::sscanf(c.c_str(), "FLOW_spotevent %d", &a) == 1) {
        out->tackler = a;
        note(out, "frame %ld: the flow takes the spot from player %ld", f, a);
        // The carrier's tackle mark lasts from the contact to his next
        // update, which may come in the same frame; the spot taken from
        // his partner is what shows he was brought down.
        if (out->tackleframe < 0 && lastcarrier && PLYR_ref(lastcarrier->partner) == a) {
          out->tackleframe = f;
          note(out, "frame %ld: the carrier, player %ld, is brought down by player %ld", f, PLYR_ref(lastcarrier), a);
        }
      } else if (std::sscanf(c.c_str(), "FLOW_balldead %d %d", &a, &b) == 2) {
        if (out->balldead++ == 0) {
          out->deadcountdown = a;
          out->deadcode = b;
          if (ballobject) {
            out->spotx = ballobject->x >> 16;
            out->spoty = ballobject->y >> 16;
          }
        }
        note(out, "frame %ld: FLOW_balldead %ld %ld", f, a, b);
      }
    }
    if (lastcarrier && !out->paired && AI_running(lastcarrier) == CMD_PAIRPARTNER) {
      out->paired = true;
      note(out, "frame %ld: the carrier plays a paired contact (table entry %ld)", f, lastcarrier->queue[0].arg2);
    }
  }
  // The ball lies where the carrier went down.
  if (ballobject) note(out, "the ball lies at %ld %ld", ballobject->x >> 16, ballobject->y >> 16);
  out->carrier = PLYR_ref(lastcarrier);
  for (int i = 0; i < EVT_count(); i++) {
    const PlayLogEvent* e = EVT_get(i);
    if (e->kind == EVK_HANDOFF) out->handoffs++;
    const char* what = e->kind == EVK_SNAP ? " (snap)" : e->kind == EVK_SNAPTAKEN ? " (snap taken)"
                       : e->kind == EVK_HANDOFF ? " (hand-off)" : e->kind == EVK_PITCH ? " (pitch)" : "";
    char line[96];
    std::snprintf(line, sizeof line, "log kind %d%s player %d at %d %d", e->kind, what, e->player, e->x, e->y);
    out->story.emplace_back(line);
  }
  world.stop();
  return true;
}

// The play's story: the defense in place at the snap, the hand-off to the
// tailback, his tackle, the spot taken from the tackler, one ball-dead
// call (40, 210), and the spot where the carrier went down.
bool verify(const std::string& name, const Result& r, bool pairs) {
  std::string why;
  if (r.aligning < 11) why += " not every defender was aligning at the snap;";
  if (r.aligned == 0) why += " no defender on his spot at the snap;";
  if (r.waiting != 11) why += " not every defender waits a beat off the snap;";
  if ((r.contacts == 0) == pairs) why += " the contact table is not as the bank;";
  if (r.handoffs != 1) why += " no hand-off;";
  if (r.carrier != 3) why += " the tailback does not carry the ball;";
  if (r.tackleframe < 0) why += " no tackle;";
  if (r.tackler >> 8 != 1) why += " no spot taken from a defender;";
  if (r.balldead != 1 || r.deadcountdown != 40 || r.deadcode != 210) why += " no ball-dead call 40 210;";
  // With the table a tackle plays a pair only when one of its sequences
  // fits the two men's distance and facings: main asks it of the paired
  // cases together, not of each.
  if (r.paired && !pairs) why += " a paired contact without the table;";
  if (!why.empty()) {
    std::fprintf(stderr, "runharness - the play of %s does not tell its story:%s\n", name.c_str(), why.c_str());
    return false;
  }
  return true;
}

std::string format(const std::string& name, const Result& r) {
  std::ostringstream s;
  s << HARNESS_hashlines(name, r.hashes);
  s << name << " contact sequences " << r.contacts << "\n";
  s << name << " defenders aligning at the snap " << r.aligning << ", on their spots " << r.aligned
    << ", waiting a beat off it " << r.waiting << "\n";
  for (const std::string& l : r.story) s << name << " " << l << "\n";
  s << name << " tackle " << (r.paired ? "paired" : "plain falls") << ", spot " << r.spotx << " " << r.spoty << "\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  const std::string &check = options.check, &write = options.write, &tickfile = options.ticks;
  std::vector<int> recorded;
  if (tickfile.empty() || !HARNESS_readticks("runharness", tickfile, &recorded)) {
    std::fprintf(stderr, "usage: runharness [--check FILE | --write FILE] --ticks LIST\n");
    return 2;
  }
  struct Case {
    std::string name;
    std::uint32_t seed;
    bool pairs;
    std::vector<int> ticks;
  };
  const std::vector<Case> cases = {{"plain-constant", 0x2700u, false, {2}},
                                   {"plain-recorded", 0x2700u, false, recorded},
                                   {"paired-constant", 0x2700u, true, {2}},
                                   {"paired-recorded", 0x2700u, true, recorded}};
  std::string result;
  bool ok = true;
  bool paired = false;
  for (const Case& c : cases) {
    Result first;
    if (HARNESS_twice("runharness", c.name, [&](Result* r) { return run(c.seed, c.pairs, c.ticks, r); }, &first) !=
        TwoRuns::Agree)
      return 1;
    if (!verify(c.name, first, c.pairs)) ok = false;
    paired = paired || first.paired;
    result += format(c.name, first);
  }
  if (!paired) {
    std::fprintf(stderr, "runharness - no case plays a paired contact from the table\n");
    ok = false;
  }
  return HARNESS_conclude("runharness", ok, write, check,
                        "# Run-play harness: case, frame and state hash; then the play's story (the defense in place at the "
                        "snap, the flow's calls, the play log, the tackle and its spot).",
                        result);
}
