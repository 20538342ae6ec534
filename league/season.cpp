/*
 * Keeps the running season in memory: it starts one from the built-in schedule or from a caller's
 * team order, moves the record to and from its saved bytes, and answers questions about games,
 * dates and teams. Saved bytes go through a check of size, marker and contents before they replace
 * the shared records. Opening a season attaches the roster chunks, statistics and injury list of
 * the store slot; closing lets them go again, and a save in between has to flush them first. The
 * season, tourney and fantasy records share one chunk, and the magic number at its front tells
 * which of them it holds. Work outside the league model, such as injuries, messages and the choice
 * of slot, goes through an installable table of routines that may be absent.
 */
#include "league/season.h"

#include <cctype>
#include <set>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/files/paths.h"
#include "core/gamemain.h"
#include "core/gamemode.h"
#include "core/save/bram.h"
#include "league/franchise.h"
#include "league/bytes.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosterfile.h"
#include "league/rosttable.h"
#include "league/statstore.h"

SeasonRecord seasonrec;
LeagueTeams leagueteams;
std::array<std::array<std::array<std::uint8_t, 2>, 5>, SEAS_SLOTS> weekscores{};
std::uint8_t SEAS_keeprosters = 0;

namespace {

// Null until SEAS_setroutines installs a table, and null again after SEAS_reset, so each use tests
// both the table and the entry it calls.
const SeasonRoutines* routines = nullptr;
std::set<int> namessaid;

// Bytes of one WeekPlayers block: 18 player numbers of two bytes, 18 rows of five two-byte
// statistics and 18 team bytes, 36 + 180 + 18 = 234.
constexpr std::size_t kWeekPlayersBytes = 18 * 2 + 18 * 5 * 2 + 18;
// Adds up the fields in the order SEAS_writerecord writes them. It catches a change of the total
// size, but not two fields of equal size that trade places.
static_assert(2 + 2 + 1 + 1 + SEAS_TEAMS + SEAS_TEAMS + SEAS_WEEKS * SEAS_SLOTS * SCHEDULEGAME_BYTES +
                  SEAS_TEAMS * STANDINGS_BYTES + 12 * 3 + 1 + 1 + 2 * kWeekPlayersBytes + 2 ==
              SEASONRECORD_BYTES);

constexpr std::size_t kStandingsAt = 2046;

// The three arrays lie one after another, not player by player, and writeplayers has to keep the
// same order.
void readplayers(ByteReader& r, WeekPlayers& p) {
  for (auto& v : p.player) v = r.le16();
  for (auto& row : p.stats)
    for (auto& v : row) v = r.le16();
  for (auto& v : p.team) v = r.u8();
}
void writeplayers(ByteWriter& w, const WeekPlayers& p) {
  for (auto v : p.player) w.le16(v);
  for (const auto& row : p.stats)
    for (auto v : row) w.le16(v);
  for (auto v : p.team) w.u8(v);
}


// The first two bytes, low byte first. An image too short to hold them gives 0, the value that
// stands for no league.
std::uint16_t magicof(std::span<const std::uint8_t> image) {
  return image.size() < 2 ? 0 : static_cast<std::uint16_t>(image[0] | image[1] << 8);
}

// Quarter length and style, common to the three layouts.
std::string checkoptions(std::uint16_t quarter, std::uint8_t style) {
  // Seconds, both ends allowed: 60 is one minute and 900 is fifteen.
  if (quarter < 60 || quarter > 900) return "quarter length " + std::to_string(quarter) + " s is not 1-15 minutes";
  if (style > 2) return "game style " + std::to_string(style) + " is not 0-2";
  return {};
}

// Returns an empty string for a record that may be installed, otherwise the first fault found as
// text for the log. Much of the other code indexes arrays with these bytes without testing them
// again.
std::string checkseason(const SeasonRecord& r) {
  if (r.week > 21) return "week " + std::to_string(r.week) + " is not 0-21";
  if (r.custom > 1) return "custom flag " + std::to_string(r.custom);
  // One mark for each possible byte value, so a team number of 30 or more in a custom order can be
  // looked up without a range test.
  std::array<bool, 256> seen{};
  for (std::uint8_t t : r.order) {
    if (t == SEAS_EMPTY) return "the league order holds an empty team";
    if (seen[t]) return "team " + std::to_string(t) + " is twice in the league order";
    seen[t] = true;
  }
  for (std::uint8_t f : r.userteam)
    if (f > 1) return "user-team flag " + std::to_string(f);
  for (int w = 0; w < SEAS_WEEKS; w++)
    for (int s = 0; s < SEAS_SLOTS; s++) {
      const ScheduleGame& g = r.games[w][s];
      // The all-star pair is allowed in one place, week 21 slot 0. Elsewhere both teams must be
      // below SEAS_TEAMS, or the home side must be SEAS_EMPTY.
      const bool allstar = w == 21 && s == 0 && g.home == SEAS_ALLSTARHOME && g.away == SEAS_ALLSTARAWAY;
      // An empty home side may still come with a real away team, but a real home team with an
      // empty away side is refused.
      const bool teams = allstar || (g.home < SEAS_TEAMS && g.away < SEAS_TEAMS) ||
                         (g.home == SEAS_EMPTY && (g.away < SEAS_TEAMS || g.away == SEAS_EMPTY));
      if (!teams)
        return "week " + std::to_string(w) + " slot " + std::to_string(s) + " has teams " + std::to_string(g.home) +
               " and " + std::to_string(g.away);
      if (g.state() > GS_FINAL)
        return "week " + std::to_string(w) + " slot " + std::to_string(s) + " has state " + std::to_string(g.state());
      if (g.usergame > 1) return "user-game flag " + std::to_string(g.usergame);
    }
  for (const PlayoffSeed& s : r.seeds)
    if (s.team >= SEAS_TEAMS) return "playoff seed team " + std::to_string(s.team);
  // Player-of-the-week entries may also be empty or belong to an all-star team, unlike the playoff
  // seeds above.
  for (const WeekPlayers* p : {&r.offense, &r.defense})
    for (std::uint8_t t : p->team)
      if (t >= SEAS_TEAMS && t != SEAS_EMPTY && t != SEAS_ALLSTARHOME && t != SEAS_ALLSTARAWAY)
        return "player-of-the-week team " + std::to_string(t);
  if (r.loadmarker != 0 && r.loadmarker != SEAS_LOADED) return "load marker " + std::to_string(r.loadmarker);
  return checkoptions(r.quarterlength, r.style);
}

// Turns a position in the league order into its team record. Positions from SEAS_TEAMS up lie
// outside the order and are taken as team numbers themselves; a negative one gives null.
const TeamRecord* orderrec(int pos) {
  if (pos < 0) return nullptr;
  if (pos >= SEAS_TEAMS) return ROSTER_teamrec(pos);
  return ROSTER_teamrec(seasonrec.order[static_cast<std::size_t>(pos)]);
}

// Without a season store (the league model on its own) there is nothing
// to attach.
void attachstores(int slot) {
  // Cleared before the slot test, so a new season loses the loaded mark even when there is no
  // store.
  seasonrec.loadmarker = 0;
  if (slot < 0) return;
  ROSTER_attachchunks(1, slot);
  if (routines && routines->loadinjurylist) routines->loadinjurylist();
  // The list is cleared between loading and applying, which a continued season does not do:
  // openseasonplay loads and applies it as it stands.
  if (routines && routines->clearinjurylist) routines->clearinjurylist();
  if (routines && routines->applyinjuries) routines->applyinjuries();
  STAT_attach(1);
  // Starts a fresh statistics block. openseasonplay leaves this call out, because it would cost a
  // continued season its figures.
  STAT_initblock();
  ROSTER_savedate(slot, 0);
}

// Resets the player numbers and the mvp; the statistics and team bytes of both blocks keep their
// old values.
void clearweekplayers(SeasonRecord& r) {
  r.offense.player.fill(0xFFFF);
  r.defense.player.fill(0xFFFF);
  r.mvp = 0;
}

// The schedule template: weeks 0-16 x 15 slots {home, away, kind}; home 255
// for an empty slot.
struct TemplateGame {
  // The teams are positions in the league order, not team numbers, so a custom order plays the
  // same pairings with other clubs. kind picks the day and kick-off time from the kKind tables
  // below.
  std::uint8_t home, away, kind;
};
// Shorthand for the table alone; both macros are undefined right after it so that the one-letter
// names cannot replace anything further down.
#define G(h, a, k) {h, a, k}
#define E {255, 255, 0}
constexpr TemplateGame kTemplate[17][15] = {
    {G(20, 12, 1), G(19, 17, 1), G(0, 15, 1), G(23, 26, 1), G(24, 28, 1), G(11, 27, 1), G(29, 4, 1), G(1, 18, 1),
     G(14, 25, 1), G(9, 5, 2), G(6, 2, 2), G(8, 10, 2), G(13, 16, 2), G(7, 22, 3), G(3, 21, 4)},
    {G(16, 24, 1), G(10, 2, 1), G(26, 20, 1), G(28, 0, 1), G(17, 1, 1), G(15, 7, 1), G(23, 29, 1), G(12, 11, 1),
     G(18, 6, 1), G(19, 4, 1), G(27, 5, 2), G(3, 9, 2), G(22, 14, 2), G(21, 8, 3), G(25, 13, 4)},
    {G(29, 17, 1), G(1, 19, 1), G(16, 8, 1), G(10, 28, 1), G(2, 23, 1), G(7, 6, 1), G(21, 18, 1), G(15, 24, 2),
     G(4, 0, 2), G(22, 3, 2), G(27, 25, 2), G(5, 11, 3), G(14, 9, 4), E, E},
    {G(23, 5, 1), G(25, 3, 1), G(20, 19, 1), G(18, 15, 1), G(11, 7, 1), G(8, 26, 1), G(9, 22, 1), G(13, 12, 2),
     G(0, 29, 2), G(6, 14, 2), G(28, 27, 2), G(24, 1, 3), G(17, 4, 4), E, E},
    {G(12, 20, 1), G(25, 9, 1), G(0, 17, 1), G(16, 10, 1), G(26, 21, 1), G(8, 6, 1), G(2, 13, 1), G(4, 14, 2),
     G(5, 22, 2), G(3, 11, 2), G(7, 27, 3), G(19, 29, 4), E, E, E},
    {G(8, 2, 1), G(9, 20, 1), G(21, 7, 1), G(1, 28, 1), G(26, 13, 1), G(24, 18, 1), G(11, 25, 1), G(5, 0, 2),
     G(27, 3, 2), G(23, 16, 2), G(22, 6, 2), G(14, 12, 3), G(15, 10, 4), E, E},
    {G(17, 19, 7), G(14, 5, 11), G(28, 24, 11), G(4, 20, 11), G(18, 1, 11), G(2, 15, 11), G(12, 26, 11),
     G(29, 25, 11), G(0, 9, 12), G(13, 8, 12), G(6, 11, 12), G(10, 23, 12), G(21, 16, 14), E, E},
    {G(16, 12, 1), G(19, 24, 1), G(17, 29, 1), G(10, 21, 1), G(23, 13, 1), G(26, 4, 1), G(18, 0, 2), G(22, 1, 2),
     G(3, 15, 2), G(6, 27, 2), G(20, 2, 3), G(7, 28, 4), E, E, E},
    {G(17, 5, 1), G(1, 3, 1), G(24, 15, 1), G(2, 10, 1), G(4, 29, 1), G(8, 21, 1), G(20, 26, 1), G(25, 14, 1),
     G(12, 23, 1), G(28, 18, 1), G(7, 16, 2), G(19, 13, 2), G(27, 22, 3), G(11, 9, 4), E},
    {G(21, 12, 1), G(15, 1, 1), G(11, 17, 1), G(10, 8, 1), G(29, 26, 1), G(9, 14, 1), G(24, 22, 1), G(0, 23, 1),
     G(16, 2, 2), G(13, 20, 2), G(27, 7, 2), G(3, 6, 2), G(5, 25, 2), G(4, 18, 3), G(28, 19, 4)},
    {G(29, 1, 1), G(20, 10, 1), G(2, 21, 1), G(8, 16, 1), G(25, 11, 1), G(18, 28, 1), G(26, 23, 1), G(12, 13, 1),
     G(6, 24, 2), G(5, 9, 2), G(14, 19, 2), G(22, 27, 2), G(15, 4, 2), G(17, 0, 3), G(7, 3, 4)},
    {G(25, 5, 1), G(12, 0, 1), G(4, 17, 1), G(29, 19, 1), G(2, 8, 1), G(28, 15, 1), G(14, 11, 1), G(9, 27, 1),
     G(1, 24, 2), G(23, 20, 2), G(6, 7, 2), G(18, 16, 2), G(3, 22, 2), G(13, 26, 3), G(21, 10, 4)},
    {G(17, 28, 5), G(9, 29, 6), G(7, 5, 11), G(23, 12, 11), G(16, 20, 11), G(24, 8, 11), G(1, 15, 11),
     G(10, 26, 11), G(0, 4, 11), G(21, 2, 12), G(19, 11, 12), G(27, 18, 12), G(22, 25, 12), G(6, 3, 13),
     G(13, 14, 14)},
    {G(11, 23, 7), G(1, 2, 11), G(26, 9, 11), G(15, 17, 11), G(12, 8, 11), G(28, 21, 11), G(25, 6, 11),
     G(20, 13, 11), G(16, 27, 11), G(18, 24, 12), G(3, 7, 12), G(22, 10, 12), G(5, 14, 12), G(29, 0, 13),
     G(4, 19, 14)},
    {G(11, 5, 11), G(26, 12, 11), G(19, 0, 11), G(8, 1, 11), G(14, 3, 11), G(23, 21, 11), G(2, 22, 11),
     G(4, 28, 11), G(15, 18, 11), G(20, 25, 11), G(7, 9, 12), G(24, 29, 12), G(27, 6, 12), G(10, 16, 13),
     G(13, 17, 14)},
    {G(2, 16, 8), G(25, 4, 10), G(17, 12, 11), G(0, 24, 11), G(28, 1, 11), G(14, 7, 11), G(20, 23, 11),
     G(21, 13, 11), G(19, 18, 11), G(27, 8, 12), G(5, 26, 12), G(6, 22, 12), G(9, 11, 12), G(29, 15, 13),
     G(10, 3, 14)},
    {G(18, 29, 8), G(22, 7, 10), G(26, 2, 11), G(8, 20, 11), G(24, 17, 11), G(0, 19, 11), G(12, 10, 11),
     G(16, 21, 11), G(1, 4, 11), G(11, 14, 12), G(13, 23, 12), G(5, 6, 12), G(3, 27, 12), G(9, 25, 13),
     G(15, 28, 14)},
};
#undef G
#undef E

// Days to add to the week's base date for each kind. Kind 4 falls a day later, kinds 5-7 three
// days earlier and kinds 8-10 one day earlier.
constexpr int kKindDay[15] = {0, 0, 0, 0, 1, -3, -3, -3, -1, -1, -1, 0, 0, 0, 1};
// Hour and minute belong together by kind: kind 2 is 4 and 15, shown as 4:15 PM.
constexpr int kKindHour[15] = {12, 1, 4, 8, 8, 12, 4, 8, 12, 1, 4, 1, 4, 8, 8};
constexpr int kKindMinute[15] = {35, 1, 15, 20, 20, 35, 15, 20, 35, 1, 15, 1, 15, 20, 20};
// Base date of week 0 for each of 15 seasons, as an index into kMonthName and a day. Season 0
// starts on index 1, day 6, which is September 6; season 5 starts on index 0, day 31, which is
// August 31.
constexpr int kStartMonth[15] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1};
constexpr int kStartDay[15] = {6, 5, 3, 2, 1, 31, 5, 4, 3, 2, 31, 6, 5, 4, 2};
// Lengths for August to February, in step with kMonthName. February has 28 days in each season.
constexpr int kMonthDays[7] = {31, 30, 31, 30, 31, 31, 28};
constexpr const char* kMonthName[7] = {"AUG. ", "SEPT.", "OCT. ", "NOV. ", "DEC. ", "JAN. ", "FEB. "};

}  // namespace

