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
//   playcalldemo --draw CASE [--window] [the game's options]
//
// With --draw one case runs on the screen, through the game's start-up, on
// the sample data's screen package, pictures and fonts, over an empty field
// view (two ticks a frame, so that a window walks the frames a headless run
// walks). The log notes each state change with the game's frame count; the
// run ends a few frames after the play call closed. The drawing cases are
// the cases above and:
//
//   offense-flipped    a person's offense chooses a formation and a set and
//                      flips the play (play mode, thumbnails mirrored)
//   practice-2-setb    practising the current play with the panels of set B
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/files/pack.h"
#include "core/files/paths.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/shelllog.h"
#include "core/shellmain.h"
#include "match/pcalldraw.h"
#include "match/pcalllists.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/images/font.h"
#include "render/images/holding.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "match/seams/playcall_seam.h"
#include "frontend/femain.h"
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
#include "match/practicestate.h"
#include "match/fieldshow.h"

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

// Cases only the drawing runs (their walks are the ones above with other
// words or another panel set).
struct DrawCase {
  Case c;
  std::uint8_t practiceset = 0;
};
const std::vector<DrawCase> kDrawCases = {
    {{"offense-flipped", true, false, -1, 2, 0, 0x5A, {UP, SEL, SEL, FLIP}, {}}, 0},
    {{"practice-2-setb", false, false, 2, 1, 0, 0x5B, {SEL, SEL, DOWN}, {}}, 1},
};

struct Run {
  std::vector<std::string> story;
  bool closed = false;
  bool operator==(const Run&) const = default;
};

void line(Run& run, int frame, const std::string& what) { run.story.push_back("frame " + std::to_string(frame) + ": " + what); }

// The tests' small book; the drawing runs give each of its first seven
// plays the art of play 0 or 1, so that every thumbnail shows a diagram,
// and both formations a lineup.
bool drawing = false;
pbookfix::Book book() {
  pbookfix::Book k = pcallfix::twobook();
  if (drawing) {
    for (std::size_t i = 2; i < 7 && i < k.plays.size(); i++) k.plays[i].art = k.plays[i % 2].art;
    // Lineups spread across the panels: eleven slots in a line, the
    // offense's deep in its panel, the defense's near the top of its own.
    for (std::size_t f = 0; f < 2; f++) {
      std::vector<std::uint8_t> art(28, 0);
      for (std::size_t slot = 0; slot < 11; slot++) {
        art[2 * slot] = static_cast<std::uint8_t>(55 + 10 * slot);
        art[2 * slot + 1] = static_cast<std::uint8_t>((f == 0 ? 30 : 12) + slot % 3);
      }
      k.formationart[f] = art;
    }
  }
  return k;
}

void setup(const Case& c, bool heap = true) {
  if (heap) GMEM_init(&gmemheap0);
  SIM_resetplaystate();
  PCSEAM_reset();
  PRACST_reset();
  // The cases practise on the DEFENSE side: a practised created play is a
  // defensive one, and the offense chooses its play.
  practicesettings.side = 0;
  PBOOK_load(0, 0, PACK_NONE, PBOOK_COACHENTRY, PBOOK_ARTENTRY);
  PBOOK_loadside0(0, 0, 0);
  PBOOK_install(book().bytes(), 0, 1, 1);
  PBOOK_loadside1(0, 0, 1);
  PBOOK_install(book().bytes(), 1, 1, 1);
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
  FE_gamemode = c.practice >= 0 ? FEMODE_PRACTICE : FEMODE_PLAIN;
  practicemode = static_cast<std::uint16_t>(c.practice > 0 ? c.practice : 0);
  SYS_seedrandom(c.seed);
  PCALL_init();
  if (FE_inpractice()) pcallpracticecontroller = kOffenseSlot + CTL_HUMAN;
}

