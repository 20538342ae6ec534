/*
 * Holds the rules for setting up and drafting a fantasy season, working on records and small state
 * structs that the caller keeps. Team selection goes through the participants in order: the choice
 * steps over free teams, accepting it moves on to the next participant, and computer participants
 * act through inputs posted frame by frame. In the draft, position groups map to fixed runs of
 * roster slots, from which a computer's wanted group is worked out, while a pick order that
 * reverses each round says who is next.
 */
#include "leaguescreens/fantrules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/random.h"
#include "league/statstore.h"
#include "leaguescreens/statlist.h"

namespace {

// Clamped so that loops over participants stay inside the record's arrays whatever count it
// carries.
int fantcount(const FantasySeasonRecord& rec) { return std::clamp<int>(rec.count, 0, FANT_MAXPARTICIPANTS); }

// Here t is a team index from 0, while the record stores FANT_FIRSTTEAM + t. Only the first
// `participants` entries are looked at.
bool fantheld(const FantasySeasonRecord& rec, int t, int participants) {
  for (int i = 0; i < participants; i++)
    if (rec.teams[static_cast<std::size_t>(i)] == FANT_FIRSTTEAM + t) return true;
  return false;
}

// Returns t itself when it is free, otherwise the next free team in the direction, wrapping at
// both ends: with 3 and 4 held, going up from 3 gives 5. If all teams are held, the walk ends
// after one full circle back at its start.
int fantwalk(const FantasySeasonRecord& rec, int t, int direction) {
  int team = ((t % FANT_TEAMS) + FANT_TEAMS) % FANT_TEAMS;
  for (int k = 0; k < FANT_TEAMS && fantheld(rec, team, fantcount(rec)); k++)
    team = (team + direction + FANT_TEAMS) % FANT_TEAMS;
  return team;
}

// A computer participant gets 1 to 10 steps and a countdown of 20 to 29 frames. Both stay 0 for a
// human or once the last participant has chosen.
void fantstartchoice(const FantasySeasonRecord& rec, FantTeamSelect& s) {
  s.steps = s.countdown = 0;
  if (s.choosing < fantcount(rec) && !rec.human[static_cast<std::size_t>(s.choosing)]) {
    s.steps = static_cast<int>(SYS_randrange(10)) + 1;
    s.countdown = static_cast<int>(SYS_randrange(10)) + 20;
  }
}

}  // namespace

void FANTUI_newrecord(FantasySeasonRecord& rec, int count, std::uint16_t quarterlength, std::uint8_t style) {
  rec = FantasySeasonRecord{};
  rec.quarterlength = quarterlength;
  rec.style = style;
  rec.count = static_cast<std::uint8_t>(count);
  rec.week = -1;
  for (int i = 0; i < FANT_MAXPARTICIPANTS; i++) {
    auto& n = rec.names[static_cast<std::size_t>(i)];
    const std::string text = "PLAYER " + std::to_string(i + 1);
    // Copies at most one byte less than the field, so the zero left by the cleared record still
    // ends the name.
    std::memcpy(n.data(), text.c_str(), std::min(text.size(), n.size() - 1));
    rec.teams[static_cast<std::size_t>(i)] = FANT_NOTEAM;
  }
  rec.human[0] = 1;
}

int FANTUI_countofanswer(int answer) {
  switch (answer) {
    case 0: return 4;
    case 1: return 8;
    case 2: return 16;
    default: return 0;
  }
}

// The row matters: "PLAYER 3" is a default name only on row 2.
bool FANTUI_isdefaultname(const FantName& name, int row) {
  const std::string text = "PLAYER " + std::to_string(row + 1);
  return strncmp(name.data(), text.c_str(), name.size()) == 0;
}

// Prepares a name for typing and returns its length. A default name is replaced by a single space,
// which counts as length 0. The last byte is forced to zero so that strlen stops inside the field.
int FANTUI_openname(FantName& name, int row) {
  if (FANTUI_isdefaultname(name, row)) {
    name.fill(0);
    name[0] = ' ';
  }
  name[FANT_NAMEBYTES - 1] = 0;
  if (name[0] == ' ' && name[1] == 0) return 0;
  return static_cast<int>(std::strlen(name.data()));
}

