/*
 * Reads the packed play of each team, prepares the players' commands before the snap and adjusts
 * the defense's coverage. AI_setplaydata stores a view of the bytes, AI_beginplay hands it to the
 * lineup, and the readers walk it slot by slot. AI_setupteam appends the commands for the time at
 * the line, and the coverage functions then edit those CMD_ALIGN entries in the defenders' queues.
 * The weights form a small table of their own, loaded by AI_setweights and drawn from by
 * AI_pickweighted.
 */
#include "sim/tracking.h"
#include "sim/injury.h"
#include "sim/playscript.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "core/debug.h"
#include "core/random.h"
#include "core/gamemode.h"
#include "sim/fatigue.h"
#include "sim/penalty.h"
#include "core/seams/simplay_seam.h"
#include "sim/seams/snap_seam.h"
#include "render/objects.h"
#include "sim/ai.h"
#include "sim/blocking.h"
#include "sim/carrier.h"
#include "sim/fieldgeom.h"
#include "sim/fieldplayer.h"
#include "sim/lineup.h"
#include "sim/lookat.h"
#include "sim/playai.h"
#include "sim/routes.h"
#include "sim/spots.h"
#include "sim/vocab.h"

namespace {


// Views, not copies: the caller's bytes must stay in place until another play is set or
// AI_resetplayscripts drops them.
std::span<const std::uint8_t> plays[2];
std::array<std::uint8_t, WEIGHT_MAX> weights{};
int weightcount = 0;

bool validteam(int team) { return team == 0 || team == 1; }
bool practice() { return FE_inpractice(); }

// Walks one packed command at `at`: false when it is not a behaviour or
// runs past the end.
bool readcommand(std::span<const std::uint8_t> d, std::size_t* at, std::uint8_t dst[4], bool* last) {
  if (*at >= d.size()) return false;
  // The low seven bits are the command and the top bit marks the slot's last one: 0x92 is command
  // 18 and ends its slot. The length depends on the command, and bytes of dst beyond its arguments
  // are not written, so a caller who wants zeros there clears dst first.
  const std::uint8_t raw = d[*at];
  dst[0] = raw & 0x7F;
  if (dst[0] >= CMD_COUNT) return false;
  const std::size_t argc = AI_argcounts[dst[0]];
  if (*at + 1 + argc > d.size()) return false;
  for (std::size_t i = 0; i < argc; i++) dst[1 + i] = d[*at + 1 + i];
  *at += 1 + argc;
  *last = raw & 0x80;
  return true;
}

// The whole packed play: 11 slots of 1-8 good commands inside the bytes.
bool wellformed(std::span<const std::uint8_t> d) {
  std::size_t at = PLAY_HEADERBYTES;
  std::uint8_t scratch[4] = {};
  for (int slot = 0; slot < PLAY_SLOTS; slot++) {
    bool last = false;
    for (int n = 0; !last; n++) {
      // The count is tested before the read, so an eighth command is accepted and a ninth refuses
      // the whole play.
      if (n == PLAY_MAXCOMMANDS || !readcommand(d, &at, scratch, &last)) return false;
    }
  }
  return true;
}

// The defenders of the defense by slot.
template <typename F>
void eachdefender(F f) {
  for (int slot = 0; slot < PLAY_SLOTS; slot++)
    if (FieldPlayer* p = PLYR_get(defenseteam, slot)) f(p);
}

// a1 of every queued command 30 of a player.
template <typename F>
void eachcoverage(FieldPlayer* p, F f) {
  for (AiCommand& c : p->queue) {
    // An id of 0 ends the queue, and entries behind it are not looked at.
    if (c.id == 0) break;
    if (c.id == CMD_ALIGN) f(c);
  }
}

// The coverage command of a defender from his first scripted command.
AiCommand coveragecommand(FieldPlayer* p) {
  AiCommand c{CMD_ALIGN, 255, 255, 0};
  if (practice() && practiceoption == 1) return c;
  AiCommand script[AI_QUEUELENGTH];
  int count = 0;
  LINEUP_playercommands(p->team, p->slot, script, &count);
  const AiCommand first = count ? script[0] : AiCommand{};
  const bool kicking = playflags & PF_KICKPLAY;
  if (first.id == CMD_MANCOVER) {
    c.arg1 = (first.arg2 & 0x4) ? 0 : 255;
    if (first.arg2 & 0x8) {
      // A named receiver: line up a quarter of the way in toward the ball.
      c.arg2 = first.arg1;
      // Withdraws the 1 that AI_setupteam set before it went through the players.
      playai.fivereceivers = 0;
      std::int32_t x = 0, y = 0;
      AI_targetspot(p, &x, &y);
      const std::int32_t spot = scrimmagex >> 16;
      const std::int32_t whole = x >> 16;
      // With the ball at 40 and the target at 120 this gives 40 + 80 / 4 = 60, a quarter of the
      // distance out from the ball.
      AI_settargetspot(p, nullptr, UNITS(spot + (whole - spot) / 4), y);
    }
  } else if (first.id == CMD_DONE) {
    if (!kicking) {
      if (SYS_randrange(100) < 60) c = AiCommand{CMD_ALIGN, 2, 0, 0};
      else c.arg1 = 255;
    }
  } else if (!kicking && p->formpos >= 13 && p->formpos <= 16) {
    if (SYS_randrange(100) < 30) c = AiCommand{CMD_ALIGN, 2, 0, 0};
  }
  return c;
}

}  // namespace

