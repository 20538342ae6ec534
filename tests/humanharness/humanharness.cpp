// Scripted-human harness of the on-field simulation (a test program, not
// shipped). A human plays through a controller slot: every frame his
// script gives the slot's button word (through the controller layer, as
// the headless input gives it) and the stick's two analog values (0-32,
// 16 the centre), and the match frame reads them (UCTL_readcontrollers)
// before the field runs. The men and the defense's play are the run-play
// fixture (tests/support/runplay.h); the scripts:
//
//   offense    the human drives the quarterback of a pass play: he drops
//              back with the stick, shows the receiver icons with button 2,
//              throws with a receiver button, switches to the receiver
//              while the ball is in the air, steers him under it and,
//              with the ball, jukes (button 7);
//   defense    against the run play he switches with button 2 to the
//              player nearest the ball and dives with button 1 when near
//              the carrier;
//   kicker     he kicks off: the wind display comes up (its picture load
//              completes after a fixed number of frames), and once his
//              run-up starts he aims with the stick and fixes the kick's
//              power with button 2;
//   onebutton  the offense again with a one-button controller: the stick
//              and the single button decide.
//
// Frame ticks come from a list (a constant 2, and the stored uneven list);
// the harness never reads a clock. Every frame's state (the figures, the
// ball, the play flags, the play log's count, the generator's seed, the
// slot's player, the pass target, the wind display and the kicker's aim)
// is hashed; every 25th frame's hash and the last are compared with the
// golden file, or written to it, with the run's story. Each case runs
// twice and the two runs must agree.
//
//   humanharness --check GOLDEN --ticks LIST     exit 0 when both runs of
//                                                 every case match the file
//   humanharness --write GOLDEN --ticks LIST     renews the file
//   humanharness --ticks LIST                    prints the runs
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "core/seams/control_seam.h"
#include "core/seams/gamemenus_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "match/snap.h"
#include "render/objects.h"
#include "render/objmotion.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/humancontrol.h"
#include "sim/motion.h"
#include "sim/overlay.h"
#include "sim/playai.h"
#include "sim/playeranim.h"
#include "sim/playlog.h"
#include "sim/playscript.h"
#include "sim/switching.h"
#include "sim/vocab.h"
#include "sim/wind.h"
#include "tests/support/harness_util.h"
#include "tests/support/runplay.h"
#include "tests/support/sim_world.h"
#include "sim/lineup.h"

