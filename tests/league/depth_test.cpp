// Depth charts: building from the default rows and from playbooks, the
// best player for a slot by phase, the refresh before a play,
// substitutions in every row, and message 'H'.
#include "league/depth.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/profile.h"
#include "sim/injury.h"
#include "tests/league/league_fixture.h"

namespace {

// Puts the player of a roster slot into his team's first free injury slot,
// out for two weeks.
void injure(int team, int slot) {
  // A negative index means that the team has no free injury slot. The assertion then leaves only
  // this helper, and the calling test carries on with its failure recorded.
  const int i = INJ_freeslot(team);
  ASSERT_GE(i, 0);
  matchteams[team].injuries[static_cast<std::size_t>(i)] =
      InjurySlot{matchteams[team].ids[static_cast<std::size_t>(slot)], 31, 0x42};
}

// The slots of a full team: position and returner bits, in slot order.
struct Member {
  // The position and the returner bits are kept apart here and joined into one byte when the
  // player is put on a team.
  int position;
  std::uint8_t bits;
};
const std::vector<Member>& fullteam() {
  // Built once, on the first call, and shared by the tests after that.
  static const std::vector<Member> m = [] {
    std::vector<Member> v;
    // Indexed by position 0 to 22. The counts add up to 50, so a full team uses slots 0 to 49 with
    // the players of a position side by side. The third halfback and the sixth receiver get bit
    // 0x80, the fifth receiver bit 0x40.
    const int counts[23] = {3, 3, 2, 6, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 1, 1};
    for (int p = 0; p < 23; p++)
      for (int i = 0; i < counts[p]; i++)
        v.push_back({p, static_cast<std::uint8_t>((p == POS_HB && i == 2) || (p == POS_WR && i == 5) ? 0x80
                                                  : p == POS_WR && i == 4                               ? 0x40
                                                                                                        : 0)});
    return v;
  }();
  return m;
}

class Depth : public MatchTest {
 protected:
  // Fills a team with the full composition; returns the slot of the n-th
  // player of a position.
  void fill(int team) {
    clearteam(team);
    int s = 0;
    for (const Member& m : fullteam()) {
      // The ids are 100 * team + slot, so the two teams share none. Team 0's first player has id
      // 0, which is a real player and not an empty slot.
      put(team, s, static_cast<PlayerId>(100 * team + s), static_cast<std::uint8_t>(m.position | m.bits), 100);
      s++;
    }
  }
  // Finds the n-th player of a position in slot order, counting from 0. The conditions are tested
  // left to right, so n goes down only for an occupied slot of the right position. The result is
  // -1 if the team has too few.
  int slotof(int team, int position, int n) {
    for (int s = 0; s < ROSTER_SLOTS; s++)
      if (matchteams[team].ids[static_cast<std::size_t>(s)] != PID_EMPTY &&
          REC_code(matchteams[team].records[static_cast<std::size_t>(s)]) == position && n-- == 0)
        return s;
    return -1;
  }
};

TEST_F(Depth, TheDefaultRowsFillFromTheirOwnPositions) {
  fill(0);
  ROSTER_builddepth(0);
  // With no playbook loaded, the chart is built from the default rows: 8 for the offense and 6 for
  // the defense.
  EXPECT_EQ(matchteams[0].offrows, 8);
  EXPECT_EQ(matchteams[0].defrows, 6);
  for (int side = 0; side < 2; side++)
    for (int r = 0; r < (side ? 6 : 8); r++) {
      const DepthChartRow& row = *DEPTH_row(0, side, r);
      for (int i = 0; i < 11; i++) {
        SCOPED_TRACE(::testing::Message() << "side " << side << " row " << r << " slot " << i);
        // A code byte has the position in its low five bits and the order within that position in
        // the top three. For example, 0x43 is position 3, order 2, the third man there.
        const int code = row.codes[static_cast<std::size_t>(i)] & 0x1F;
        const int order = row.codes[static_cast<std::size_t>(i)] >> 5;
        const int s = row.slots[static_cast<std::size_t>(i)];
        ASSERT_LT(s, 55);
        const PlayerRecord& p = matchteams[0].records[static_cast<std::size_t>(s)];
        // A returner code is no position of a player's own. It is matched by the bit in his
        // record, so the man found may be a halfback or a receiver.
        if (code == POS_KR) {
          EXPECT_TRUE(p.position & 0x80);
        } else if (code == POS_PR) {
          EXPECT_TRUE(p.position & 0x40);
        } else {
          EXPECT_EQ(REC_code(p), code);
          EXPECT_EQ(s, slotof(0, code, order));
        }
      }
    }
  // The order bytes count each position from 0 in slot order.
  EXPECT_EQ(matchteams[0].order[static_cast<std::size_t>(slotof(0, POS_WR, 5))], 5);
  // The count starts again at each position, so the first kicker has 0 although many players come
  // before him.
  EXPECT_EQ(matchteams[0].order[static_cast<std::size_t>(slotof(0, POS_K, 0))], 0);
}

TEST_F(Depth, APhaseFindsEachPlayer) {
  clearteam(0);
  put(0, 0, 1, POS_QB);
  put(0, 1, 2, POS_HB);
  put(0, 2, 3, POS_FB);
  put(0, 3, 4, POS_WR);
  put(0, 4, 5, POS_WR);
  put(0, 5, 6, POS_TE);
  put(0, 6, 7, POS_TE);
  ROSTER_builddepth(0);
  // Row 1's third receiver slot (WR/2) takes the first free tight end.
  int phase = 0;
  DepthChartRow& row = *DEPTH_row(0, DEPTH_OFFENSE, 1);
  EXPECT_EQ(row.slots[5], 5);
  // The place must be emptied first: a player already in the row is not offered again, and the
  // tight end in slot 5 would be passed over.
  row.slots[5] = SLOT_UNSET;
  EXPECT_EQ(DEPTH_bestforslot(0, DEPTH_OFFENSE, 1, 5, &phase), 5);
  EXPECT_EQ(phase, 2);
  row.slots[5] = 5;
  // No candidate gives 0xFFFF and phase 0. It can happen with open places left, as here with seven
  // players for eleven places.
  EXPECT_EQ(DEPTH_bestforslot(0, DEPTH_OFFENSE, 1, 0, &phase), 0xFFFF);  // everyone is in the row
  EXPECT_EQ(phase, 0);
}

TEST_F(Depth, TheOnlyQuarterbackInjuredGivesTheHalfbackElseTheBestPasser) {
  clearteam(0);
  put(0, 0, 1, POS_QB);
  put(0, 1, 2, POS_HB);
  // The receiver and the tight end differ in COL_THA, 90 against 150, so the choice by rating must
  // fall on slot 3 and not on the lower slot.
  put(0, 2, 3, POS_WR).ratings[COL_THA] = 90;
  put(0, 3, 4, POS_TE).ratings[COL_THA] = 150;
  injure(0, 0);
  ROSTER_builddepth(0);
  int phase = 0;
  // Empties the whole row so that no candidate is ruled out for already being in it.
  DEPTH_row(0, DEPTH_OFFENSE, 0)->slots.fill(SLOT_UNSET);
  EXPECT_EQ(DEPTH_bestforslot(0, DEPTH_OFFENSE, 0, 0, &phase), 1);
  EXPECT_EQ(phase, 2);
  // Clearing the id is enough to take the halfback off the team. With no quarterback or halfback
  // left to use, phase 3 picks the highest rating.
  matchteams[0].ids[1] = PID_EMPTY;
  EXPECT_EQ(DEPTH_bestforslot(0, DEPTH_OFFENSE, 0, 0, &phase), 3);
  EXPECT_EQ(phase, 3);
  // Everyone tired in a match: the fatigue-free phases still find one.
  matchrunning = 1;
  // A fatigue of 30 already keeps a man from being picked in the first three phases, although a
  // starter may stay in up to 40.
  for (GameState& g : matchteams[0].state) g.fatigue = 30;
  EXPECT_EQ(DEPTH_bestforslot(0, DEPTH_OFFENSE, 0, 0, &phase), 3);
  EXPECT_EQ(phase, 5);
  // The new quarterback is found in phase 4, ahead of the better passer of phase 5: when fatigue
  // is ignored, a man of the right position still comes first.
  put(0, 4, 5, POS_QB);
  EXPECT_EQ(DEPTH_bestforslot(0, DEPTH_OFFENSE, 0, 0, &phase), 4);
  EXPECT_EQ(phase, 4);
}

TEST_F(Depth, AnInjuredStarterGoesToTheEndOfHisPosition) {
  fill(0);
  // The injury must be in place before the chart is built, because the build works out the order
  // bytes.
  injure(0, slotof(0, POS_WR, 1));
  ROSTER_builddepth(0);
  // n counts the receivers by roster slot and the result is their depth. With the second one
  // injured, the six orders become 0, 5, 1, 2, 3, 4.
  const auto order = [&](int n) { return matchteams[0].order[static_cast<std::size_t>(slotof(0, POS_WR, n))]; };
  EXPECT_EQ(order(0), 0);
  EXPECT_EQ(order(1), 5);
  EXPECT_EQ(order(2), 1);
  EXPECT_EQ(order(5), 4);
  // He is in no row either.
  for (int r = 0; r < 8; r++) EXPECT_EQ(ROSTER_findinrow(0, slotof(0, POS_WR, 1), DEPTH_OFFENSE, r), -1);
}

TEST_F(Depth, TiredStartersComeOutBeforeTheSnap) {
  fill(0);
  matchrunning = 1;
  ROSTER_builddepth(0);
  const int qb1 = slotof(0, POS_QB, 0), qb2 = slotof(0, POS_QB, 1);
  ASSERT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 0, 0), qb1);
  // 40 is the highest fatigue with which a starter stays in; at 41 the second quarterback replaces
  // him.
  matchteams[0].state[static_cast<std::size_t>(qb1)].fatigue = 40;
  ROSTER_sendformation(0);
  EXPECT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 0, 0), qb1);
  matchteams[0].state[static_cast<std::size_t>(qb1)].fatigue = 41;
  ROSTER_sendformation(0);
  EXPECT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 0, 0), qb2);
  // Manual mode keeps the chart.
  ROSTER_setdepthmode(0, 0);
  // The tired starter is put back by hand. His fatigue is still 41, so only manual mode can keep
  // him in the row.
  DEPTH_row(0, DEPTH_OFFENSE, 0)->slots[0] = static_cast<std::uint8_t>(qb1);
  ROSTER_sendformation(0);
  EXPECT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 0, 0), qb1);
}

