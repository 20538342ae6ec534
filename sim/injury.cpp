/*
 * Draws injuries from contacts and simulated plays and carries them from the play to the season. A
 * new injury goes into one of a team's four match slots as fresh and later gets a duration code,
 * counted down per period or per week. INJ_endplay announces the injury of the play, and the
 * game's end drops what heals in periods and merges the rest into the season list, a block of
 * bytes kept in the store. The season list has to be loaded before INJ_loadteaminjuries can fill
 * the slots from it, and saving it also unloads it.
 */
#include "core/gamemode.h"
#include "sim/injury.h"

#include <algorithm>
#include <array>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/random.h"
#include "core/save/bram.h"
#include "core/seams/flow_seam.h"
#include "core/seams/officials_seam.h"
#include "core/seams/simplay_seam.h"
#include "league/season.h"
#include "core/save/storeslots.h"
#include "league/depth.h"
#include "net/netgame.h"
#include "render/3d/animcache.h"
#include "render/objects.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/injurycart.h"
#include "sim/vocab.h"
#include "sim/presentation.h"

const char* const injurybodyparts[11] = {"ANKLE", "ARM", "BACK", "ELBOW", "FOOT", "HAND",
                                         "HIP", "KNEE", "LEG", "RIBS", "SHOULDER"};

// The index is the injury kind, and injuryclasses cuts this table into ranges by it, so a row put
// in the middle moves the later kinds to other classes. The number is an index into
// injurybodyparts. 0xFF makes INJ_canplay refuse the player, and each row has it.
const InjuryKind injurykinds[INJ_KINDS] = {
    {"ACHILLES TENDON STRAIN", 0, 0xFF}, {"ANKLE SPRAIN", 0, 0xFF},       {"ARM BRUISE", 1, 0xFF},
    {"FOREARM STRAIN", 1, 0xFF},         {"BRUISED ELBOW", 3, 0xFF},      {"DISLOCATED FINGER", 5, 0xFF},
    {"BROKEN FINGER", 5, 0xFF},          {"HAND BRUISE", 5, 0xFF},        {"KNEE BURSITIS", 7, 0xFF},
    {"CALF STRAIN", 8, 0xFF},            {"THIGH BRUISE", 8, 0xFF},       {"WIND KNOCKED OUT", 9, 0xFF},
    {"BACK SPASMS", 2, 0xFF},            {"SHOULDER BRUISE", 10, 0xFF},   {"SHOULDER BLADE BRUISE", 10, 0xFF},
    {"ANKLE BRUISE", 0, 0xFF},           {"ANKLE SPRAIN", 0, 0xFF},       {"STRAINED TRICEP", 1, 0xFF},
    {"ELBOW SPRAIN", 3, 0xFF},           {"BROKEN FINGER", 5, 0xFF},      {"KNEE STRAIN", 7, 0xFF},
    {"MCL SPRAIN", 7, 0xFF},             {"LEG SPRAIN", 8, 0xFF},         {"THIGH BRUISE", 8, 0xFF},
    {"ABDOMINAL STRAIN", 9, 0xFF},       {"BRUISED RIBS", 9, 0xFF},       {"FOOT SPRAIN", 4, 0xFF},
    {"BACK SPASMS", 2, 0xFF},            {"SHOULDER STRAIN", 10, 0xFF},   {"ANKLE SPRAIN", 0, 0xFF},
    {"STRAINED BICEP", 1, 0xFF},         {"ELBOW BURSITIS", 3, 0xFF},     {"DISLOCATED HAND", 5, 0xFF},
    {"BROKEN THUMB", 5, 0xFF},           {"ACL SPRAIN", 7, 0xFF},         {"PCL SPRAIN", 7, 0xFF},
    {"LEG SPRAIN", 8, 0xFF},             {"RIB SPRAIN", 9, 0xFF},         {"BRUISED STERNUM", 9, 0xFF},
    {"HIP POINTER", 6, 0xFF},            {"FOOT STRESS FRACTURE", 4, 0xFF}, {"BACK STRAIN", 2, 0xFF},
    {"SHOULDER DISLOCATION", 10, 0xFF},  {"SHOULDER SPRAIN", 10, 0xFF},   {"SHOULDER BLADE BRUISE", 10, 0xFF},
    {"ACHILLES TENDON STRAIN", 0, 0xFF}, {"ANKLE STRAIN", 0, 0xFF},       {"ARM FRACTURE", 1, 0xFF},
    {"TORN BICEP", 1, 0xFF},             {"ELBOW FRACTURE", 3, 0xFF},     {"HAND FRACTURE", 5, 0xFF},
    {"DISLOCATED WRIST", 5, 0xFF},       {"KNEE BURSITIS", 7, 0xFF},      {"KNEECAP FRACTURE", 7, 0xFF},
    {"HAMSTRING PULL", 8, 0xFF},         {"RIB FRACTURE", 9, 0xFF},       {"HIP BURSITIS", 6, 0xFF},
    {"FOOT FRACTURE", 4, 0xFF},          {"DISLOCATED ANKLE", 0, 0xFF},   {"BROKEN COLLARBONE", 10, 0xFF},
    {"ACHILLES TENDON STRAIN", 0, 0xFF}, {"RUPTURED DISK", 2, 0xFF},      {"UPPER ARM FRACTURE", 1, 0xFF},
    {"DISLOCATED ELBOW", 3, 0xFF},       {"HAND FRACTURE", 5, 0xFF},      {"KNEE CARTILAGE TEAR", 7, 0xFF},
    {"KNEECAP DISLOCATION", 7, 0xFF},    {"LEG FRACTURE", 8, 0xFF},       {"HAMSTRING TEAR", 8, 0xFF},
    {"RIB DISLOCATION", 9, 0xFF},        {"HIP FRACTURE", 6, 0xFF},       {"DISLOCATED FOOT", 4, 0xFF},
    {"BROKEN ANKLE", 0, 0xFF},           {"DISLOCATED ANKLE", 0, 0xFF},   {"DISLOCATED KNEE", 7, 0xFF},
    {"HIP DISLOCATION", 6, 0xFF},        {"THIGH FRACTURE", 8, 0xFF},     {"MCL TEAR", 7, 0xFF},
    {"PCL TEAR", 7, 0xFF},               {"ACL TEAR", 7, 0xFF},
};

