/*
 * Keeps one fantasy season in a global record and moves it from the draw to the final. The
 * participant count picks a week table, which turns a week and slot into an index of the flat
 * bracket array. The round-robin weeks are filled from the seeding list when the season is built.
 * Ending a week advances the counter and, once the next week has fewer games, seeds and places a
 * knock-out round through the same placement routine. Scores are entered game by game and can be
 * summed into the standings.
 */
#include "league/fantrecord.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "league/bytes.h"
#include "league/season.h"
#include "league/statstore.h"

FantasySeasonRecord fantasyrec;

namespace {

// Adds up the stored sizes in the order FANT_writerecord writes them, not the size of the struct
// in memory. The plain fields come to 328 bytes, which leaves 730 of the 1058 for games and
// standings.
static_assert(2 + 1 + 1 + FANT_MAXPARTICIPANTS * FANT_NAMEBYTES + FANT_MAXPARTICIPANTS + 1 +
                  2 * FANT_MAXPARTICIPANTS + 16 + FANT_MAXPARTICIPANTS + FANT_MAXPARTICIPANTS +
                  FANT_BRACKETGAMES * SCHEDULEGAME_BYTES + FANT_MAXPARTICIPANTS * STANDINGS_BYTES +
                  2 * FANT_MAXPARTICIPANTS + 2 + 1 ==
              FANTASYRECORD_BYTES);

constexpr const char* kFantTeamNames[FANT_TEAMS] = {
    "BANDITS", "BLUES",   "BRUINS",  "BULLDOGS", "COLONIALS", "DODGERS", "FLYERS", "GENERALS", "INDIANS",
    "KINGS",   "PIRATES", "RANGERS", "SHARKS",   "STARS",     "TIGERS",  "TITANS", "WILDCATS", "YELLOW JACKETS"};

// The week tables: first bracket index and games of each week, by count.
struct FantWeeks {
  int count;
  int weeks;
  int regular;
  int first[13];
  int games[13];
};
// Each week starts where the one before ends: with 16 participants week 10 starts at 80 with 4
// games, week 11 at 84 and the final at 86, the last of 87 entries. Shorter rows leave zeros
// behind their last week, so test a week against weeks before it indexes either array.
constexpr FantWeeks kFantWeeks[] = {
    {4, 7, 6, {0, 2, 4, 6, 8, 10, 12}, {2, 2, 2, 2, 2, 2, 1}},
    {8, 8, 6, {0, 4, 8, 12, 16, 20, 24, 26}, {4, 4, 4, 4, 4, 4, 2, 1}},
    {16, 13, 10, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 84, 86}, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4, 2, 1}},
};

const FantWeeks* fantweeks() {
  for (const FantWeeks& w : kFantWeeks)
    if (w.count == fantasyrec.count) return &w;
  return nullptr;
}

int fantcount() { return fantweeks() ? fantasyrec.count : 0; }

// Won, lost and tied games of a participant over weeks 0 to weeks-1.
int fantrecordcount(int participant, int weeks, int which) {
  const FantWeeks* t = fantweeks();
  if (!t || participant < 0 || participant >= t->count) return 0;
  // In the fantasy statistics mode the knock-out stays out of the count: asking for 13 weeks with
  // 16 participants gives the first 10.
  if (statmode == 4) weeks = std::min(weeks, t->regular);
  weeks = std::min(weeks, t->weeks);
  int n = 0;
  for (int w = 0; w < weeks; w++)
    for (int s = 0; s < t->games[w]; s++) {
      const ScheduleGame& g = fantasyrec.bracket[static_cast<std::size_t>(t->first[w] + s)];
      // Has to come before the scores are compared, since equal scores, 0:0 among them, count as a
      // tie.
      if (g.state() == 0) continue;
      int own, other;
      if (g.home == participant)
        own = g.homescore, other = g.awayscore;
      else if (g.away == participant)
        own = g.awayscore, other = g.homescore;
      else
        continue;
      if ((which == 0 && own > other) || (which == 1 && own < other) || (which == 2 && own == other)) n++;
    }
  return n;
}

// The winner of a game by the knock-out's rule: home only with the
// strictly higher score.
std::uint16_t fantwinner(const ScheduleGame& g) { return g.homescore > g.awayscore ? g.home : g.away; }