// Deals the numbers 0 to n - 1 to random free places, drawing again when a place is taken. With n
// = 4, draws of 2, 0, 2, 3, 1 give perm = {1, 3, 0, 2}, so place 0 receives participant 1. Names
// and human flags move together; teams stay where they are.
void FANTUI_shuffle(FantasySeasonRecord& rec) {
  const int n = fantcount(rec);
  std::array<int, FANT_MAXPARTICIPANTS> perm{};
  std::array<bool, FANT_MAXPARTICIPANTS> used{};
  for (int next = 0; next < n;) {
    const auto r = static_cast<std::size_t>(SYS_randrange(static_cast<std::uint32_t>(n)));
    if (used[r]) continue;
    used[r] = true;
    perm[r] = next++;
  }
  // The source has to be a copy, since the loop overwrites entries that later places still read.
  const FantasySeasonRecord copy = rec;
  for (int i = 0; i < n; i++) {
    const auto from = static_cast<std::size_t>(perm[static_cast<std::size_t>(i)]);
    rec.names[static_cast<std::size_t>(i)] = copy.names[from];
    rec.human[static_cast<std::size_t>(i)] = copy.human[from];
  }
}

// Lets one input through, then refuses more until tick has been called FANTUI_DEBOUNCE times.
bool FantDebounce::take() {
  if (counter != 0) return false;
  counter = FANTUI_DEBOUNCE;
  return true;
}
void FantDebounce::tick() {
  if (counter > 0) counter--;
}

int FANTUI_nextfreeteam(const FantasySeasonRecord& rec, int t) { return fantwalk(rec, t, 1); }
int FANTUI_prevfreeteam(const FantasySeasonRecord& rec, int t) { return fantwalk(rec, t, -1); }

// The first participant starts with a team already shown. The others are marked FANT_NOTEAM, by
// which FANTUI_acceptteam knows it must propose one.
void FANTUI_enterteamselect(FantasySeasonRecord& rec, FantTeamSelect& s) {
  rec.teams.fill(FANT_NOTEAM);
  rec.teams[0] = FANT_FIRSTTEAM;
  s = FantTeamSelect{};
  fantstartchoice(rec, s);
}

bool FANTUI_stepteam(FantasySeasonRecord& rec, FantTeamSelect& s, int direction, bool posted) {
  if (s.choosing < 0 || s.choosing >= fantcount(rec)) return false;
  const auto p = static_cast<std::size_t>(s.choosing);
  // Real input moves only a human's choice and posted input only a computer's, so a player cannot
  // steer a computer's turn.
  if ((rec.human[p] != 0) == posted) return false;
  if (s.steps > 0) s.steps--;
  const int current = rec.teams[p] == FANT_NOTEAM ? 0 : rec.teams[p] - FANT_FIRSTTEAM;
  // The participant's current team counts as held, so the walk leaves it and moves on to another
  // free one.
  const int t = direction < 0 ? FANTUI_prevfreeteam(rec, current) : FANTUI_nextfreeteam(rec, current);
  rec.teams[p] = static_cast<std::uint16_t>(FANT_FIRSTTEAM + t);
  return true;
}

// Moves on to the next participant and proposes the first free team after the one just accepted:
// after index 5 that is 6, if free. Past the last participant `choosing` equals the count, which
// the other selection functions treat as finished.
void FANTUI_acceptteam(FantasySeasonRecord& rec, FantTeamSelect& s) {
  const int n = fantcount(rec);
  if (s.choosing < 0 || s.choosing >= n) return;
  const int previous = rec.teams[static_cast<std::size_t>(s.choosing)];
  s.choosing++;
  if (s.choosing < n) {
    auto& team = rec.teams[static_cast<std::size_t>(s.choosing)];
    if (team == FANT_NOTEAM) {
      const int from = previous == FANT_NOTEAM ? 0 : previous - FANT_FIRSTTEAM;
      team = static_cast<std::uint16_t>(FANT_FIRSTTEAM + FANTUI_nextfreeteam(rec, from));
    }
  }
  fantstartchoice(rec, s);
}

// Only returns the input to post and leaves the record alone. The countdown bounds the turn:
// starting from 20, the 21st call posts START at the latest.
FantPost FANTUI_computerframe(const FantasySeasonRecord& rec, FantTeamSelect& s) {
  if (s.choosing < 0 || s.choosing >= fantcount(rec) || rec.human[static_cast<std::size_t>(s.choosing)]) return FANTUI_POSTNONE;
  FantPost post = FANTUI_POSTNONE;
  if (s.countdown == 0) {
    post = FANTUI_POSTSTART;
  } else if (s.steps > 0) {
    // Of the ten draws, 0 accepts at once, 1 to 3 go left, 4 to 6 go right and 7 to 9 do nothing
    // this frame.
    const auto c = SYS_randrange(10);
    if (c == 0) {
      post = FANTUI_POSTSTART;
      s.steps = 0;
    } else if (c <= 6) {
      post = c <= 3 ? FANTUI_POSTLEFT : FANTUI_POSTRIGHT;
      s.steps--;
    }
  }
  if (s.countdown > 0) s.countdown--;
  return post;
}