// Gives callers a valid reference even when nothing is installed, by falling back to an empty
// table.
const SeasonRoutines& SEAS_routines() {
  static const SeasonRoutines none{};
  return routines ? *routines : none;
}

// Keeps the pointer and not a copy, so the table has to outlive its use here. The old pointer is
// returned so that a caller can put it back.
const SeasonRoutines* SEAS_setroutines(const SeasonRoutines* r) {
  const SeasonRoutines* old = routines;
  routines = r;
  return old;
}

// ---- Record bytes ----------------------------------------------------------------

void SEAS_writerecord(const SeasonRecord& r, std::span<std::uint8_t, SEASONRECORD_BYTES> out) {
  // The order of these calls is the saved format. SEAS_readrecord reads the same fields in the
  // same order, so a change to one needs the same change in the other.
  ByteWriter w(out);
  w.le16(r.magic);
  w.le16(r.quarterlength);
  w.u8(r.week);
  w.u8(r.custom);
  w.raw(r.order);
  w.raw(r.userteam);
  for (const auto& week : r.games)
    for (const ScheduleGame& g : week) SCHED_writegame(w, g);
  for (const StandingsEntry& e : r.standings) SCHED_writeentry(w, e);
  for (const PlayoffSeed& s : r.seeds) {
    w.u8(s.team);
    w.u8(s.points);
    w.u8(s.losses);
  }
  w.u8(r.loadmarker);
  w.u8(r.style);
  writeplayers(w, r.offense);
  writeplayers(w, r.defense);
  w.le16(r.mvp);
}