void fantsort(int first, int n) { SEAS_sortteams(fantasyrec.seeding.data() + first, n); }

// Rewrites the front of the seeding list with the participants still in, then places their games.
// The number of games in the new week and the participant count together tell the round.
// FANT_placegame takes the home side first, so whoever is sorted first plays at home.
void fantseedknockout(int games, int previousweek) {
  const FantWeeks* t = fantweeks();
  auto& list = fantasyrec.seeding;
  auto prevwinner = [&](int slot) {
    return fantwinner(fantasyrec.bracket[static_cast<std::size_t>(t->first[previousweek] + slot)]);
  };
  const int count = t->count;
  if (games == 4 && count == 16) {
    // Each group of four is a block of the list. After sorting, entries 0, 1, 4, 5, 8, 9, 12 and
    // 13 are the top two of the groups and move to 0 to 7, so the first quarter-final is first
    // against second of group 0.
    for (int g = 0; g < 4; g++) fantsort(4 * g, 4);
    const std::array<std::uint16_t, 16> was = list;
    for (int g = 0; g < 4; g++) {
      list[static_cast<std::size_t>(2 * g)] = was[static_cast<std::size_t>(4 * g)];
      list[static_cast<std::size_t>(2 * g + 1)] = was[static_cast<std::size_t>(4 * g + 1)];
    }
    for (int p = 0; p < 4; p++) FANT_placegame(list[static_cast<std::size_t>(2 * p)], list[static_cast<std::size_t>(2 * p + 1)]);
  } else if (games == 2 && count == 8) {
    // Same scheme with two groups: the top two of the second replace the third and fourth of the
    // first.
    fantsort(0, 4);
    fantsort(4, 4);
    list[2] = list[4];
    list[3] = list[5];
    FANT_placegame(list[0], list[1]);
    FANT_placegame(list[2], list[3]);
  } else if (games == 2 && count == 16) {
    // Slots 0 to 3 of the quarter-final week give the semi-finalists. fantwinner sends the away
    // side on after a level score, so a tie still yields one winner.
    for (int s = 0; s < 4; s++) list[static_cast<std::size_t>(s)] = prevwinner(s);
    fantsort(0, 2);
    fantsort(2, 2);
    FANT_placegame(list[0], list[1]);
    FANT_placegame(list[2], list[3]);
  } else if (games == 1 && count == 4) {
    fantsort(0, 4);
    FANT_placegame(list[0], list[1]);
  } else if (games == 1) {
    list[0] = prevwinner(0);
    list[1] = prevwinner(1);
    fantsort(0, 2);
    FANT_placegame(list[0], list[1]);
  }
}

// Places the whole round-robin part at once, with the seeding list as the draw. The bracket is
// emptied first because FANT_placegame takes a slot as free when both sides are SEAS_EMPTY.
void fantbuildseason() {
  for (StandingsEntry& e : fantasyrec.standings) e = StandingsEntry{};
  for (ScheduleGame& g : fantasyrec.bracket) g = ScheduleGame{SEAS_EMPTY, SEAS_EMPTY, 0, 0, 0, 0};
  const std::uint16_t* list = fantasyrec.seeding.data();
  switch (fantcount()) {
    case 4:
      FANT_roundrobin(list, 0, 3, 0);
      FANT_roundrobin(list, 0, 3, 1);
      break;
    case 8:
      FANT_roundrobin(list, 0, 3, 0);
      FANT_roundrobin(list, 4, 7, 0);
      FANT_roundrobin(list, 0, 3, 1);
      FANT_roundrobin(list, 4, 7, 1);
      break;
    case 16:
      // Each group of four puts 2 games into each of weeks 0 to 2. The two halves of eight then
      // take 7 weeks of 4 games each, so members of one group meet a second time with home and
      // away exchanged.
      for (int g = 0; g < 4; g++) FANT_roundrobin(list, 4 * g, 4 * g + 3, 0);
      FANT_roundrobin(list, 0, 7, 1);
      FANT_roundrobin(list, 8, 15, 1);
      break;
    default:
      break;
  }
  fantasyrec.week = 0;
}

