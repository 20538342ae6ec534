/*
 * Holds the two teams of a match and turns their rosters into men on the field. ROSTER_fieldlineup
 * takes a depth chart row and seats eleven players through LINEUP_setfieldplayer, which copies
 * body data, adjusts ratings for the situation and dresses the model; on a network host it also
 * broadcasts the seating, which LINEUP_receive applies on the other machines. The same team data
 * can be written to and read from a fixed byte image. Playbooks, formation data and team pictures
 * hang off the current offense and defense, so they depend on which side a team is on.
 */
#include "league/matchteam.h"
#include "league/matchbooks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/input/ctrlconfig.h"
#include "core/random.h"
#include "league/cteam.h"
#include "core/seams/fieldplayer_seam.h"
#include "render/3d/playermodel.h"
#include "net/lobbywire.h"
#include "core/seams/playbook_seam.h"
#include "render/objmotion.h"
#include "sim/fieldplayer.h"
#include "sim/playscript.h"
#include "sim/vocab.h"
#include "league/bytes.h"
#include "league/depth.h"
#include "league/roster.h"
#include "match/replay.h"
#include "net/netgame.h"
#include "render/images/picobject.h"
#include "render/objects.h"

// Indexed by 0 or 1. The index stays with a team for the whole match; whether it attacks is
// decided by offenseteam.
MatchTeam matchteams[2];
// While nonzero, fatigue lowers ratings, ROSTER_fieldlineup keeps it, and ROSTER_createteamnodes
// picks another picture.
std::uint16_t matchrunning = 0;
// Applies to sides played by a human; ROSTER_teamskill reports 1, the level without rating
// changes, for the others.
std::uint16_t skilllevel = 1;
std::uint16_t gamestyle = 0;

namespace {

// Image offsets of the fields the reader and writer place by position.
constexpr std::size_t kIds = 133, kRecords = 243, kState = 3213, kOffDepth = 3433, kDefDepth = 4533, kRows = 5083,
                      kOrder = 5085, kSeat = 5140, kStats = 5162, kPending = 11102, kInjuries = 11322, kLoaded = 11422,
                      kFormationRow = 11432, kUniform = 11488;
// Each offset is checked against the end of the block before it, so a resized block stops the
// build instead of silently moving later fields. Here the team info is followed by four 32-bit and
// three 16-bit values, 16 plus 6 bytes.
static_assert(kIds == TEAMINFO_BYTES + 16 + 6);
static_assert(kRecords == kIds + ROSTER_SLOTS * 2);
static_assert(kState == kRecords + ROSTER_SLOTS * PLAYERRECORD_BYTES);
static_assert(kOffDepth == kState + ROSTER_SLOTS * 4);
static_assert(kDefDepth == kOffDepth + DEPTH_OFFROWS * 22);
static_assert(kRows == kDefDepth + DEPTH_DEFROWS * 22);
static_assert(kOrder == kRows + 2 && kSeat == kOrder + ROSTER_SLOTS);
static_assert(kStats == kSeat + FIELD_PLAYERS * 2);
static_assert(kPending == kStats + ROSTER_SLOTS * GAME_STATS * 2);
// The pending block is 2 + 120 + 92 + 6 = 220 bytes, which leads from 11102 to 11322.
static_assert(kInjuries == kPending + 2 + 30 * 4 + 23 * 2 * 2 + 6);
static_assert(kLoaded == kInjuries + 4 * 4 + 2 + 2 + 80);
static_assert(kFormationRow == kLoaded + 2 + 8);
static_assert(kUniform == kFormationRow + 2 + 38 + 16);
static_assert(MATCHTEAM_BYTES == kUniform + 2);

// One shared record, wiped on every call: callers can read or even write through it without
// touching a real player, but nothing written there lasts and two results are the same object.
PlayerRecord& nobody() {
  static PlayerRecord r;
  r = PlayerRecord{};
  r.jersey = 255;
  r.position = 255;
  return r;
}

bool validteam(int team) { return team == 0 || team == 1; }
bool validslot(int slot) { return slot >= 0 && slot < ROSTER_SLOTS; }

// The name shown on the uniform: without a leading initial ("J. NAME").
std::string displayname(const PlayerRecord& r) {
  const std::string_view n = REC_text(r.name);
  const std::size_t dot = n.find('.');
  const std::size_t blank = n.find(' ');
  // Cuts exactly three characters. "J.R. NAME" has its blank at index 4 and stays whole, and the
  // length test keeps a bare "J. " from becoming empty.
  if (dot == 1 && blank == 2 && n.size() > 3) return std::string(n.substr(3));
  return std::string(n);
}

int clampbyte(int v) { return std::clamp(v, 0, 255); }

template <std::size_t N>
void writerows(ByteWriter& w, const std::array<DepthChartRow, N>& rows) {
  // Each row is stored as all its codes followed by all its slots; readrows must keep the same
  // order.
  for (const DepthChartRow& r : rows) {
    w.raw(r.codes);
    w.raw(r.slots);
  }
}

template <std::size_t N>
void readrows(ByteReader& r, std::array<DepthChartRow, N>& rows) {
  for (DepthChartRow& row : rows) {
    r.raw(row.codes);
    r.raw(row.slots);
  }
}

}  // namespace

