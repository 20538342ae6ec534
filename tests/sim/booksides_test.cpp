// Which team's playbooks the two book sides hold after the sides change:
// the offense's offensive book on side 0, the defense's defensive book on
// side 1, after every ruling that hands the ball over, a score followed by
// a kick-off, and the second half; a change during the play leaves the
// running play's books alone, and the kick-off's own change of sides keeps
// the kicking team's set in its own book.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/seams/flow_seam.h"
#include "core/gamemain.h"
#include "league/matchbooks.h"
#include "league/matchteam.h"
#include "match/betweenplays.h"
#include "match/playbook.h"
#include "sim/flow.h"
#include "sim/playlog.h"
#include "sim/vocab.h"
#include "tests/sim/ball_fixture.h"
#include "tests/support/playlog_post.h"

namespace {

// Each team's own book numbers, none shared, so a side shows whose it is.
constexpr std::uint32_t kBooksOff[2] = {72, 81};
constexpr std::uint32_t kBooksDef[2] = {103, 112};

// Side 0 holds the offensive book of team `off`, side 1 the defensive book
// of team `def`.
::testing::AssertionResult booksheld(int off, int def) {
  const bool ok = PBOOK_entry(0) == kBooksOff[off] && PBOOK_variant(0) == off && PBOOK_entry(1) == kBooksDef[def] &&
                  PBOOK_variant(1) == def;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "side 0 holds book " << PBOOK_entry(0) << " of team " << PBOOK_variant(0)
                                       << ", side 1 book " << PBOOK_entry(1) << " of team " << PBOOK_variant(1);
}

class BookSides : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    PBOOK_free();
    for (int t = 0; t < 2; t++) {
      saved[t][0] = matchteams[t].offplaybook;
      saved[t][1] = matchteams[t].defplaybook;
      matchteams[t].offplaybook = kBooksOff[t];
      matchteams[t].defplaybook = kBooksDef[t];
      matchteams[t].score = 0;
      matchteams[t].timeouts = 3;
    }
    quarterlength = clockseconds = 300;
    FLOW_reset();
    FLOWSEAM_takecalls();
  }
  void TearDown() override {
    for (int t = 0; t < 2; t++) {
      matchteams[t].offplaybook = saved[t][0];
      matchteams[t].defplaybook = saved[t][1];
      matchteams[t].score = 0;
      matchteams[t].timeouts = 0;
    }
    PBOOK_free();
    BallTest::TearDown();
  }
  // Team 0 on offense with its own books loaded, as before a snap.
  void teamzeroonoffense() {
    offenseteam = 0;
    defenseteam = 1;
    ROSTER_loadoffense(0);
    ROSTER_loaddefense(1);
    for (int slot = 0; slot < 11; slot++) P(0, slot)->flags |= PL_OFFENSE;
  }
  std::uint32_t saved[2][2] = {};
};

struct BooksCase {
  const char* name;
  int down, scrimmage, line;
  std::uint32_t flags;
  int ezflag;
  std::vector<playlogpost::Ev> log;
  int offenseafter;
  bool kickoffnext;
};

TEST_F(BookSides, EachTeamReadsItsOwnBooksAfterTheRuling) {
  const int rb = 0x002, def = 0x105, kicker0 = 0x00A;
  const BooksCase cases[] = {
      {"fourth down short turns the ball over", 4, 0, 160, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, rb, 0, -5}, {EVK_TACKLE, def, 0, 100}}, 1, false},
      {"a missed field goal", 4, 400, 560, 0, 0,
       {{EVK_SNAP, 4, 0, 400}, {EVK_PLACEKICK, kicker0, 0, 380}, {EVK_KICKNOGOOD, -1, 0, 960}}, 1, false},
      {"a good field goal, then the kick-off", 4, 600, 700, 0, 0,
       {{EVK_SNAP, 4, 0, 600}, {EVK_PLACEKICK, kicker0, 0, 580}, {EVK_KICKGOOD, -1, 0, 960}}, 1, true},
      {"a safety, then the free kick", 1, -780, -620, 0, -1,
       {{EVK_SNAP, 4, 0, -780}, {EVK_HANDOFF, rb, 0, -790}, {EVK_TACKLE, def, 0, -810}}, 1, true},
      {"a two-point try, then the kick-off", 0, 768, 800, 0, 0,
       {{EVK_SNAP, 4, 0, 768}, {EVK_HANDOFF, rb, 0, 760}, {EVK_TACKLE, def, 0, 805}}, 1, true},
      {"a punt downed", 4, 0, 160, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_PUNTKICKED, kicker0, 0, -200}, {EVK_PUNTDEAD, -1, 30, -450}}, 1, false},
      {"a run that keeps the ball keeps the books", 2, 0, 160, 0, 0,
       {{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, rb, 0, -5}, {EVK_TACKLE, def, 20, 260}}, 0, false},
  };
  for (const BooksCase& c : cases) {
    SCOPED_TRACE(c.name);
    FLOW_reset();
    teamzeroonoffense();
    down = static_cast<std::int16_t>(c.down);
    scrimmagex = 0;
    scrimmagey = UNITS(c.scrimmage);
    linetogain = UNITS(c.line);
    playflags = c.flags;
    endzoneflag = static_cast<std::int16_t>(c.ezflag);
    matchteams[0].score = matchteams[1].score = 0;
    playlogpost::postlog(c.log);
    FLOW_ruleplay();
    ASSERT_EQ(offenseteam, c.offenseafter);
    EXPECT_TRUE(booksheld(offenseteam, defenseteam));
    if (!c.kickoffnext) continue;
    ASSERT_EQ(down, -1);
    // The kick-off's own change of sides: the kicking team (team 0) goes on
    // offense but lines up in the kick-off set of its defensive book, the
    // receivers in the return of their offensive book. The free kick after
    // a safety is kicked from the defense.
    GAME_kickoffsides();
    ASSERT_EQ(offenseteam, (playflags & PF_SAFETYKICK) ? 1 : 0);
    EXPECT_TRUE(booksheld(1, 0)) << "the kicking team kicks from its own book";
  }
}

TEST_F(BookSides, AChangeDuringThePlayWaitsForTheRuling) {
  teamzeroonoffense();
  down = 2;
  scrimmagex = scrimmagey = 0;
  linetogain = UNITS(160);
  playflags = PF_LIVE;
  FLOW_changepossession();  // an interception: team 1 runs it back
  ASSERT_EQ(offenseteam, 1);
  EXPECT_TRUE(booksheld(0, 1)) << "the running play's scripts stay where they are";
  playflags &= ~PF_LIVE;
  playlogpost::postlog({{EVK_SNAP, 4, 0, 0}, {EVK_HANDOFF, 0x102, 0, -5}, {EVK_TACKLE, 0x005, 0, -40}});
  FLOW_ruleplay();
  EXPECT_TRUE(booksheld(offenseteam, defenseteam));
}

TEST_F(BookSides, TheSecondHalfsReceiversGetTheirOwnBooks) {
  for (const int choice : {0, 1}) {
    SCOPED_TRACE(choice);
    FLOW_reset();
    FLOWSEAM_answers().secondhalfchoice = choice;
    offenseteam = 1 - choice;  // the team due to kick is on offense at the half
    defenseteam = choice;
    ROSTER_loadoffense(offenseteam);
    ROSTER_loaddefense(defenseteam);
    period = 2;
    FLOW_endperiod();
    ASSERT_EQ(period, 3);
    ASSERT_EQ(offenseteam, choice) << "the receiving team is on offense for the kick-off";
    EXPECT_TRUE(booksheld(offenseteam, defenseteam));
  }
}

}  // namespace
