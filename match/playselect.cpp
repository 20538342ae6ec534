// Play selection state, the defense countdown and the computer's browsing.
#include "core/gamemode.h"
#include "match/playselect.h"

#include <algorithm>

#include "audio/aud.h"
#include "core/gameclock.h"
#include "core/input/padwords.h"
#include "core/random.h"
#include "match/seams/playcall_seam.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "match/playcall.h"
#include "match/snap.h"
#include "match/pcallnet.h"
#include "net/netgame.h"
#include "sim/coach.h"
#include "sim/flow.h"
#include "sim/vocab.h"
#include "match/gaud.h"

PlaySelect pcallselect[PCALL_SIDES];
std::uint16_t pcallplay[PCALL_SIDES] = {PCALL_NONE, PCALL_NONE};
std::uint16_t pcallformation[PCALL_SIDES] = {PCALL_NONE, PCALL_NONE};
std::uint16_t pcallflip = 0;
std::int16_t pcalldelay = 0;
std::uint8_t pcallclosesound = 0;
// Counts down from '5' to '0'; '-' stops PCALL_clocktick altogether.
char pcallcountdigit = '5';
std::int16_t pcallcountdown = 90;
std::int16_t pcallbrowse[PCALL_SIDES] = {60, 60};
// Borrowed pointers into the playbook's menu lists, null where the list is empty. The ten entries
// are three rows of three and the start of a fourth.
const PbookMenuEntry* pcallvisible[PCALL_SIDES][10] = {};
PcallBox pcalllistframe[PCALL_SIDES];
PcallBox pcallslotframe[PCALL_SIDES][3];

namespace {

// The first digit lasts from 90 until the count goes below 0; each further
// one 59 ticks more.
constexpr std::int16_t COUNTSTART = 90, COUNTSTEP = 59;
constexpr std::int16_t BROWSESTART = 60, BROWSEBASE = 35, BROWSERANGE = 35;
constexpr std::uint32_t BUTTON_SELECT = 0x40000000u, BUTTON_BACK = 0x10000000u;

std::span<const PbookMenuEntry> list(int side, int n) { return PBOOK_menulist(PCALL_bookside(side), n); }

}  // namespace

int PCALL_bookside(int side) { return side == PCALL_DEFENSE ? 1 : 0; }

std::uint16_t PCALL_controller(int side) { return coachcaptains[side == PCALL_OFFENSE ? 0 : 1]; }

// Only bits 6 and 7 tell a person from other controllers; the lower six are ignored.
bool PCALL_person(int side) { return (PCALL_controller(side) & 0xC0) == CTL_HUMAN; }

bool PCALL_inpractice() { return FE_inpractice(); }

bool PCALL_formationmode(int side) { return (pcallselect[side].flags & (PSF_FORMATION | PSF_SET)) != 0; }

void PCALL_resetselect() {
  for (int s = 0; s < PCALL_SIDES; s++) {
    pcallselect[s] = PlaySelect{};
    pcallplay[s] = pcallformation[s] = PCALL_NONE;
    pcallbrowse[s] = BROWSESTART;
    pcalllistframe[s] = PcallBox{};
    for (PcallBox& b : pcallslotframe[s]) b = PcallBox{};
    std::fill(std::begin(pcallvisible[s]), std::end(pcallvisible[s]), nullptr);
  }
  pcallflip = 0;
  pcalldelay = 0;
  pcallclosesound = 0;
  pcallcountdigit = '5';
  pcallcountdown = COUNTSTART;
}

// Runs the side's browse timer down and returns one button press when it passes zero, otherwise 0.
// The next wait is BROWSEBASE plus a random part, 35 to 69 ticks.
std::uint32_t PCALL_autobuttons(int side) {
  // Kept from wrapping while a kick leaves the count below zero.
  const int left = std::max(pcallbrowse[side] - static_cast<int>(frameticks), -30000);
  pcallbrowse[side] = static_cast<std::int16_t>(left);
  if (left >= 0) return 0;
  // Leaves before a random number is drawn and before the timer is set again, so the count keeps
  // sinking.
  if (down == -1) return 0;
  std::uint32_t button = 0;
  if (side == PCALL_OFFENSE) {
    button = SYS_randrange(2) == 0 ? PAD_UP : PAD_DOWN;
  } else {
    static constexpr std::uint32_t FOUR[4] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT};
    const bool formation = (pcallselect[side].flags & PSF_FORMATION) != 0;
    const std::uint32_t r = SYS_randrange(formation ? 7 : 5);
    // Values 0 to 3 are directions. Among formations the other three of seven select, so the
    // computer soon goes in; among plays one of five goes back.
    button = r < 4 ? FOUR[r] : (formation ? BUTTON_SELECT : BUTTON_BACK);
  }
  pcallbrowse[side] = static_cast<std::int16_t>(BROWSEBASE + SYS_randrange(BROWSERANGE));
  return button;
}

// Moves an eighth of the gap per call and at least one unit, since the division gives 0 for gaps
// under 8. From 0 towards 100 it goes to 12, then 23; it lands on the target without passing it.
std::int16_t PCALL_ease(std::int16_t position, std::int16_t target) {
  const int gap = target - position;
  int step = gap / 8;
  if (step == 0) step = (gap > 0) - (gap < 0);
  return static_cast<std::int16_t>(position + step);
}

void PCALL_makeboxes(int side) {
  const std::int16_t x = PCALL_inpractice() ? 122 : 172;
  const bool offense = side == PCALL_OFFENSE;
  // The 404 here equals two slot steps of 138 plus a slot's 128, so a change to the slot spacing
  // needs a change here too.
  pcalllistframe[side] = PcallBox{x, static_cast<std::int16_t>(offense ? 286 : 61), 404, 143, true, false};
  for (int i = 0; i < 3; i++)
    pcallslotframe[side][i] =
        PcallBox{static_cast<std::int16_t>(x + 138 * i), static_cast<std::int16_t>(offense ? 303 : 78), 128, 91, true, false};
}