namespace {

constexpr int kAlignFrames = 40;   // frames before the snap
constexpr int kFrames = 360;       // frames of a run, the snap's included
constexpr std::int32_t kLine = -300;
constexpr int kSlot = 2;           // the human's controller slot
constexpr int kWindLoadFrames = 7; // polls before the wind picture arrives

// Logical buttons of layout 0.
constexpr std::uint32_t B1 = 0x80000000u, B2 = 0x40000000u, B7 = 0x2000000u;

// ---- Scripts ------------------------------------------------------------------------------

// From frame `from` (counted from the first frame, the line-up's
// included) to `to`, the slot holds `word` and the stick stands at x, y.
struct Step {
  int from, to;
  std::uint32_t word;
  std::uint8_t x, y;
};

enum class Kind { offense, defense, kicker, onebutton };

struct Script {
  std::string name;
  Kind kind;
  std::uint32_t seed;
  std::vector<Step> steps;
};

constexpr int S = kAlignFrames;  // the snap's frame
const std::vector<Script> kScripts = {
    {"offense", Kind::offense, 0x3001u,
     {{S + 2, S + 22, 0, 16, 30},          // drop back: the stick pulled back
      {S + 24, S + 26, B2, 16, 16},        // the receiver icons
      {S + 28, S + 36, B1, 16, 16},        // the first receiver's button, held through the windup
      {S + 48, S + 50, B2, 16, 16},        // switch to the receiver as the ball comes down
      {S + 50, S + 53, 0, 17, 12},         // a touch of the stick under it
      {S + 58, S + 66, 0, 16, 2},          // with the ball, on up the field
      {S + 66, S + 68, B7, 16, 2},         // juke
      {S + 68, S + 240, 0, 22, 2}}},
    {"defense", Kind::defense, 0x3002u,
     {{S + 20, S + 22, B2, 16, 16},        // switch to the player nearest the ball
      {S + 22, S + 200, 0, 16, 30},        // run at the backfield
      {S + 60, S + 62, B1, 16, 30},        // dive
      {S + 120, S + 122, B2, 16, 16},      // switch again
      {S + 130, S + 132, B1, 16, 30}}},    // and dive
    // The kick-off team waits a beat before its scripts start (the
    // line-up's wait on a kick-off), so the kicker's run-up, and with it
    // his aiming, begins some frames after the start.
    {"kicker", Kind::kicker, 0x3003u,
     {{S + 14, S + 22, 0, 30, 16},         // aim right during the run-up
      {S + 22, S + 24, 0, 4, 16},          // and back a little
      {S + 26, S + 28, B2, 16, 16}}},      // fix the kick's power
    {"onebutton", Kind::onebutton, 0x3004u,
     {{S + 2, S + 22, 0, 16, 30},          // drop back
      {S + 22, S + 30, 0, 2, 16},          // the stick picks a receiver across the field
      {S + 30, S + 32, B2, 2, 16},         // the single button: the pass
      {S + 80, S + 82, B2, 16, 16},        // the single button again while it flies
      {S + 82, S + 240, 0, 16, 2}}},
};

std::uint8_t stickx = 16, sticky = 16;
void scriptedstick(int slot, std::uint8_t* x, std::uint8_t* y) {
  *x = slot == kSlot ? stickx : 16;
  *y = slot == kSlot ? sticky : 16;
}

// The slot's input for a frame.
void applyscript(const Script& s, int f) {
  std::uint32_t word = 0;
  std::uint8_t x = 16, y = 16;
  for (const Step& st : s.steps)
    if (f >= st.from && f < st.to) {
      word |= st.word;
      if (st.x != 16) x = st.x;
      if (st.y != 16) y = st.y;
    }
  stickx = x;
  sticky = y;
  CTRL_setbuttons(kSlot, word);
}

// ---- Plays --------------------------------------------------------------------------------

// The pass play: the quarterback reads (the human drops him back); the
// two wide receivers run their stems and get open.
const std::vector<std::uint8_t> kPassPlay = HARNESS_packedplay({
    {{CMD_QBREAD}},
    {{CMD_ROUTE, 40, 0, 0}, {CMD_GETOPEN}},
    {{CMD_ROUTE, 45, 2, 0}, {CMD_GETOPEN}},
});
// Against these passes the defense stands off and waits: the story is the
// human's, not the rush's.
const std::vector<std::uint8_t> kPassDefense = HARNESS_packedplay({});
// The kick-off team's opponents wait for the kick.
const std::vector<std::uint8_t> kReturnTeam = HARNESS_packedplay({});
// The kick-off: the kicker (slot 9) kicks, the others hold.
const std::vector<std::uint8_t> kKickPlay = HARNESS_packedplay({
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {{CMD_KICKOFF}},
});

// ---- Hashing ------------------------------------------------------------------------------

std::uint64_t hashframe() {
  StateHash h;
  h.addplayers();
  h.addball();
  h.add(playflags, 4);
  h.add(static_cast<std::uint16_t>(playover), 2);
  h.add(static_cast<std::uint16_t>(whistle), 2);
  h.add(EVT_count(), 2);
  h.add(randseed, 4);
  h.add(static_cast<std::uint16_t>(PLYR_ref(controlledplayers[kSlot])), 2);
  h.add(passtarget, 4);
  h.add(onebuttontarget, 1);
  h.add(windstate, 2);
  h.add(static_cast<std::uint16_t>(windgauge.picture), 2);
  h.add(static_cast<std::uint32_t>(windgauge.aimbar), 4);
  return h.h;
}

// ---- One run ------------------------------------------------------------------------------

struct Result {
  std::map<int, std::uint64_t> hashes;
  std::vector<std::string> story;
  std::vector<int> commands;  // command ids the human's players started, in order
  std::vector<int> players;   // the players the slot drove, in order
  int passes = 0, catches = 0;
  bool incomplete = false;
  int windshown = -1;         // frame the wind picture came up
  int windpicture = -1;
  int kickaim = 0;            // the kicker's aim when he kicked
  bool powerfixed = false;    // his press fixed the power meter before the kick
  int kicked = -1;            // frame the ball left the kicker's foot
  bool operator==(const Result&) const = default;
};

void note(Result* r, const char* format, long a = 0, long b = 0, long c = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c);
  r->story.emplace_back(line);
}

void frame(SimWorld& world) {
  UCTL_readcontrollers();
  UCTL_runwindprocess();
  AI_playtick();
  OBJ_runcallbacks(world.fieldlayer);
  AI_blockframe();
  ANIM_updatelayer(world.playerlayer, frameticks);
  BALL_attachtocarrier();
  UCTL_placemarkers();
  UCTL_drawwind();
}

// The human's side and controller, and the module state back at the end.
void sethuman(int team, bool onebutton) {
  matchcontrollers[0] = kSlot;
  matchcontrollers[1] = 0xFF;
  controllerteam[kSlot] = static_cast<std::uint8_t>(team);
  padlayout[kSlot] = 0;
  slotstyles[kSlot] = onebutton ? 1 : 0;
  UCTL_sethumansides();
  UCTL_buildcontrollermap();
  UCTL_setstickreader(scriptedstick);
}

