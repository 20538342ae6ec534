// The drive chart and the scoring summary: a drive's totals (a punt is a
// play without its yards, penalty yards count without a play), the bars'
// lengths, offsets and colours both ways along the field, the play texts,
// and the scoring grid's cells by kind and quarter.
#include "gamemenus/drivechart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamemenus/scoring.h"
#include "league/matchteam.h"
#include "league/records.h"
#include "tests/league/league_fixture.h"

namespace {

std::string drivenames(int team, int code) {
  if (code == STAT_NOBODY || (code & 0x7F) >= ROSTER_SLOTS) return {};
  return std::string((code & 0x80) ? (team ? "HOME" : "AWAY") : (team ? "AWAY" : "HOME")) + std::to_string(code & 0x7F);
}

// The yards are narrowed to a signed byte, so a loss keeps its sign and values must stay within
// -128 to 127. The meaning of the two codes depends on the kind: player codes for a pass, but for
// a field goal the second one tells made (1) from missed (0).
PlaySummary driveplay(int kind, int yards, int code1 = 1, int code2 = 2) {
  return PlaySummary{static_cast<std::uint8_t>(kind), static_cast<std::int8_t>(yards),
                     static_cast<std::uint8_t>(code1), static_cast<std::uint8_t>(code2)};
}

TEST(DriveChart, Totals) {
  // Kind 3 is the uncounted play: its 40 yards must turn up in no total. The rest are a run, two
  // passes, a penalty and, last, a punt.
  const std::vector<PlaySummary> plays = {driveplay(1, 5), driveplay(2, 12), driveplay(9, -10), driveplay(3, 40),
                                          driveplay(2, -7), driveplay(4, 45)};
  const DriveTotals t = IGM_drivetotals(plays);
  EXPECT_EQ(t.runs, 1);
  EXPECT_EQ(t.runyards, 5);
  EXPECT_EQ(t.passes, 2);
  // 12 - 7: a pass play that loses yards is taken off the passing total.
  EXPECT_EQ(t.passyards, 5);
  EXPECT_EQ(t.penalties, 1);
  EXPECT_EQ(t.penaltyyards, -10);
  // One run, two passes and one punt.
  EXPECT_EQ(t.plays, 4) << "the punt counts as a play; the penalty and the uncounted play do not";
  // 5 + 12 - 10 - 7 = 0; counting the punt as well would make it 45.
  EXPECT_EQ(t.yards, 0) << "penalty yards count, the punt's do not";
  EXPECT_EQ(t.result, "PUNT");

  // Each kind is tried as a drive of one play, so the result word can only come from that play.
  struct Ending {
    int kind;
    const char* word;
  };
  for (const Ending& e : {Ending{7, "FIELD GOAL"}, Ending{8, "SAFETY"}, Ending{6, "INTERCEPTION"},
                          Ending{10, "PUNT BLOCK"}, Ending{11, "FIELD GOAL BLOCK"}, Ending{5, "FUMBLE"}})
    EXPECT_EQ(IGM_drivetotals(std::vector<PlaySummary>{driveplay(e.kind, 3)}).result, e.word) << e.kind;
  // A drive that ends in an ordinary run has a single space as its result, not an empty string.
  EXPECT_EQ(IGM_drivetotals(std::vector<PlaySummary>{driveplay(1, 3)}).result, " ");
  // The first argument is the larger clock reading, so the clock counts down: 600 - 475 = 125
  // seconds, or 2:05. The next case shows the seconds padded to two digits.
  EXPECT_EQ(IGM_drivetime(600, 475), "2:05");
  EXPECT_EQ(IGM_drivetime(100, 91), "0:09");
}

TEST(DriveChart, AtMostThirtyPlaysAreRead) {
  // Forty one-yard runs, ten more than are read, so both the totals and the bars must stop at the
  // same limit of 30.
  const std::vector<PlaySummary> plays(40, driveplay(1, 1));
  EXPECT_EQ(IGM_drivetotals(plays).runs, 30);
  EXPECT_EQ(IGM_drivebars(plays, 20, false).size(), 30u);
}

TEST(DriveChart, BarsAndTheirLabels) {
  struct Case {
    int yards;
    std::int32_t offset;
  };
  // The sign of the yards does not matter, only their size: below 10 gives 256, 10 to 30 gives 0,
  // and the samples above 30 fit 8 * yards + 256, as in 31 * 8 + 256 = 504 and 45 * 8 + 256 = 616.
  // The pairs 9/10 and 30/31 hold the two edges.
  for (const Case& c : {Case{0, 256}, Case{9, 256}, Case{-9, 256}, Case{10, 0}, Case{30, 0}, Case{31, 504},
                        Case{-30, 0}, Case{-31, 504}, Case{-45, 616}})
    EXPECT_EQ(IGM_barlabeloffset(c.yards), c.offset) << c.yards;
  // Runs, passes and penalties have colours of their own; the punt, kind 4, gets 255 in all three
  // components.
  EXPECT_EQ(IGM_barcolour(1), (std::array<std::uint8_t, 3>{255, 0, 255}));
  EXPECT_EQ(IGM_barcolour(2), (std::array<std::uint8_t, 3>{0, 255, 0}));
  EXPECT_EQ(IGM_barcolour(9), (std::array<std::uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(IGM_barcolour(4), (std::array<std::uint8_t, 3>{255, 255, 255}));

  // A gain, a play of no yards and a loss, so the bars must go forward, stand still and turn back.
  const std::vector<PlaySummary> plays = {driveplay(1, 5), driveplay(2, 0), driveplay(9, -10)};
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "plain");
    // Mirroring only changes the sign along the field, so one set of expected numbers serves both
    // directions.
    const int s = mirrored ? -1 : 1;
    const auto bars = IGM_drivebars(plays, 20, mirrored);
    ASSERT_EQ(bars.size(), 3u);
    // Positions are counted from midfield at 16 units a yard: (20 - 50) * 16 = -480, or +480 when
    // mirrored.
    EXPECT_EQ(bars[0].from, -30 * 16 * s) << "the 20 yard line is 30 yards behind midfield";
    EXPECT_EQ(bars[0].to, -25 * 16 * s);
    EXPECT_EQ(bars[1].from, bars[0].to) << "end to end";
    EXPECT_NE(bars[1].to, bars[1].from) << "a play of no yards is a stub";
    // The third bar starts where the first ended, not at the end of the stub. The stub's length is
    // only for show and must not move the ball for later plays.
    EXPECT_EQ(bars[2].from, bars[0].to);
    // From 25 yards behind midfield, the 10 yard penalty leads back to 35 behind it.
    EXPECT_EQ(bars[2].to, -35 * 16 * s);
    EXPECT_NE(bars[1].across, bars[0].across) << "each play steps sideways";
  }
}

TEST(DriveChart, PlayTexts) {
  struct Case {
    const char* what;
    PlaySummary play;
    const char* text;
  };
  // A pass changes its wording with its second code and its yards: STAT_NOBODY as receiver makes
  // it incomplete, while a player of the other team with negative yards makes it a sack, whose
  // loss is printed without the minus sign. The nameless run keeps both spaces around the empty
  // name.
  const Case cases[] = {
      {"run", driveplay(1, 1, 3), "RUN BY HOME3 FOR 1 YARDS."},
      {"pass", driveplay(2, 12, 1, 7), "PASS BY HOME1 TO HOME7 FOR 12 YARDS."},
      {"incomplete", driveplay(2, 0, 1, STAT_NOBODY), "INCOMPLETE PASS BY HOME1."},
      {"sack", driveplay(2, -6, 1, 0x80 | 50), "HOME1 SACKED BY AWAY50 FOR A LOSS OF 6 YARDS."},
      {"field goal", driveplay(7, 42, 11, 1), "42 YARD FIELD GOAL BY HOME11."},
      {"missed field goal", driveplay(7, 51, 11, 0), "MISSED FIELD GOAL ATTEMPT BY HOME11 OF 51 YARDS."},
      {"penalty past the named kinds", driveplay(9, -5, 0, 25), "PENALTY -5 YARDS."},
      {"punt", driveplay(4, 40), "PUNT"},
      {"a roster index past the 55 slots names nobody", driveplay(1, 3, 60), "RUN BY  FOR 3 YARDS."},
  };
  for (const Case& c : cases) EXPECT_EQ(IGM_driveplaytext(c.play, 0, drivenames), c.text) << c.what;
  // A second code of 1 is among the named penalties. Only the start and the end of the text are
  // checked, which leaves the penalty's name in between free.
  const std::string penalty = IGM_driveplaytext(driveplay(9, 5, 0, 1), 0, drivenames);
  // rfind with position 0 can only match at the very start, so this is a "begins with" test.
  EXPECT_EQ(penalty.rfind("PENALTY : ", 0), 0u) << penalty;
  EXPECT_NE(penalty.find(" 5 YARDS."), std::string::npos) << penalty;
}

TEST(DriveChart, NamesComeFromTheDrivesTeamOrTheOther) {
  leaguetest::resetleague();
  // Both teams get a name in the same slot 4, so only the team argument and bit 0x80 can decide
  // which one comes back.
  REC_settext(matchteams[0].records[4].name, "SMITH");
  REC_settext(matchteams[1].records[4].name, "JONES");
  EXPECT_EQ(IGM_driveplayername(0, 4), "SMITH");
  EXPECT_EQ(IGM_driveplayername(0, 0x84), "JONES");
  EXPECT_EQ(IGM_driveplayername(1, 0x84), "SMITH");
  // 0x7F is slot 127 of the drive's own team, past the end of the roster.
  EXPECT_EQ(IGM_driveplayername(0, 0x7F), "");
  EXPECT_EQ(IGM_driveplayername(0, STAT_NOBODY), "");
  leaguetest::resetleague();
}

// Builds one scoring record; home and away are the running score after it. The quarter sits above
// the low 13 bits of endtime, so quarter 5 is 5 * 8192 + 100 = 41060, and 7 is the highest quarter
// that fits in 16 bits.
DriveSummary scoringrecord(int kind, int yards, int scorer, int quarter, int home, int away, int plays = 8,
                           int driveyards = 75) {
  DriveSummary d;
  d.result = static_cast<std::uint8_t>(kind);
  d.value = static_cast<std::uint8_t>(yards);
  d.player1 = static_cast<std::uint8_t>(scorer);
  d.endtime = static_cast<std::uint16_t>(quarter * 8192 + 100);
  d.duration = 185;
  d.yards = static_cast<std::int8_t>(driveyards);
  d.plays = static_cast<std::uint8_t>(plays);
  d.homescore = static_cast<std::uint8_t>(home);
  d.awayscore = static_cast<std::uint8_t>(away);
  return d;
}

// Unlike drivenames, this ignores bit 0x80 and trusts the team it is given, so an AWAY in a cell
// proves that IGM_scoringcell worked out the team before asking for the name.
std::string scoringnames(int team, int code) {
  if (code == STAT_NOBODY) return {};
  return std::string(team ? "AWAY" : "HOME") + std::to_string(code & 0x7F);
}

TEST(ScoringGrid, Cells) {
  leaguetest::resetleague();
  REC_settext(matchteams[0].info.shortname, "HOMES");
  REC_settext(matchteams[1].info.shortname, "AWAYS");
  // The running score goes 6-0, 6-6, 9-6, 9-8, 9-14, one record for each quarter and one for
  // overtime. The safety has no scorer, and the last record is a return with no plays in its
  // drive.
  const std::vector<DriveSummary> records = {
      scoringrecord(1, 12, 5, 1, 6, 0),     scoringrecord(2, 30, 0x80 | 9, 2, 6, 6),
      scoringrecord(7, 44, 3, 3, 9, 6),     scoringrecord(8, 0, STAT_NOBODY, 4, 9, 8),
      scoringrecord(6, 55, 0x80 | 20, 5, 9, 14, 0),
  };
  EXPECT_EQ(IGM_scoringrows(records), 5);
  const char* const quarters[] = {"1ST QTR", "2ND QTR", "3RD QTR", "4TH QTR", "OT"};
  // Row r holds quarter r + 1, and the fifth reads OT.
  for (int r = 0; r < 5; r++) EXPECT_EQ(IGM_scoringcell(records, r, 0, scoringnames), quarters[r]);
  EXPECT_EQ(IGM_scoringcell(records, 0, 1, scoringnames), "HOME5 12 YD RUN");
  EXPECT_EQ(IGM_scoringcell(records, 1, 1, scoringnames), "AWAY9 30 YD REC");
  EXPECT_EQ(IGM_scoringcell(records, 2, 1, scoringnames), "HOME3 44 YD FG");
  EXPECT_EQ(IGM_scoringcell(records, 3, 1, scoringnames), "SAFETY");
  EXPECT_EQ(IGM_scoringcell(records, 4, 1, scoringnames), "AWAY20 55 YD INT");
  EXPECT_EQ(IGM_scoringcell(records, 0, 2, scoringnames), "HOMES");
  EXPECT_EQ(IGM_scoringcell(records, 2, 3, scoringnames), "9");
  EXPECT_EQ(IGM_scoringcell(records, 0, 4, scoringnames), "8 PLAY 75 YD DRIVE");
  // This record has the default 8 plays, so it is the kind that blanks the cell and not an empty
  // drive.
  EXPECT_EQ(IGM_scoringcell(records, 3, 4, scoringnames), "") << "no drive for a safety";
  EXPECT_EQ(IGM_scoringcell(records, 4, 4, scoringnames), "") << "nor for a drive of no plays";
  EXPECT_EQ(IGM_scoringcell(records, 0, 5, scoringnames), "T.O.P.");
  EXPECT_EQ(IGM_scoringcell(records, 3, 5, scoringnames), "");
  // The fixed duration of 185 seconds is 3 * 60 + 5.
  EXPECT_EQ(IGM_scoringcell(records, 0, 6, scoringnames), "3:05");
  EXPECT_EQ(IGM_scoringcell(records, 3, 6, scoringnames), "");
  EXPECT_EQ(IGM_scoringcell(records, 1, 7, scoringnames), "AWAYS");
  EXPECT_EQ(IGM_scoringcell(records, 4, 8, scoringnames), "14");

  struct Kind {
    int kind;
    const char* text;
  };
  // Kinds 9 and 13 share the same text, and kinds 10 to 12 print neither scorer nor yards although
  // the record has both.
  for (const Kind& k : {Kind{3, "HOME1 12 YD KICK RET"}, Kind{4, "HOME1 12 YD PUNT RET"},
                        Kind{5, "HOME1 12 YD FUMBLE REC"}, Kind{9, "HOME1 12 YD S"}, Kind{13, "HOME1 12 YD S"},
                        Kind{10, "PUNT BLOCK"}, Kind{11, "FIELD GOAL BLOCK"}, Kind{12, "FREE KICK RECOVERY"}}) {
    const std::vector<DriveSummary> one = {scoringrecord(k.kind, 12, 1, 1, 6, 0)};
    EXPECT_EQ(IGM_scoringcell(one, 0, 1, scoringnames), k.text) << k.kind;
  }
  // Without a scorer the scoring team's name stands in.
  const std::vector<DriveSummary> noscorer = {scoringrecord(1, 3, STAT_NOBODY, 1, 0, 6)};
  EXPECT_EQ(IGM_scoringcell(noscorer, 0, 1, scoringnames), "AWAYS 3 YD RUN");
  leaguetest::resetleague();
}

TEST(ScoringGrid, NoRecordsYet) {
  const std::vector<DriveSummary> none;
  // An empty list still takes four rows, to leave room for the message, which stands in row 1 and
  // not in the top one.
  EXPECT_EQ(IGM_scoringrows(none), 4);
  EXPECT_EQ(IGM_scoringcell(none, 1, 0, scoringnames), "NO SUMMARIES YET");
  EXPECT_EQ(IGM_scoringcell(none, 0, 0, scoringnames), "");
  // 35 records exist, so row 31 has one behind it; its cell is empty because only the first 30 are
  // shown.
  const std::vector<DriveSummary> many(35, scoringrecord(1, 1, 1, 1, 6, 0));
  EXPECT_EQ(IGM_scoringrows(many), 30);
  EXPECT_EQ(IGM_scoringcell(many, 31, 0, scoringnames), "");
}

}  // namespace