// Moves on to the next week. The final's week has 1 game and an invalid week or count gives 0 or
// -1, so there the week stays. Whether the games have been played is not tested here;
// FANT_weekdone answers that.
void fantendweek() {
  const int games = FANT_gamesinweek(fantasyrec.week);
  if (games <= 1) return;
  const SeasonRoutines& r = SEAS_routines();
  if (r.advanceinjuries) r.advanceinjuries();
  const int previous = fantasyrec.week;
  fantasyrec.week = static_cast<std::int8_t>(previous + 1);
  const int now = FANT_gamesinweek(fantasyrec.week);
  // The number of games is constant in the round-robin and falls at each knock-out round: 16
  // participants go 8, 4, 2, 1. An equal number means the next week was filled when the season was
  // built.
  if (now == games) return;
  fantseedknockout(now, previous);
}

}  // namespace

void FANT_writerecord(const FantasySeasonRecord& r, std::span<std::uint8_t, FANTASYRECORD_BYTES> out) {
  ByteWriter w(out);
  w.le16(r.magic);
  w.u8(r.count);
  // Week -1 is stored as 255 and comes back as -1 through the signed cast in FANT_readrecord.
  w.u8(static_cast<std::uint8_t>(r.week));
  for (const auto& name : r.names)
    for (char c : name) w.u8(static_cast<std::uint8_t>(c));
  for (std::uint8_t h : r.human) w.u8(h);
  w.u8(r.draftround);
  for (std::uint16_t t : r.teams) w.le16(t);
  for (std::uint8_t b : r.reserved) w.u8(b);
  for (std::uint8_t b : r.minimums) w.u8(b);
  for (std::uint8_t b : r.draftstyle) w.u8(b);
  for (const ScheduleGame& g : r.bracket) SCHED_writegame(w, g);
  for (const StandingsEntry& e : r.standings) SCHED_writeentry(w, e);
  for (std::uint16_t s : r.seeding) w.le16(s);
  w.le16(r.quarterlength);
  w.u8(r.style);
}

// Takes the bytes as they are, in the writer's order and without range checks; FANT_checkrecord
// has to pass before the result is used.
void FANT_readrecord(std::span<const std::uint8_t, FANTASYRECORD_BYTES> in, FantasySeasonRecord& r) {
  ByteReader b(in);
  r.magic = b.le16();
  r.count = b.u8();
  r.week = static_cast<std::int8_t>(b.u8());
  for (auto& name : r.names)
    for (char& c : name) c = static_cast<char>(b.u8());
  for (std::uint8_t& h : r.human) h = b.u8();
  r.draftround = b.u8();
  for (std::uint16_t& t : r.teams) t = b.le16();
  for (std::uint8_t& v : r.reserved) v = b.u8();
  for (std::uint8_t& v : r.minimums) v = b.u8();
  for (std::uint8_t& v : r.draftstyle) v = b.u8();
  for (ScheduleGame& g : r.bracket) SCHED_readgame(b, g);
  for (StandingsEntry& e : r.standings) SCHED_readentry(b, e);
  for (std::uint16_t& s : r.seeding) s = b.le16();
  r.quarterlength = b.le16();
  r.style = b.u8();
}