void teardown(bool heap = true) {
  for (int s = 0; s < CTRL_SLOTS; s++) CTRL_setbuttons(s, 0);
  PCALL_exit();
  PBOOK_free();
  PCSEAM_reset();
  PRACST_reset();
  matchcontrollers[0] = 0xFF;
  for (auto& t : controllerteam) t = 0;
  practicemode = 0;
  FE_gamemode = FEMODE_PLAIN;
  UCTL_resetpads();
  matchteams[0].playrecord = matchteams[1].playrecord = nullptr;
  SIM_resetplaystate();
  if (heap) GMEM_shutdown();
}

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04x", v);
  return buf;
}

// One play call frame by frame: the scripted words, PCALL_frame, and the
// lines of what changed.
struct Walker {
  const Case& c;
  Run out;
  std::uint16_t state = 0;
  std::uint8_t stage[2] = {0, 0};
  std::uint16_t play[2] = {0, 0};
  std::uint8_t sound = 0;
  std::size_t next[2] = {0, 0};
  int active = 0;

  explicit Walker(const Case& k) : c(k) {
    state = pcallstate = 1;
    stage[0] = pcallselect[0].stage;
    stage[1] = pcallselect[1].stage;
    play[0] = pcallplay[0];
    play[1] = pcallplay[1];
  }
  // One frame of `ticks` ticks; true once the play call has closed.
  bool step(int f, int ticks) {
    frameticks = static_cast<std::uint32_t>(ticks);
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
    if (pcallstate == 0) out.closed = true;
    return out.closed;
  }
  void finish() {
    line(out, 0, "flip " + hex(pcallflip) + " seed " + hex(SYS_randomseed() & 0xFFFF));
    for (const std::string& call : PCSEAM_takecalls())
      if (call.rfind("PCALL_send", 0) == 0) line(out, 0, call);
  }
};

Run run(const Case& c, const std::vector<int>& ticks) {
  setup(c);
  Walker w(c);
  for (int f = 1; f <= kFrames; f++)
    if (w.step(f, ticks[static_cast<std::size_t>(f) % ticks.size()])) break;
  w.finish();
  teardown();
  return w.out;
}

// ---- The drawing run ------------------------------------------------------

constexpr std::uint32_t kFontIndex = 48, kIgIndex = 1704;
constexpr int kAfterClose = 10;  // frames shown after the play call closed

struct Screen {
  const Case* c = nullptr;
  std::uint8_t practiceset = 0;
  View* view = nullptr;
  DisplayLayer* layer = nullptr;
  bool fonts = false;
  std::uint16_t bank = PACK_NONE, previousbank = PACK_NONE, holding = PACK_NONE;
  std::unique_ptr<Walker> walker;
  std::size_t lines = 0;
  int frame = 0, closedat = -1;
};
Screen screen;

void note(const std::string& what) { SHELL_logline("playcalldemo " + what); }

bool present(const char* name) {
  char path[FILE_MAXPATH + 1];
  if (PACK_findfile(name, path)) return true;
  note(std::string("no ") + name);
  return false;
}

void screenopen() {
  VIEW_init(&VIEW_defaultconfig);
  // The empty field: grass green, nothing on it.
  VIEW_setbackground(viewlist, 38, 110, 46);
  prmInstallClasses(&ingameconfig);
  OBJ_init(&ingameconfig);
  prmResetAll();
  screen.layer = OBJ_createlayer(0, 0, nullptr);
  screen.view = VIEW_create(4, 5);
  if (screen.view) {
    VIEW_setorigin(screen.view, 0, 0);
    VIEW_setsize(screen.view, static_cast<std::uint16_t>(SYS_screenwidth()),
                 static_cast<std::uint16_t>(SYS_screenheight()));
    VIEW_setlayer(screen.view, screen.layer);
    PRIM_setpass(screen.view->table, 13, PASS_DEPTHWRITE | PASS_CLEARCOLOUR | PASS_CLEARDEPTH, 4);
  }
  std::int16_t f[4] = {-1, -1, -1, -1};
  if (present("fonts01.dat") && FONT_open("fonts01.dat", kFontIndex) != PACK_NONE) {
    screen.fonts = true;
    // The match's four text fonts.
    constexpr std::uint32_t kEntries[4] = {2, 3, 1, 3};
    for (int i = 0; i < 4; i++) f[i] = static_cast<std::int16_t>(FONT_load(kEntries[i]));
  }
  prmSetFonts(f[0], f[1], f[2], f[3]);
  screen.previousbank = PIC_getbank();
  if (present("ig.dat")) screen.bank = PIC_openbank(0, "ig.dat", kIgIndex);
  if (present("holding.dat")) screen.holding = PACK_open("holding.dat", HOLD_PACKINDEX);
  if (screen.holding != PACK_NONE) prmLoadPackage(screen.holding, PRM_MATCHENTRY);
  PCALL_drawopen(screen.layer, screen.holding);
}