// First and last kind, then first and last duration code. Codes 0x21-0x3F count periods and
// 0x41-0x5F weeks in their low five bits: 0x23 is three periods, 0x46 six weeks. The first two
// classes end at kind 29, which is why other code tests for kinds below 30.
const InjuryClass injuryclasses[INJ_CLASSES] = {
    {0, 15, 0x21, 0x21}, {16, 29, 0x22, 0x23}, {30, 45, 0x41, 0x43},
    {46, 60, 0x44, 0x46}, {61, 72, 0x47, 0x4A}, {73, 80, 0x60, 0x60},
};
// The weights add up to 100, from the lightest class to the gravest.
const std::uint8_t injuryweights[INJ_CLASSES] = {43, 35, 10, 7, 4, 1};

std::uint16_t injuriesenabled = 1;
std::uint16_t injurypending = 0;
std::uint8_t injuryteam = 0, injuryslotindex = 0, injuryrosterindex = 0, injuryserious = 0;
std::uint16_t injurytimeout = 0;

namespace {

constexpr PlayerId FREE = 0xFFFF;

bool validteam(int team) { return team == 0 || team == 1; }
std::array<InjurySlot, 4>& slotsof(int team) { return matchteams[team].injuries; }

PlayerId rosterid(int team, int rosterindex) {
  if (!validteam(team) || rosterindex < 0 || rosterindex >= ROSTER_SLOTS) return FREE;
  return matchteams[team].ids[static_cast<std::size_t>(rosterindex)];
}

int rosterindexof(const FieldPlayer* p) {
  if (!p || !validteam(p->team) || p->slot >= FIELD_PLAYERS) return -1;
  return matchteams[p->team].seat[p->slot];
}

// A fresh injury without a duration counts as injured too; only the healed state does not.
bool insea(std::uint8_t state) { return state != INJ_HEALED; }

// A class drawn over the weights: r counts down from the last class.
int drawclass(bool twoclasses) {
  const int top = twoclasses ? 2 : INJ_CLASSES;
  int r = static_cast<int>(SYS_randrange(twoclasses ? 43 + 35 : 99));
  // With r = 20 over six classes: 20 - 1 = 19, - 4 = 15, - 7 = 8, - 10 = -2, which stops at class
  // 2. With two classes the same roll starts at weight 35 and stops at once at class 1.
  int c = top;
  while (r >= 0 && c > 0) r -= injuryweights[--c];
  return c;
}

int drawkind(int c) {
  const InjuryClass& k = injuryclasses[c];
  return k.firstkind + static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(k.lastkind - k.firstkind)));
}

