/*
 * Checks the rules of the fantasy draft on season records held in memory: name entry, the choice
 * of teams, the computer's picks, the pick order and the flags of drafted players. Most tests
 * build a record with fresh(), call one rule and compare the fields it changed. Where a rule draws
 * random numbers, the test either scripts the draws in the order the rule takes them or seeds the
 * generator, so a rule that draws in another order fails here. The team choice runs as a loop: a
 * frame function posts an event, and the event is then applied to the record and to the selection
 * state.
 */
#include "leaguescreens/fantrules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/random.h"
#include "league/roster.h"

namespace {

class FantRules : public ::testing::Test {
 protected:
  // Drops draws a test left unread, so that a failed test can't feed them to the next one.
  void TearDown() override { SYS_scriptrandrange({}); }
  // A new league has participant 1 as its one human and no teams chosen; tests that need other
  // managers or teams overwrite those fields afterwards.
  static FantasySeasonRecord fresh(int count) {
    FantasySeasonRecord rec;
    FANTUI_newrecord(rec, count, 60, 1);
    return rec;
  }
};

TEST_F(FantRules, ANewLeagueAndTheSizeQuestion) {
  const FantasySeasonRecord rec = fresh(8);
  EXPECT_EQ(rec.count, 8);
  EXPECT_EQ(rec.week, -1);
  EXPECT_EQ(rec.magic, 0) << "no fantasy season exists before the draft ends";
  EXPECT_EQ(rec.quarterlength, 60);
  EXPECT_EQ(rec.style, 1);
  EXPECT_STREQ(rec.names[0].data(), "PLAYER 1");
  EXPECT_STREQ(rec.names[15].data(), "PLAYER 16");
  EXPECT_EQ(rec.human[0], 1);
  EXPECT_EQ(rec.human[1], 0);
  EXPECT_EQ(rec.teams[3], FANT_NOTEAM);
  EXPECT_EQ(FANTUI_countofanswer(0), 4);
  EXPECT_EQ(FANTUI_countofanswer(1), 8);
  EXPECT_EQ(FANTUI_countofanswer(2), 16);
  EXPECT_EQ(FANTUI_countofanswer(-1), 0);
}

// A name is emptied when it equals the default of its own row, which is the row number plus one:
// "PLAYER 12" goes in row 11 but "PLAYER 2" stays in row 0. The result is the cursor, 0 for an
// emptied name and otherwise the length of the kept one.
TEST_F(FantRules, OpeningANameEmptiesOnlyItsOwnDefault) {
  struct Case {
    const char* before;
    int row;
    const char* after;
    int cursor;
  };
  const Case cases[] = {
      {"PLAYER 1", 0, " ", 0},
      {"PLAYER 12", 11, " ", 0},
      {"PLAYER 2", 0, "PLAYER 2", 8},  // another row's default is a changed name
      {"BOB", 3, "BOB", 3},
      {"ABCDEFGHIJK", 1, "ABCDEFGHIJK", 11},
  };
  for (const Case& c : cases) {
    FantName n{};
    // Copying one byte less than the size keeps the last zero of the cleared array, so the name is
    // terminated whatever its length.
    std::strncpy(n.data(), c.before, n.size() - 1);
    EXPECT_EQ(FANTUI_openname(n, c.row), c.cursor) << c.before;
    EXPECT_STREQ(n.data(), c.after) << c.before;
  }
}

TEST_F(FantRules, LeavingNameEntryPermutesNamesAndFlagsTogether) {
  FantasySeasonRecord rec = fresh(4);
  rec.human = {1, 0, 1, 0};
  for (int i = 0; i < 4; i++) rec.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(110 + i);
  // Places drawn: 2 (gets 0), 2 again (taken), 0 (1), 3 (2), 1 (3).
  SYS_scriptrandrange({2, 2, 0, 3, 1});
  FANTUI_shuffle(rec);
  EXPECT_EQ(SYS_scriptedleft(), 0u);
  // Read by place: place 0 was drawn by participant 1, place 1 by participant 3, place 2 by
  // participant 0 and place 3 by participant 2. The human flags 1, 0, 1, 0 therefore become 0, 0,
  // 1, 1.
  const char* names[4] = {"PLAYER 2", "PLAYER 4", "PLAYER 1", "PLAYER 3"};
  const std::uint8_t human[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; i++) {
    EXPECT_STREQ(rec.names[static_cast<std::size_t>(i)].data(), names[i]) << i;
    EXPECT_EQ(rec.human[static_cast<std::size_t>(i)], human[i]) << i;
    EXPECT_EQ(rec.teams[static_cast<std::size_t>(i)], 110 + i) << "the teams stay in place";
  }
}

TEST_F(FantRules, PointerTogglesAreDebouncedForTenFrames) {
  FantDebounce d;
  EXPECT_TRUE(d.take());
  // Nine refused takes with nine ticks between them, then a tenth tick below. The refusals must
  // not restart the wait, or the last take would fail too.
  for (int i = 0; i < 9; i++) {
    EXPECT_FALSE(d.take()) << i;
    d.tick();
  }
  d.tick();
  EXPECT_TRUE(d.take());
}

TEST_F(FantRules, FreeTeamsWrapOverTheEighteenSkippingHeldOnes) {
  FantasySeasonRecord rec = fresh(4);
  rec.teams = {};
  rec.teams.fill(FANT_NOTEAM);
  rec.teams[0] = 108 + 17;
  rec.teams[1] = 108 + 0;
  rec.teams[2] = 108 + 5;
  // The search tests the starting index itself before moving: 3 is free and comes back unchanged,
  // while 17 and 0 are held, so the search from 17 ends at 1. Arguments and results are indexes
  // 0-17, not team ids from 108.
  EXPECT_EQ(FANTUI_nextfreeteam(rec, 17), 1);
  EXPECT_EQ(FANTUI_nextfreeteam(rec, 3), 3);
  EXPECT_EQ(FANTUI_prevfreeteam(rec, 0), 16);
  EXPECT_EQ(FANTUI_prevfreeteam(rec, 5), 4);
  const std::vector<int> popup = FANTUI_popupteams(rec, 2);
  EXPECT_EQ(popup.size(), 16u) << "teams of participants 0 and 1 left out";
  EXPECT_EQ(std::count(popup.begin(), popup.end(), 108 + 5), 1) << "the choosing participant's own team is offered";
}

// The last argument of FANTUI_stepteam tells a posted event (true) from real input (false). It has
// to match the kind of manager now choosing, otherwise the call returns false and the team stays.
TEST_F(FantRules, RealInputMovesOnlyHumansAndPostedEventsOnlyComputers) {
  FantasySeasonRecord rec = fresh(4);
  FantTeamSelect s;
  FANTUI_enterteamselect(rec, s);
  EXPECT_EQ(rec.teams[0], 108);
  EXPECT_EQ(rec.teams[1], FANT_NOTEAM);
  EXPECT_EQ(s.steps, 0) << "a human draws nothing";
  EXPECT_FALSE(FANTUI_stepteam(rec, s, 1, true));
  EXPECT_EQ(rec.teams[0], 108);
  EXPECT_TRUE(FANTUI_stepteam(rec, s, -1, false));
  EXPECT_EQ(rec.teams[0], 108 + 17);
  // Accepting passes the choice to participant 1, a computer, and these two draws give its 5 steps
  // and its countdown of 25. Its first team is 108 because the search wraps after 125.
  SYS_scriptrandrange({4, 5});
  FANTUI_acceptteam(rec, s);
  EXPECT_EQ(s.choosing, 1);
  EXPECT_EQ(rec.teams[1], 108) << "the next free team after the previous participant's";
  EXPECT_EQ(s.steps, 5);
  EXPECT_EQ(s.countdown, 25);
  EXPECT_FALSE(FANTUI_stepteam(rec, s, 1, false)) << "the keyboard cannot move a computer's choice";
  EXPECT_TRUE(FANTUI_stepteam(rec, s, 1, true));
  EXPECT_EQ(rec.teams[1], 109);
  EXPECT_EQ(s.steps, 4);
}

TEST_F(FantRules, AllComputerTeamSelectRunsByItself) {
  FantasySeasonRecord rec = fresh(16);
  rec.human.fill(0);
  SYS_seedrandom(1234);
  FantTeamSelect s;
  FANTUI_enterteamselect(rec, s);
  int frames = 0, waited = 0;
  // The frame limit of 640 ends the loop if a choice never finishes; 16 participants at no more
  // than 30 frames need 480.
  while (s.choosing < 16 && frames < 16 * 40) {
    frames++;
    waited++;
    // Posted events are applied here as the screen would, with the posted flag set, because
    // unposted steps are refused for a computer.
    switch (FANTUI_computerframe(rec, s)) {
      case FANTUI_POSTSTART:
        EXPECT_LE(waited, 30) << "participant " << s.choosing;
        FANTUI_acceptteam(rec, s);
        waited = 0;
        break;
      case FANTUI_POSTLEFT: FANTUI_stepteam(rec, s, -1, true); break;
      case FANTUI_POSTRIGHT: FANTUI_stepteam(rec, s, 1, true); break;
      default: break;
    }
  }
  ASSERT_EQ(s.choosing, 16);
  std::set<int> teams;
  for (int i = 0; i < 16; i++) teams.insert(rec.teams[static_cast<std::size_t>(i)]);
  EXPECT_EQ(teams.size(), 16u) << "no two participants share a team";
  for (int t : teams) {
    EXPECT_GE(t, 108);
    EXPECT_LE(t, 125);
  }
}

TEST_F(FantRules, ComputerFrameStartsAtTheCountdownAndDrawsItsMoves) {
  FantasySeasonRecord rec = fresh(4);
  rec.human[0] = 0;
  FantTeamSelect s{0, 3, 2};
  // A draw of 2 posts a move to the left and a draw of 8 posts nothing; by the third frame the
  // countdown stands at 0 and the start is posted.
  SYS_scriptrandrange({2, 8});
  EXPECT_EQ(FANTUI_computerframe(rec, s), FANTUI_POSTLEFT);
  EXPECT_EQ(s.steps, 2);
  EXPECT_EQ(FANTUI_computerframe(rec, s), FANTUI_POSTNONE) << "7-9 wait a frame";
  EXPECT_EQ(s.countdown, 0);
  EXPECT_EQ(FANTUI_computerframe(rec, s), FANTUI_POSTSTART) << "the countdown ran out";
  FantTeamSelect t{0, 3, 9};
  // A draw of 0 accepts the team early, with the countdown still running, and clears the steps
  // left.
  SYS_scriptrandrange({0});
  EXPECT_EQ(FANTUI_computerframe(rec, t), FANTUI_POSTSTART);
  EXPECT_EQ(t.steps, 0);
  rec.human[0] = 1;
  EXPECT_EQ(FANTUI_computerframe(rec, t), FANTUI_POSTNONE) << "nothing is posted for a human";
}

TEST_F(FantRules, SlotRunsOfTheGroups) {
  // Running sums of the slots per group: group 3 starts at 6 and group 4 at 10, so group 3 has
  // four slots. The last group starts at 47 and its one slot completes the roster of 48.
  const int starts[FANTUI_GROUPS] = {0, 2, 4, 6, 10, 13, 15, 17, 19, 21, 23, 25, 27, 30, 32, 34, 36, 38, 40, 42, 44, 46, 47};
  for (int g = 0; g < FANTUI_GROUPS; g++) EXPECT_EQ(FANTUI_slotstart(g), starts[g]) << g;
  EXPECT_EQ(FANTUI_slotstart(22) + FANTUI_groupslots[22], FANTUI_ROSTERSLOTS);
  EXPECT_EQ(FANTUI_slotstart(23), -1);
  EXPECT_EQ(FANTUI_groupof(0x40 | 3), 3);
  EXPECT_EQ(FANTUI_groupof(23), -1);
}

// While a group is below its minimum, the groups still short compete with their best rating times
// a weight, cut to a whole number. Once the minimums are met, ratings count unweighted among
// groups with a free slot, and the flag in the last argument is set.
TEST_F(FantRules, ComputerPicksMinimumsByStyleThenTheBestOfAnyOpenGroup) {
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ids.fill(FANTUI_FREESLOT);
  std::array<int, FANTUI_GROUPS> best{};
  best.fill(50);
  best[0] = 80;   // QB 80 x 1.0
  best[21] = 99;  // K 99 x 0.5
  std::uint8_t minimums = 0;
  EXPECT_EQ(FANTUI_computergroup(ids, best, 0, minimums), 0);
  EXPECT_EQ(minimums, 0);
  // QB met: HB 50 x 0.95 = 47 beats the rest (K 49 x ... 99 x 0.5 = 49!).
  ids[0] = 1;
  // One quarterback meets that group's minimum, so his group's 80 no longer competes although it
  // has a second slot.
  EXPECT_EQ(FANTUI_computergroup(ids, best, 0, minimums), 21) << "K 99 x 0.5 = 49 beats HB 50 x 0.95 = 47";
  best[21] = 90;  // 45: now HB's 47 wins
  EXPECT_EQ(FANTUI_computergroup(ids, best, 0, minimums), 1);
  // Ties go to the later group: equal weights on the offensive line.
  best.fill(0);
  best[5] = best[9] = 70;
  EXPECT_EQ(FANTUI_computergroup(ids, best, 0, minimums), 9);
  // Every minimum met: the best overall of any group with room, unweighted.
  for (int g = 0; g < FANTUI_GROUPS; g++)
    for (int k = 0; k < FANTUI_groupminimum[static_cast<std::size_t>(g)]; k++)
      ids[static_cast<std::size_t>(FANTUI_slotstart(g) + k)] = static_cast<PlayerId>(100 + g * 4 + k);
  best.fill(60);
  best[22] = 95;  // P has one slot and it is full
  best[21] = 90;  // K likewise
  best[3] = 70;
  EXPECT_EQ(FANTUI_computergroup(ids, best, 2, minimums), 3);
  EXPECT_EQ(minimums, 1);
  // A best rating of 0 means that a group has no player to offer, so the result is -1 even with
  // slots open.
  best.fill(0);
  EXPECT_EQ(FANTUI_computergroup(ids, best, 2, minimums), -1) << "nothing left to draft";
}

// FANTUI_nextpick returns 0 within a round, 1 when a round ends and its summary is due, and 2 when
// the last round ends. After a 1 the summary has to be ended before the next pick. The direction
// turns at each round, so participant 3 picks twice running, then participant 0.
TEST_F(FantRules, SnakeOrderAndTheRoundCounter) {
  FantDraftOrder d;
  FANTUI_startorder(d, 4);
  std::vector<int> seen;
  for (int round = 0; round < 3; round++) {
    for (int p = 0; p < 4; p++) {
      seen.push_back(FANTUI_onclock(d));
      const int r = FANTUI_nextpick(d, round == 2);
      EXPECT_EQ(r, p < 3 ? 0 : (round == 2 ? 2 : 1));
      if (r == 1) FANTUI_endsummary(d);
    }
    EXPECT_EQ(d.round, round + 1) << "once per round";
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3}));
  EXPECT_EQ(FANTUI_roundshown(0), 1);
  EXPECT_EQ(FANTUI_roundshown(47), 48);
  EXPECT_EQ(FANTUI_roundshown(48), 48);
}

TEST_F(FantRules, DraftedFlagsUseTheDenseIndex) {
  const int players = static_cast<int>(ROSTER_recordcount());
  std::vector<std::uint8_t> flags = FANTUI_draftedflags(players);
  // Roster players come first, then 128 places for created ones: id 0x8000 | 5 has its flag at
  // players + 5, and 0x8000 | 200 falls beyond the end.
  ASSERT_EQ(flags.size(), static_cast<std::size_t>(players + 128));
  EXPECT_FALSE(FANTUI_drafted(flags, 0x8000 | 5));
  EXPECT_TRUE(FANTUI_markdrafted(flags, 0x8000 | 5));
  EXPECT_EQ(flags[static_cast<std::size_t>(players + 5)], 0xFF);
  EXPECT_TRUE(FANTUI_drafted(flags, 0x8000 | 5));
  EXPECT_FALSE(FANTUI_markdrafted(flags, 0x8000 | 200)) << "no place for it";
  EXPECT_TRUE(FANTUI_drafted(flags, 0x8000 | 200)) << "an id without a place is never offered";
}

}  // namespace