void clearhuman() {
  CTRL_setbuttons(kSlot, 0);
  slotstyles[kSlot] = 0;
  matchcontrollers[0] = 0xFF;
  controllerteam[kSlot] = 0;
  UCTL_windshutdown();
  UCTL_controlshutdown();
  UCTL_resetswitching();
  UCTL_buildcontrollermap();
  UCTL_reset();
  UCTL_resetpads();
  CTLSEAM_reset();
  windstrength = 0;
  winddirection = 0;
  passtarget = 0;
}

bool run(const Script& s, const std::vector<int>& ticks, Result* out) {
  SimWorld world;
  if (!world.start()) {
    std::fprintf(stderr, "humanharness - the field could not be made\n");
    return false;
  }
  runplay::start(world, s.seed, kLine);
  const bool passing = s.kind == Kind::offense || s.kind == Kind::onebutton;
  if (passing) {
    AI_setplaydata(0, kPassPlay);
    AI_setplaydata(1, kPassDefense);
    receiverlist.count = 2;
    receiverlist.priority = {12, 6, 0, 0, 0};
    receiverlist.slot = {1, 2, 0, 0, 0};
    // The defense stands well off: nobody rushes this passer.
    for (int i = 0; i < 11; i++)
      SimWorld::place(PLYR_get(1, i), runplay::kDefense[i].x, kLine + 200 + runplay::kDefense[i].y);
  }
  sethuman(s.kind == Kind::defense ? 1 : 0, s.kind == Kind::onebutton);
  FieldPlayer* kicker = PLYR_get(0, 9);
  if (s.kind == Kind::kicker) {
    AI_setplaydata(0, kKickPlay);
    AI_setplaydata(1, kReturnTeam);
    // The return team stands well down the field, and it is a free kick.
    down = -1;
    for (int i = 0; i < 11; i++)
      SimWorld::place(PLYR_get(1, i), runplay::kDefense[i].x, kLine + 400 + runplay::kDefense[i].y);
    windstrength = 400;
    winddirection = 1000;
    CTLSEAM_answers().loadframes = kWindLoadFrames;
    UCTL_windforkick();
    PLYR_givecontrol(kicker, kSlot);
  }
  AI_setupteam(0);
  AI_setupteam(1);
  int f = 0;
  FieldPlayer* driven = nullptr;
  int lastcommand = -1;
  FieldPlayer* lastcarrier = nullptr;
  std::int32_t aiming = 0, meter = 0;
  auto step = [&]() {
    frameticks = static_cast<std::uint32_t>(ticks[static_cast<std::size_t>(f) % ticks.size()]);
    applyscript(s, f);
    if (s.kind == Kind::kicker && f == kAlignFrames - 1) UCTL_waitwind();
    frame(world);
    f++;
    if (controlledplayers[kSlot] != driven) {
      driven = controlledplayers[kSlot];
      out->players.push_back(PLYR_ref(driven));
      note(out, "frame %ld: the slot drives player %ld", f, PLYR_ref(driven));
      lastcommand = -1;
    }
    if (driven && driven->queue[0].id != lastcommand) {
      lastcommand = driven->queue[0].id;
      out->commands.push_back(lastcommand);
      note(out, "frame %ld: player %ld runs command %ld", f, PLYR_ref(driven), lastcommand);
    }
    if (out->windshown < 0 && windstate == WIND_SHOWN) {
      out->windshown = f;
      out->windpicture = windgauge.picture;
      note(out, "frame %ld: the wind picture %ld is up", f, windgauge.picture);
    }
    if (ballcarrier && ballcarrier != lastcarrier) {
      lastcarrier = ballcarrier;
      note(out, "frame %ld: player %ld has the ball", f, PLYR_ref(ballcarrier));
    }
    // The kicker's aim while his kick-off runs (the kick hands his
    // scratch words on afterwards).
    if (s.kind == Kind::kicker && kicker->queue[0].id == CMD_KICKOFF) {
      aiming = kicker->scratch[KICK_AIMWORD];
      meter = kicker->scratch[3];
    }
    if (s.kind == Kind::kicker && out->kicked < 0 && ballcarrier != kicker && ballstate == BS_KICKOFF) {
      out->kicked = f;
      out->kickaim = aiming;
      out->powerfixed = meter < 0;  // a fixed meter carries its lock bit
      note(out, "frame %ld: the kick-off leaves with aim %ld and power %ld", f, out->kickaim, meter & 0x7FFF);
    }
    const std::uint64_t h = hashframe();
    if (f % 25 == 0 || f == kFrames) out->hashes[f] = h;
  };
  while (f < kAlignFrames) step();
  if (s.kind == Kind::kicker) {
    // The kick-off starts: the kicker has the ball on the tee, the teams'
    // scripts begin.
    ballcarrier = kicker;
    teamlinestate[0] = teamlinestate[1] = 2;
    playflags |= PF_LIVE | PF_KICKPLAY;
    AI_beginplay();
  } else {
    // The human's player at the snap: the quarterback, or the middle
    // linebacker.
    PLYR_givecontrol(PLYR_get(s.kind == Kind::defense ? 1 : 0, 0), kSlot);
    GAME_snap();
  }
  SIMSEAM_takecalls();
  while (f < kFrames) {
    step();
    for (const std::string& c : SIMSEAM_takecalls())
      if (c.rfind("FLOW_", 0) == 0) {
        out->story.push_back("frame " + std::to_string(f) + ": " + c);
        if (c.rfind("FLOW_incomplete", 0) == 0) out->incomplete = true;
      }
  }
  for (int i = 0; i < EVT_count(); i++) {
    const PlayLogEvent* e = EVT_get(i);
    if (e->kind == EVK_PASS) out->passes++;
    if (e->kind == EVK_CAUGHT) out->catches++;
    char line[96];
    std::snprintf(line, sizeof line, "log kind %d player %d at %d %d", e->kind, e->player, e->x, e->y);
    out->story.emplace_back(line);
  }
  clearhuman();
  world.stop();
  return true;
}