// Writes the fields in image order. Any change here needs the same change in MATCHTEAM_read and in
// the offsets above.
void MATCHTEAM_write(const MatchTeam& t, MatchTeamBytes out) {
  std::uint8_t* p = out.data();
  REC_writeteaminfo(t.info, std::span<std::uint8_t, TEAMINFO_BYTES>(p, TEAMINFO_BYTES));
  ByteWriter w(out, TEAMINFO_BYTES);
  for (std::uint32_t v : {t.offplaybook, t.defplaybook, t.offargument, t.defargument}) w.le32(v);
  w.le16(t.playbookoverride);
  w.le16(t.profileflags);
  w.le16(t.profileslot);
  for (PlayerId id : t.ids) w.le16(id);
  for (int i = 0; i < ROSTER_SLOTS; i++)
    REC_writeplayer(t.records[static_cast<std::size_t>(i)], PlayerBytes(p + kRecords + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES));
  // The player records were placed directly through `p`, which does not move the writer, so a new
  // one starts behind them.
  w = ByteWriter(out, kState);
  for (const GameState& g : t.state)
    for (std::uint8_t b : {g.fatigue, g.tint, g.playstate, g.namecalled}) w.u8(b);
  writerows(w, t.offdepth);
  writerows(w, t.defdepth);
  w.u8(t.offrows);
  w.u8(t.defrows);
  w.raw(t.order);
  for (std::uint16_t s : t.seat) w.le16(s);
  for (const auto& row : t.stats)
    for (std::int16_t v : row) w.le16(static_cast<std::uint16_t>(v));
  w.le16(t.pendingcount);
  for (const GameStatEntry& e : t.pending) {
    w.u8(e.fieldslot);
    w.u8(e.statistic);
    w.le16(static_cast<std::uint16_t>(e.value));
  }
  for (std::int16_t v : t.totals) w.le16(static_cast<std::uint16_t>(v));
  for (std::int16_t v : t.running) w.le16(static_cast<std::uint16_t>(v));
  w.raw(t.statbytes);
  for (const InjurySlot& s : t.injuries) {
    w.le16(s.player);
    w.u8(s.kind);
    w.u8(s.state);
  }
  w.le16(t.score);
  w.le16(t.timeouts);
  w.raw(t.matcharea);
  w.le16(t.loaded);
  w.zeros(8);  // the current formation data and play record: addresses, never stored
  w.le16(t.formationrow);
  w.raw(t.spare);
  w.zeros(16);  // the four display objects: addresses, never stored
  w.le16(t.uniformset);
}