void AI_setplaydata(int team, std::span<const std::uint8_t> data) {
  if (validteam(team)) plays[team] = data;
}

std::span<const std::uint8_t> AI_playdata(int team) { return validteam(team) ? plays[team] : std::span<const std::uint8_t>{}; }

std::int16_t AI_getplaycommand(int team, int slot, int id, int n, std::uint8_t dst[4]) {
  const std::span<const std::uint8_t> d = AI_playdata(team);
  if (d.size() < PLAY_HEADERBYTES || !(d[3] & PLAY_PACKED) || slot < 0 || slot >= PLAY_SLOTS || !dst) return -1;
  if (!wellformed(d)) return -1;
  std::size_t at = PLAY_HEADERBYTES;
  // Commands differ in length and there is no index, so the walk starts at slot 0 and reads
  // through the earlier slots.
  for (int s = 0; s <= slot; s++) {
    int matched = 0;
    for (bool last = false; !last;) {
      if (!readcommand(d, &at, dst, &last)) return -1;
      if (s == slot && dst[0] == id) {
        // n counts from 0 among the slot's commands with this id. When -1 comes back from the
        // walk, dst holds the last command read, not a match.
        if (matched == n) return static_cast<std::int16_t>(n);
        matched++;
      }
    }
  }
  return -1;
}

int AI_slotcommands(std::span<const std::uint8_t> d, int slot, AiCommand* out, int capacity) {
  if (d.size() < PLAY_HEADERBYTES || slot < 0 || slot >= PLAY_SLOTS || !out || capacity < 0) return -1;
  capacity = std::min(capacity, AI_QUEUELENGTH);
  const bool packed = d[3] & PLAY_PACKED;
  // A packed play is checked whole, so a fault in any slot refuses it; an unpacked one is checked
  // only as far as the walk goes.
  if (packed && !wellformed(d)) return -1;
  std::size_t at = PLAY_HEADERBYTES;
  for (int s = 0; s <= slot; s++) {
    int n = 0;
    for (bool last = false; !last; n++) {
      std::uint8_t c[4] = {};
      if (packed) {
        if (!readcommand(d, &at, c, &last)) return -1;
      } else {
        // Unpacked commands take four bytes each, whatever their arguments, with the same top bit
        // for the last.
        if (at + 4 > d.size() || (d[at] & 0x7F) >= CMD_COUNT) return -1;
        for (int i = 0; i < 4; i++) c[i] = d[at + static_cast<std::size_t>(i)];
        last = c[0] & 0x80;
        c[0] &= 0x7F;
        at += 4;
      }
      if (s != slot) continue;
      // More commands than fit is a failure, not a shortened list, and out may already be partly
      // filled by then.
      if (n >= capacity) return -1;
      out[n] = AiCommand{c[0], c[1], c[2], c[3]};
    }
    if (s == slot) return n;
  }
  return -1;
}

