// The custom team roster operations, as a table of steps on a new team:
// adds, removals, copies, the limit of 55, the candidate list and the new
// player's defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "league/cteam.h"
#include "leaguescreens/rplay.h"
#include "leaguescreens/statlist.h"

namespace {

// Exercises adding, removing and copying players on a custom team, and building the candidate list
// and a new player. Records made by a small helper carry recognizable names, so that a shifted or
// overwritten slot shows up by name. A team holds its ids and its player records in two parallel
// arrays, and the tests check that both move together, that slots past the last player stay empty
// and that a refused operation changes neither.
PlayerRecord rplaytestplayer(const std::string& name, int position = 0) {
  PlayerRecord p{};
  REC_settext(p.name, name);
  p.jersey = 10;
  p.position = static_cast<std::uint8_t>(position);
  return p;
}

// Copies the first n ids out for comparison; n must not exceed the roster's length.
std::vector<PlayerId> rplaytestids(const CustomTeam& t, int n) {
  return std::vector<PlayerId>(t.team.roster.begin(), t.team.roster.begin() + n);
}

TEST(RosterOperations, StepsOnANewTeam) {
  struct Case {
    const char* what;
    int adds;     // players added to a new team first
    int remove;   // slot removed then, -1 none
    int copy;     // players copied over the roster then, -1 none
    // The first free slot is also the number of players, because they are kept without gaps. A
    // full team gives 55.
    int free;     // RPLAY_freeslot afterwards
    std::vector<PlayerId> ids;  // the first ids afterwards
    std::vector<std::string> names;  // names of the first slots afterwards
  };
  // Ids stay with their players when slots close up: after slot 0 of three is removed, ids 1 and 2
  // sit in slots 0 and 1. A copy numbers its players from 0 again.
  const Case cases[] = {
      {"a new team", 0, -1, -1, 0, {PID_EMPTY}, {""}},
      {"three adds", 3, -1, -1, 3, {0, 1, 2, PID_EMPTY}, {"A0", "A1", "A2", ""}},
      {"slot 0 of 3 removed", 3, 0, -1, 2, {1, 2, PID_EMPTY}, {"A1", "A2", ""}},
      {"the last slot removed", 3, 2, -1, 2, {0, 1, PID_EMPTY}, {"A0", "A1", ""}},
      {"a slot past the players", 2, 5, -1, 2, {0, 1, PID_EMPTY}, {"A0", "A1", ""}},
      {"copy of 0 empties", 4, -1, 0, 0, {PID_EMPTY, PID_EMPTY}, {"", ""}},
      {"copy of 2", 4, -1, 2, 2, {0, 1, PID_EMPTY}, {"C0", "C1", ""}},
      {"55 adds", 55, -1, -1, 55, {0, 1}, {"A0", "A1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CustomTeam t;
    CTEAM_defaultteam(t);
    for (int i = 0; i < c.adds; i++) {
      EXPECT_EQ(RPLAY_addplayer(t, rplaytestplayer("A" + std::to_string(i))), i);
    }
    if (c.remove >= 0) {
      // The result is the number of players before the removal, even when the slot holds nobody:
      // slot 5 of a team of 2 gives 2 and changes nothing.
      EXPECT_EQ(RPLAY_removeplayer(t, c.remove), c.adds);
    }
    if (c.copy >= 0) {
      std::vector<PlayerRecord> in;
      // The copy replaces the whole roster, so two records over four players must leave no trace
      // of A2 and A3.
      for (int i = 0; i < c.copy; i++) in.push_back(rplaytestplayer("C" + std::to_string(i)));
      EXPECT_TRUE(RPLAY_copyroster(t, in));
    }
    EXPECT_EQ(RPLAY_freeslot(t), c.free);
    EXPECT_EQ(rplaytestids(t, static_cast<int>(c.ids.size())), c.ids);
    for (std::size_t i = 0; i < c.names.size(); i++) EXPECT_EQ(REC_text(t.players[i].name), c.names[i]) << i;
    // Every empty slot is a proper empty slot.
    for (int s = c.free; s < ROSTER_SLOTS; s++) {
      EXPECT_EQ(t.team.roster[static_cast<std::size_t>(s)], PID_EMPTY);
      EXPECT_EQ(t.players[static_cast<std::size_t>(s)], CTEAM_emptyplayer()) << s;
    }
  }
}

TEST(RosterOperations, TheLimitOf55IsRefusedWithTheRecordUnchanged) {
  CustomTeam t;
  CTEAM_defaultteam(t);
  for (int i = 0; i < ROSTER_SLOTS; i++) {
    ASSERT_EQ(RPLAY_addplayer(t, rplaytestplayer("F")), i);
  }
  // The snapshot lets both refusals be checked against the entire record, so a copy that fails
  // halfway through would be noticed.
  const CustomTeam full = t;
  EXPECT_EQ(RPLAY_addplayer(t, rplaytestplayer("EXTRA")), -1);
  EXPECT_EQ(t, full);
  const std::vector<PlayerRecord> many(56, rplaytestplayer("M"));
  EXPECT_FALSE(RPLAY_copyroster(t, many));
  EXPECT_EQ(t, full);
}

TEST(RosterOperations, TheCandidateListFiltersByPositionAndBitSet) {
  std::vector<PlayerRecord> records;
  // Positions run 0, 1, 2 in turn. Record 4 has position 1 with the high bit set, and must still
  // match a filter for position 1.
  for (int i = 0; i < 10; i++) records.push_back(rplaytestplayer("R", i % 3 | (i == 4 ? 0x80 : 0)));
  // One bit stands for each record, lowest first: 0x08 is bit 3 of the first byte and excludes
  // record 3. Ten records need two bytes.
  const std::uint8_t bit3[2] = {0x08, 0};
  const struct {
    const char* what;
    std::span<const std::uint8_t> exclude;
    int position;
    std::vector<int> items;
  } cases[] = {
      {"any, none excluded", {}, 0xFF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"bit 3 excluded", bit3, 0xFF, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
      {"position 1 (returner bits ignored)", {}, 1, {1, 4, 7}},
      {"position 0 without 3", bit3, 0, {0, 6, 9}},
      {"a position nobody has", {}, 20, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StatList* l = RPLAY_playerlist(records, c.exclude, c.position);
    ASSERT_NE(l, nullptr);
    // Capacity follows the number of records offered, not the number that pass the filter.
    EXPECT_EQ(l->capacity, 10);
    std::vector<int> items(l->items.begin(), l->items.begin() + l->count);
    EXPECT_EQ(items, c.items);
    for (int i = 0; i < l->count; i++) EXPECT_EQ(l->values[static_cast<std::size_t>(i)], l->items[static_cast<std::size_t>(i)]);
    // The caller owns the list and has to free it.
    STLIST_free(l);
  }
  // No records still gives a list, with room for one entry and a count of 0, so callers need no
  // null check here.
  StatList* none = RPLAY_playerlist({}, {}, 0xFF);
  EXPECT_EQ(none->capacity, 1);
  EXPECT_EQ(none->count, 0);
  STLIST_free(none);
}

TEST(RosterOperations, ANewPlayersDefaults) {
  for (std::uint32_t skin : {0u, 1u}) {
    // The look comes from a random draw, scripted here to 0 and then 1. No scripted value may be
    // left over, which proves the draw was made.
    SYS_scriptrandrange({skin});
    PlayerRecord p = rplaytestplayer("JUNK", 7);
    // Junk in the name, position and a rating shows that the whole record is reset, not just the
    // fields that have defaults.
    p.ratings[5] = 99;
    RPLAY_newplayer(p);
    EXPECT_EQ(SYS_scriptedleft(), 0u);
    PlayerRecord want{};
    REC_settext(want.name, "NEW PLAYER");
    want.jersey = 1;  // the first number a quarterback may wear
    want.ratings[COL_HGT] = 60;
    want.ratings[COL_HND] = 1;
    want.ratings[COL_LOOK] = static_cast<std::uint8_t>(skin);
    EXPECT_EQ(p, want) << skin;
  }
}

}  // namespace