TEST_F(Depth, ASubstitutionChangesEveryRow) {
  fill(0);
  ROSTER_builddepth(0);
  const int qb1 = slotof(0, POS_QB, 0), qb2 = slotof(0, POS_QB, 1);
  // Rows 0-4 start the first quarterback; row 6 has the second.
  ASSERT_EQ(ROSTER_findinrow(0, qb2, DEPTH_OFFENSE, 6), 0);
  // Both order bytes are saved now because the substitution exchanges them.
  const std::uint8_t o1 = matchteams[0].order[static_cast<std::size_t>(qb1)];
  const std::uint8_t o2 = matchteams[0].order[static_cast<std::size_t>(qb2)];
  // A running game with this side as host is needed for the substitution to be sent.
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  ROSTER_substitute(0, qb1);
  for (int r = 0; r <= 4; r++) EXPECT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, r, 0), qb2) << r;
  // The exchange works both ways: where the second quarterback started, the first now takes his
  // place.
  EXPECT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 6, 0), qb1);
  EXPECT_EQ(matchteams[0].order[static_cast<std::size_t>(qb1)], o2);
  EXPECT_EQ(matchteams[0].order[static_cast<std::size_t>(qb2)], o1);
  // What is remembered is the player who came in, not the one taken out.
  EXPECT_EQ(ROSTER_lastsub(0), qb2);
  const auto sent = netfake::takesends();
  ASSERT_FALSE(sent.empty());
  // The message is 72 (the letter H), kind 1 for a substitution, the team and the roster slot of
  // the player taken out.
  EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t>{72, 1, 0, static_cast<std::uint8_t>(qb1)}));

  // An injured player taken out is not put back: his old place gets the
  // best player for it.
  const int lt1 = slotof(0, POS_LT, 0), lt2 = slotof(0, POS_LT, 1);
  ASSERT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 7, 8), slotof(0, POS_LG, 1));
  // The injury comes before the substitution, since it turns the exchange into a plain
  // replacement.
  injure(0, lt1);
  ROSTER_substitute(0, lt1);
  for (int r = 0; r <= 6; r++) EXPECT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, r, 6), lt2) << r;
  for (int r = 0; r < 8; r++) EXPECT_EQ(ROSTER_findinrow(0, lt1, DEPTH_OFFENSE, r), -1) << r;
}

