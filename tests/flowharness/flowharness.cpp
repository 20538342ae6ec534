// Play-flow harness of the on-field simulation (a test program, not
// shipped). It plays whole ruled plays and the snaps that follow them, in
// the match frame's order, with the real flow, clocks, rulings and
// officials:
//
// - "ruled": the run play of tests/support/runplay.h (the computer ball
//   carrier) from the 300 on first and twenty, the line to gain far enough
//   that the back is tackled short of it; the whistle
//   counts down, the play is ruled (spot, down, line to gain), the nearest
//   official walks to the ball, picks it up at his pick-up frame, carries
//   it to the new spot and sets it down at his drop frame, the play clock
//   starts and FLOW_readyforsnap turns true; the dead-ball pause ends in
//   the line-up, the computer offense picks its snap time from the play
//   clock and the harness snaps the next play.
// - "firstdown": the same run on first and one: the back reaches the line
//   to gain, the ruling gives a new first down and ten from the new spot;
//   the official carries the ball from where it died to the new line of
//   scrimmage between the hash marks, and the next play is snapped.
// - "touchdown": the same run from the 700 against a defense that stands
//   still; the back scores, the ruling gives 6 points and the try from the
//   2, the harness snaps the try, the back scores again (2 points), and the
//   ruling's kick-off is set up (the other team kicks from its 20).
//
// The between-plays cycle of the match (the dead-ball pause, the line-up,
// the snap timing and the snap) is not built yet; the harness runs its
// steps in their order through the shared frame loop of
// tests/support/frameloop.h with the play flow: the line-up when the
// dead-ball pause ends and the snap timing while the ball is not live are
// this harness's own. The field text is a stand-in that shows nothing.
// The frames the touchdown's score replay renders are paced a fixed
// unit each, so that the machine's clock steers no run.
//
// Frame ticks come from a list (a constant 2, and the stored uneven list);
// every 50th frame's state hash (players, ball, officials, the flow's
// words and the generator) and the last are compared with the golden file
// with the story of the plays, or written to it.
//
//   flowharness --check GOLDEN --ticks LIST     exit 0 when both runs of
//                                                every case match the file
//   flowharness --write GOLDEN --ticks LIST     renews the file
//   flowharness --ticks LIST                    prints the runs
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "sim/seams/snap_seam.h"
#include "league/matchteam.h"
#include "render/objects.h"
#include "sim/lineup.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/paircontact.h"
#include "sim/penalty.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "tests/support/frameloop.h"
#include "tests/support/harness_util.h"
#include "tests/support/runplay.h"
#include "tests/support/sim_world.h"

