/*
 * Holds the knock-out tournament in the global tourneyrec, converts it to and from its byte image,
 * and advances it as results arrive. The participant count in the record selects a fixed table of
 * rounds from which the bracket functions work, so the count must be set before TOURN_init runs.
 * TOURN_enterresult closes the current game and, once a round is complete, fills the next one
 * through TOURN_winner. The choice of teams is held in tournteams, leagueteams and the record's
 * entries, which TOURN_init and TOURN_setlists write together.
 */
#include "league/tournrecord.h"

#include <algorithm>

#include "league/bytes.h"
#include "league/roster.h"
#include "league/season.h"

TourneyRecord tourneyrec;
std::array<std::uint16_t, 16> tournteams{};
std::uint8_t TOURN_resumeflags[2] = {0, 0};

namespace {

// Adds up the fields TOURN_writerecord emits: 4 bytes of header, 16 entries of 12, 15 games of 6
// and 3 bytes of settings, 289 in all. A field added to the record must change this sum, the
// constant, the writer and the reader together.
static_assert(2 + 1 + 1 + TOURN_MAXENTRIES * (TOURN_NAMEBYTES + 1) + TOURN_GAMES * 6 + 2 + 1 == TOURNEYRECORD_BYTES);

// First and last game of each round, by count.
struct TournRound {
  int first, last;
};
constexpr TournRound kTourn8[] = {{0, 3}, {4, 5}, {6, 6}};
constexpr TournRound kTourn16[] = {{0, 7}, {8, 11}, {12, 13}, {14, 14}};

// An empty span stands for a count other than 8 or 16, so a caller must rule that out before it
// indexes the result.
std::span<const TournRound> tournrounds(int count) {
  if (count == 8) return kTourn8;
  if (count == 16) return kTourn16;
  return {};
}

// Each game knocks out one participant, so 8 need 7 games and 16 need 15. Another count gives 0,
// which makes TOURN_game refuse every number.
int tourngames(int count) { return count == 8 || count == 16 ? count - 1 : 0; }

// The round index that holds a game, -1 when none.
int tournroundof(int game) {
  const auto rounds = tournrounds(tourneyrec.clubs);
  for (std::size_t r = 0; r < rounds.size(); r++)
    if (game >= rounds[r].first && game <= rounds[r].last) return static_cast<int>(r);
  return -1;
}

bool tournvalidentry(int e) { return e >= 0 && e < tourneyrec.clubs && e < TOURN_MAXENTRIES; }

}  // namespace

// Goes field by field instead of copying the struct, so that padding does not reach the image. The
// order must stay the same as in TOURN_readrecord.
void TOURN_writerecord(const TourneyRecord& r, std::span<std::uint8_t, TOURNEYRECORD_BYTES> out) {
  ByteWriter w(out);
  w.le16(r.magic);
  w.u8(r.current);
  w.u8(r.clubs);
  for (const TourneyEntry& e : r.entries) {
    for (char c : e.name) w.u8(static_cast<std::uint8_t>(c));
    w.u8(e.team);
  }
  for (const TourneyGame& g : r.games)
    for (std::uint8_t b : {g.visitors, g.home, g.visitorscore, g.homescore, g.state, g.usergame}) w.u8(b);
  w.le16(r.quarterlength);
  w.u8(r.style);
}

void TOURN_readrecord(std::span<const std::uint8_t, TOURNEYRECORD_BYTES> in, TourneyRecord& r) {
  ByteReader b(in);
  r.magic = b.le16();
  r.current = b.u8();
  r.clubs = b.u8();
  for (TourneyEntry& e : r.entries) {
    for (char& c : e.name) c = static_cast<char>(b.u8());
    e.team = b.u8();
  }
  for (TourneyGame& g : r.games)
    for (std::uint8_t* p : {&g.visitors, &g.home, &g.visitorscore, &g.homescore, &g.state, &g.usergame}) *p = b.u8();
  r.quarterlength = b.le16();
  r.style = b.u8();
}

