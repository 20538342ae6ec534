// Play-calling test program (not shipped): opens play calls from scripted
// match states, headless, and prints the state walk of each. No field is
// drawn: the screen's drawing stands in for itself and decides nothing, so
// the walk is the one a window would show. The cases:
//
//   computers          the computer against the computer on a down
//   computers-kickoff  the same at a kick-off (no closing sound)
//   person-offense     a person's offense against the computer: formation,
//                      set and play modes, Back, paging, the flip and a row
//   person-defense     a person's defense against the computer offense,
//                      which closes as soon as the defense has chosen
//   hurry-up           the same in a hurry-up: the offense takes its time
//   two-persons        a person on each side
//   practice-0..2      practice: ordinary, creating a play (a formation is
//                      the choice), practising the current play
//
// A person's words come from a script: one word every third frame of the
// active screen. Frame ticks come from a list (a constant 2, and the stored
// uneven list); the generator is seeded per case. Each case runs twice and
// the two runs must agree; every run must close its play call.
//
//   playcalldemo --check GOLDEN --ticks LIST     exit 0 when every run matches
//   playcalldemo --write GOLDEN --ticks LIST     renews the file
//   playcalldemo --ticks LIST                    prints the runs
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "core/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/matchteam.h"
#include "match/pcallscreen.h"
#include "match/playbook.h"
#include "match/playcall.h"
#include "match/playselect.h"
#include "sim/coach.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "tests/support/harness_util.h"
#include "tests/support/playcall_book.h"

namespace {

constexpr std::uint32_t UP = PCB_UP, DOWN = PCB_DOWN, SEL = PCB_PLAY2, BACK = PCB_BACK, FLIP = PCB_FLIP,
                        P1 = PCB_PLAY1, P3 = PCB_PLAY3, ROWUP = PCB_ROWUP;
constexpr int kFrames = 3000;
constexpr int kOffenseSlot = 3, kDefenseSlot = 4;

struct Case {
  std::string name;
  bool personoffense = false, persondefense = false;
  int practice = -1;  // practice kind, -1 a match
  std::int16_t down = 1;
  std::uint32_t flags = 0;
  std::uint32_t seed = 1;
  std::vector<std::uint32_t> offense, defense;  // a person's words (in practice both read `offense`)
};

const std::vector<Case> kCases = {
    {"computers", false, false, -1, 1, 0, 0x51, {}, {}},
    {"computers-kickoff", false, false, -1, -1, 0, 0x52, {}, {}},
    {"person-offense", true, false, -1, 2, 0, 0x53,
     {DOWN, DOWN, UP, SEL, DOWN, BACK, DOWN, SEL, DOWN, SEL, FLIP, DOWN, DOWN, UP, BACK, SEL, DOWN, SEL | ROWUP},
     {}},
    {"person-defense", false, true, -1, 3, 0, 0x54, {}, {DOWN, SEL, DOWN, BACK, UP, SEL, P3}},
    {"hurry-up", false, true, -1, 3, 0x1200, 0x55, {}, {SEL, P1}},
    {"two-persons", true, true, -1, 1, 0, 0x56, {SEL, SEL, DOWN, P1}, {UP, SEL, UP, P3 | P1}},
    {"practice-0", false, false, 0, 1, 0, 0x57, {SEL, SEL, P1, 0, 0, SEL, P1}, {}},
    {"practice-1", false, false, 1, 1, 0, 0x58, {SEL, DOWN, SEL, 0, DOWN, SEL}, {}},
    {"practice-2", false, false, 2, 1, 0, 0x59, {UP, SEL, SEL, DOWN, P3}, {}},
};

struct Run {
  std::vector<std::string> story;
  bool closed = false;
  bool operator==(const Run&) const = default;
};

void line(Run& run, int frame, const std::string& what) { run.story.push_back("frame " + std::to_string(frame) + ": " + what); }

void setup(const Case& c) {
  GMEM_init(&gmemheap0);
  SIM_resetplaystate();
  PCSEAM_reset();
  PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(0, 0, 0);
  PBOOK_install(pcallfix::twobook().bytes(), 0, 1, 1);
  PBOOK_loadside1(0, 0, 1);
  PBOOK_install(pcallfix::twobook().bytes(), 1, 1, 1);
  offenseteam = 0;
  defenseteam = 1;
  down = c.down;
  playflags = c.flags;
  clockseconds = 300;
  gamestyle = 0;
  int n = 0;
  if (c.personoffense) {
    matchcontrollers[n++] = kOffenseSlot;
    controllerteam[kOffenseSlot] = static_cast<std::uint8_t>(offenseteam);
  }
  if (c.persondefense) {
    matchcontrollers[n++] = kDefenseSlot;
    controllerteam[kDefenseSlot] = static_cast<std::uint8_t>(defenseteam);
  }
  matchcontrollers[n] = 0xFF;
  practicing = c.practice >= 0;
  practicemode = static_cast<std::uint8_t>(c.practice > 0 ? c.practice : 0);
  SYS_seedrandom(c.seed);
  PCALL_init();
  if (practicing) pcallpracticecontroller = kOffenseSlot + CTL_HUMAN;
}

void teardown() {
  for (int s = 0; s < CTRL_SLOTS; s++) CTRL_setbuttons(s, 0);
  PCALL_exit();
  PBOOK_free();
  PCSEAM_reset();
  matchcontrollers[0] = 0xFF;
  for (auto& t : controllerteam) t = 0;
  practicemode = 0;
  UCTL_resetpads();
  matchteams[0].playrecord = matchteams[1].playrecord = nullptr;
  SIM_resetplaystate();
  GMEM_shutdown();
}

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04x", v);
  return buf;
}