void SEAS_readrecord(std::span<const std::uint8_t, SEASONRECORD_BYTES> in, SeasonRecord& r) {
  // Does no checking of its own; SEAS_checkimage decodes into a temporary record first and tests
  // the values there.
  ByteReader b(in);
  r.magic = b.le16();
  r.quarterlength = b.le16();
  r.week = b.u8();
  r.custom = b.u8();
  b.raw(r.order);
  b.raw(r.userteam);
  for (auto& week : r.games)
    for (ScheduleGame& g : week) SCHED_readgame(b, g);
  for (StandingsEntry& e : r.standings) SCHED_readentry(b, e);
  for (PlayoffSeed& s : r.seeds) {
    s.team = b.u8();
    s.points = b.u8();
    s.losses = b.u8();
  }
  r.loadmarker = b.u8();
  r.style = b.u8();
  readplayers(b, r.offense);
  readplayers(b, r.defense);
  r.mvp = b.le16();
}

std::string SEAS_checkimage(std::span<const std::uint8_t> image) {
  // The exact size is required for each kind of record, also for the shorter tourney and fantasy
  // ones, which SEAS_image pads with zeros. It also makes the fixed-size reads below fit.
  if (image.size() != SEASONRECORD_BYTES)
    return "the chunk has " + std::to_string(image.size()) + " bytes, not " + std::to_string(SEASONRECORD_BYTES);
  const std::uint16_t magic = magicof(image);
  if (magic == SEAS_SEASONMAGIC) {
    SeasonRecord r;
    SEAS_readrecord(image.first<SEASONRECORD_BYTES>(), r);
    return checkseason(r);
  }
  if (magic == SEAS_TOURNEYMAGIC) {
    TourneyRecord r;
    TOURN_readrecord(image.first<TOURNEYRECORD_BYTES>(), r);
    return TOURN_checkrecord(r);
  }
  if (magic == SEAS_FANTASYMAGIC) {
    FantasySeasonRecord r;
    FANT_readrecord(image.first<FANTASYRECORD_BYTES>(), r);
    return FANT_checkrecord(r);
  }
  // Magic 0 is a valid chunk that holds no league, so it passes.
  if (magic != 0) return "unknown magic " + std::to_string(magic);
  return {};
}