std::string FANT_checkrecord(const FantasySeasonRecord& r) {
  if (r.magic != SEAS_FANTASYMAGIC) return "the fantasy magic is " + std::to_string(r.magic);
  // Looks up the table by the count of the record under test; fantweeks() would go by the global
  // record.
  const FantWeeks* t = nullptr;
  for (const FantWeeks& w : kFantWeeks)
    if (w.count == r.count) t = &w;
  if (!t) return "the fantasy league has " + std::to_string(r.count) + " participants, not 4, 8 or 16";
  if (r.week < -1 || r.week > t->weeks - 1)
    return "fantasy week " + std::to_string(r.week) + " is not -1 to " + std::to_string(t->weeks - 1);
  for (int i = 0; i < FANT_MAXPARTICIPANTS; i++) {
    const auto u = static_cast<std::size_t>(i);
    const auto& name = r.names[u];
    if (std::find(name.begin(), name.end(), '\0') == name.end())
      return "participant name " + std::to_string(i) + " is not terminated";
    if (r.human[u] > 1) return "participant " + std::to_string(i) + " has human flag " + std::to_string(r.human[u]);
    if (r.draftstyle[u] > 2) return "participant " + std::to_string(i) + " has draft style " + std::to_string(r.draftstyle[u]);
    // Names, human flags and draft styles are tested for all 16 entries, teams and seeding just
    // for the participants in use.
    if (i >= r.count) continue;
    const int team = r.teams[u];
    if (team != FANT_NOTEAM && (team < FANT_FIRSTTEAM || team >= FANT_FIRSTTEAM + FANT_TEAMS))
      return "participant " + std::to_string(i) + " has team " + std::to_string(team);
    if (r.seeding[u] >= r.count) return "seeding entry " + std::to_string(i) + " is " + std::to_string(r.seeding[u]);
  }
  for (int i = 0; i < FANT_BRACKETGAMES; i++) {
    const ScheduleGame& g = r.bracket[static_cast<std::size_t>(i)];
    const bool empty = g.home == SEAS_EMPTY && g.away == SEAS_EMPTY;
    if (!empty && (g.home >= r.count || g.away >= r.count))
      return "bracket game " + std::to_string(i) + " has sides " + std::to_string(g.home) + " and " + std::to_string(g.away);
  }
  if (r.quarterlength < 60 || r.quarterlength > 900)
    return "quarter length " + std::to_string(r.quarterlength) + " s is not 1-15 minutes";
  if (r.style > 2) return "game style " + std::to_string(r.style) + " is not 0-2";
  return {};
}

const char* FANT_teamname(int team) {
  if (team < FANT_FIRSTTEAM || team >= FANT_FIRSTTEAM + FANT_TEAMS) return "";
  return kFantTeamNames[team - FANT_FIRSTTEAM];
}

const char* FANT_shortteamname(int team) { return team == FANT_FIRSTTEAM + FANT_TEAMS - 1 ? "JACKETS" : FANT_teamname(team); }

int FANT_totalweeks() {
  const FantWeeks* t = fantweeks();
  return t ? t->weeks : -1;
}

int FANT_finalweek() {
  const FantWeeks* t = fantweeks();
  return t ? t->weeks - 1 : -1;
}

int FANT_gamesinweek(int week) {
  const FantWeeks* t = fantweeks();
  if (!t) return -1;
  return week >= 0 && week < t->weeks ? t->games[week] : 0;
}

int FANT_weekcount() {
  const FantWeeks* t = fantweeks();
  return statmode == 4 && t ? t->regular : -1;
}

ScheduleGame* FANT_bracketgame(int week, int slot) {
  const FantWeeks* t = fantweeks();
  if (!t || week < 0 || week >= t->weeks || slot < 0 || slot >= t->games[week]) {
    errorf("FANT_bracketgame - no game at week %d, slot %d\n", week, slot);
    return nullptr;
  }
  return &fantasyrec.bracket[static_cast<std::size_t>(t->first[week] + slot)];
}

const char* FANT_participantname(int participant) {
  if (participant < 0 || participant >= FANT_MAXPARTICIPANTS) return "";
  auto& name = fantasyrec.names[static_cast<std::size_t>(participant)];
  name.back() = '\0';  // a name always ends inside its field
  return name.data();
}

int FANT_wins(int participant, int weeks) { return fantrecordcount(participant, weeks, 0); }
int FANT_losses(int participant, int weeks) { return fantrecordcount(participant, weeks, 1); }
int FANT_ties(int participant, int weeks) { return fantrecordcount(participant, weeks, 2); }

// The scores are cut to a byte first and the sums use the stored values. The standings are added
// to, not recomputed, so enter a game with standings set just once. Flag value 8 marks it final
// for FANT_weekdone.
void FANT_scoregame(ScheduleGame& g, int homescore, int awayscore, bool standings) {
  g.homescore = static_cast<std::uint8_t>(homescore);
  g.awayscore = static_cast<std::uint8_t>(awayscore);
  g.flags = 8;
  if (!standings || g.home >= fantcount() || g.away >= fantcount()) return;
  StandingsEntry& h = fantasyrec.standings[g.home];
  StandingsEntry& a = fantasyrec.standings[g.away];
  h.pointsfor = static_cast<std::uint16_t>(h.pointsfor + g.homescore);
  h.pointsagainst = static_cast<std::uint16_t>(h.pointsagainst + g.awayscore);
  a.pointsfor = static_cast<std::uint16_t>(a.pointsfor + g.awayscore);
  a.pointsagainst = static_cast<std::uint16_t>(a.pointsagainst + g.homescore);
  if (g.homescore > g.awayscore) {
    h.wins++;
    a.losses++;
  } else if (g.homescore < g.awayscore) {
    a.wins++;
    h.losses++;
  } else {
    h.ties++;
    a.ties++;
  }
}