Run run(const Case& c, const std::vector<int>& ticks) {
  setup(c);
  Run out;
  std::uint16_t state = pcallstate = 1;
  std::uint8_t stage[2] = {pcallselect[0].stage, pcallselect[1].stage};
  std::uint16_t play[2] = {pcallplay[0], pcallplay[1]};
  std::uint8_t sound = 0;
  std::size_t next[2] = {0, 0};
  int active = 0;
  for (int f = 1; f <= kFrames; f++) {
    frameticks = static_cast<std::uint32_t>(ticks[static_cast<std::size_t>(f) % ticks.size()]);
    std::uint32_t words[2] = {0, 0};
    if (pcallstate == 3) {
      active++;
      for (int side : {0, 1}) {
        const auto& script = side == PCALL_OFFENSE ? c.offense : c.defense;
        if (active % 3 == 0 && next[side] < script.size()) words[side] = script[next[side]++];
      }
    }
    CTRL_setbuttons(kOffenseSlot, words[PCALL_OFFENSE]);
    CTRL_setbuttons(kDefenseSlot, words[PCALL_DEFENSE]);
    PCALL_frame();
    if (pcallstate != state) line(out, f, "state " + std::to_string(state = pcallstate));
    for (int s : {0, 1}) {
      if (pcallselect[s].stage != stage[s])
        line(out, f, "side " + std::to_string(s) + " stage " + std::to_string(stage[s] = pcallselect[s].stage));
      if (pcallplay[s] != play[s])
        line(out, f,
             "side " + std::to_string(s) + " play " + hex(play[s] = pcallplay[s]) + " formation " + hex(pcallformation[s]));
    }
    if (pcallclosesound != sound && (sound = pcallclosesound)) line(out, f, "closing sound");
    if (pcallstate == 0) {
      out.closed = true;
      break;
    }
  }
  line(out, 0, "flip " + hex(pcallflip) + " seed " + hex(SYS_randomseed() & 0xFFFF));
  for (const std::string& call : PCSEAM_takecalls())
    if (call.rfind("PCALL_send", 0) == 0) line(out, 0, call);
  teardown();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const HarnessOptions options = HARNESS_options(argc, argv);
  std::vector<int> recorded;
  if (options.ticks.empty() || !HARNESS_readticks("playcalldemo", options.ticks, &recorded)) {
    std::fprintf(stderr, "usage: playcalldemo [--check FILE | --write FILE] --ticks LIST\n");
    return 2;
  }
  const std::vector<std::pair<std::string, std::vector<int>>> ticklists = {{"constant", {2}}, {"recorded", recorded}};
  std::string result;
  for (const Case& c : kCases)
    for (const auto& [tickname, ticks] : ticklists) {
      const std::string name = c.name + "-" + tickname;
      const Run first = run(c, ticks), second = run(c, ticks);
      if (!(first == second)) {
        std::fprintf(stderr, "playcalldemo - two runs of %s differ\n", name.c_str());
        return 1;
      }
      if (!first.closed) {
        std::fprintf(stderr, "playcalldemo - the play call of %s never closed\n", name.c_str());
        return 1;
      }
      for (const std::string& l : first.story) result += name + " " + l + "\n";
    }
  return HARNESS_finish("playcalldemo", options.write, options.check,
                        "# Play-calling test program: per case and tick list, the frames at which the play-call "
                        "state, a side's stage or its chosen play changed and the closing sound played; then the flip, "
                        "the generator's seed and the choices sent.",
                        result);
}