// Mirror of MATCHTEAM_write. Pointers cannot come from the image and end up null: afterwards
// ROSTER_setplaydata has to supply the formation data and ROSTER_createteamnodes the display
// objects.
void MATCHTEAM_read(std::span<const std::uint8_t, MATCHTEAM_BYTES> in, MatchTeam& t) {
  const std::uint8_t* p = in.data();
  REC_readteaminfo(std::span<const std::uint8_t, TEAMINFO_BYTES>(p, TEAMINFO_BYTES), t.info);
  ByteReader r(in, TEAMINFO_BYTES);
  t.offplaybook = r.le32();
  t.defplaybook = r.le32();
  t.offargument = r.le32();
  t.defargument = r.le32();
  t.playbookoverride = r.le16();
  t.profileflags = r.le16();
  t.profileslot = r.le16();
  for (PlayerId& id : t.ids) id = r.le16();
  for (int i = 0; i < ROSTER_SLOTS; i++)
    REC_readplayer(ConstPlayerBytes(p + kRecords + i * PLAYERRECORD_BYTES, PLAYERRECORD_BYTES),
                   t.records[static_cast<std::size_t>(i)]);
  r = ByteReader(in, kState);
  for (GameState& g : t.state) {
    g.fatigue = r.u8();
    g.tint = r.u8();
    g.playstate = r.u8();
    g.namecalled = r.u8();
  }
  readrows(r, t.offdepth);
  readrows(r, t.defdepth);
  t.offrows = r.u8();
  t.defrows = r.u8();
  r.raw(t.order);
  for (std::uint16_t& s : t.seat) s = r.le16();
  for (auto& row : t.stats)
    for (std::int16_t& v : row) v = static_cast<std::int16_t>(r.le16());
  t.pendingcount = r.le16();
  for (GameStatEntry& e : t.pending) {
    e.fieldslot = r.u8();
    e.statistic = r.u8();
    e.value = static_cast<std::int16_t>(r.le16());
  }
  for (std::int16_t& v : t.totals) v = static_cast<std::int16_t>(r.le16());
  for (std::int16_t& v : t.running) v = static_cast<std::int16_t>(r.le16());
  r.raw(t.statbytes);
  for (InjurySlot& s : t.injuries) {
    s.player = r.le16();
    s.kind = r.u8();
    s.state = r.u8();
  }
  t.score = r.le16();
  t.timeouts = r.le16();
  r.raw(t.matcharea);
  t.loaded = r.le16();
  // Steps over the zeros written for the two addresses, so that formationrow is read from its
  // proper place.
  r.skip(8);
  t.formationdata = nullptr;
  t.playrecord = nullptr;
  t.formationrow = r.le16();
  r.raw(t.spare);
  r.skip(16);
  // Pointers are forgotten here, not destroyed. When `t` already holds display objects, free them
  // with ROSTER_freeteamnodes before reading.
  t.nodes.fill(nullptr);
  t.uniformset = r.le16();
}

// Never returns null: a bad team or slot gives the blank record with jersey and position 255, so
// the small getters below need no checks of their own.
PlayerRecord* ROSTER_playerrec(int team, int slot) {
  if (!validteam(team) || !validslot(slot)) return &nobody();
  return &matchteams[team].records[static_cast<std::size_t>(slot)];
}

int ROSTER_jersey(int team, int slot) { return ROSTER_playerrec(team, slot)->jersey; }
int ROSTER_position(int team, int slot) { return ROSTER_playerrec(team, slot)->position; }

int ROSTER_rating(int team, int slot, int column) {
  const PlayerRecord* r = ROSTER_playerrec(team, slot);
  // Columns come in two sets. The first gives the usable value, with WEIGHT_BASE added to weight;
  // adding RATING_COLUMNS to a column asks for the stored byte as it is. Anything else gives 0.
  if (column >= 0 && column < RATING_COLUMNS)
    return r->ratings[static_cast<std::size_t>(column)] + (column == COL_WGT ? WEIGHT_BASE : 0);
  const int raw = column - RATING_COLUMNS;
  return raw >= 0 && raw < RATING_COLUMNS ? r->ratings[static_cast<std::size_t>(raw)] : 0;
}