TEST_F(Depth, RowsComeFromTheLoadedPlaybook) {
  fill(0);
  // A formation is eleven pairs of position and order. The order runs from 0 to 5 and starts
  // again, as a full team has six receivers; place 3 asks for the fourth of them.
  std::array<std::uint8_t, 22> f{};
  for (int i = 0; i < 11; i++) {
    f[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(POS_WR);
    f[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(i % 6);
  }
  pbookfix::install(0, std::vector<std::array<std::uint8_t, 22>>{f, f, f}, matchteams[0].offplaybook, 0);
  pbookfix::install(1, std::vector<std::array<std::uint8_t, 22>>{f}, matchteams[0].defplaybook, 0);
  // Marks the chart as out of date after the playbooks were installed, so that the build takes its
  // rows from them. The row counts then follow the formations: three and one instead of 8 and 6.
  ROSTER_markdepthdirty(0, 1);
  ROSTER_builddepth(0);
  EXPECT_EQ(matchteams[0].offrows, 3);
  EXPECT_EQ(matchteams[0].defrows, 1);
  EXPECT_EQ(ROSTER_slotcode(0, DEPTH_OFFENSE, 2, 3), POS_WR);
  EXPECT_EQ(ROSTER_slotorder(0, DEPTH_OFFENSE, 2, 3), 3);
  EXPECT_EQ(ROSTER_depthslot(0, DEPTH_OFFENSE, 0, 3), slotof(0, POS_WR, 3));
  EXPECT_EQ(PBOOKSEAM_personnel(), 2);
  EXPECT_NE(PBOOK_entry(0), PBOOK_NOENTRY);
  EXPECT_NE(PBOOK_entry(1), PBOOK_NOENTRY);
  std::uint8_t out[2];
  ROSTER_formationslot(0, 2, 5, out);
  EXPECT_EQ(out[0], POS_WR);
  EXPECT_EQ(out[1], 5);
  // The playbook has formations 0 to 2, so 3 is past the end and is answered with 255 as the
  // position.
  ROSTER_formationslot(0, 3, 5, out);
  EXPECT_EQ(out[0], 255);
}

TEST_F(Depth, ManualModeWithAProfileTakesItsSubstitutions) {
  ProfileBlock block{};
  PROF_block = &block;
  fill(0);
  // The team is already in automatic mode (1), so no chart is built and the row count stays 0.
  ROSTER_changedepthmode(1, 0);  // unchanged: nothing
  EXPECT_EQ(matchteams[0].offrows, 0);
  // The current profile keeps a chart whose offensive row 3 is reversed.
  ASSERT_EQ(PROF_new(), 0);
  ROSTER_builddepth(0);
  DepthChartRow& row = *DEPTH_row(0, DEPTH_OFFENSE, 3);
  // The reversed row can't come out of a normal build, so finding it later proves that it came
  // from the profile.
  std::reverse(row.slots.begin(), row.slots.end());
  // This is a copy, because row refers to the chart itself, which the mode change rewrites.
  const auto kept = row.slots;
  PROF_packsubs(0);
  matchteams[0].profileflags = 1;
  ROSTER_changedepthmode(0, 0);
  EXPECT_EQ(ROSTER_depthmode(0), 0);
  EXPECT_EQ(matchteams[0].offrows, 8);
  EXPECT_EQ(DEPTH_row(0, DEPTH_OFFENSE, 3)->slots, kept) << "the profile's row, not the one built";
  ROSTER_changedepthmode(1, 0);
  EXPECT_EQ(ROSTER_depthmode(0), 1);
  // The profile is let go and the pointer cleared before block, a local variable, goes out of
  // scope.
  PROF_clearcurrent();
  PROF_block = nullptr;
}

TEST_F(Depth, TheChartTravelsToThePeer) {
  fill(1);
  ROSTER_builddepth(1);
  // The sender is set to manual mode and the receiver later to automatic, so the mode found after
  // receiving can only come from the message.
  ROSTER_setdepthmode(0, 1);
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  ROSTER_senddepth(1);
  ROSTER_sendrow(1, 3, DEPTH_DEFENSE);
  auto sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 2u);
  // The size is 4 bytes of header, 50 offensive and 25 defensive rows of 22 bytes each (11 codes,
  // 11 slots) and 55 order bytes: 4 + 1100 + 550 + 55 = 1709. A single row has a header of 5
  // bytes: 5 + 22 = 27.
  ASSERT_EQ(sent[0].bytes.size(), 1709u);
  EXPECT_EQ(sent[0].mask, 2u);
  ASSERT_EQ(sent[1].bytes.size(), 27u);
  // Host and client share the same matchteams here, so the sender's chart is copied before it is
  // cleared to play the receiver.
  const MatchTeam sender = matchteams[1];

  // The client gets the chart whole, and a row.
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  ROSTER_cleardepth(1);
  ROSTER_setdepthmode(1, 1);
  EXPECT_TRUE(ROSTER_recvdepth(sent[0].bytes.data(), 1709));
  EXPECT_EQ(matchteams[1].offdepth, sender.offdepth);
  EXPECT_EQ(matchteams[1].defdepth, sender.defdepth);
  EXPECT_EQ(matchteams[1].order, sender.order);
  EXPECT_EQ(ROSTER_depthmode(1), 0);
  // The row is wiped first; otherwise it would still be right from the whole chart and the second
  // message would prove nothing.
  DEPTH_row(1, DEPTH_DEFENSE, 3)->slots.fill(SLOT_UNSET);
  EXPECT_TRUE(ROSTER_recvdepth(sent[1].bytes.data(), 27));
  EXPECT_EQ(*DEPTH_row(1, DEPTH_DEFENSE, 3), sender.defdepth[3]);
  // A client sends its chart to its host only.
  ROSTER_senddepth(1);
  sent = netfake::takesends();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, 0);
}