int FANT_teamslot(int team) {
  for (int i = 0; i < fantcount(); i++)
    if (fantasyrec.teams[static_cast<std::size_t>(i)] == team) return i;
  return 255;
}

int FANT_orderslot(int team) {
  const int n = std::min<int>(fantcount(), static_cast<int>(leagueteams.teams.size()));
  for (int i = 0; i < n; i++)
    if (leagueteams.teams[static_cast<std::size_t>(i)] == team) return i;
  return 255;
}

void FANT_setorder() {
  const int n = fantcount();
  for (int i = 0; i < SEAS_TEAMS; i++)
    leagueteams.teams[static_cast<std::size_t>(i)] = i < n ? fantasyrec.teams[static_cast<std::size_t>(i)] : 255;
  leagueteams.count = static_cast<std::uint16_t>(n);
}

void FANT_allteams() {
  for (int i = 0; i < SEAS_TEAMS; i++) leagueteams.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  leagueteams.count = SEAS_TEAMS;
}

// Puts the game into the first week with a free slot in which neither side plays yet and returns
// that week counted from 1, or 0 when nothing fits. With 4 participants 0-1, 0-2 and 0-3 open
// weeks 0, 1 and 2; 1-2 then finds one of its sides busy in weeks 0 and 1 and joins week 2, 1-3
// joins week 1 and 2-3 week 0.
int FANT_placegame(int a, int b) {
  const FantWeeks* t = fantweeks();
  if (!t || a < 0 || b < 0 || a >= t->count || b >= t->count) return 0;
  for (int w = 0; w < t->weeks; w++)
    for (int s = 0; s < t->games[w]; s++) {
      ScheduleGame& g = fantasyrec.bracket[static_cast<std::size_t>(t->first[w] + s)];
      if (g.home == SEAS_EMPTY && g.away == SEAS_EMPTY) {
        g.home = static_cast<std::uint8_t>(a);
        g.away = static_cast<std::uint8_t>(b);
        g.usergame = fantasyrec.human[static_cast<std::size_t>(a)] || fantasyrec.human[static_cast<std::size_t>(b)] ? 1 : 0;
        return w + 1;
      }
      // Leaves this week and tries the next. Slots fill from the front, so the games already in a
      // week are seen before its first free slot.
      if (g.home == a || g.away == a || g.home == b || g.away == b) break;
    }
  return 0;
}

// The order of the pairs matters: taken this way, the first-fit placement packs 4 or 8
// participants into 3 or 7 weeks without gaps.
void FANT_roundrobin(const std::uint16_t* list, int first, int last, int swap) {
  for (int i = first; i <= last; i++)
    for (int j = i + 1; j <= last; j++) {
      if (swap)
        FANT_placegame(list[j], list[i]);
      else
        FANT_placegame(list[i], list[j]);
    }
}

void FANT_buildbracket() {
  if (!fantweeks()) return;
  if (fantasyrec.week < 0)
    fantbuildseason();
  else
    fantendweek();
}

ScheduleGame* FANT_gameinplay() {
  for (int s = 0; s < std::max(0, FANT_gamesinweek(fantasyrec.week)); s++) {
    ScheduleGame* g = FANT_bracketgame(fantasyrec.week, s);
    if (g && g->flags == 1) return g;
  }
  return nullptr;
}

bool FANT_weekdone() {
  const int n = FANT_gamesinweek(fantasyrec.week);
  // Week -1 has no games, so a season that is not built yet does not count as done.
  if (n <= 0) return false;
  for (int s = 0; s < n; s++) {
    const ScheduleGame* g = FANT_bracketgame(fantasyrec.week, s);
    if (!g || g->flags != 8) return false;
  }
  return true;
}

void FANT_resetrecord() { fantasyrec = FantasySeasonRecord{}; }