// Excludes only teams of earlier participants, so the chooser's own current team remains on offer.
std::vector<int> FANTUI_popupteams(const FantasySeasonRecord& rec, int choosing) {
  std::vector<int> out;
  const int before = std::clamp(choosing, 0, fantcount(rec));
  for (int t = 0; t < FANT_TEAMS; t++)
    if (!fantheld(rec, t, before)) out.push_back(FANT_FIRSTTEAM + t);
  return out;
}

// ---- FANTASYdraft ---------------------------------------------------------------------

const std::array<std::uint8_t, FANTUI_GROUPS> FANTUI_groupslots = {2, 2, 2, 4, 3, 2, 2, 2, 2, 2, 2, 2,
                                                                   3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1};
// Each minimum must not exceed the group's slots in FANTUI_groupslots, or a computer could never
// finish its first phase.
const std::array<std::uint8_t, FANTUI_GROUPS> FANTUI_groupminimum = {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1,
                                                                     2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const std::array<std::uint16_t, FANTUI_GROUPS> FANTUI_listcapacity = {
    218, 218, 218, 308, 218, 218, 218, 218, 218, 218, 188, 188, 248, 218, 218, 218, 218, 218, 218, 188, 188, 158, 158};
// One row per style, as fractions of 65536: 32768 halves a rating.
const std::array<std::array<std::int32_t, FANTUI_GROUPS>, 3> FANTUI_styleweights = {{
    {65536, 62259, 47185, 49152, 44564, 51118, 51118, 51118, 51118, 51118, 60948, 60948,
     60948, 55050, 55050, 55050, 55050, 57016, 57016, 57016, 57016, 32768, 26214},
    {65536, 62259, 60293, 55705, 54394, 51118, 51118, 51118, 51118, 51118, 53739, 53739,
     53084, 51773, 51773, 51773, 51773, 52428, 52428, 52428, 52428, 32768, 26214},
    {62259, 62259, 47185, 49152, 44564, 51118, 51118, 51118, 51118, 51118, 60948, 60948,
     60948, 55705, 55705, 55705, 55705, 57016, 57016, 57671, 57016, 32768, 26214},
}};

// Groups lie one after another in the roster, so a start is the sum of the slots before it: group
// 3 starts at 2 + 2 + 2 = 6 and covers slots 6 to 9.
int FANTUI_slotstart(int group) {
  if (group < 0 || group >= FANTUI_GROUPS) return -1;
  int start = 0;
  for (int g = 0; g < group; g++) start += FANTUI_groupslots[static_cast<std::size_t>(g)];
  return start;
}

// Only the low six bits name the group, so 0x83 gives 3; values beyond the last group give -1.
int FANTUI_groupof(std::uint8_t positionbyte) {
  const int g = positionbyte & 0x3F;
  return g < FANTUI_GROUPS ? g : -1;
}

int FANTUI_filled(std::span<const PlayerId, ROSTER_SLOTS> ids, int group) {
  const int start = FANTUI_slotstart(group);
  if (start < 0) return 0;
  int n = 0;
  for (int k = 0; k < FANTUI_groupslots[static_cast<std::size_t>(group)]; k++)
    if (ids[static_cast<std::size_t>(start + k)] != FANTUI_FREESLOT) n++;
  return n;
}

int FANTUI_freeslot(std::span<const PlayerId, ROSTER_SLOTS> ids, int group) {
  const int start = FANTUI_slotstart(group);
  if (start < 0) return -1;
  for (int k = 0; k < FANTUI_groupslots[static_cast<std::size_t>(group)]; k++)
    if (ids[static_cast<std::size_t>(start + k)] == FANTUI_FREESLOT) return start + k;
  return -1;
}

bool FANTUI_rosterfull(std::span<const PlayerId, ROSTER_SLOTS> ids) {
  for (int g = 0; g < FANTUI_GROUPS; g++)
    if (FANTUI_freeslot(ids, g) >= 0) return false;
  return true;
}

// Works in two phases. Until each group has its minimum, only groups below it compete, by weighted
// rating; after that any group with a free slot competes by plain rating. Returns -1 when no
// candidate has a rating above 0.
int FANTUI_computergroup(std::span<const PlayerId, ROSTER_SLOTS> ids, const std::array<int, FANTUI_GROUPS>& best,
                         int style, std::uint8_t& minimums) {
  const auto& weights = FANTUI_styleweights[static_cast<std::size_t>(std::clamp(style, 0, 2))];
  int chosen = -1;
  std::int64_t top = 0;
  if (!minimums) {
    int met = 0;
    for (int g = 0; g < FANTUI_GROUPS; g++) {
      const auto gi = static_cast<std::size_t>(g);
      if (FANTUI_filled(ids, g) >= FANTUI_groupminimum[gi]) {
        met++;
        continue;
      }
      // The weight can outvote the rating's order only by degree: in style 0, 80 in group 2
      // becomes 57 and beats 60 in group 1, which becomes 56. The 64-bit product cannot overflow.
      const std::int64_t value = static_cast<std::int64_t>(best[gi]) * weights[gi] / 65536;
      // With >=, equal values go to the later group.
      if (value >= top) {
        top = value;
        chosen = g;
      }
    }
    // Sets the caller's flag for later calls too, and falls through so that this same call still
    // finds a group.
    if (met == FANTUI_GROUPS) minimums = 1;
    if (!minimums) return top > 0 ? chosen : -1;
  }
  chosen = -1;
  top = 0;
  for (int g = 0; g < FANTUI_GROUPS; g++) {
    if (FANTUI_freeslot(ids, g) < 0) continue;
    const std::int64_t value = best[static_cast<std::size_t>(g)];
    if (value >= top) {
      top = value;
      chosen = g;
    }
  }
  return top > 0 ? chosen : -1;
}

void FANTUI_startorder(FantDraftOrder& d, int count) {
  d = FantDraftOrder{};
  d.count = std::clamp(count, 0, FANT_MAXPARTICIPANTS);
  for (int i = 0; i < d.count; i++) d.order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
}

int FANTUI_onclock(const FantDraftOrder& d) {
  // The clamp keeps the index valid even if `pick` is out of range; with no participants the
  // answer is 0.
  return d.count > 0 ? d.order[static_cast<std::size_t>(std::clamp(d.pick, 0, d.count - 1))] : 0;
}

namespace {
void fantreverse(FantDraftOrder& d) { std::reverse(d.order.begin(), d.order.begin() + d.count); }
}  // namespace

// Returns 0 within a round, 1 when a round ended and FANTUI_endsummary still has to advance it,
// and 2 when that was done here. The order then reverses: four participants pick 0 1 2 3, then 3 2
// 1 0, so the last one picks twice in a row.
int FANTUI_nextpick(FantDraftOrder& d, bool cpufinish) {
  if (d.pick < d.count - 1) {
    d.pick++;
    return 0;
  }
  d.pick = 0;
  if (!cpufinish) return 1;
  d.round++;
  fantreverse(d);
  return 2;
}

void FANTUI_endsummary(FantDraftOrder& d) {
  fantreverse(d);
  d.round++;
}

int FANTUI_roundshown(int round) { return std::clamp(round + 1, 1, FANTUI_ROUNDS); }

StatList* FANTUI_grouplist(int group, int column, std::span<const std::uint8_t> drafted) {
  if (group < 0 || group >= FANTUI_GROUPS || column < 0 || column > 17) return nullptr;
  constexpr std::uint32_t flags =
      STLF_LEAGUE | STLF_ALLTEAMS | STLF_RATING | STLF_FREEAGENTS | STLF_EXCLUDE | STLF_POSITION2;
  static const StatColumn overall{};
  // The list is built with the global statmode at 4, and the previous mode is put back so that
  // other users of it see no change.
  const std::uint16_t mode = statmode;
  statmode = 4;
  StatList* list = STLIST_buildex(flags, FANTUI_listcapacity[static_cast<std::size_t>(group)], overall,
                                  column == 0 ? 255 : column + 1, 0, drafted, static_cast<std::uint32_t>(group));
  statmode = mode;
  return list;
}

// One byte per roster player plus FANTUI_CREATED more, all starting as not drafted; a negative
// player count is taken as 0.
std::vector<std::uint8_t> FANTUI_draftedflags(int rosterplayers) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, rosterplayers) + FANTUI_CREATED), 0);
}

// An id without a place in the flags counts as drafted, so it cannot be offered or picked by
// mistake.
bool FANTUI_drafted(std::span<const std::uint8_t> flags, PlayerId id) {
  const int i = STLIST_excludeindex(id);
  return i < 0 || static_cast<std::size_t>(i) >= flags.size() || flags[static_cast<std::size_t>(i)] != 0;
}

// An id without a place changes nothing and gives false, though FANTUI_drafted reports that same
// id as taken.
bool FANTUI_markdrafted(std::span<std::uint8_t> flags, PlayerId id) {
  const int i = STLIST_excludeindex(id);
  if (i < 0 || static_cast<std::size_t>(i) >= flags.size()) return false;
  flags[static_cast<std::size_t>(i)] = 0xFF;
  return true;
}
