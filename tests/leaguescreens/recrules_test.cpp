// The records screens' rules: all-time record texts over an AREC image
// written byte by byte, penalty level steps, head-to-head rows, injury
// texts and steps, and the awards' options.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "leaguescreens/awards.h"
#include "leaguescreens/injrep.h"
#include "leaguescreens/recscr.h"
#include "sim/injury.h"

namespace {

// An AREC image laid out as its table says: names at 13 r, values at
// 182 + 2 r, holder codes at 210 + 2 r, team bytes at 238 + r.
std::array<std::uint8_t, AREC_BYTES> recrulesimage() {
  std::array<std::uint8_t, AREC_BYTES> b{};
  // Stored numbers are two bytes, low byte first, and each record gets its own value and code, so
  // a reader that picks the wrong record or offset yields a different text. Record 4, for example,
  // holds value 45 and code 104.
  for (int r = 0; r < AREC_RECORDS; r++) {
    const auto u = static_cast<std::size_t>(r);
    char name[13];
    std::snprintf(name, sizeof name, "HOLDER%02d", r);
    std::memcpy(&b[13 * u], name, 13);
    const int value = 10 * r + 5;
    b[182 + 2 * u] = static_cast<std::uint8_t>(value & 0xFF);
    b[183 + 2 * u] = static_cast<std::uint8_t>(value >> 8);
    // Code 0x8000 on record 3 is the one the tests expect to read as a created player; the others
    // run from 100, so only records whose code matches a test player's identity find a holder.
    const int code = r == 3 ? 0x8000 : 100 + r;
    b[210 + 2 * u] = static_cast<std::uint8_t>(code & 0xFF);
    b[211 + 2 * u] = static_cast<std::uint8_t>(code >> 8);
    // Team 200 lies past the 30 teams the column test sets up, which exercises the range check on
    // the team byte.
    b[238 + u] = static_cast<std::uint8_t>(r == 5 ? 200 : r);
  }
  // Record 13's name fills its 13 bytes without a terminating zero.
  std::memset(&b[13 * 13], 'Z', 13);
  return b;
}

// Only codes 100 and 104 are given to players here, so records 7 and 9, with codes 107 and 109,
// stand for holders who cannot be found.
TEST(RecordRules, AllTimeColumnsFromAnImage) {
  const auto image = recrulesimage();
  AllTimeRecords recs;
  STAT_readrecords(image, recs);
  std::vector<PlayerRecord> players(3);
  players[0].identity = 100;  // record 0's holder
  std::memcpy(players[0].name.data(), "FIRST", 6);
  players[0].jersey = 12;
  players[0].portrait = 77;
  players[1].identity = 104;  // record 4's holder
  std::memcpy(players[1].name.data(), "SECOND", 7);
  std::vector<TeamRecord> teams(30);
  std::memcpy(teams[0].info.abbreviation.data(), "AAA", 4);

  EXPECT_EQ(RECSCR_alltimename(recs, 0), "HOLDER00");
  // The name fills its field, so its length has to come from the field size. In the image the very
  // next byte, at 182, already belongs to the values.
  EXPECT_EQ(RECSCR_alltimename(recs, 13), std::string(13, 'Z'));
  EXPECT_EQ(RECSCR_alltimename(recs, 14), "");
  EXPECT_EQ(RECSCR_alltimevaluetext(0, recs.values[0]), "5 YDS");
  EXPECT_EQ(RECSCR_alltimeplayer(players, recs.codes[0]), "FIRST");
  EXPECT_EQ(RECSCR_alltimeplayer(players, recs.codes[4]), "SECOND");
  EXPECT_EQ(RECSCR_alltimeplayer(players, recs.codes[3]), "CREATED PLAYER");
  EXPECT_EQ(RECSCR_alltimeplayer(players, recs.codes[7]), "");  // a holder the file no longer has
  EXPECT_EQ(RECSCR_alltimeteam(teams, recs.teams[0]), "AAA");
  EXPECT_EQ(RECSCR_alltimeteam(teams, recs.teams[5]), "");  // team byte beyond the team count

  // A created holder keeps a name but has no jersey or portrait, while a missing one is blank
  // throughout; portrait 0 stands for no face in both cases.
  const RecordHolder created = RECSCR_alltimeholder(players, recs.codes[3]);
  EXPECT_EQ(created.jersey, "");
  EXPECT_EQ(created.name, "CREATED PLAYER");
  EXPECT_EQ(created.portrait, 0);
  const RecordHolder found = RECSCR_alltimeholder(players, recs.codes[0]);
  EXPECT_EQ(found.jersey, "12");
  EXPECT_EQ(found.name, "FIRST");
  EXPECT_EQ(found.portrait, 77);
  const RecordHolder missing = RECSCR_alltimeholder(players, recs.codes[9]);
  EXPECT_EQ(missing.jersey, "");
  EXPECT_EQ(missing.name, "");
  EXPECT_EQ(missing.portrait, 0);
}

TEST(RecordRules, YardsOnTheFirstNineRecords) {
  for (int r = 0; r < AREC_RECORDS; r++)
    EXPECT_EQ(RECSCR_alltimevaluetext(r, 42), r < 9 ? "42 YDS" : "42") << r;
  EXPECT_EQ(RECSCR_alltimevaluetext(9, -3), "-3");
  EXPECT_STREQ(RECSCR_alltimelabels[0], "LONGEST PASS");
  EXPECT_STREQ(RECSCR_alltimelabels[13], "HIGHEST QB RTG");
}

TEST(RecordRules, PenaltyLevelSteps) {
  // Each triple is level, step and expected level. An out-of-range level is brought into 0 to 8
  // before the step is taken: 12 becomes 8 and then 7, and -5 becomes 0 and then 1.
  const std::array<std::array<int, 3>, 7> steps{{
      {0, -1, 0}, {0, 1, 1}, {8, 1, 8}, {7, 1, 8}, {4, -1, 3}, {12, -1, 7}, {-5, 1, 1},
  }};
  for (const auto& s : steps) EXPECT_EQ(RECSCR_steplevel(s[0], s[1]), s[2]) << s[0] << " " << s[1];

  std::array<std::uint8_t, RECSCR_PENALTYROWS> levels{8, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7};
  // The result tells whether at least one row moved, so it is false only when every row already
  // sits at the limit in that direction.
  EXPECT_TRUE(RECSCR_shiftlevels(levels, 1));
  EXPECT_EQ(levels[0], 8);  // already at the top: only the others move
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(levels[11], 8);
  std::array<std::uint8_t, RECSCR_PENALTYROWS> top;
  top.fill(8);
  EXPECT_FALSE(RECSCR_shiftlevels(top, 1));
  std::array<std::uint8_t, RECSCR_PENALTYROWS> bottom{};
  EXPECT_FALSE(RECSCR_shiftlevels(bottom, -1));

  // The two ends lie 160 apart over eight level steps, which is 20 per level if evenly spaced.
  EXPECT_EQ(RECSCR_sliderx(300, 0), 139);
  EXPECT_EQ(RECSCR_sliderx(300, 8), 299);
  EXPECT_EQ(RECSCR_sliderx(300, 20), 299);  // a level beyond 8 is kept at 8
  EXPECT_EQ(RECSCR_sliderid(0), 1432);
  EXPECT_EQ(RECSCR_sliderid(11), 1520);
  // Rows are not in the order of the penalty kinds, so a level must be loaded and stored through
  // the row's kind and not its index.
  EXPECT_EQ(RECSCR_penaltyrows[6].kind, 16);
  EXPECT_EQ(RECSCR_penaltyrows[11].kind, 9);
}

TEST(RecordRules, HeadToHeadRows) {
  // Shown slot 1: rows 0, 1, 2 show entries 0, 2, 3; row 3 would be entry 4.
  const std::array<std::array<int, 3>, 9> rows{{
      {0, 1, 0}, {1, 1, 2}, {2, 1, 3}, {3, 1, -1}, {0, 0, 1}, {0, -1, 0}, {3, -1, 3}, {3, 3, -1}, {2, 3, 2},
  }};
  // Each triple is row, shown slot and expected entry. Rows before the shown slot keep their
  // number and later ones move up by one, so row 3 has no entry unless the shown slot is -1, which
  // skips nothing.
  for (const auto& r : rows) EXPECT_EQ(RECSCR_opponententry(r[0], r[1]), r[2]) << r[0] << " " << r[1];
  EXPECT_EQ(RECSCR_recordpair(14, 12), "14-12");
  std::array<std::uint32_t, 16> buttons{};
  EXPECT_EQ(RECSCR_selectedcontroller(buttons), -1);
  buttons[5] = RECSCR_SELECTBIT;
  buttons[9] = RECSCR_SELECTBIT | 1;
  // Both 5 and 9 have the select bit set; the lowest index wins.
  EXPECT_EQ(RECSCR_selectedcontroller(buttons), 5);
}

TEST(InjuryReportRules, Durations) {
  // The top three bits choose the unit and the low bits the count: 0x42 is 0x40 for weeks plus 2.
  // Other unit patterns, such as 0x80 or 0xA0, give no text.
  const std::pair<int, const char*> cases[] = {
      {0x41, "1 WEEK"}, {0x42, "2 WEEKS"}, {0x21, "1 QUARTER"}, {0x22, "2 QUARTERS"}, {0x60, "SEASON"},
      {0xE0, "TBA"},    {0x05, ""},        {0x85, ""},          {0xA1, ""},         {0xC3, ""},
  };
  for (auto [byte, text] : cases) EXPECT_EQ(INJREP_durationtext(static_cast<std::uint8_t>(byte)), text) << byte;
}

TEST(InjuryReportRules, ExaminationTexts) {
  EXPECT_EQ(INJREP_examtext(0, 0), "LOOKING AT HIS ANKLE");
  for (int c = 1; c <= 3; c++) EXPECT_EQ(INJREP_examtext(c, 7), "EXAMINING HIS KNEE") << c;
  EXPECT_EQ(INJREP_examtext(4, 2), "X-RAYING HIS BACK");
  EXPECT_EQ(INJREP_examtext(5, 10), "X-RAYING HIS SHOULDER");
  EXPECT_EQ(INJREP_examtext(6, 0), "");   // no such class
  EXPECT_EQ(INJREP_examtext(0, 11), "");  // no such body part
  EXPECT_EQ(INJREP_examtext(-1, 0), "");
  // With a duration of 0xE0, still to be announced, the examination text stands in for the
  // injury's name; a known duration shows the name itself.
  EXPECT_EQ(INJREP_injurytext(0xE0, 1, 1, "ARM BRUISE"), "EXAMINING HIS ARM");
  EXPECT_EQ(INJREP_injurytext(0x42, 1, 1, "ARM BRUISE"), "ARM BRUISE");
  EXPECT_EQ(INJREP_positiontext(POS_QB | POSBIT_KICKRETURN), "QB");
  EXPECT_EQ(INJREP_positiontext(POS_KR), "");
}

int injreptestcollect(int team, int n, int what) {
  // Team 1 has five injured players (only four slots are asked), team 2 two
  // in slots 1 and 3, team 3 none.
  if (what != 0) return INJ_NONE;
  // Every slot answers for team 1, so a count of 4 proves that the counting itself stops there.
  if (team == 1) return 2;
  // Slot 0 is empty for team 2, so counting must go on past gaps to reach 2.
  if (team == 2) return n == 1 || n == 3 ? 4 : INJ_NONE;
  return INJ_NONE;
}

TEST(InjuryReportRules, CountsAndSteps) {
  EXPECT_EQ(INJREP_injuredcount(1, injreptestcollect), 4);
  EXPECT_EQ(INJREP_injuredcount(2, injreptestcollect), 2);
  EXPECT_EQ(INJREP_injuredcount(3, injreptestcollect), 0);
  // An empty report still takes one row.
  EXPECT_EQ(INJREP_rowcount(0), 1);
  EXPECT_EQ(INJREP_rowcount(4), 4);
  // Each entry is slot, step, slot count and expected slot. Steps wrap at both ends, a stale slot
  // is folded back in (12 + 1 over 8 slots gives 5), and a count of 0 gives 0, where a plain
  // remainder would divide by zero.
  const std::array<std::array<int, 4>, 8> steps{{
      {0, -1, 30, 29}, {29, 1, 30, 0}, {5, 1, 30, 6}, {5, -1, 30, 4}, {0, -1, 8, 7}, {7, 1, 8, 0},
      {12, 1, 8, 5}, {3, 1, 0, 0},
  }};
  for (const auto& s : steps) EXPECT_EQ(INJREP_stepslot(s[0], s[1], s[2]), s[3]) << s[0] << " " << s[1];
}

TEST(AwardsRules, OptionsByWeek) {
  // Options grow by one a week up to 17, hold there through 19, and gain the MVP entry from 20 on.
  // A negative week offers none.
  const std::array<std::array<int, 2>, 8> counts{{
      {0, 0}, {5, 5}, {16, 16}, {17, 17}, {19, 17}, {20, 18}, {21, 18}, {-1, 0},
  }};
  for (const auto& c : counts) EXPECT_EQ(AWARDS_optioncount(c[0]), c[1]) << c[0];
  // No choice, or one past the end, falls back to the newest option: index 4 when there are five.
  EXPECT_EQ(AWARDS_shownchoice(AWARDS_NOCHOICE, 5), 4);
  EXPECT_EQ(AWARDS_shownchoice(2, 5), 2);
  EXPECT_EQ(AWARDS_shownchoice(12, 5), 4);
  EXPECT_EQ(AWARDS_shownchoice(AWARDS_MVP, 18), 17);
  EXPECT_FALSE(AWARDS_opensmvp(19));
  EXPECT_TRUE(AWARDS_opensmvp(20));
  EXPECT_STREQ(AWARDS_optiontexts[0], "WEEK 1");
  EXPECT_STREQ(AWARDS_optiontexts[16], "WEEK 17");
  EXPECT_STREQ(AWARDS_optiontexts[17], "MVP");
  char title[12];
  AWARDS_title(4, title);
  EXPECT_STREQ(title, "WEEK #5");
}

TEST(AwardsRules, References) {
  // Plain ids count as players below the 1500 passed in; with the top bit set, the remaining bits
  // must be below 128.
  const std::array<std::pair<std::uint16_t, bool>, 7> ids{{
      {7999, false}, {0xFFFF, false}, {0, true}, {1499, true}, {1500, false}, {0x8000 | 127, true}, {0x8000 | 128, false},
  }};
  for (auto [id, player] : ids) EXPECT_EQ(AWARDS_isplayer(id, 1500), player) << id;
  SeasonRecord s{};
  s.offense.player[4] = 321;
  s.offense.team[4] = 7;
  s.defense.player[4] = 7999;
  s.defense.stats[4][2] = 9;
  // The offense award comes first and the defense award second, both taken from the same
  // zero-based week index.
  const auto week = AWARDS_week(s, 4);
  EXPECT_EQ(week[0].player, 321);
  EXPECT_EQ(week[0].team, 7);
  EXPECT_EQ(week[1].player, 7999);
  EXPECT_EQ(week[1].stats[2], 9);
  EXPECT_EQ(AWARDS_week(s, 17)[0].player, 7999);  // no week 18 award
}

}  // namespace