namespace {
// 0 and 2 address the list frame, 1 and 3 the three slot frames; other values do nothing.
void setframes(int side, int which, bool on) {
  if (which == 0 || which == 2) {
    pcalllistframe[side].visible = on;
  } else if (which == 1 || which == 3) {
    for (PcallBox& b : pcallslotframe[side]) b.visible = on;
  }
}
}  // namespace

void PCALL_showframes(int side, int which) {
  if (pcallselect[side].windowshown == 1) setframes(side, which, true);
}

// Unlike showing, hiding does not depend on windowshown.
void PCALL_hideframes(int side, int which) { setframes(side, which, false); }

int PCALL_playtextmode(std::span<const std::uint8_t> script, int index) {
  // PCALL_fillpage puts the row at pagestart into entries 3 to 5, so these are the current ones.
  const bool current = index >= 3 && index <= 5;
  // A script too short to hold its play word counts as no pass.
  const unsigned word = script.size() >= 4 ? static_cast<unsigned>(script[2] | script[3] << 8) : 0;
  if ((word & 0x6000) == 0x2000) return current ? 2 : 5;
  return current ? 0 : 4;
}

void PCALL_donesound() {
  // A call turned away here leaves the flag at 0, so a later one can still play the sound.
  if (pcallclosesound != 0 || GAME_busycount() != 0 || down == -1) return;
  AUD_playeffect(2, 127, 16);
  pcallclosesound = 1;
  gaudcallphase = 1;
}

void PCALL_clocktick() {
  if (pcallcountdigit == '-') return;
  pcallcountdown = static_cast<std::int16_t>(pcallcountdown - static_cast<int>(frameticks));
  if (pcallcountdown < 0) {
    // Adding the step keeps the overshoot: 10 left minus 12 ticks is -2, which becomes 57 with the
    // digit one lower. At most one digit falls per call.
    pcallcountdown = static_cast<std::int16_t>(pcallcountdown + COUNTSTEP);
    if (pcallcountdigit > '0') pcallcountdigit--;
  }
}

// Does nothing until the offense is done. A computer defense then finishes at once; a person gets
// the countdown, and when it runs out the choice is sent as PCALL_NONE.
void PCALL_defenseclock() {
  PlaySelect& defense = pcallselect[PCALL_DEFENSE];
  if (pcallselect[PCALL_OFFENSE].stage != PS_DONE) return;
  if (defense.stage == PS_COMPUTER) {
    if (NETG_localplayer()) PCALL_sendchoice(PCALL_DEFENSE);
    defense.stage = PS_DONE;
    PCALL_donesound();
    return;
  }
  if (playflags & PF_PLAYCLOCK) FLOW_stopplayclock();
  if (playflags & PF_GAMECLOCK) {
    // Clearing the flag makes this happen once; the mark records that the game clock was running.
    playflags &= ~PF_GAMECLOCK;
    pcallclockmark = 1;
  }
  // A defense already done keeps its choice: the countdown only forces one
  // that is still choosing.
  if (defense.stage == PS_PEER || defense.stage == PS_DONE) return;
  if (pcallcountdigit != '0') {
    PCALL_clocktick();
    return;
  }
  if (PCALL_inpractice()) {
    // Practice starts the digits again instead of forcing a choice.
    pcallcountdigit = '5';
    return;
  }
  pcallplay[PCALL_DEFENSE] = pcallformation[PCALL_DEFENSE] = PCALL_NONE;
  PCALL_sendchoice(PCALL_DEFENSE);
  defense.stage = PS_DONE;
  PCALL_donesound();
}

void PCALL_fillpage(int side) {
  const auto plays = list(side, pcallselect[side].playlist);
  const int n = static_cast<int>(plays.size());
  auto& visible = pcallvisible[side];
  if (n == 0) {
    std::fill(std::begin(visible), std::end(visible), nullptr);
    return;
  }
  // Starts one row before the page, so entries 0 to 2 show the row above.
  int k = pcallselect[side].pagestart - 3;
  // Above the first row it wraps to the last, counting a part row as whole: 7 plays with pagestart
  // 0 give -3 + 9 = 6.
  if (k < 0) k = std::max(0, k + 3 * ((n + 2) / 3));
  for (int i = 0; i < 10; i++) {
    // Past the end, a new row starts again at play 0, while a part row is filled with the last
    // play. In the case of 7 plays the entries are 6 6 6, 0 1 2, 3 4 5, 6.
    if (k >= n) k = i % 3 == 0 ? 0 : n - 1;
    visible[i] = &plays[static_cast<std::size_t>(k)];
    k++;
  }
}

int PCALL_findgroup(int side) {
  const auto top = list(side, pcallselect[side].toplist);
  int found = 0;
  for (std::size_t i = 0; i < top.size(); i++) {
    if (top[i].kind == 0) continue;  // a play leads to no list
    for (const PbookMenuEntry& e : list(side, top[i].child))
      if (e.id == pcallformation[side]) {
        // Ends only the inner loop, so if several groups hold the formation the last one wins.
        found = static_cast<int>(i);
        break;
      }
  }
  // 0 stands for the first group and also for no match.
  return found;
}

int PCALL_findset(int side) {
  const auto set = list(side, pcallselect[side].setlist);
  for (std::size_t i = 0; i < set.size(); i++)
    if (set[i].id == pcallformation[side]) return static_cast<int>(i);
  return 0;
}
