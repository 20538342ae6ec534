/*
 * Holds the tournament set-up and bracket rules as plain functions on the caller's data, apart
 * from drawing. In team selection, TOURNUI_enterteams picks a random participant and offers a
 * team, TOURNUI_accept fixes it and moves on to another until it returns -1, and TOURNUI_reject
 * undoes all choices. A team counts as taken only once its participant is marked chosen. The
 * bracket cursor uses the pair tables to cross between the two halves.
 */
#include "leaguescreens/tournrules.h"

#include <algorithm>
#include <cstring>

#include "core/random.h"

namespace {

// Partner games of the two halves: left-half game, right-half game.
struct TournPair {
  int left, right;
};
// The last game, 6 with eight clubs and 14 with sixteen, is in neither table and so has no
// partner.
constexpr TournPair kTournPairs8[] = {{0, 2}, {1, 3}, {4, 5}};
constexpr TournPair kTournPairs16[] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {8, 10}, {9, 11}, {12, 13}};

template <std::size_t N>
const TournPair* tournpairof(const TournPair (&pairs)[N], int game) {
  for (const TournPair& p : pairs)
    if (p.left == game || p.right == game) return &p;
  return nullptr;
}

const TournPair* tournpair(int clubs, int game) {
  if (clubs == 8) return tournpairof(kTournPairs8, game);
  if (clubs == 16) return tournpairof(kTournPairs16, game);
  return nullptr;
}

int tournparticipants(const TournSelection& s) { return std::clamp(s.count, 0, TOURN_MAXENTRIES); }

}  // namespace

// A lone "A" marks a name nobody has typed yet; TOURNUI_openname looks for exactly that.
void TOURNUI_defaultnames(TourneyRecord& rec) {
  for (TourneyEntry& e : rec.entries) {
    e.name.fill(0);
    e.name[0] = 'A';
  }
}

// Turns the untouched "A" into a single blank and returns the cursor position: 0 for a blank name,
// otherwise the end of the text, so "BOB" gives 3. The last byte is zeroed first so that strlen
// stops inside the array.
int TOURNUI_openname(TournName& name) {
  if (name[0] == 'A' && name[1] == 0) {
    name.fill(0);
    name[0] = ' ';
  }
  name[TOURN_NAMEBYTES - 1] = 0;
  if (name[0] == ' ' && name[1] == 0) return 0;
  return static_cast<int>(std::strlen(name.data()));
}

// A team merely offered or preset does not count, as its participant's `chosen` mark is still 0.
bool TOURNUI_held(const TournSelection& s, int team) {
  const int n = tournparticipants(s);
  for (int i = 0; i < n; i++)
    if (s.chosen[static_cast<std::size_t>(i)] && s.teams[static_cast<std::size_t>(i)] == team) return true;
  return false;
}

int TOURNUI_freestep(const TournSelection& s, int team, TournTeamStep step) {
  if (!step) return team;
  int t = team;
  // The limit ends the search when every team the step reaches is held; the starting team is then
  // returned, held or not.
  for (int k = 0; k < TOURNUI_MAXSTEPS; k++) {
    t = step(t);
    if (!TOURNUI_held(s, t)) return t;
  }
  return team;
}

int TOURNUI_firstfree(const TournSelection& s, TournTeamStep next) {
  return TOURNUI_held(s, 0) ? TOURNUI_freestep(s, 0, next) : 0;
}

void TOURNUI_enterteams(TournSelection& s, int count, const std::array<std::uint16_t, 16>& defaults,
                        TournTeamStep next) {
  s = TournSelection{};
  s.count = std::clamp(count, 0, TOURN_MAXENTRIES);
  s.teams = defaults;
  // Leaves before the random draw, which needs at least one participant.
  if (s.count == 0) return;
  s.choosing = static_cast<std::uint16_t>(SYS_randrange(static_cast<std::uint32_t>(s.count)));
  s.teams[s.choosing] = static_cast<std::uint16_t>(TOURNUI_firstfree(s, next));
}