namespace {

constexpr int kAlignFrames = 120;   // frames before the first snap
constexpr int kAfterSnap = 100;     // frames played after the last snap or the kick-off set-up
constexpr int kMaxFrames = 6000;    // a run that gets no further fails
constexpr std::uint32_t kSeed = 0x2800u;

enum class Script { Ruled, FirstDown, Touchdown };

// ---- The between-plays cycle's steps -------------------------------------------------------

struct Cycle {
  std::int16_t cpusnaptime = 0;  // the play clock at which the computer offense snaps
  bool linedup = false;          // the teams were lined up since the last whistle
};

// ---- Hashing ---------------------------------------------------------------------------------

std::uint64_t hashframe() {
  StateHash h;
  h.addplayers();
  h.addball();
  for (const FieldPlayer* e : extraplayers) {
    if (!e || !e->model) continue;
    for (std::int32_t v : {e->model->x, e->model->y, e->model->z}) h.add(static_cast<std::uint32_t>(v), 4);
    h.add(static_cast<std::uint32_t>(e->animid), 4);
    h.add(AI_running(e), 1);
  }
  h.add(playflags, 4);
  h.add(static_cast<std::uint16_t>(playover), 2);
  h.add(static_cast<std::uint16_t>(whistle), 2);
  h.add(static_cast<std::uint16_t>(playclock), 2);
  h.add(clockseconds, 2);
  h.add(static_cast<std::uint16_t>(down), 2);
  h.add(static_cast<std::uint32_t>(scrimmagey), 4);
  h.add(static_cast<std::uint32_t>(linetogain), 4);
  h.add(randseed, 4);
  return h.h;
}

// ---- One run ------------------------------------------------------------------------------------

struct Result {
  std::map<int, std::uint64_t> hashes;
  std::vector<std::string> story;
  int snaps = 0;       // snaps made, the first included
  int whistles = 0;    // plays whistled dead
  int placed = 0;      // balls set down by an official
  int tackled = 0;     // plays ended short of the line to gain
  int firstdowns = 0;  // plays ruled a first down by reaching the line to gain
  int points[2] = {0, 0};
  bool kickoff = false;
  bool operator==(const Result&) const = default;
};

void note(Result* r, const char* format, long a = 0, long b = 0, long c = 0, long d = 0) {
  char line[160];
  std::snprintf(line, sizeof line, format, a, b, c, d);
  r->story.emplace_back(line);
}

int whole(std::int32_t v) { return v >> 16; }

// What the story watches between a whistle and the next snap.
struct Watch {
  bool whistled = false, ruled = false, sent = false, picked = false, dropped = false, clock = false, ready = false;
  bool measuring = false;  // the ruling waits for a measurement
  int official = -1;
};

bool run(Script script, const std::vector<int>& ticks, Result* out) {
  // The score replay of the touchdown renders two frames in the middle of
  // FLOW_tick, and a rendered frame sets frameticks from the game clock's
  // advance over its wait. Paced by the real clock that advance is one unit
  // unless the program is held up in the wait (a loaded machine), and the
  // rest of the frame then runs on more ticks than its run and the golden
  // file had. Each frame adds one unit here, from a clock that starts at 0
  // in every run.
  fixedstepmode = 1;
  fixedstepunits = 1;
  gameclock = prevgameclock = 0;
  SimWorld world;
  if (!world.start()) {
    std::fprintf(stderr, "flowharness - the field could not be made\n");
    return false;
  }
  const std::int32_t firstline = script == Script::Touchdown ? 700 : -300;
  runplay::start(world, kSeed, firstline);
  // First and twenty for the ruled script, first and one for the first down.
  if (script == Script::Ruled) linetogain = UNITS(firstline + 320);
  if (script == Script::FirstDown) linetogain = UNITS(firstline + 16);
  // The play data is kept by reference: the standing defense's play lives
  // as long as the program.
  static const std::vector<std::uint8_t> standstill = HARNESS_packedplay({});
  if (script == Script::Touchdown) AI_setplaydata(1, standstill);
  // The match: first quarter, 5 minutes, no score.
  period = 1;
  quarterlength = 300;
  FLOW_resetclock();
  matchteams[0].score = matchteams[1].score = 0;
  matchteams[0].timeouts = matchteams[1].timeouts = 3;
  // The officials in plain colours, no sprites.
  const std::vector<std::uint8_t> palette46(OFF_PALETTE16, 0), palette47(OFF_PALETTE256, 0);
  OfficialsDesc desc;
  desc.officialspalette = palette46;
  desc.chainpalette = palette47;
  if (FLOW_init(world.playerlayer, desc) != 1) {
    std::fprintf(stderr, "flowharness - the officials could not be made\n");
    world.stop();
    return false;
  }
  COLL_sortlist();
  Cycle cycle;
  Watch watch;
  int lastsnap = -1;
  int scoreseen[2] = {0, 0};
  // The ruled and first-down scripts snap once more; the touchdown script
  // snaps the try.
  const int wantsnaps = script == Script::Touchdown ? 3 : 2;
  // The touchdown script's defense stands still along the far sideline,
  // out of the carrier's way.
  auto clearway = [&]() {
    if (script != Script::Touchdown) return;
    for (int i = 0; i < 11; i++) {
      FieldPlayer* d = PLYR_get(defenseteam, i);
      AI_clearcommands(d);
      SimWorld::place(d, -380, whole(scrimmagey) - 150 + 30 * i);
    }
    COLL_sortlist();
  };
  clearway();

  FrameLoop loop(world, ticks, true);
  int& f = loop.f;
  // The dead-ball pause's end: GAME_lineup, then GAME_toline, the teams at
  // the new line.
  loop.pauseended = [&]() {
    if (down == -1) {
      // GAME_nextplay: the kick-off, the kicking team on its 20.
      scrimmagex = 0;
      scrimmagey = UNITS(-320);
      cycle.cpusnaptime = 25;
      out->kickoff = true;
      note(out, "frame %ld: kick-off set-up, team %ld kicks from %ld %ld", f, offenseteam, whole(scrimmagex),
           whole(scrimmagey));
      return;
    }
    runplay::lineup(whole(scrimmagey));
    clearway();
    for (int i = 0; i < 11; i++) PLYR_get(offenseteam, i)->flags |= PL_OFFENSE;
    teamlinestate[0] = teamlinestate[1] = 1;
    playflags |= PF_ATLINE;
    PLYR_resetcarriertrack();
    cycle.cpusnaptime = 0;
    cycle.linedup = true;
    note(out, "frame %ld: the dead-ball pause ends, the teams line up at %ld (down %ld)", f, whole(scrimmagey), down);
  };

  // GAME_flow's snap timing for a computer offense on a scrimmage down:
  // once the ball may be snapped, a snap time 1 to 7 seconds of play clock
  // ahead; the snap when the play clock reaches it.
  loop.beforefield = [&]() {
    if ((playflags & PF_LIVE) || !cycle.linedup || down == -1 || out->snaps >= wantsnaps) return;
    if (!HARNESS_readytosnap()) return;
    if (cycle.cpusnaptime == 0) {
      cycle.cpusnaptime = static_cast<std::int16_t>(std::max(1, playclock - (1 + static_cast<int>(SYS_randrange(7)))));
      note(out, "frame %ld: ready to snap, play clock %ld, the offense snaps at %ld", f, playclock, cycle.cpusnaptime);
    }
    if (playclock > cycle.cpusnaptime) return;
    HARNESS_snap();
    watch = Watch{};
    out->snaps++;
    lastsnap = f;
    cycle.linedup = false;
    note(out, down == 0 ? "frame %ld: snap %ld at %ld %ld, the try" : "frame %ld: snap %ld at %ld %ld", f, out->snaps,
         whole(scrimmagex), whole(scrimmagey));
    note(out, "frame %ld: down %ld, line to gain %ld, play clock %ld", f, down, whole(linetogain), playclock);
  };

  auto watchframe = [&]() {
    if (!watch.whistled && playover != 0 && !(playflags & PF_RULED)) {
      watch.whistled = true;
      out->whistles++;
      note(out, "frame %ld: whistle, countdown %ld, pause %ld", f, whistle, playover);
      if (ballobject) note(out, "frame %ld: the ball lies at %ld %ld", f, whole(ballobject->x), whole(ballobject->y));
    }
    if (watch.whistled && !watch.ruled && (playflags & PF_RULED)) {
      watch.ruled = true;
      note(out, "frame %ld: ruling points %ld, spot %ld %ld", f, ruling.points, whole(ruling.spotx), whole(ruling.spoty));
      note(out, "frame %ld: ruling next down %ld, flags %ld, measurement %ld", f, ruling.nextdown, ruling.flags,
           measurement);
      note(out, "frame %ld: applied: down %ld at %ld, line to gain %ld", f, down, whole(scrimmagey), whole(linetogain));
      if (ruling.points == 0 && ruling.nextdown > 1) out->tackled++;
      if (ruling.points == 0 && (ruling.flags & RF_FIRSTDOWN)) out->firstdowns++;
      watch.measuring = measurement != 0;
    }
    if (watch.measuring && measurement == 0) {
      watch.measuring = false;
      note(out, "frame %ld: the measurement ends; applied: down %ld at %ld, line to gain %ld", f, down, whole(scrimmagey),
           whole(linetogain));
    }
    if (watch.ruled && !watch.sent)
      for (int k = 0; k < 4; k++)
        if (extraplayers[k] && AI_running(extraplayers[k]) == CMD_OFFICIALS + 1) {
          watch.sent = true;
          watch.official = k;
          note(out, "frame %ld: official %ld (number %ld) walks to the ball", f, k, officialnumbers[k]);
          break;
        }
    if (watch.sent && !watch.picked && ballholder == extraplayers[watch.official]) {
      watch.picked = true;
      note(out, "frame %ld: official %ld picks up the ball", f, watch.official);
    }
    if (watch.picked && !watch.dropped && ballholder == nullptr && ballstate == BS_PLACED) {
      watch.dropped = true;
      out->placed++;
      note(out, "frame %ld: the ball is set down at %ld %ld", f, whole(ballobject->x), whole(ballobject->y));
    }
    if (watch.ruled && !watch.clock && (playflags & PF_PLAYCLOCK)) {
      watch.clock = true;
      note(out, "frame %ld: the play clock starts at %ld", f, playclock);
    }
    if (watch.ruled && !watch.ready && FLOW_readyforsnap()) {
      watch.ready = true;
      note(out, "frame %ld: ready for the snap", f);
    }
    for (int t = 0; t < 2; t++)
      if (matchteams[t].score != scoreseen[t]) {
        note(out, "frame %ld: team %ld scores %ld, now %ld", f, t, matchteams[t].score - scoreseen[t],
             matchteams[t].score);
        out->points[t] += matchteams[t].score - scoreseen[t];
        scoreseen[t] = matchteams[t].score;
      }
  };

  auto step = [&]() {
    loop.step();
    watchframe();
    if (f % 50 == 0) out->hashes[f] = hashframe();
  };

  while (f < kAlignFrames) step();
  HARNESS_snap();
  out->snaps++;
  lastsnap = f;
  cycle.linedup = false;
  note(out, "frame %ld: snap 1 at %ld %ld, down %ld", f, whole(scrimmagex), whole(scrimmagey), down);
  bool done = false;
  int kickoffframe = -1;
  while (!done && f < kMaxFrames) {
    step();
    if (out->kickoff && kickoffframe < 0) kickoffframe = f;
    if (script == Script::Touchdown && kickoffframe >= 0 && f >= kickoffframe + kAfterSnap) done = true;
    if (script != Script::Touchdown && out->snaps == wantsnaps && f >= lastsnap + kAfterSnap) done = true;
  }
  out->hashes[f] = hashframe();
  note(out, "end at frame %ld: offense %ld, down %ld", f, offenseteam, down);
  note(out, "score %ld-%ld", matchteams[0].score, matchteams[1].score);
  matchteams[0].score = matchteams[1].score = 0;
  matchteams[0].timeouts = matchteams[1].timeouts = 0;
  period = 0;
  quarterlength = 300;
  clockseconds = 0;
  world.stop();
  fixedstepmode = 0;
  return done;
}

bool verify(const std::string& name, Script script, const Result& r) {
  std::string why;
  if (script != Script::Touchdown) {
    if (script == Script::Ruled && (r.whistles < 1 || r.tackled < 1))
      why += " no run tackled short of the line to gain;";
    if (script == Script::FirstDown && (r.whistles < 1 || r.firstdowns < 1)) why += " no first down;";
    if (r.placed < 1) why += " no ball set down by an official;";
    if (r.snaps != 2) why += " no next snap;";
  } else {
    if (r.points[0] != 8) why += " not a touchdown and a two-point try;";
    if (!r.kickoff) why += " no kick-off set-up;";
  }
  if (!why.empty()) {
    std::fprintf(stderr, "flowharness - %s does not tell its story:%s\n", name.c_str(), why.c_str());
    return false;
  }
  return true;
}

std::string format(const std::string& name, const Result& r) {
  std::ostringstream s;
  s << HARNESS_hashlines(name, r.hashes);
  for (const std::string& l : r.story) s << name << " " << l << "\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  std::vector<int> recorded;
  if (options.ticks.empty() || !HARNESS_readticks("flowharness", options.ticks, &recorded)) {
    std::fprintf(stderr, "usage: flowharness [--check FILE | --write FILE] --ticks LIST\n");
    return 2;
  }
  struct Case {
    std::string name;
    Script script;
    std::vector<int> ticks;
  };
  const std::vector<Case> cases = {{"ruled-constant", Script::Ruled, {2}},
                                   {"ruled-recorded", Script::Ruled, recorded},
                                   {"firstdown-constant", Script::FirstDown, {2}},
                                   {"firstdown-recorded", Script::FirstDown, recorded},
                                   {"touchdown-constant", Script::Touchdown, {2}},
                                   {"touchdown-recorded", Script::Touchdown, recorded}};
  std::string result;
  bool ok = true;
  for (const Case& c : cases) {
    Result first;
    const TwoRuns runs =
        HARNESS_twice("flowharness", c.name, [&](Result* r) { return run(c.script, c.ticks, r); }, &first);
    if (runs == TwoRuns::Differ) return 1;
    if (runs == TwoRuns::Short || !verify(c.name, c.script, first)) ok = false;
    result += format(c.name, first);
  }
  return HARNESS_conclude("flowharness", ok, options.write, options.check,
                        "# Play-flow harness: case, frame and state hash; then the story of the plays (whistle, "
                        "ruling, the official's walk, pick-up and drop (on the hash marks), play clock, ready for the snap, the next snap; "
                        "points, the try and the kick-off set-up).",
                        result);
}