bool has(const std::vector<int>& v, int x) {
  for (int i : v)
    if (i == x) return true;
  return false;
}

// The story each script must tell.
bool verify(const Script& s, const Result& r) {
  std::string why;
  switch (s.kind) {
    case Kind::offense:
      // Whether the human's timing under the ball makes the catch depends
      // on the frame ticks: a catch must be followed by his juke, a miss
      // by the incomplete call.
      if (r.passes != 1) why += " the human's pass was not thrown;";
      if (r.players.size() < 2 || r.players[1] != 1) why += " no switch to the receiver;";
      if (r.catches == 1 && !has(r.commands, CMD_JUKE)) why += " no juke after the catch;";
      if (r.catches == 0 && !r.incomplete) why += " neither a catch nor the incomplete call;";
      break;
    case Kind::defense:
      if (r.players.size() < 2) why += " no switch;";
      if (!has(r.commands, CMD_DIVE)) why += " no dive;";
      break;
    case Kind::kicker:
      if (r.windshown != kWindLoadFrames) why += " the wind picture did not come up at its frame;";
      if (r.kicked < 0) why += " no kick;";
      // Eight frames right and two back at 5 a tick: 60 with frames of 2
      // ticks; with the recorded ticks, right of centre all the same.
      if (r.kickaim <= 0 || r.kickaim > WIND_AIMLIMIT) why += " the stick did not aim right;";
      if (!r.powerfixed) why += " button 2 did not fix the power;";
      break;
    case Kind::onebutton:
      if (r.passes != 1) why += " the one-button pass was not thrown;";
      break;
  }
  if (!why.empty()) {
    std::fprintf(stderr, "humanharness - %s does not tell its story:%s\n", s.name.c_str(), why.c_str());
    return false;
  }
  return true;
}

std::string format(const std::string& name, const Result& r) {
  std::ostringstream o;
  o << HARNESS_hashlines(name, r.hashes);
  for (const std::string& l : r.story) o << name << " " << l << "\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  std::vector<int> recorded;
  if (options.ticks.empty() || !HARNESS_readticks("humanharness", options.ticks, &recorded)) {
    std::fprintf(stderr, "usage: humanharness [--check FILE | --write FILE] --ticks LIST\n");
    return 2;
  }
  const std::vector<std::pair<std::string, std::vector<int>>> ticklists = {{"constant", {2}}, {"recorded", recorded}};
  std::string result;
  bool ok = true;
  for (const Script& s : kScripts)
    for (const auto& [tickname, list] : ticklists) {
      const std::string name = s.name + "-" + tickname;
      const std::vector<int>& ticks = list;  // named: this clang cannot capture a structured binding
      Result first;
      if (HARNESS_twice("humanharness", name, [&](Result* r) { return run(s, ticks, r); }, &first) != TwoRuns::Agree)
        return 1;
      if (!verify(s, first)) ok = false;
      result += format(name, first);
    }
  return HARNESS_conclude("humanharness", ok, options.write, options.check,
                        "# Scripted-human harness: case, frame and state hash; then the run's story (the players the "
                        "human's slot drove and their commands, the ball's carriers, the wind display, the flow's calls "
                        "and the play log).",
                        result);
}