void AI_setupteam(int team) {
  if (!validteam(team)) return;
  playai.receivers[0] = 1;
  playai.receivers[1] = 5;
  playai.receivers[4] = 2;
  playai.bump = 0;
  // Set before the loop, because coveragecommand clears it for a defender with a named receiver.
  if (team == defenseteam) playai.fivereceivers = 1;
  const bool offense = team == offenseteam;
  for (FieldPlayer* p = playerlist; p; p = p->next) {
    if (p->team != team || p->slot >= PLAY_SLOTS) continue;
    if (offense) {
      p->flags |= PL_OFFENSE;
      if (teamlinestate[offenseteam] == 1) AI_addmotion(p);
      // Adds a flinch for slots 6 to 10 of an ordinary play at the line.
      if (!(playflags & PF_KICKPLAY) && (playflags & PF_ATLINE) && p->slot >= 6) {
        const AiCommand flinch{CMD_FLINCH, 0, 0, 0};
        AI_appendcommand(p, &flinch);
      }
    } else {
      p->flags &= ~PL_OFFENSE;
      if (down != -1 && teamlinestate[defenseteam] == 1) {
        const AiCommand c = coveragecommand(p);
        AI_appendcommand(p, &c);
      }
    }
    // Flags left by the last play go before AI_dispatch, which comes last so that it finds the
    // queue and the flags complete.
    if (p->model) p->model->flags &= ~(DF_LOCKED | DF_BUSY);
    p->flags &= ~(PL_STEERED | PL_INACTIVE | PL_NOTARGET);
    AI_dispatch(p);
  }
  // The test for -1 is needed because -1 has all bits set and would otherwise pass the 0x2000
  // test.
  if (offense && offenseplayword != -1 && (offenseplayword & 0x2000) && ROSTER_formationplain(0, lineup.row[0]))
    LINEUP_swapreceivers(team);
}

void AI_beginplay() {
  jukecount = 0;
  // Both plays are assigned before blocking is set up and before anyone is dispatched, so neither
  // works from the previous play.
  LINEUP_assignplay(0, AI_playdata(0));
  LINEUP_assignplay(1, AI_playdata(1));
  AI_resetblocks();
  AI_setupblocking();
  for (FieldPlayer* p = playerlist; p; p = p->next) {
    if (p->model) p->model->flags |= DF_COLLIDES;
    OBJFX_release(p);
    if (p->flags & PL_OFFENSE) p->flags &= ~PL_STEERED;
    if (!(p->flags & PL_INACTIVE)) AI_dispatch(p);
  }
  AI_setzones();
  AI_resetplaystate();
  playai.kickstate = 0;
}

// Practice forces mode 2, whatever the caller asks for.
void AI_setassignmode(int mode) { AI_assignmode() = static_cast<std::uint8_t>(practice() ? 2 : mode); }

void AI_setweights(int count, const std::uint8_t* bytes) {
  weightcount = std::clamp(count, 0, WEIGHT_MAX);
  // Without bytes the table counts as empty, and AI_pickweighted then returns 0.
  if (!bytes) weightcount = 0;
  for (int i = 0; i < weightcount; i++) weights[static_cast<std::size_t>(i)] = bytes[i];
}

std::int16_t AI_pickweighted() {
  std::int32_t sum = 0;
  for (int i = 0; i < weightcount; i++) sum += weights[static_cast<std::size_t>(i)];
  if (sum == 0) return 0;
  // 150 weights of 255 sum to 38250: within the generator's 16-bit range,
  // beyond a signed 16-bit sum.
  std::int32_t r = static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(sum)));
  int i = weightcount;
  // Goes from the last weight to the first, taking each from r until it turns negative. With
  // weights 10, 20 and 30, an r of 29 picks index 2, 30 picks index 1 and 55 picks index 0. A
  // weight of 0 is not picked, and since r starts below the sum, the walk ends by index 0.
  do {
    i--;
    r -= weights[static_cast<std::size_t>(i)];
  } while (r >= 0 && i > 0);
  return static_cast<std::int16_t>(i);
}

void AI_setarcaderules() {
  // Kinds 10 to 12 keep their levels.
  for (int kind = 0; kind <= 9; kind++) PEN_setlevel(kind, 0);
  for (int kind = 13; kind <= 17; kind++) PEN_setlevel(kind, 0);
  fatigueon = 0;
  INJ_disable();
}

void AI_getplayerboosted(int team, int slot) {
  FieldPlayer* p = PLYR_get(team, slot);
  if (!p || slot < 0 || slot >= PLAY_SLOTS) return;
  // Halves the distance to the top: 100 becomes 178 and 255 stays 255. A second call raises the
  // ratings again, 178 to 217, so call it once for each freshly loaded player.
  const auto raise = [](auto& r) { r = static_cast<std::remove_reference_t<decltype(r)>>(r / 2 + 128); };
  const int pos = p->position & 0x3F;
  if (team == offenseteam) {
    if (pos <= 4) {
      raise(p->strength);
      raise(p->agility);
      raise(p->catching);
      raise(p->throwaccuracy);
      raise(p->breaktackle);
      raise(p->acceleration);
    }
    raise(p->runblock);
  } else if (pos >= 13 && pos <= 20) {
    raise(p->strength);
    raise(p->agility);
    raise(p->catching);
    raise(p->tackling);
    raise(p->acceleration);
  }
}