int ROSTER_orderbyte(int team, int slot) {
  return validteam(team) && validslot(slot) ? matchteams[team].order[static_cast<std::size_t>(slot)] : 0;
}

std::uint16_t ROSTER_portrait(int team, int slot) { return ROSTER_playerrec(team, slot)->portrait; }

std::uint16_t ROSTER_fieldportrait(const FieldPlayer* player) {
  if (!player || !validteam(player->team) || player->slot >= FIELD_PLAYERS) return 0;
  // The field player's slot is a place in the formation; `seat` translates it into the roster slot
  // that holds the portrait.
  return ROSTER_portrait(player->team, matchteams[player->team].seat[player->slot]);
}

PlayerRecord* ROSTER_findplayer(int team, PlayerId id) {
  const std::uint16_t slot = ROSTER_findslot(team, id);
  // An invalid team also comes back as 0xFFFF from ROSTER_findslot, so this one test covers the
  // array index too.
  return slot == 0xFFFF ? nullptr : &matchteams[team].records[slot];
}

std::uint16_t ROSTER_findslot(int team, PlayerId id) {
  if (!validteam(team)) return 0xFFFF;
  return ROSTER_findinlist(matchteams[team].ids.data(), id);
}

// Counts up to the first empty id, so the list must be filled from the front. Players behind a gap
// are left out here and in ROSTER_teamsalary.
int ROSTER_teamsize(int team) {
  if (!validteam(team)) return 0;
  int n = 0;
  while (n < ROSTER_SLOTS && matchteams[team].ids[static_cast<std::size_t>(n)] != PID_EMPTY) n++;
  return n;
}

int ROSTER_teamsalary(int team) {
  int sum = 0;
  for (int s = 0; s < ROSTER_teamsize(team); s++) sum += ROSTER_rating(team, s, COL_SAL);
  return sum;
}

// `counts` needs room for POS_COUNT entries and is zeroed even when the team is invalid. Unlike
// ROSTER_teamsize, the scan goes past gaps in the id list.
void ROSTER_countbyposition(int team, int* counts) {
  if (!counts) return;
  std::fill(counts, counts + POS_COUNT, 0);
  if (!validteam(team)) return;
  for (int s = 0; s < ROSTER_SLOTS; s++) {
    if (matchteams[team].ids[static_cast<std::size_t>(s)] == PID_EMPTY) continue;
    const int code = REC_code(matchteams[team].records[static_cast<std::size_t>(s)]);
    if (code < POS_COUNT) counts[code]++;
  }
}

int ROSTER_isdefense(int team) { return team != offenseteam ? 1 : 0; }

int ROSTER_teamskill(int team) {
  // The human flags belong to offense and defense, not to team numbers, so a team's result can
  // change when the sides switch.
  const std::uint32_t bit = team == offenseteam ? PF_HUMANOFFENSE : PF_HUMANDEFENSE;
  return playflags & bit ? skilllevel : 1;
}

// While nonzero, ROSTER_resetgamestate leaves the players' fatigue, tint and play state alone, so
// restored values survive it.
std::uint16_t restoringgame = 0;

void ROSTER_cleargamestate() {
  for (MatchTeam& t : matchteams)
    for (GameState& g : t.state) g.fatigue = 0;
}