TEST_F(Depth, HostileDepthMessagesAreDropped) {
  fill(0);
  ROSTER_builddepth(0);
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  ROSTER_senddepth(0);
  ROSTER_sendrow(0, 0, DEPTH_OFFENSE);
  const auto sent = netfake::takesends();
  const std::vector<std::uint8_t> chart = sent[0].bytes, row = sent[1].bytes;
  const std::vector<std::uint8_t> sub = {72, 1, 0, 3};
  ASSERT_NE(netfake::pretendgame(0x2, true), nullptr);
  // The valid messages were made as host and are now received as client, so each bad one below is
  // refused for its own defect and not for its sender.
  const MatchTeam before = matchteams[0];

  struct Bad {
    const char* what;
    std::vector<std::uint8_t> m;
  };
  std::vector<Bad> bad = {
      {"empty", {}},
      {"another type", {73, 0, 0}},
      {"unknown kind", {72, 3, 0, 0}},
      {"team 2", {72, 1, 2, 3}},
      {"substitution of slot 55", {72, 1, 0, 55}},
      {"substitution too long", {72, 1, 0, 3, 0}},
      {"chart too short", std::vector<std::uint8_t>(chart.begin(), chart.end() - 1)},
      {"row too short", std::vector<std::uint8_t>(row.begin(), row.end() - 1)},
  };
  // Takes the message by value and changes one byte of the copy. The originals stay valid and are
  // used again at the end.
  auto mend = [&](std::vector<std::uint8_t> m, std::size_t at, std::uint8_t v, const char* what) {
    m[at] = v;
    bad.push_back({what, m});
  };
  mend(chart, 3, 2, "mode 2");
  // Byte 4 starts the first row with its eleven codes, so 4 + 11 is its first roster slot. Slots
  // go from 0 to 54.
  mend(chart, 4 + 11, 55, "a chart slot 55");
  mend(chart, 4, 25, "a slot code 25");
  mend(chart, 1708, 55, "an order byte 55");
  mend(row, 3, 2, "side 2");
  mend(row, 4, 50, "offensive row 50");
  mend(row, 16, 60, "a row slot 60");
  std::vector<std::uint8_t> defrow = row;
  // Byte 3 of a row message is the side. Row 25 is past the end only for the defense, which has 25
  // rows against the offense's 50.
  defrow[3] = 1;
  mend(defrow, 4, 25, "defensive row 25");
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    // The empty message goes in as a null pointer with length 0, so the length has to be checked
    // before a byte is read.
    EXPECT_FALSE(ROSTER_recvdepth(b.m.empty() ? nullptr : b.m.data(), static_cast<std::uint32_t>(b.m.size())));
  }
  EXPECT_EQ(matchteams[0].offdepth, before.offdepth);
  EXPECT_EQ(matchteams[0].order, before.order);
  // Substitutions and rows from a client are not taken by the host.
  ASSERT_NE(netfake::pretendgame(0x1, true), nullptr);
  EXPECT_FALSE(ROSTER_recvdepth(sub.data(), 4));
  EXPECT_FALSE(ROSTER_recvdepth(row.data(), 27));
  // The whole chart is the one kind a host does take from a client, which is how a client's own
  // chart reaches it.
  EXPECT_TRUE(ROSTER_recvdepth(chart.data(), 1709));
}

}  // namespace