void AI_markbeyondline(FieldPlayer* p) {
  // The difference is taken in 64 bits so that it cannot overflow. The flag is only ever set here
  // and stays until AI_clearbeyondline, even if he moves back.
  if (p && p->model && static_cast<std::int64_t>(p->model->y) - scrimmagey > UNITS(10)) p->flags |= PL_BEYOND;
}

std::uint8_t AI_allbeyondline() {
  if (practice() && defensehidden) return 1;
  for (int slot = 0; slot < PLAY_SLOTS; slot++) {
    const FieldPlayer* p = PLYR_get(defenseteam, slot);
    // An empty slot does not hold up the answer.
    if (p && !(p->flags & PL_BEYOND)) return 0;
  }
  return 1;
}

void AI_clearbeyondline() {
  eachdefender([](FieldPlayer* p) { p->flags &= ~PL_BEYOND; });
}

void AI_bumpcoverage() {
  const FormationInfo f = PCALL_formationinfo(defenseteam, PCALL_currentformation(defenseteam));
  // Formations without this bit cannot switch to the bump; AI_backoffcoverage has no such
  // condition.
  if (!(f.info2 & 0x10)) return;
  playai.bump = 1;
  eachdefender([](FieldPlayer* p) {
    if (p->animid == 0 || p->animid == 1) return;
    eachcoverage(p, [](AiCommand& c) {
      // An arg1 of 2 is a special alignment that both this and AI_backoffcoverage leave alone;
      // AI_setcoveragemode overrides it when force is 1.
      if (c.arg1 != 2) c.arg1 = 0;
    });
  });
}

void AI_backoffcoverage() {
  playai.bump = 0;
  eachdefender([](FieldPlayer* p) {
    if (p->animid == 0 || p->animid == 1) return;
    eachcoverage(p, [](AiCommand& c) {
      if (c.arg1 != 2) c.arg1 = 1;
    });
  });
}

void AI_setcoveragemode(int slot, int force) {
  FieldPlayer* p = PLYR_get(defenseteam, slot);
  if (!p || slot < 0 || slot >= PLAY_SLOTS) return;
  eachcoverage(p, [force](AiCommand& c) {
    if (c.arg1 == 2) {
      if (force != 1) return;
      c.arg2 = 255;
    }
    // Follows the mode chosen last: 0 after AI_bumpcoverage, 1 after AI_backoffcoverage.
    c.arg1 = playai.bump ? 0 : 1;
  });
}

void AI_realignfront() {
  static constexpr std::uint8_t kWide[] = {1, 9, 2, 3, 10, 8, 0, 5, 6};
  static constexpr std::uint8_t kThree[] = {1, 9, 6, 5, 10, 8, 0};
  static constexpr std::uint8_t kFour[] = {1, 9, 10, 8};
  const FormationInfo f = PCALL_formationinfo(defenseteam, PCALL_currentformation(defenseteam));
  std::span<const std::uint8_t> slots;
  switch (f.info2 & 7) {
    case 1:
    case 2: slots = kWide; break;
    case 3: slots = kThree; break;
    case 4: slots = kFour; break;
    // Other values leave the list empty, so nobody is realigned. Slots 4 and 7 are in none of the
    // lists.
    default: break;
  }
  for (std::uint8_t s : slots) AI_setcoveragemode(s, 1);
}

void AI_cyclelineshift() {
  const int team = defenseteam;
  const int current = PCALL_currentformation(team);
  const FormationInfo f = PCALL_formationinfo(team, current);
  if (f.shift == 0) return;
  const int count = PCALL_formationcount(team);
  // The next of the three shift variants of the same base, cycling.
  for (int step = 1; step <= 3; step++) {
    // Shifts count from 1 and the remainder from 0: from shift 3 the first step gives (3 - 1 + 1)
    // % 3 = 0, which is shift 1. The third step comes back to the same shift and can find another
    // formation with it.
    const int want = (f.shift - 1 + step) % 3;
    for (int i = 0; i < count; i++) {
      const FormationInfo g = PCALL_formationinfo(team, i);
      if (i == current || g.base != f.base || g.shift == 0 || (g.shift - 1) % 3 != want) continue;
      PCALL_setformation(team, i);
      if (teamlinestate[team] == 1) {
        for (int s = 0; s < PLAY_SLOTS; s++) AI_setcoveragemode(s, 1);
        eachdefender([](FieldPlayer* p) {
          // Applies to defenders still on their alignment command; those already on another keep
          // their steering.
          if (p->queue[0].id == CMD_ALIGN) p->flags &= ~PL_STEERED;
        });
      }
      return;
    }
  }
}

void AI_resetplayscripts() {
  plays[0] = plays[1] = {};
  weights.fill(0);
  weightcount = 0;
}