std::vector<int> TOURNUI_popupteams(const TournSelection& s, TournTeamStep next) {
  std::vector<int> out;
  const int first = TOURNUI_firstfree(s, next);
  // TOURNUI_firstfree falls back to team 0 when nothing is free, so a held result means an empty
  // list.
  if (TOURNUI_held(s, first)) return out;
  out.push_back(first);
  int t = first;
  for (int k = 0; k < TOURNUI_MAXSTEPS; k++) {
    const int n = TOURNUI_freestep(s, t, next);
    // Stops once the walk is back at the first team, stands still or meets a team already listed,
    // so no team appears twice.
    if (n == first || n == t || std::find(out.begin(), out.end(), n) != out.end()) break;
    out.push_back(n);
    t = n;
  }
  return out;
}

int TOURNUI_accept(TournSelection& s, TournTeamStep next) {
  const int n = tournparticipants(s);
  if (s.choosing >= n) return -1;
  s.chosen[s.choosing] = 1;
  const bool open = std::any_of(s.chosen.begin(), s.chosen.begin() + n, [](std::uint8_t c) { return c == 0; });
  // Must come before the draw below, which repeats until it hits an open participant and would
  // never end without one.
  if (!open) return -1;
  int p = 0;
  do p = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(n)));
  while (s.chosen[static_cast<std::size_t>(p)]);
  s.choosing = static_cast<std::uint16_t>(p);
  s.teams[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(TOURNUI_firstfree(s, next));
  return p;
}

// All marks are cleared, but only the participants in play get their stored teams back.
void TOURNUI_reject(TournSelection& s, const std::array<std::uint16_t, 16>& stored) {
  s.chosen.fill(0);
  const int n = tournparticipants(s);
  for (int i = 0; i < n; i++) s.teams[static_cast<std::size_t>(i)] = stored[static_cast<std::size_t>(i)];
}

int TOURNUI_partner(int clubs, int game) {
  const TournPair* p = tournpair(clubs, game);
  if (!p) return -1;
  return p->left == game ? p->right : p->left;
}

// A game without a partner counts as left, so LEFT stays on it, and RIGHT finds no partner and
// stays too.
bool TOURNUI_lefthalf(int clubs, int game) {
  const TournPair* p = tournpair(clubs, game);
  return !p || p->left == game;
}

// UP and DOWN stop at the ends of the range instead of wrapping. With eight clubs, RIGHT from game
// 1 goes to its partner 3 and LEFT returns.
int TOURNUI_move(int clubs, int cursor, TournMove move, int first, int last) {
  if (first >= last) return cursor;
  switch (move) {
    case TOURNUI_UP: return cursor > first ? cursor - 1 : cursor;
    case TOURNUI_DOWN: return cursor < last ? cursor + 1 : cursor;
    case TOURNUI_LEFT:
      if (TOURNUI_lefthalf(clubs, cursor)) return cursor;
      return TOURNUI_partner(clubs, cursor);
    case TOURNUI_RIGHT:
      if (!TOURNUI_lefthalf(clubs, cursor)) return cursor;
      if (const int p = TOURNUI_partner(clubs, cursor); p >= 0) return p;
      return cursor;
  }
  return cursor;
}

bool TOURNUI_blink(int& timer, int ticks) {
  timer += std::max(0, ticks);
  if (timer < TOURNUI_BLINKTICKS) return false;
  // Ticks beyond the limit are dropped, not carried into the next blink.
  timer = 0;
  return true;
}

// Names come before teams: the second flag is not looked at until the first is set.
TournStage TOURNUI_stage(const std::uint8_t flags[2]) {
  if (!flags[0]) return TOURNUI_NAMES;
  if (!flags[1]) return TOURNUI_TEAMS;
  return TOURNUI_MENU;
}

int TOURNUI_countofanswer(int answer) {
  if (answer == 0) return 8;
  if (answer == 1) return 16;
  // 0 means the answer chose no size.
  return 0;
}