// ---- Modes ------------------------------------------------------------------------

int SEAS_inseason() { return seasonrec.magic == SEAS_SEASONMAGIC ? 1 : 0; }
int SEAS_intourney() { return tourneyrec.magic == SEAS_TOURNEYMAGIC ? 1 : 0; }
int SEAS_infantasy() { return fantasyrec.magic == SEAS_FANTASYMAGIC ? 1 : 0; }
int SEAS_inleaguemode() { return SEAS_inseason() || SEAS_intourney() || SEAS_infantasy(); }

void SEAS_clearmarkers() {
  seasonrec.magic = 0;
  tourneyrec.magic = 0;
  fantasyrec.magic = 0;
}

// ---- Season life ------------------------------------------------------------------

void SEAS_templateseason(int custom) {
  // Fills the record in memory only; newseason attaches the stores afterwards. With custom set,
  // the league order has to be in place already, because it is kept and copied to leagueteams.
  SeasonRecord& r = seasonrec;
  r.quarterlength = quarterlength;
  r.style = static_cast<std::uint8_t>(gamestyle);
  r.custom = static_cast<std::uint8_t>(custom ? 1 : 0);
  r.userteam.fill(0);
  for (int w = 0; w < SEAS_WEEKS; w++)
    for (int s = 0; s < SEAS_SLOTS; s++) {
      // Weeks after the regular season keep the default game, since the template has no rows for
      // them.
      ScheduleGame g;
      if (w < SEAS_REGULARWEEKS) {
        const TemplateGame& t = kTemplate[w][s];
        g.home = t.home;
        g.away = t.away;
        // The kind sits in the upper four bits, so the largest template kind, 14, becomes 224. The
        // lower four bits start at zero.
        g.flags = static_cast<std::uint8_t>(t.kind << 4);
      }
      r.games[static_cast<std::size_t>(w)][static_cast<std::size_t>(s)] = g;
    }
  r.standings.fill(StandingsEntry{});
  r.magic = SEAS_SEASONMAGIC;
  r.week = 0;
  // A plain season lists the teams in number order, so position and team number are the same
  // there.
  if (!custom)
    for (int i = 0; i < SEAS_TEAMS; i++) r.order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  leagueteams.count = SEAS_TEAMS;
  for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = r.order[static_cast<std::size_t>(i)];
  clearweekplayers(r);
}

namespace {
// RNAM holds the current roster file's name, upper-cased.
void writeseasonrnam(int slot) {
  const char* name = ROSTER_filename();
  // Without an open roster file the chunk keeps what it held.
  if (!name || !*name) return;
  auto* body = static_cast<std::uint8_t*>(BRAM_findchunk("RNAM", slot));
  const std::uint32_t size = BRAM_chunksize("RNAM", slot);
  if (!body || size == 0) return;
  std::memset(body, 0, size);
  // Stops one byte short of the chunk's end, so the name is cut if need be and a zero always
  // follows it. SEAS_plainname refuses a name without that zero.
  for (std::uint32_t i = 0; i + 1 < size && name[i]; i++)
    body[i] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(name[i])));
  BRAM_touchchunk("RNAM", slot);
}

void newseason(int custom) {
  SEAS_templateseason(custom);
  // Names marked as said belong to the season before.
  namessaid.clear();
  const int slot = SEAS_storeslot();
  if (!SEAS_keeprosters && slot >= 0) {
    // The player map is needed while the rosters are attached. It is freed only if this call built
    // it, since a map that was there before belongs to someone else.
    const int built = STAT_buildplayermap();
    ROSTER_attachrost(slot, 1);
    if (built) STAT_freeplayermap();
  }
  attachstores(slot);
  // A custom season stops before the file name is written; SEAS_continue then finds no name and
  // goes by the roster date.
  if (custom || slot < 0) return;
  writeseasonrnam(slot);
}
}  // namespace