std::string TOURN_checkrecord(const TourneyRecord& r) {
  if (r.magic != SEAS_TOURNEYMAGIC) return "the tournament magic is " + std::to_string(r.magic);
  if (r.clubs != 8 && r.clubs != 16) return "the tournament has " + std::to_string(r.clubs) + " participants, not 8 or 16";
  if (r.current >= tourngames(r.clubs))
    return "the current tournament game " + std::to_string(r.current) + " is past the bracket";
  // Names must be terminated in all 16 entries, but a team has to exist only for entries below the
  // participant count.
  for (int i = 0; i < TOURN_MAXENTRIES; i++) {
    const TourneyEntry& e = r.entries[static_cast<std::size_t>(i)];
    if (std::find(e.name.begin(), e.name.end(), '\0') == e.name.end())
      return "tournament name " + std::to_string(i) + " is not terminated";
    if (i < r.clubs && !ROSTER_teamrec(e.team))
      return "tournament entry " + std::to_string(i) + " names team " + std::to_string(e.team) + ", which does not exist";
  }
  for (int i = 0; i < TOURN_GAMES; i++) {
    const TourneyGame& g = r.games[static_cast<std::size_t>(i)];
    // A game is either wholly empty or has both sides below the count. With just one side at 255
    // it is not empty, and the range test refuses it.
    const bool empty = g.visitors == TOURN_NOENTRY && g.home == TOURN_NOENTRY;
    if (!empty && (g.visitors >= r.clubs || g.home >= r.clubs))
      return "tournament game " + std::to_string(i) + " has sides " + std::to_string(g.visitors) + " and " +
             std::to_string(g.home);
  }
  if (r.quarterlength < 60 || r.quarterlength > 900)
    return "quarter length " + std::to_string(r.quarterlength) + " s is not 1-15 minutes";
  if (r.style > 2) return "game style " + std::to_string(r.style) + " is not 0-2";
  return {};
}

void TOURN_init() {
  const std::uint8_t count = tourneyrec.clubs;
  const std::uint16_t quarter = tourneyrec.quarterlength;
  const std::uint8_t style = tourneyrec.style;
  // Besides the old names and results this clears the later rounds, whose sides fall back to
  // TOURN_NOENTRY until winners are known.
  tourneyrec = TourneyRecord{};
  tourneyrec.clubs = count;
  tourneyrec.quarterlength = quarter;
  tourneyrec.style = style;
  const int n = std::min<int>(count, TOURN_MAXENTRIES);
  for (int i = 0; i < n; i++) {
    tournteams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    leagueteams.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    tourneyrec.entries[static_cast<std::size_t>(i)].team = static_cast<std::uint8_t>(i);
  }
  leagueteams.count = static_cast<std::uint16_t>(n);
  // Pairs neighbours for the first round: with 8 participants g runs from 0 to 3, and game 3 gets
  // entries 6 and 7.
  for (int g = 0; 2 * g + 1 < n; g++) {
    TourneyGame& game = tourneyrec.games[static_cast<std::size_t>(g)];
    game.visitors = static_cast<std::uint8_t>(2 * g);
    game.home = static_cast<std::uint8_t>(2 * g + 1);
  }
  tourneyrec.current = 0;
  tourneyrec.magic = SEAS_TOURNEYMAGIC;
}

// A current game outside the bracket gives -1 from tournroundof; raising it to 0 keeps the result
// usable as an index whenever the round table is not empty.
int TOURN_round() { return std::max(0, tournroundof(tourneyrec.current)); }

int TOURN_roundfirst() {
  const auto rounds = tournrounds(tourneyrec.clubs);
  return rounds.empty() ? 0 : rounds[static_cast<std::size_t>(TOURN_round())].first;
}

int TOURN_roundlast() {
  const auto rounds = tournrounds(tourneyrec.clubs);
  return rounds.empty() ? 0 : rounds[static_cast<std::size_t>(TOURN_round())].last;
}

int TOURN_allplayed() {
  for (int g = 0; g < tourngames(tourneyrec.clubs); g++)
    if (tourneyrec.games[static_cast<std::size_t>(g)].state == 8) return 1;
  return 0;
}

// Sums over the final games: kind 0 gives wins, 1 losses, 2 points scored and 3 points allowed;
// another kind gives 0. Games whose sides fail tournvalidentry are left out, since those bytes
// index the entries.
int TOURN_teamtotal(int team, int kind) {
  int total = 0;
  for (int n = 0; n < tourngames(tourneyrec.clubs); n++) {
    const TourneyGame& g = tourneyrec.games[static_cast<std::size_t>(n)];
    if (g.state != 8 || !tournvalidentry(g.visitors) || !tournvalidentry(g.home)) continue;
    const bool visiting = tourneyrec.entries[g.visitors].team == team;
    const bool home = tourneyrec.entries[g.home].team == team;
    if (!visiting && !home) continue;
    const int own = visiting ? g.visitorscore : g.homescore;
    const int other = visiting ? g.homescore : g.visitorscore;
    // A tie goes to the home side, as in TOURN_winner: at 14-14 the visitors get a loss and the
    // home side a win.
    const bool visitorswon = g.visitorscore > g.homescore;
    const bool won = visiting ? visitorswon : !visitorswon;
    switch (kind) {
      case 0: total += won ? 1 : 0; break;
      case 1: total += won ? 0 : 1; break;
      case 2: total += own; break;
      case 3: total += other; break;
      default: return 0;
    }
  }
  return total;
}

TourneyGame* TOURN_game(int number) {
  if (number < 0 || number >= tourngames(tourneyrec.clubs)) return nullptr;
  return &tourneyrec.games[static_cast<std::size_t>(number)];
}