void screenclose() {
  PCALL_drawclose();
  prmUnloadPackages();
  OBJ_shutdown();
  prmResetAll();
  if (screen.fonts) FONT_close();
  if (screen.holding != PACK_NONE) PACK_close(screen.holding);
  if (screen.bank != PACK_NONE) PIC_closebank();
  PIC_setbank(screen.previousbank);
  if (screen.view) VIEW_destroy(screen.view);
  VIEW_shutdown();
}

void screenend() {
  screen.walker.reset();
  teardown(false);
  screenclose();
  note("end");
  appmode.current = nullptr;
}

void screenframe() {
  if (appstatus.load() != APP_RUNNING && appstatus.load() != APP_INACTIVE) {
    screenend();
    return;
  }
  // The frame drawn is the one the previous step left.
  VIEW_renderframe();
  screen.frame++;
  if (screen.closedat < 0 && screen.walker->step(screen.frame, 2)) screen.closedat = screen.frame;
  PCALL_drawsync();
  const Run& out = screen.walker->out;
  for (; screen.lines < out.story.size(); screen.lines++)
    note(out.story[screen.lines] + " at game frame " + std::to_string(SYS_framecount));
  if (screen.closedat >= 0 && screen.frame >= screen.closedat + kAfterClose) screenend();
}

void screenmain() {
  drawing = true;
  screenopen();
  setup(*screen.c, false);
  pcallpracticeset = screen.practiceset;
  screen.walker = std::make_unique<Walker>(*screen.c);
  note("case " + screen.c->name);
  appmode.current = screenframe;
}

// The drawing run of one case through the game's shell.
int drawmain(int argc, char** argv, const std::string& name) {
  for (const Case& c : kCases)
    if (c.name == name) screen.c = &c;
  for (const DrawCase& d : kDrawCases)
    if (d.c.name == name) {
      screen.c = &d.c;
      screen.practiceset = d.practiceset;
    }
  if (!screen.c) {
    std::fprintf(stderr, "playcalldemo - no case %s\n", name.c_str());
    return 2;
  }
  std::vector<char*> args{argv[0]};
  bool chosen = false;  // --window or --headless given
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--draw") == 0) {
      i++;
      continue;
    }
    if (std::strcmp(argv[i], "--window") == 0 || std::strcmp(argv[i], "--headless") == 0) chosen = true;
    args.push_back(argv[i]);
  }
  static char headless[] = "--headless";
  if (!chosen) args.push_back(headless);
  args.push_back(nullptr);
  buildkind = BuildKind::Direct3D;
  gamefrontend = screenmain;
  return SHELL_main(static_cast<int>(args.size()) - 1, args.data());
}

}  // namespace

int main(int argc, char** argv) {
  // The match presentation, as the programs' start-up fills it.
  GAME_installpresentation();
  for (int i = 1; i + 1 < argc; i++)
    if (std::strcmp(argv[i], "--draw") == 0) return drawmain(argc, argv, argv[i + 1]);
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