void SEAS_attachnew() { attachstores(SEAS_storeslot()); }
void SEAS_newseason() { newseason(0); }
void SEAS_newcustomseason() { newseason(1); }

namespace {
// Season play opened without the roster step: the store slot, -1 none.
int openseasonplay() {
  // The loaded mark has done its work once play opens, so it is taken back here.
  if (seasonrec.loadmarker == SEAS_LOADED) seasonrec.loadmarker = 0;
  const int slot = SEAS_storeslot();
  leagueteams.count = SEAS_TEAMS;
  // The team list follows the season's order even when there is no store to attach.
  for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = seasonrec.order[static_cast<std::size_t>(i)];
  if (slot < 0) return -1;
  ROSTER_attachchunks(1, slot);
  STAT_attach(1);
  if (routines && routines->loadinjurylist) routines->loadinjurylist();
  if (routines && routines->applyinjuries) routines->applyinjuries();
  return slot;
}

// Without a three-line notice routine the two-line message is used and the third line is dropped.
// With neither, nothing is shown.
void seasonnotice(const char* a, const char* b, const char* c) {
  if (routines && routines->notice)
    routines->notice(a, b, c);
  else if (routines && routines->message)
    routines->message(a, b);
}

std::uint32_t seasonstoredate(int slot) {
  // Four bytes, low byte first. The top byte is made unsigned before its shift, because 128 or
  // more shifted by 24 does not fit a signed int.
  std::uint8_t d[4] = {};
  BRAM_readchunk("DATE", d, slot);
  return static_cast<std::uint32_t>(d[0] | d[1] << 8 | d[2] << 16) | static_cast<std::uint32_t>(d[3]) << 24;
}

// The last part of a roster file's path.
std::string seasonbasename(const char* path) {
  // Both kinds of slash end a folder, so ROSTERS\A.ROS gives A.ROS. A null path gives an empty
  // string.
  const char* base = path ? path : "";
  for (const char* c = base; *c; c++)
    if (*c == '\\' || *c == '/') base = c + 1;
  return base;
}

// Ignores case because RNAM is stored in capitals while the open file's name may not be.
bool samefilename(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

bool SEAS_plainname(std::span<const std::uint8_t> n) {
  std::size_t len = 0;
  while (len < n.size() && n[len]) len++;
  // Refuses an empty name and one that fills the whole span without a zero. Code that got true may
  // therefore read the bytes as a C string.
  if (len == 0 || len >= n.size()) return false;
  const std::string s(reinterpret_cast<const char*>(n.data()), len);
  // Two dots in a row are refused anywhere, so A..B fails too. With slashes and colons also
  // refused, the name cannot lead out of the folder it is joined to.
  if (s.find("..") != std::string::npos) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

bool SEAS_findrosterfile(std::span<const std::uint8_t, 32> name, const char* who, std::string* path,
                         RosterSet* set) {
  // A name refused here leaves path as it was. After this point path holds the last place tried,
  // even when the answer is false.
  if (!SEAS_plainname(name)) return false;
  const char* plainname = reinterpret_cast<const char*>(name.data());
  std::vector<std::uint8_t> image;
  std::string why;
  *path = std::string("ROSTERS\\") + plainname;
  bool read = ROSTER_readimage(path->c_str(), &image, &why);
  // A league started on the shipped roster file names a file that is not
  // among the user's: it is found where the start-up search finds roster
  // files.
  std::string listed;
  // The second place is tried only when the first could not be read. A file that was read but does
  // not parse is refused without looking further.
  if (!read && ROSTER_listedname(plainname, &listed)) {
    *path = listed;
    read = ROSTER_readimage(path->c_str(), &image, &why);
  }
  if (read && ROSTERFILE_parse(image, true, set, nullptr, &why)) return true;
  errorf("%s - roster file '%s' refused: %s\n", who ? who : "SEAS_findrosterfile", plainname,
         read ? why.c_str() : "not found");
  return false;
}

// Returns 1 when the season can be played and 0 when its roster file is missing or cannot be
// opened. The paths that fail leave no season attached.
int SEAS_continue() {
  const int slot = SEAS_storeslot();
  std::array<std::uint8_t, 32> name{};
  if (slot >= 0) BRAM_readchunk("RNAM", name.data(), slot);
  if (slot < 0 || !name[0]) {
    // A custom season names no file, and an older season file has no
    // RNAM: both keep the roster date check, and from now on the season
    // names the file it plays with. Only an older file is told to be
    // saved again.
    if (slot >= 0 && !seasonrec.custom)
      seasonnotice("UPDATED SEASON FILE.  PLEASE", "OVERWRITE THE ORIGINAL WITH THIS", "UPDATED VERSION.");
    // The roster date check may switch files, so the name is written after it and records the file
    // that is open then.
    SEAS_open(1);
    if (slot >= 0) writeseasonrnam(slot);
    return 1;
  }
  // The file RNAM names is looked for before anything opens: the roster
  // date check would otherwise switch to whatever file carries the stored
  // date, and a season whose file is gone cannot be continued.
  std::string path;
  RosterSet set;
  if (!SEAS_findrosterfile(name, "SEAS_continue", &path, &set)) {
    // Judged before the last byte is zeroed: a name that fills its 32 bytes counts as not plain
    // and is shown as blank, but would pass once it is cut.
    const bool plain = SEAS_plainname(name);
    name[31] = 0;
    seasonnotice("UNABLE TO OPEN SEASON ROSTER FILE", plain ? reinterpret_cast<const char*>(name.data()) : "",
                 nullptr);
    return 0;
  }
  // Attaches the stores without a roster step; the choice between the season's file and the loaded
  // one is made below.
  openseasonplay();
  // A roster file the user loaded in the meantime is offered to the
  // season; the season's own file needs no question.
  const std::string season(reinterpret_cast<const char*>(name.data()));
  if (!samefilename(seasonbasename(ROSTER_filename()), season) && routines && routines->applyroster) {
    routines->applyroster(slot, 1);
    std::array<std::uint8_t, 32> now{};
    // RNAM is read again to learn the answer: it has changed only if the season took the other
    // file.
    BRAM_readchunk("RNAM", now.data(), slot);
    // Taken: the loaded file is the season's file now and stays open.
    if (now != name) return 1;
  }
  // The file is opened by its plain name when that name finds the same
  // file, as the roster-files screen opens files: the season's applying
  // stores the open file's name as RNAM and takes plain names only.
  std::string open = path;
  char byname[FILE_MAXPATH + 1], bypath[FILE_MAXPATH + 1];
  // Both names are resolved to real paths and compared, so the plain name is used only when it
  // leads to the file that was checked above.
  if (PACK_findfile(season.c_str(), byname) && PACK_findfile(path.c_str(), bypath) && strcasecmp(byname, bypath) == 0)
    open = season;
  // The file is left alone when it is already the open one; otherwise the old file is closed
  // before the new one is opened.
  if (!samefilename(ROSTER_filename(), open)) {
    ROSTER_closefile();
    if (!ROSTER_openfile(open.c_str())) {
      errorf("SEAS_continue - roster file '%s' cannot be opened\n", open.c_str());
      // Undoes openseasonplay, so that a failed continue leaves nothing attached.
      SEAS_close();
      seasonnotice("UNABLE TO OPEN SEASON ROSTER FILE", season.c_str(), nullptr);
      return 0;
    }
    // The season plays with this file and its date is what a save keeps.
    ROSTER_usefiledate();
  }
  // The file has the right name but another date than the store, so its contents have changed
  // since. The new date is saved once the roster is applied, and the next continue finds them
  // equal.
  if (set.info.date != seasonstoredate(slot)) {
    seasonnotice("SEASON DATE AND ROSTER DATE DO NOT", "MATCH.  THE SEASON WILL BE UPDATED", "TO USE THE NEW ROSTER.");
    if (routines && routines->applyroster) routines->applyroster(slot, 0);
    ROSTER_savedate(slot, 0);
  }
  return 1;
}

void SEAS_open(int apply) {
  const int slot = openseasonplay();
  if (slot < 0) return;
  // A nonzero apply looks for the roster by the stored date; zero hands the open roster to the
  // season through the installed routine.
  if (apply)
    ROSTER_matchdate(slot, 0);
  else if (routines && routines->applyroster)
    routines->applyroster(slot, 1);
}

void SEAS_close() {
  // In mode 3 the statistics stay attached; SEAS_save makes the same exception.
  if (STAT_mode() != 3) STAT_detach();
  // The list is written back only while it is loaded, so a second close does not store it again.
  if (routines && routines->injurylistloaded && routines->injurylistloaded() && routines->saveinjurylist)
    routines->saveinjurylist();
  // Undoes the attaching to the store slot, and does nothing when the rosters are not in that
  // mode.
  if (ROSTER_rostmode() == 1) ROSTER_attachchunks(0, -1);
}

bool SEAS_loadimage(std::span<const std::uint8_t> image) {
  // Checked before any shared record is touched, so a refused image leaves the running league as
  // it was.
  const std::string why = SEAS_checkimage(image);
  if (!why.empty()) {
    errorf("SEAS_load - the season chunk was refused: %s\n", why.c_str());
    return false;
  }
  const std::uint16_t magic = magicof(image);
  SeasonRecord rec;
  if (magic == SEAS_SEASONMAGIC) SEAS_readrecord(image.first<SEASONRECORD_BYTES>(), rec);
  // For a tourney, fantasy or empty image rec is still a default record, so the season in memory
  // is wiped.
  seasonrec = rec;
  if (magic == SEAS_TOURNEYMAGIC) {
    TOURN_readrecord(image.first<TOURNEYRECORD_BYTES>(), tourneyrec);
    fantasyrec.magic = 0;
    for (int i = 0; i < 16; i++) tournteams[static_cast<std::size_t>(i)] = tourneyrec.entries[static_cast<std::size_t>(i)].team;
  } else if (magic == SEAS_FANTASYMAGIC) {
    FANT_readrecord(image.first<FANTASYRECORD_BYTES>(), fantasyrec);
    tourneyrec.magic = 0;
  } else if (magic == SEAS_SEASONMAGIC) {
    leagueteams.count = SEAS_TEAMS;
    for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = seasonrec.order[static_cast<std::size_t>(i)];
  }
  // Outside season mode the other two leagues are dropped, and games caught in progress go back to
  // unplayed.
  if (SEAS_inseason() && FE_gamemode != FEMODE_SEASON) {
    tourneyrec.magic = 0;
    fantasyrec.magic = 0;
    SEAS_resetunplayed();
  }
  // Set after the record is copied, whatever the image held, and cleared again by openseasonplay.
  seasonrec.loadmarker = SEAS_LOADED;
  return true;
}

bool SEAS_load(int slot) {
  const auto* body = static_cast<const std::uint8_t*>(BRAM_findchunk("SEAS", slot));
  // A store without the chunk is not an error: it just has no season.
  if (!body) {
    seasonrec.magic = 0;
    return true;
  }
  return SEAS_loadimage(std::span<const std::uint8_t>(body, BRAM_chunksize("SEAS", slot)));
}

std::array<std::uint8_t, SEASONRECORD_BYTES> SEAS_image() {
  // Starts at zero so that the shorter tourney and fantasy records leave clean bytes behind them.
  std::array<std::uint8_t, SEASONRECORD_BYTES> out{};
  // The season comes first, and it is also written when no league is active at all. A tourney wins
  // over a fantasy season.
  if (SEAS_inseason() || (!SEAS_intourney() && !SEAS_infantasy()))
    SEAS_writerecord(seasonrec, out);
  else if (SEAS_intourney())
    TOURN_writerecord(tourneyrec, std::span<std::uint8_t, SEASONRECORD_BYTES>(out).first<TOURNEYRECORD_BYTES>());
  else
    FANT_writerecord(fantasyrec, std::span<std::uint8_t, SEASONRECORD_BYTES>(out).first<FANTASYRECORD_BYTES>());
  return out;
}

void SEAS_save(int slot) {
  auto* body = static_cast<std::uint8_t*>(BRAM_findchunk("SEAS", slot));
  // The copy below writes the whole record, so a chunk of any other size is refused.
  if (!body || BRAM_chunksize("SEAS", slot) != SEASONRECORD_BYTES) {
    errorf("SEAS_save - store %d has no season chunk of %zu bytes\n", slot, SEASONRECORD_BYTES);
    return;
  }
  const auto image = SEAS_image();
  std::memcpy(body, image.data(), image.size());
  // Has to follow the copy, since it works on the chunk as it then stands.
  BRAM_touchchunk("SEAS", slot);
  // While the season is open its statistics and injury list are worked on
  // in memory and reach their chunks only when it closes: a save in
  // between would write the chunks of the last close, and a loaded file
  // would lose the weeks since. Both go into the store first; the list
  // stays loaded.
  if (STAT_mode() != 3) STAT_release();
  // Saving is followed by loading, so that play goes on with the list in memory. A list that was
  // not loaded is not touched.
  if (routines && routines->injurylistloaded && routines->injurylistloaded() && routines->saveinjurylist) {
    routines->saveinjurylist();
    if (routines->loadinjurylist) routines->loadinjurylist();
  }
  ROSTER_savedate(slot, 0);
}

void* SEAS_findchunk(const char* tag, int slot) {
  // Tags that begin with FREE are not handed out, nor is a null tag.
  if (!tag || std::strncmp(tag, "FREE", 4) == 0) return nullptr;
  return BRAM_findchunk(tag, slot);
}
int SEAS_sumchunk(const char* tag, int slot) { return BRAM_touchchunk(tag, slot); }

// Puts each game that has begun but is not final back to 0-0 and unplayed. Finished games keep
// their scores.
void SEAS_resetunplayed() {
  for (auto& week : seasonrec.games)
    for (ScheduleGame& g : week)
      if (g.state() != GS_UNPLAYED && g.state() != GS_FINAL) {
        g.homescore = g.awayscore = 0;
        g.setstate(GS_UNPLAYED);
      }
}

// ---- Schedule queries ----------------------------------------------------------------

ScheduleGame* SEAS_game(int week, int slot) {
  // Gives null outside the table, so the loops below can pass any week and need test only the
  // pointer.
  if (week < 0 || week >= SEAS_WEEKS || slot < 0 || slot >= SEAS_SLOTS) return nullptr;
  if (statmode == 4) {
    // The fantasy bracket's games are read through a copy: the bracket
    // belongs to the fantasy season's own services.
    static ScheduleGame bracket;
    if (slot >= FANT_gamesinweek(week)) return nullptr;
    const ScheduleGame* g = FANT_bracketgame(week, slot);
    if (!g) return nullptr;
    // The copy is shared by each call: a second call overwrites the first result, and changes made
    // through the pointer do not reach the bracket.
    bracket = *g;
    return &bracket;
  }
  return &seasonrec.games[static_cast<std::size_t>(week)][static_cast<std::size_t>(slot)];
}

// Looks at both sides and gives null when the team has no game that week, as in a bye.
ScheduleGame* SEAS_findgame(int team, int week) {
  for (int s = 0; s < SEAS_SLOTS; s++) {
    ScheduleGame* g = SEAS_game(week, s);
    if (g && !g->empty() && (g->home == team || g->away == team)) return g;
  }
  return nullptr;
}

// Compares the home side only. The answer 0 means slot 0 as well as no match.
int SEAS_findteamgame(int team, int week) {
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame* g = SEAS_game(week, s);
    if (g && g->home == team) return s;
  }
  return 0;
}

int SEAS_weekgamecount(int week) {
  int n = 0;
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame* g = SEAS_game(week, s);
    if (g && !g->empty()) n++;
  }
  return n;
}

// Relies on the usergame flags, which SEAS_setuserteam has refreshed whenever a user team changes.
int SEAS_usergamesleft(int week) {
  int n = 0;
  for (int s = 0; s < SEAS_SLOTS; s++) {
    const ScheduleGame* g = SEAS_game(week, s);
    if (g && !g->empty() && g->usergame && g->state() == GS_UNPLAYED) n++;
  }
  return n;
}

// Both weeks are included. Ties count for neither side, and a game in progress counts by its
// present score, because only unplayed games are skipped.
int SEAS_teamwins(int team, int firstweek, int lastweek) {
  int n = 0;
  for (int w = firstweek; w <= lastweek; w++)
    for (int s = 0; s < SEAS_SLOTS; s++) {
      const ScheduleGame* g = SEAS_game(w, s);
      if (!g || g->empty() || g->state() == GS_UNPLAYED) continue;
      if ((g->home == team && g->homescore > g->awayscore) || (g->away == team && g->awayscore > g->homescore)) n++;
    }
  return n;
}

StandingsEntry* SEAS_standings(int team) {
  // The running league decides which table is meant: 30 entries for a season, 16 for a fantasy
  // season, none for a tourney.
  if (SEAS_inseason()) return team >= 0 && team < SEAS_TEAMS ? &seasonrec.standings[static_cast<std::size_t>(team)] : nullptr;
  if (SEAS_infantasy()) return team >= 0 && team < 16 ? &fantasyrec.standings[static_cast<std::size_t>(team)] : nullptr;
  return nullptr;
}

int SEAS_completedseasons() {
  // The count is the fourth byte of the league record, and 0 when there is no record.
  const std::uint8_t* f = leaguerec();
  return f ? f[3] : 0;
}

std::string SEAS_gamedate(int week, int slot) {
  const ScheduleGame* g = SEAS_game(week, slot);
  if (!g || week < 0) return {};
  const int seasons = SEAS_completedseasons();
  // Picks the start date; counts past the 15 known seasons fall back to the first one.
  const std::size_t year = static_cast<std::size_t>(seasons >= 0 && seasons < 15 ? seasons : 0);
  int month = kStartMonth[year];
  int day = kStartDay[year];
  // From week 20 on one more week is added, which leaves a free week before it. In season 0, week
  // 20 lies 21 weeks after September 6 and gives JAN. 31.
  int weeks = week >= 20 ? week + 1 : week;
  // The day may drop below 1 here and recovers as weeks are added; the template has no earlier
  // days before week 6. Kind 6 in week 12 of season 0 starts from day 3 and ends at NOV. 26.
  if (week < 20) day += kKindDay[g->kind() < 15 ? g->kind() : 0];
  // Needed before the weeks are added: season 5 starts on August 31, and a kind 4 game in week 0
  // moves to day 32, which becomes SEPT. 1.
  if (day > kMonthDays[month]) {
    day -= kMonthDays[month];
    month++;
  }
  while (weeks-- > 0) {
    day += 7;
    // The month test keeps the index inside the tables, whose last entry is February.
    if (day > kMonthDays[month] && month < 6) {
      day -= kMonthDays[month];
      month++;
    }
  }
  char text[16];
  // SEPT. fills its five letters without a space, so month 1 gets one added; the other names bring
  // their own.
  std::snprintf(text, sizeof text, "%s%s%d", kMonthName[month], month == 1 ? " " : "", day);
  return text;
}

std::string SEAS_kickofftime(int week, int slot) {
  const ScheduleGame* g = SEAS_game(week, slot);
  if (!g) return {};
  int hour = kKindHour[g->kind() < 15 ? g->kind() : 0];
  int minute = kKindMinute[g->kind() < 15 ? g->kind() : 0];
  // Weeks 20 and 21 have one fixed time each, whatever the kind of the game.
  if (week == 20) {
    hour = 6;
    minute = 18;
  } else if (week == 21) {
    hour = 5;
    minute = 0;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d PM", hour, minute);
  return text;
}

// Takes a team number, while SEAS_orderteamname takes a position in the league order; the two
// differ in a custom season. A missing record gives an empty name.
const char* SEAS_teamname(int team) {
  const TeamRecord* r = ROSTER_teamrec(team);
  return r ? r->info.shortname.data() : "";
}

const char* SEAS_orderteamname(int pos) {
  const TeamRecord* r = orderrec(pos);
  return r ? r->info.shortname.data() : "";
}

int SEAS_teamorder(int team) {
  for (int i = 0; i < SEAS_TEAMS; i++)
    if (seasonrec.order[static_cast<std::size_t>(i)] == team) return i;
  // One past the last position means not found; the two routines below depend on it.
  return SEAS_TEAMS;
}

int SEAS_nextteam(int team) {
  const int i = SEAS_teamorder(team);
  // Wraps from the last team to the first. A team not in the order also leads to the first.
  return seasonrec.order[static_cast<std::size_t>(i >= SEAS_TEAMS - 1 ? 0 : i + 1)];
}

int SEAS_prevteam(int team) {
  const int i = SEAS_teamorder(team);
  // Wraps from the first team to the last, which is also the answer for a team not in the order.
  return seasonrec.order[static_cast<std::size_t>(i == 0 || i >= SEAS_TEAMS ? SEAS_TEAMS - 1 : i - 1)];
}

std::uint8_t SEAS_gameflag(int game, int side, int period) {
  if (game < 0 || game >= SEAS_SLOTS || period < 0 || period > 4) return 1;
  // A nonzero side reads entry 0 and side zero reads entry 1. Arguments out of range gave 1 above.
  return weekscores[static_cast<std::size_t>(game)][static_cast<std::size_t>(period)][side ? 0 : 1];
}

void SEAS_setuserteam(int team, int flag) {
  if (team < 0 || team >= SEAS_TEAMS) return;
  seasonrec.userteam[static_cast<std::size_t>(team)] = static_cast<std::uint8_t>(flag ? 1 : 0);
  // The games carry their own user flags, which have to follow each change of a team's flag.
  SEAS_markusergames();
}

// Teams outside the league's 30 share the single number 97.
int SEAS_displayteam(int team) { return team < SEAS_TEAMS ? team : 97; }

bool SEAS_namesaid(int sample) { return namessaid.count(sample) != 0; }
void SEAS_marknamesaid(int sample) { namessaid.insert(sample); }
void SEAS_clearnamessaid() { namessaid.clear(); }

void SEAS_reset() {
  namessaid.clear();
  seasonrec = SeasonRecord{};
  TOURN_resetrecord();
  FANT_resetrecord();
  leagueteams.count = SEAS_TEAMS;
  leagueteams.teams.fill(0);
  for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  for (int i = 0; i < 16; i++) tournteams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  for (auto& g : weekscores)
    for (auto& p : g) p.fill(0);
  SEAS_keeprosters = 0;
  // The installed routines go too, so a caller that needs them has to install them again after a
  // reset.
  routines = nullptr;
  SEAS_resetweekplay();
}

namespace {
// The league list at program start: the 30 league teams.
struct SeasonStart {
  // Runs before main, so the lists are usable without a call to SEAS_reset. It has to stay below
  // leagueteams, since objects in one source file are set up in the order they are defined.
  SeasonStart() {
    leagueteams.count = SEAS_TEAMS;
    for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    for (int i = 0; i < 16; i++) tournteams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  }
} seasonstart;
}  // namespace

int SEAS_conference(int pos) {
  const TeamRecord* r = pos >= 0 && pos < SEAS_TEAMS ? orderrec(pos) : nullptr;
  // Without a team record the place in the order decides: 0-14 are conference 0 and 15-29
  // conference 1.
  return r ? r->info.conference : (pos % SEAS_TEAMS) / 15;
}

int SEAS_division(int pos) {
  const TeamRecord* r = pos >= 0 && pos < SEAS_TEAMS ? orderrec(pos) : nullptr;
  // Each conference is split into groups of five, so position 22 gives 7 / 5 = 1.
  return r ? r->info.division : (pos % 15) / 5;
}

// A negative slot means there is no store, and callers then keep to the records in memory.
int SEAS_storeslot() { return routines && routines->storeslot ? routines->storeslot() : -1; }