// The game state is cleared for both teams, but seats are reset only for the given one: field
// position 0 gets roster slot 0, up to 10.
void ROSTER_resetgamestate(int team) {
  if (!restoringgame)
    for (MatchTeam& t : matchteams)
      for (GameState& g : t.state) g = GameState{};
  if (!validteam(team)) return;
  for (int i = 0; i < FIELD_PLAYERS; i++) matchteams[team].seat[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
}

void ROSTER_fieldlineup(int team) {
  if (!validteam(team)) return;
  if (!matchrunning) ROSTER_cleargamestate();
  ROSTER_sendformation(team);
  const int side = team == offenseteam ? DEPTH_OFFENSE : DEPTH_DEFENSE;
  const DepthChartRow* row = DEPTH_row(team, side, matchteams[team].formationrow);
  if (!row) return;
  for (int i = 0; i < FIELD_PLAYERS; i++) {
    // Must come before the seating call, which reads formpos to rate the man in the role he fills.
    // The mask keeps the low five bits of the code, the position itself.
    if (FieldPlayer* f = PLYR_get(team, i)) f->formpos = row->codes[static_cast<std::size_t>(i)] & 0x1F;
    LINEUP_setfieldplayer(team, i, row->slots[static_cast<std::size_t>(i)]);
  }
}

// Rates a player in steps whose order matters: role, skill of the opponent, offensive boost, then
// fatigue, with the clamp to 0-255 last. Without a field player he is rated in his own position.
int LINEUP_situationrating(int team, int slot, int column, const FieldPlayer* player) {
  if (!validteam(team) || !validslot(slot) || column < 0 || column >= RATING_COLUMNS) return 0;
  const MatchTeam& t = matchteams[team];
  const PlayerRecord& r = t.records[static_cast<std::size_t>(slot)];
  int b = r.ratings[static_cast<std::size_t>(column)];
  const int own = REC_code(r);
  const int code = player ? player->formpos : own;
  if (column == COL_SPD || column == COL_AWR) {
    // Return duty, a player's own position and any position his own can substitute for carry no
    // penalty.
    const bool outofposition = code != POS_KR && code != POS_PR && code != own && !DEPTH_insublist(own, code);
    // Speed loses a quarter while awareness keeps only a quarter: 80 becomes 60 and 20.
    if (outofposition) b = column == COL_SPD ? b - b / 4 : b / 4;
  }
  // Looks at the other team's skill, so the level makes a human's opponents weaker or stronger. At
  // 0 an opposing defender's 90 drops to 60; at 2 a 90 becomes 60 + 85 = 145 on either side of the
  // ball.
  switch (ROSTER_teamskill(1 - team)) {
    case 0:
      if (ROSTER_isdefense(team)) b = b * 2 / 3;
      break;
    case 2:
      b = b * 2 / 3 + 85;
      break;
    default:
      break;
  }
  if (CTRL_keepconfigs() && !ROSTER_isdefense(team))
    b = std::min(255, code == POS_QB || code == POS_HB ? b + b / 7 : b + b / 10);
  if (matchrunning) {
    const int f = t.state[static_cast<std::size_t>(slot)].fatigue;
    // Agility and speed tire one and a half times as fast. At fatigue 40 this is 60, so an 80
    // falls to 32 in agility and 20 in speed, against 64 in awareness and 48 in the default
    // columns.
    const int e = f * 3 / 2;
    switch (column) {
      // From 68 on, `e` exceeds 100 and the percentage would turn negative, hence the 0.
      case COL_AGI: b = f < 68 ? b * (100 - e) / 100 : 0; break;
      case COL_SPD: b = b - e; break;
      case COL_AWR: b = b * (100 - f / 2) / 100; break;
      case COL_IMP: break;
      case COL_INJ: b = f <= 50 ? b : b / 2; break;
      default: b = b * (100 - f) / 100; break;
    }
  }
  // Needed at the low end as well: speed 80 at fatigue 60 comes out as -10 and is returned as 0.
  return clampbyte(b);
}

// Seats a roster slot at a field position and refreshes everything the field player copies from
// his record. Ratings are copies, so a later change of fatigue or formpos shows only after seating
// him again.
void LINEUP_setfieldplayer(int team, int fieldposition, int slot) {
  if (!validteam(team) || fieldposition < 0 || fieldposition >= FIELD_PLAYERS) return;
  // A replay seats its recorded men on this machine only: they are no
  // change of the live line-up, so the peer is not told.
  if (NETG_ishost(1) && !RPLY_playing()) {
    // One byte of type 40 and three 16-bit values, seven bytes in all. LINEUP_receive rejects any
    // other length or type, so both ends must change together.
    std::uint8_t m[7] = {40};
    ByteWriter w(m, 1);
    w.le16(static_cast<std::uint16_t>(team));
    w.le16(static_cast<std::uint16_t>(fieldposition));
    w.le16(static_cast<std::uint16_t>(slot));
    NETG_broadcast(m, sizeof m, 0x100002);
  }
  MatchTeam& t = matchteams[team];
  // Stored before the slot is checked, so an unset slot is still recorded in the seat while the
  // field player keeps his old values.
  t.seat[static_cast<std::size_t>(fieldposition)] = static_cast<std::uint16_t>(slot);
  FieldPlayer* f = PLYR_get(team, fieldposition);
  if (!f || !validslot(slot)) return;
  const PlayerRecord& r = t.records[static_cast<std::size_t>(slot)];
  f->position = r.position;
  // The stored byte, without the WEIGHT_BASE that ROSTER_rating adds; the mass below has its own
  // offset, MASS_LINEUP.
  f->weight = r.ratings[COL_WGT];
  if (f->model) OBJ_motion(f->model).mass = static_cast<std::uint16_t>(r.ratings[COL_WGT] + MASS_LINEUP);
  f->height = r.ratings[COL_HGT];
  // Passing `f` makes the rating use his place in the formation instead of his listed position.
  const auto rate = [&](int column) { return LINEUP_situationrating(team, slot, column, f); };
  f->strength = static_cast<std::uint8_t>(rate(COL_STR));
  f->agility = static_cast<std::uint8_t>(rate(COL_AGI));
  f->speed = static_cast<std::int16_t>(rate(COL_SPD));
  f->acceleration = static_cast<std::int16_t>(rate(COL_ACC));
  f->awareness = static_cast<std::uint8_t>(rate(COL_AWR));
  f->catching = static_cast<std::uint8_t>(rate(COL_CTH));
  f->carrying = static_cast<std::uint8_t>(rate(COL_CAR));
  f->throwpower = static_cast<std::uint8_t>(rate(COL_THP));
  f->throwaccuracy = static_cast<std::uint8_t>(rate(COL_THA));
  f->passblock = static_cast<std::uint8_t>(rate(COL_PBK));
  f->runblock = static_cast<std::uint8_t>(rate(COL_RBK));
  f->kickpower = static_cast<std::uint8_t>(rate(COL_KPW));
  f->kickaccuracy = static_cast<std::uint8_t>(rate(COL_KAC));
  f->breaktackle = static_cast<std::uint8_t>(rate(COL_BTK));
  f->tackling = static_cast<std::uint8_t>(rate(COL_TAK));
  f->impactblock = static_cast<std::uint8_t>(rate(COL_IMP));
  f->durability = static_cast<std::uint8_t>(rate(COL_INJ));
  f->handedness = r.ratings[COL_HND];
  // Below the top level only the part of awareness above 85 counts, times one and a half: 95
  // becomes 15, and 85 or less becomes 0.
  if (skilllevel != SKILL_TOP)
    f->awareness = static_cast<std::uint8_t>(f->awareness > 85 ? (f->awareness - 85) * 3 / 2 : 0);
  UniformDress dress;
  dress.surname = displayname(r);
  dress.variant = r.ratings[COL_LOOK];
  dress.kind = team;
  dress.height = r.ratings[COL_HGT];
  dress.weight = r.ratings[COL_WGT];
  dress.jersey = r.jersey;
  dress.tint = t.state[static_cast<std::size_t>(slot)].tint;
  MDL_applyuniform(f->model, dress);
  // Limited to offensive linemen standing in their own position; a lineman moved to another spot
  // on the line does not get the box set here.
  if (f->formpos == r.position && f->formpos >= POS_LT && f->formpos <= POS_RT) COLL_setlinemanbox(f);
  // Run blocking and tackling get a fresh random shift at each seating, so the same man can differ
  // from one line-up to the next. The clamp prevents a wrap when the result is stored in a byte.
  f->runblock = static_cast<std::uint8_t>(clampbyte(f->runblock + static_cast<int>(SYS_randrange(30)) - 15));
  f->tackling = static_cast<std::uint8_t>(clampbyte(f->tackling + static_cast<int>(SYS_randrange(30)) - 15));
  if (gamestyle == STYLE_ARCADE) AI_getplayerboosted(team, fieldposition);
}

// Applies a seating sent by the host. Every check comes before the first change, so a dropped
// message leaves the line-up as it was and returns false.
bool LINEUP_receive(const std::uint8_t* m, std::uint32_t length) {
  if (!m || length != 7 || m[0] != 40) {
    errorf("LINEUP_receive - DROPPED A SEATING MESSAGE OF %u BYTES\n", length);
    return false;
  }
  // Only the host decides seating.
  if (!NETG_localplayer() || NETG_ishost(1)) {
    errorf("LINEUP_receive - DROPPED A SEATING MESSAGE NOT FROM THE HOST\n");
    return false;
  }
  ByteReader r(std::span<const std::uint8_t>(m, length), 1);
  const int team = r.le16();
  const int fieldposition = r.le16();
  const int slot = r.le16();
  // The values were read as unsigned 16 bits, so an upper bound is enough for the field position.
  // SLOT_UNSET is let through because the host may send a seat without a player.
  if (!validteam(team) || fieldposition >= FIELD_PLAYERS || (!validslot(slot) && slot != SLOT_UNSET)) {
    errorf("LINEUP_receive - DROPPED SEATING %d/%d/%d\n", team, fieldposition, slot);
    return false;
  }
  // This machine is not the host, so the call seats the man without sending the message on again.
  LINEUP_setfieldplayer(team, fieldposition, slot);
  return true;
}

void ROSTER_initplaybooks() {
  for (MatchTeam& t : matchteams) {
    // 0xFFFF means no override. Any other value replaces the number in the team info itself, so it
    // stays there afterwards.
    if (t.playbookoverride != 0xFFFF) t.info.offplaybook = static_cast<std::uint8_t>(t.playbookoverride);
    // Turns a team's book number into a playbook entry. The arcade books lie 34 entries higher on
    // both sides: offensive book 5 is entry 77, or 111 in arcade style.
    t.offplaybook = t.info.offplaybook + (gamestyle == STYLE_ARCADE ? 106u : 72u);
    t.defplaybook = t.info.defplaybook + (gamestyle == STYLE_ARCADE ? 137u : 103u);
    t.offargument = 0;
    t.defargument = 0;
  }
}

void ROSTER_setplaybook(int team, int choice) {
  if (!validteam(team)) return;
  MatchTeam& t = matchteams[team];
  // Remembered so that a later ROSTER_initplaybooks arrives at the same book. The choice must not
  // be 0xFFFF, which stands for no override there.
  t.playbookoverride = static_cast<std::uint16_t>(choice);
  t.offplaybook = static_cast<std::uint32_t>(choice) + (gamestyle == STYLE_ARCADE ? 106u : 72u);
  PBOOK_loadside0(t.offplaybook, t.offargument, team);
}

// Offense goes to book side 0 and defense, below, to side 1, whichever team number is passed.
void ROSTER_loadoffense(int team) {
  if (validteam(team)) PBOOK_loadside0(matchteams[team].offplaybook, matchteams[team].offargument, team);
}

void ROSTER_loaddefense(int team) {
  if (validteam(team)) PBOOK_loadside1(matchteams[team].defplaybook, matchteams[team].defargument, team);
}

// Stores a pointer into the loaded playbook, not a copy. It must be set again after another book
// is loaded; an empty record clears it.
void ROSTER_setplaydata(int team, int play, int audible) {
  if (!validteam(team)) return;
  const auto record = PBOOK_teamformation(team, play);
  const std::uint8_t* entry = record.empty() ? nullptr : record.data();
  // Only the offense has a separate audible block, at offset 72; the defense uses offset 28
  // whatever `audible` says.
  matchteams[team].formationdata = entry ? entry + (team == offenseteam && audible ? 72 : 28) : nullptr;
}

// Swaps the roles and then informs the peer or, on a network client, loads the books at once. The
// host, and a game where neither test holds, must call ROSTER_reloadplays separately.
void ROSTER_switchsides() {
  std::swap(offenseteam, defenseteam);
  if (NETG_ishost(1)) {
    LOBBY_sendbyte(1);
  } else if (NETG_localplayer()) {
    ROSTER_reloadplays();
  }
}

bool ROSTER_reloadplays() {
  // Entry and variant are both compared, so the same book loaded in another variant counts as a
  // change. The first snapshot has to be taken before the two loads.
  const auto held = [] {
    return std::array<std::uint32_t, 4>{PBOOK_entry(0), static_cast<std::uint32_t>(PBOOK_variant(0)), PBOOK_entry(1),
                                        static_cast<std::uint32_t>(PBOOK_variant(1))};
  };
  const auto before = held();
  ROSTER_loadoffense(offenseteam);
  ROSTER_loaddefense(defenseteam);
  return held() != before;
}

namespace {

// The team number whose pictures a team's objects show.
int pictureteam(int team, bool basepicture) {
  const int number = matchteams[team].info.number;
  // A custom team has no picture number of its own: it borrows its base team's in a software build
  // when a base picture is asked for, and otherwise uses the index equal to the team count.
  if (!CTEAM_iscustom(number)) return number;
  if (basepicture && buildkind == BuildKind::Software) return CTEAM_baseteam(number);
  return ROSTER_teamcount();
}

// Returns null when no object could be created; the entry in `nodes` is then null as well.
DisplayObject* teampicture(int entry) {
  PictureSpec desc{};
  desc.entry = static_cast<std::uint32_t>(entry);
  DisplayObject* o = OBJ_createfree(0, &desc);
  if (o) OBJ_show(o);
  return o;
}

}  // namespace

// Overwrites all four pointers of both teams, so earlier objects must be freed first. Set
// matchrunning beforehand, because it selects the fourth picture.
void ROSTER_createteamnodes() {
  for (int team = 0; team < 2; team++) {
    MatchTeam& t = matchteams[team];
    const int first = pictureteam(team, false);
    const int base = pictureteam(team, true);
    t.nodes[0] = teampicture(first + 129);
    t.nodes[1] = teampicture(ROSTER_teamlogoentry(team, 0));
    t.nodes[2] = teampicture(ROSTER_teamlogoentry(team, 1));
    t.nodes[3] = teampicture(base + (matchrunning ? 387 : 268));
  }
}

void ROSTER_freeteamnodes() {
  for (MatchTeam& t : matchteams)
    for (DisplayObject*& o : t.nodes) {
      OBJ_destroyfree(o);
      // Cleared so that no pointer to a destroyed object stays behind in the team.
      o = nullptr;
    }
}

int ROSTER_teamlogoentry(int team, int which) {
  if (team < 0 || team > 1) return 0;
  // The two logos resolve custom teams differently: the first ignores the base team, the second
  // may use it.
  return which == 0 ? pictureteam(team, false) + 258 : pictureteam(team, true);
}

int ROSTER_teambankindex(int team, int variant) {
  if (!validteam(team)) return 0;
  // Variant 1 lies 139 entries further on, so picture team 5 gives 144; any other variant gives 5.
  return pictureteam(team, true) + (variant == 1 ? 139 : 0);
}

void MATCHTEAM_reset() {
  // Replaces every field, display object pointers included, so ROSTER_freeteamnodes belongs before
  // this call. restoringgame is not reset here.
  for (MatchTeam& t : matchteams) t = MatchTeam{};
  matchrunning = 0;
  skilllevel = 1;
  gamestyle = 0;
}