int TOURN_winner(int number) {
  const TourneyGame* g = TOURN_game(number);
  if (!g || g->state != 8 || !tournvalidentry(g->visitors) || !tournvalidentry(g->home)) return TOURN_NOENTRY;
  return g->visitorscore > g->homescore ? g->visitors : g->home;
}

// The pointer leads into tourneyrec itself, so a change made through it alters the record. If two
// entries hold the same team, the lower one is returned.
TourneyEntry* TOURN_entryofteam(int team) {
  for (int i = 0; i < std::min<int>(tourneyrec.clubs, TOURN_MAXENTRIES); i++)
    if (tourneyrec.entries[static_cast<std::size_t>(i)].team == team) return &tourneyrec.entries[static_cast<std::size_t>(i)];
  return nullptr;
}

namespace {
// Adding n before the remainder keeps the index from going negative: with 8 teams, a step of -1
// from index 0 gives (0 - 1 + 8) % 8 = 7. A team that is not in the list gives 0.
int tournstepteam(int team, int step) {
  const int n = std::min<int>(tourneyrec.clubs, TOURN_MAXENTRIES);
  for (int i = 0; i < n; i++)
    if (tournteams[static_cast<std::size_t>(i)] == team) return tournteams[static_cast<std::size_t>((i + step + n) % n)];
  return 0;
}
}  // namespace

int TOURN_prevteam(int team) { return tournstepteam(team, -1); }
int TOURN_nextteam(int team) { return tournstepteam(team, 1); }

// `teams` must hold one element per participant. The record keeps only the low byte of each
// number, while tournteams keeps all 16 bits.
void TOURN_setlists(const std::uint16_t* teams) {
  const int n = std::min<int>(tourneyrec.clubs, TOURN_MAXENTRIES);
  for (int i = 0; i < n; i++) {
    tournteams[static_cast<std::size_t>(i)] = teams[i];
    leagueteams.teams[static_cast<std::size_t>(i)] = teams[i];
    tourneyrec.entries[static_cast<std::size_t>(i)].team = static_cast<std::uint8_t>(teams[i] & 0xFF);
  }
  leagueteams.count = static_cast<std::uint16_t>(n);
}

void TOURN_enterresult(bool quit, int visitorscore, int homescore) {
  TourneyGame* g = TOURN_game(tourneyrec.current);
  if (!g) return;
  if (quit) {
    // State 0 keeps the round incomplete, so the search below can select this game again.
    g->visitorscore = g->homescore = 0;
    g->state = 0;
  } else {
    g->visitorscore = static_cast<std::uint8_t>(visitorscore);
    g->homescore = static_cast<std::uint8_t>(homescore);
    g->state = 8;
  }
  const auto rounds = tournrounds(tourneyrec.clubs);
  const int r = TOURN_round();
  const int first = rounds[static_cast<std::size_t>(r)].first, last = rounds[static_cast<std::size_t>(r)].last;
  // One game that is not final is enough to stay in the round. The search for state 0 starts at
  // the round's first game, and falls back to its last when none has that state.
  for (int n = first; n <= last; n++)
    if (tourneyrec.games[static_cast<std::size_t>(n)].state != 8) {
      int c = first;
      while (c < last && tourneyrec.games[static_cast<std::size_t>(c)].state != 0) c++;
      tourneyrec.current = static_cast<std::uint8_t>(c);
      return;
    }
  // Nothing follows the last round: `current` stays on the final, so TOURN_winner of that game
  // still gives the champion's entry.
  if (static_cast<std::size_t>(r + 1) >= rounds.size()) return;
  const int next = rounds[static_cast<std::size_t>(r + 1)].first;
  // Winners of neighbouring games meet: with 16 participants, game 8 gets the winners of games 0
  // and 1, and game 11 (k = 3) those of games 6 and 7.
  for (int k = 0; next + k <= rounds[static_cast<std::size_t>(r + 1)].last; k++) {
    TourneyGame& ng = tourneyrec.games[static_cast<std::size_t>(next + k)];
    ng.visitors = static_cast<std::uint8_t>(TOURN_winner(first + 2 * k));
    ng.home = static_cast<std::uint8_t>(TOURN_winner(first + 2 * k + 1));
    ng.state = 0;
  }
  tourneyrec.current = static_cast<std::uint8_t>(next);
}

int TOURN_shown() {
  const auto rounds = tournrounds(tourneyrec.clubs);
  // Games are numbered from 0 across the rounds, so the last number plus one is the count: in the
  // second round of 16 that is 11 + 1 = 12.
  return rounds.empty() ? 0 : rounds[static_cast<std::size_t>(TOURN_round())].last + 1;
}

void TOURN_resetrecord() {
  tourneyrec = TourneyRecord{};
  for (int i = 0; i < 16; i++) tournteams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  TOURN_resumeflags[0] = TOURN_resumeflags[1] = 0;
}