bool hostofnetwork() { return NETG_ishost(1) != 0; }

// ---- The season list's bytes -----------------------------------------------------
std::uint8_t* seasoninjuries = nullptr;
std::uint16_t seasoninjuriesloaded = 0;

std::uint16_t get16(std::size_t at) {
  // Without a list a read gives 0, so count() is 0 and the loops over the list do nothing.
  if (!seasoninjuries || at + 2 > SINJ_BYTES) return 0;
  return static_cast<std::uint16_t>(seasoninjuries[at] | (seasoninjuries[at + 1] << 8));
}
void put16(std::size_t at, std::uint16_t v) {
  if (!seasoninjuries || at + 2 > SINJ_BYTES) return;
  seasoninjuries[at] = static_cast<std::uint8_t>(v);
  seasoninjuries[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint8_t get8(std::size_t at) { return seasoninjuries && at < SINJ_BYTES ? seasoninjuries[at] : 0; }
void put8(std::size_t at, std::uint8_t v) {
  if (seasoninjuries && at < SINJ_BYTES) seasoninjuries[at] = v;
}
// The list is a 16-bit count followed by entries of four bytes: player id low byte first, kind,
// state. Entry 3 starts at byte 14.
std::size_t entryat(int i) { return 2 + 4 * static_cast<std::size_t>(i); }
int count() { return std::min<int>(get16(0), SINJ_ENTRIES); }
InjurySlot entry(int i) {
  if (i < 0 || i >= SINJ_ENTRIES) return InjurySlot{};
  const std::size_t a = entryat(i);
  return InjurySlot{get16(a), get8(a + 2), get8(a + 3)};
}
void putentry(int i, const InjurySlot& s) {
  if (i < 0 || i >= SINJ_ENTRIES) return;
  const std::size_t a = entryat(i);
  put16(a, s.player);
  put8(a + 2, s.kind);
  put8(a + 3, s.state);
}

// Period codes are refused: they are freed at the end of a game and do not belong in the season
// list.
bool goodseasonstate(std::uint8_t s) { return (s >= 0x41 && s <= 0x5F) || s == INJ_FORSEASON; }

// Checks a list just read: the count cut to 120, damaged entries dropped.
void checklist() {
  if (get16(0) > SINJ_ENTRIES) {
    errorf("INJ_loadseasonlist - %u season injuries, cut to %d\n", get16(0), SINJ_ENTRIES);
    put16(0, SINJ_ENTRIES);
  }
  // No step forward after a removal, because the next entry has moved into place i. The count is
  // read again each round as it shrinks.
  for (int i = 0; i < count();) {
    const InjurySlot e = entry(i);
    if (e.kind >= INJ_KINDS || !goodseasonstate(e.state)) {
      errorf("INJ_loadseasonlist - entry %d (kind %u, state 0x%02X) dropped\n", i, e.kind, e.state);
      INJ_removeentry(i);
    } else {
      i++;
    }
  }
}

bool allocate() {
  void* p = GMEM_alloc(0, SINJ_BYTES);
  if (!p || p == GMEM_FAILED) {
    errorf("INJ_loadseasonlist - no memory for the season injury list\n");
    return false;
  }
  seasoninjuries = static_cast<std::uint8_t*>(p);
  return true;
}

void freeslotsofperiods(int team) {
  // The slots still need their durations first: a fresh injury is not in this range and would
  // stay.
  for (InjurySlot& s : slotsof(team))
    if (s.player != FREE && s.state >= 0x20 && s.state <= 0x3F) s.player = FREE;
}

}  // namespace

// ---- In-game injuries --------------------------------------------------------------
void INJ_enable() { injuriesenabled = 1; }
void INJ_disable() { injuriesenabled = 0; }
int INJ_enabled() { return injuriesenabled ? 1 : 0; }

int INJ_kindclass(int kind) {
  for (int c = 0; c < INJ_CLASSES; c++)
    if (kind >= injuryclasses[c].firstkind && kind <= injuryclasses[c].lastkind) return c;
  return INJ_CLASSES;
}

const char* INJ_kindname(int kind) { return kind >= 0 && kind < INJ_KINDS ? injurykinds[kind].name : ""; }

int INJ_recordslot(int team, int rosterindex, int kind) {
  // Returns -1 when injuries are off or the team's four slots are taken, and then nothing is
  // changed. Callers must not substitute the player in that case.
  if (!injuriesenabled || !validteam(team)) return -1;
  const int i = INJ_freeslot(team);
  if (i < 0) return -1;
  slotsof(team)[static_cast<std::size_t>(i)] =
      InjurySlot{rosterid(team, rosterindex), static_cast<std::uint8_t>(kind), INJ_FRESH};
  // These words name the latest injury. INJ_endplay, INJ_hurtanimation and INJ_slotmessage find
  // their slot through them.
  injuryteam = static_cast<std::uint8_t>(team);
  injuryslotindex = static_cast<std::uint8_t>(i);
  injuryrosterindex = static_cast<std::uint8_t>(rosterindex);
  return i;
}

void INJ_setduration(InjurySlot* slot) {
  if (!slot) return;
  const int c = INJ_kindclass(slot->kind);
  if (c >= INJ_CLASSES) {  // only a damaged slot; it keeps its state
    errorf("INJ_setduration - kind %u is in no class\n", slot->kind);
    return;
  }
  const InjuryClass& k = injuryclasses[c];
  // Classes with a single code, such as 0x21, are set without a draw, so the generator is not
  // asked for a range of 0.
  slot->state = k.firstcode == k.lastcode
                    ? k.firstcode
                    : static_cast<std::uint8_t>(k.firstcode + SYS_randrange(static_cast<std::uint32_t>(k.lastcode - k.firstcode)));
}

void INJ_confirmall() {
  for (int t = 0; t < 2; t++)
    for (InjurySlot& s : slotsof(t))
      if (s.player != FREE && s.state == INJ_FRESH) INJ_setduration(&s);
}

namespace {
InjuryTrace trace = nullptr;
}

InjuryTrace INJ_settrace(InjuryTrace t) {
  std::swap(trace, t);
  return t;
}

int INJ_contactchance(FieldPlayer* player) {
  if (trace) trace(player);
  if (!player || !validteam(player->team)) return -1;
  // One contact injury per play: the words above hold only the latest, and INJ_endplay clears the
  // pending mark after announcing it. A durability of 255 means never hurt.
  if (injurypending || player->durability == 255) return -1;
  const int position = player->position & 0x3F;
  if (position == 21 || position == 22) return 0;
  // A roll below 242 does no harm, so a light hit cannot injure at all. Impact 40 and durability
  // 80 give a range of 40 + 200 - 10 = 230, out of reach; impact 100 gives 290, where the rolls
  // from 242 up injure.
  const std::uint16_t range = static_cast<std::uint16_t>(player->impact + 200 - player->durability / 8);
  if (SYS_randrange(range) < 242) return -1;
  // In these modes only kinds below 30 are drawn. Their codes count periods, so none of them
  // outlasts the game.
  const bool twoclasses = FE_gamemode == FEMODE_TOURNAMENT || FE_gamemode == FEMODE_FANTASY;
  const int kind = drawkind(drawclass(twoclasses));
  const int rosterindex = rosterindexof(player);
  const int i = INJ_recordslot(player->team, rosterindex, kind);
  if (i < 0) return -1;
  if (hostofnetwork()) {
    // The host settles the duration before sending, because the message carries the state and the
    // clients should get the final one.
    INJ_setduration(&slotsof(player->team)[static_cast<std::size_t>(i)]);
    INJ_sendslot();
  }
  // The slot is already filled, so INJ_canplay refuses the hurt man if it is asked while a
  // substitute is chosen.
  ROSTER_substitute(player->team, rosterindex);
  injurypending = 1;
  return 1;
}

int INJ_siminjury(int team, int rosterindex) {
  if (!validteam(team) || rosterindex < 0 || rosterindex >= ROSTER_SLOTS) return -1;
  const int position = ROSTER_position(team, rosterindex) & 0x3F;
  const int rating = ROSTER_rating(team, rosterindex, COL_INJ);
  if (position == 21 || position == 22 || rating >= 250) return -1;
  // The rating is the share of 256 rolls that spare him: with 200, rolls from 200 up injure.
  // Unlike a contact, this leaves injurypending alone, so INJ_endplay announces nothing.
  if (static_cast<int>(SYS_randrange(256)) < rating) return -1;
  const int kind = drawkind(drawclass(false));
  const int i = INJ_recordslot(team, rosterindex, kind);
  if (i < 0) return -1;
  ROSTER_substitute(team, rosterindex);
  return i;
}

void INJ_endplay() {
  if (injurypending) {
    injurytimeout = 0;
    const InjurySlot& s = slotsof(injuryteam & 1)[injuryslotindex & 3];
    int wait = 175;
    if (s.kind < 30) {
      injuryserious = 0;
    } else {
      injuryserious = 1;
      // The cart needs the player object, so the hurt man is looked up by his roster index among
      // the seats. If he is not seated, or the cart does not start, the line keeps its wait of
      // 175.
      for (int f = 0; f < FIELD_PLAYERS; f++)
        if (matchteams[injuryteam & 1].seat[static_cast<std::size_t>(f)] == injuryrosterindex) {
          if (FieldPlayer* p = PLYR_get(injuryteam & 1, f)) wait = FLOW_startinjurycart(1, p) == 1 ? 0 : 175;
          break;
        }
    }
    pres::FTXT_injuryline(injuryteam, injuryslotindex, wait);
    if (playflags & PF_GAMECLOCK) {
      // In the last two minutes of the second and fourth periods the injury costs the hurt team a
      // timeout; with none left the clock is only stopped.
      if ((period == 2 || period == 4) && clockseconds >= 1 && clockseconds <= 120) {
        if (matchteams[injuryteam & 1].timeouts > 0) {
          FLOW_calltimeout(injuryteam & 1);
          injurytimeout = 1;
        } else {
          FLOW_stopgameclock(2);
        }
      }
      // The flag is read again, since the timeout or stop above may have changed it.
      if (playflags & PF_GAMECLOCK) FLOW_stopgameclock(3);
    }
    pres::FTXT_subline(injuryteam, injurytimeout, injuryslotindex, 175);
    FLOW_setplayclock(25, 2);
    injurypending = 0;
    // Fresh injuries in other slots are left for the end of a later play.
    return;
  }
  for (int i = 0; i < INJ_SLOTS; i++)
    for (int t = 0; t < 2; t++) {
      InjurySlot& s = slotsof(t)[static_cast<std::size_t>(i)];
      if (s.player == FREE || s.state != INJ_FRESH) continue;
      // A fresh injury gets its duration only now and then: the roll must exceed the kind, then
      // two random bits must both be 0, one chance in four. Kinds from 46 up never pass here, so
      // the graver ones stay undecided for longer.
      if (s.kind < SYS_randrange(46) && (SYS_random() & 0xC0) == 0) INJ_setduration(&s);
    }
  injurypending = 0;
}

void INJ_periodupdate() {
  for (int i = 0; i < INJ_SLOTS; i++)
    for (int t = 0; t < 2; t++) {
      InjurySlot& s = slotsof(t)[static_cast<std::size_t>(i)];
      if (s.player == FREE) continue;
      if (s.state == INJ_FRESH) {
        // Kinds up to 45 pass with any roll, since the sum is at least 46; kind 60 needs a roll
        // above 14. A duration set here is not counted down in the same update.
        if (static_cast<int>(SYS_randrange(80)) + 46 > s.kind) INJ_setduration(&s);
      } else if (s.state >= 0x21 && s.state <= 0x3F) {
        // 0x23 becomes 0x22, and 0x21 frees the slot, which lets the player back in. Week codes
        // lie above this range and are left alone.
        const int n = s.state & 0x1F;
        if (n == 1)
          s.player = FREE;
        else
          s.state = static_cast<std::uint8_t>(0x20 | (n - 1));
      }
    }
}

int INJ_hurtanimation(FieldPlayer* player) {
  static constexpr std::uint8_t withbit[11] = {26, 23, 24, 23, 26, 23, 24, 25, 25, 24, 23};
  static constexpr std::uint8_t without[11] = {26, 24, 27, 24, 26, 24, 27, 23, 23, 27, 27};
  if (!player) return 0;
  const InjurySlot& s = slotsof(injuryteam & 1)[injuryslotindex & 3];
  const int part = s.kind < INJ_KINDS ? injurykinds[s.kind].bodypart : 0;
  // Bit 20 is the animation's mark for a fall that ended face down, so the two tables hold the
  // animations for lying face down and otherwise.
  const bool bit20 = player->model && (player->model->flags & (1u << 20));
  if (ANIM_request(bit20 ? withbit[part] : without[part], 4) != ANIM_NOFIXEDSLOT) return 1;
  if (s.kind < 30) pres::CUE_dispatch(2, 22, part);
  return 0;
}

int INJ_isinjured(const FieldPlayer* player) {
  if (!player || !validteam(player->team)) return 0;
  const PlayerId id = rosterid(player->team, rosterindexof(player));
  // Empty slots hold the same FREE id, so without this return a man with no valid seat would match
  // an empty slot.
  if (id == FREE) return 0;
  for (const InjurySlot& s : slotsof(player->team))
    if (s.player == id && insea(s.state)) return 1;
  return 0;
}

int INJ_injuredcount(int team) {
  if (!validteam(team)) return 0;
  int n = 0;
  for (const InjurySlot& s : slotsof(team)) n += s.player != FREE && insea(s.state);
  return n;
}

int INJ_canplay(int team, int rosterindex) {
  const PlayerId id = rosterid(team, rosterindex);
  if (id == FREE) return 1;
  // A healed slot may still name the player until it is merged or cleared, so the state is tested
  // as well as the id.
  for (const InjurySlot& s : slotsof(team))
    if (s.player == id && insea(s.state) && s.kind < INJ_KINDS && injurykinds[s.kind].canplay == 0xFF) return 0;
  return 1;
}

int INJ_freeslot(int team) {
  if (!validteam(team)) return -1;
  for (int i = 0; i < INJ_SLOTS; i++)
    if (slotsof(team)[static_cast<std::size_t>(i)].player == FREE) return i;
  return -1;
}

int INJ_slotinfo(const InjurySlot& s, int what) {
  const bool known = s.kind < INJ_KINDS;
  switch (what) {
    case 0: return known ? injurykinds[s.kind].bodypart : INJ_NONE;
    case 1:
    case 2: return s.kind;
    case 3: return s.player;
    case 4: return s.state;
    case 5: return INJ_kindclass(s.kind);
    default: return INJ_NONE;
  }
}

int INJ_collect(int team, int n, int what) {
  if (!validteam(team) || n < 0) return INJ_NONE;
  // The season list covers the league, so its entries are narrowed to men on this team's roster;
  // without it the match slots are used. k counts only entries that fit, so n = 0 is the team's
  // first injured man.
  if (seasoninjuriesloaded) {
    int k = 0;
    for (int i = 0; i < count(); i++) {
      const InjurySlot e = entry(i);
      if (ROSTER_findslot(team, e.player) == 0xFFFF) continue;
      if (k++ == n) return INJ_slotinfo(e, what);
    }
    return INJ_NONE;
  }
  int k = 0;
  for (const InjurySlot& s : slotsof(team))
    if (s.player != FREE && insea(s.state) && k++ == n) return INJ_slotinfo(s, what);
  return INJ_NONE;
}

std::vector<std::uint8_t> INJ_slotmessage() {
  const InjurySlot& s = slotsof(injuryteam & 1)[injuryslotindex & 3];
  // Seven bytes, with the id low byte first. INJ_netreceiveslot reads the same positions, so the
  // two have to change together.
  return {NETM_INJURY, injuryteam, injuryslotindex, static_cast<std::uint8_t>(s.player),
          static_cast<std::uint8_t>(s.player >> 8), s.kind, s.state};
}

void INJ_sendslot() {
  if (!hostofnetwork()) return;
  const std::vector<std::uint8_t> m = INJ_slotmessage();
  NETG_broadcast(m.data(), static_cast<int>(m.size()), NETG_ALLCLIENTS);
}

int INJ_netreceiveslot(std::span<const std::uint8_t> m) {
  if (NETG_ishost(1)) {
    errorf("INJ_netreceiveslot - message 70 is the host's own, dropped\n");
    return 0;
  }
  if (m.size() != INJ_MSGSIZE || m[0] != NETM_INJURY) {
    errorf("INJ_netreceiveslot - message 70 of %zu bytes, dropped\n", m.size());
    return 0;
  }
  const std::uint8_t state = m[6];
  const bool goodstate = state == INJ_FRESH || (state >= 0x21 && state <= 0x3F) || (state >= 0x41 && state <= 0x5F) ||
                         state == INJ_FORSEASON || state == INJ_HEALED;
  // Everything is checked before the first write, so a bad message leaves the slots as they were.
  // The limits 1 and 3 also keep the two indexes inside the teams and their four slots.
  if (m[1] > 1 || m[2] > 3 || m[5] >= INJ_KINDS || !goodstate) {
    errorf("INJ_netreceiveslot - message 70 holds a value out of range, dropped\n");
    return 0;
  }
  injuryteam = m[1];
  injuryslotindex = m[2];
  slotsof(m[1])[m[2]] = InjurySlot{static_cast<PlayerId>(m[3] | (m[4] << 8)), m[5], state};
  return 1;
}

// ---- The season injury list ---------------------------------------------------------------
int INJ_loadseasonbody(std::span<const std::uint8_t, SINJ_BYTES> body) {
  INJ_unloadseasonlist();
  if (!allocate()) return 0;
  std::copy(body.begin(), body.end(), seasoninjuries);
  seasoninjuriesloaded = 1;
  checklist();
  return 1;
}

int INJ_loadseasonlist() {
  INJ_unloadseasonlist();
  const int slot = storeslots[STORE_SEASON];
  // The size must match exactly, because the chunk is read straight into a block of SINJ_BYTES.
  if (slot == STORE_NONE || BRAM_chunksize("SINJ", slot) != SINJ_BYTES) {
    errorf("INJ_loadseasonlist - the season store holds no injury list\n");
    return 0;
  }
  if (!allocate()) return 0;
  // Cleared first, so bytes the read does not fill count as empty rather than as leftovers of the
  // memory block.
  std::fill(seasoninjuries, seasoninjuries + SINJ_BYTES, std::uint8_t{0});
  BRAM_readchunk("SINJ", seasoninjuries, slot);
  seasoninjuriesloaded = 1;
  checklist();
  return 1;
}

void INJ_saveseasonlist() {
  if (!seasoninjuries) return;
  const int slot = storeslots[STORE_SEASON];
  if (slot != STORE_NONE && BRAM_chunksize("SINJ", slot) == SINJ_BYTES)
    BRAM_writechunk("SINJ", seasoninjuries, slot);
  else
    errorf("INJ_saveseasonlist - the season store holds no injury list\n");
  // The list is released whether or not it was written. Further use needs a new load, and spans
  // from INJ_seasonbytes no longer point to valid memory.
  INJ_unloadseasonlist();
}

std::span<const std::uint8_t> INJ_seasonbytes() {
  return seasoninjuries ? std::span<const std::uint8_t>(seasoninjuries, SINJ_BYTES) : std::span<const std::uint8_t>{};
}

void INJ_unloadseasonlist() {
  if (seasoninjuries) GMEM_free(0, seasoninjuries);
  seasoninjuries = nullptr;
  seasoninjuriesloaded = 0;
}

void INJ_clearseasonlist() {
  if (seasoninjuries) std::fill(seasoninjuries, seasoninjuries + SINJ_BYTES, std::uint8_t{0});
}

int INJ_seasonlistloaded() { return seasoninjuriesloaded; }
int INJ_seasoncount() { return count(); }
InjurySlot INJ_seasonentry(int i) { return i >= 0 && i < count() ? entry(i) : InjurySlot{}; }

void INJ_loadteaminjuries() {
  for (int t = 0; t < 2; t++)
    for (InjurySlot& s : slotsof(t)) s = InjurySlot{};
  if (!seasoninjuriesloaded) return;
  for (int i = 0; i < count(); i++) {
    const InjurySlot e = entry(i);
    for (int t = 0; t < 2; t++) {
      if (ROSTER_findslot(t, e.player) == 0xFFFF) continue;
      // With the four slots full the entry is not copied, but it stays in the season list.
      const int f = INJ_freeslot(t);
      if (f >= 0) slotsof(t)[static_cast<std::size_t>(f)] = e;
      break;
    }
  }
}

void INJ_finishgame() {
  // Durations come first: a fresh injury may turn out to last only periods, and then the next step
  // frees it.
  INJ_confirmall();
  for (int t = 0; t < 2; t++) freeslotsofperiods(t);
}

void INJ_mergeslot(const InjurySlot& s) {
  for (int i = 0; i < count(); i++) {
    InjurySlot e = entry(i);
    if (e.player != s.player) continue;
    // A healed player leaves the list. The loop must end after that, since the entries behind him
    // have moved down and the count has changed.
    if (s.state == INJ_HEALED) {
      INJ_removeentry(i);
    } else {
      e.kind = s.kind;
      e.state = s.state;
      putentry(i, e);
    }
    return;
  }
  // An injury healed before it ever reached the list is not added.
  if (s.state != INJ_HEALED) INJ_appendslot(s);
}

void INJ_recordgameinjuries() {
  INJ_confirmall();
  for (int t = 0; t < 2; t++) freeslotsofperiods(t);
  for (int t = 0; t < 2; t++)
    for (const InjurySlot& s : slotsof(t))
      if (s.player != FREE) INJ_mergeslot(s);
}

int INJ_appendslot(const InjurySlot& s) {
  if (!seasoninjuries) return 0;
  const int n = count();
  if (n >= SINJ_ENTRIES) {
    errorf("INJ_appendslot - the season injury list is full, player %u not added\n", s.player);
    return 0;
  }
  // The entry is written at index n before the count is raised, so the count covers only filled
  // entries.
  putentry(n, s);
  put16(0, static_cast<std::uint16_t>(n + 1));
  return 1;
}

void INJ_removeentry(int i) {
  const int n = count();
  if (i < 0 || i >= n) return;
  // Closes the gap and keeps the order. The old last entry's bytes remain, but lie beyond the
  // count.
  for (int k = i; k + 1 < n; k++) putentry(k, entry(k + 1));
  put16(0, static_cast<std::uint16_t>(n - 1));
}

namespace {
const InjuryRoutines* injuryroutines = nullptr;
}  // namespace

const InjuryRoutines* INJ_setroutines(const InjuryRoutines* routines) {
  const InjuryRoutines* old = injuryroutines;
  injuryroutines = routines;
  return old;
}

void INJ_advanceweek() {
  for (int g = 0;; g++) {
    const ScheduleGame* game = SEAS_game(seasonrec.week, g);
    if (!game) break;
    if (game->home == 255 || game->away == 255) continue;
    // Healing works on the two match teams, so each pairing of the week is loaded into them in
    // turn. This replaces whatever teams were there.
    if (injuryroutines && injuryroutines->loadmatchteams) injuryroutines->loadmatchteams(game->home, game->away);
    INJ_healteams();
  }
}

void INJ_healteams() {
  for (int t = 0; t < 2; t++)
    for (InjurySlot& s : slotsof(t)) {
      // Only week codes count down: 0x43 becomes 0x42 and 0x41 becomes healed. The season-long
      // state 0x60 lies above the range and stays.
      if (s.player == FREE || s.state < 0x41 || s.state > 0x5F) continue;
      const int n = s.state & 0x1F;
      s.state = n == 1 ? INJ_HEALED : static_cast<std::uint8_t>(0x40 | (n - 1));
    }
  // Run after the countdown, so an injury that gets its weeks only now is not shortened at once.
  // It also frees period codes before the merge could put them in the season list.
  INJ_finishgame();
  for (int t = 0; t < 2; t++)
    for (const InjurySlot& s : slotsof(t))
      if (s.player != FREE) INJ_mergeslot(s);
}

int INJ_getinfo(PlayerId player, int what) {
  int r = INJ_NONE;
  for (int i = 0; i < count(); i++) {
    const InjurySlot e = entry(i);
    // The search goes on after a match, so with two entries for one player the later one would
    // answer.
    if (e.player == player) r = INJ_slotinfo(e, what);
  }
  return r;
}

void INJ_reset() {
  INJ_unloadseasonlist();
  injuriesenabled = 1;
  injurypending = 0;
  injuryteam = injuryslotindex = injuryrosterindex = injuryserious = 0;
  injurytimeout = 0;
  for (int t = 0; t < 2; t++)
    for (InjurySlot& s : slotsof(t)) s = InjurySlot{};
}

// The depth charts ask whether a player may play through their table
// (league/depth.h), filled when this module starts.
namespace {
// The flag exists only to run this assignment during start-up; its value is not read.
[[maybe_unused]] const bool injury_depthfilled = [] {
  depthroutines.canplay = INJ_canplay;
  return true;
}();
}  // namespace
