/*
 * Checks the trade screens' rules without running a screen. Proposals are listed by their place in
 * the block, and accepting or rejecting one changes the states that later listings read. The trade
 * rule takes a plain set of facts and returns a ruling, which is then turned into the message
 * text. The last fixture builds a small fantasy league, because whether a team has played this
 * round is read from the global fantasy record and its bracket.
 */
#include "leaguescreens/frutrade.h"

#include <gtest/gtest.h>

#include <memory>

#include "league/fantrecord.h"
#include "league/season.h"
#include "league/statstore.h"
#include "leaguescreens/foffrules.h"

namespace {

// The tests name a proposal's players by its own index fields: given =
// 100 + aindex, received = 200 + bindex.
PlayerId frutradetestgiven(const TradeProposal& p) { return static_cast<PlayerId>(100 + p.aindex); }
PlayerId frutradetestreceived(const TradeProposal& p) { return static_cast<PlayerId>(200 + p.bindex); }

// Here a is the team proposing and b the team asked; the two indexes say which player each side
// would give up.
TradeProposal frutradetestproposal(std::uint8_t state, int a, int b, int given, int received) {
  TradeProposal p;
  p.state = state;
  p.a = static_cast<std::uint8_t>(a);
  p.b = static_cast<std::uint8_t>(b);
  p.aindex = static_cast<std::uint8_t>(given);
  p.bindex = static_cast<std::uint8_t>(received);
  return p;
}

TEST(FruiProposals, OpenOnesToTheTeamInEntryOrderWithoutABound) {
  // Entries start out as TRADE_FREE, so the ones a test leaves alone are not listed.
  auto block = std::make_unique<TradeProposals>();
  // More than twenty open to team 3, with others between them.
  for (int i = 0; i < 30; i++) block->proposals[static_cast<std::size_t>(2 * i)] = frutradetestproposal(TRADE_FINAL, 5, 3, i, i);
  block->proposals[1] = frutradetestproposal(TRADE_FINAL, 3, 5, 0, 0);   // proposed by the team
  block->proposals[3] = frutradetestproposal(TRADE_OPEN, 5, 3, 0, 0);    // not settled
  block->proposals[5] = frutradetestproposal(TRADE_DONE, 5, 3, 0, 0);
  // The result holds positions in the block, not copies, so the thirty settled proposals at even
  // places come back as 0, 2, 4 up to 58.
  const std::vector<int> open = FRUI_openproposals(*block, 3);
  ASSERT_EQ(open.size(), 30u);
  for (std::size_t i = 0; i < open.size(); i++) EXPECT_EQ(open[i], static_cast<int>(2 * i));
  EXPECT_TRUE(FRUI_openproposals(*block, 7).empty());
}

TEST(FruiProposals, StatusTexts) {
  EXPECT_STREQ(FRUI_proposalstatus(TRADE_FINAL), "OPEN");
  EXPECT_STREQ(FRUI_proposalstatus(6), "ACCEPTED");
  EXPECT_STREQ(FRUI_proposalstatus(7), "REJECTED");
  EXPECT_STREQ(FRUI_proposalstatus(TRADE_OPEN), "");
}

// Proposals clash when they share a player id, whatever teams they name. The two callbacks supply
// those ids, so here a shared index on the same side means a shared player.
TEST(FruiProposals, AcceptingOneRejectsEveryOtherSharingEitherPlayer) {
  auto block = std::make_unique<TradeProposals>();
  auto& p = block->proposals;
  p[0] = frutradetestproposal(TRADE_FINAL, 4, 3, 1, 1);  // accepted: 101 for 201
  p[1] = frutradetestproposal(TRADE_FINAL, 6, 3, 2, 1);  // same franchise player 201
  p[2] = frutradetestproposal(TRADE_FINAL, 4, 3, 1, 2);  // same proposing player 101
  p[3] = frutradetestproposal(TRADE_OPEN, 8, 9, 1, 9);   // other teams, player 101
  p[4] = frutradetestproposal(TRADE_FINAL, 6, 3, 3, 3);  // nobody shared
  p[5] = frutradetestproposal(TRADE_DONE, 8, 9, 1, 1);   // carried out already
  FRUI_acceptproposal(*block, 0, frutradetestgiven, frutradetestreceived);
  EXPECT_EQ(p[0].state, FRUI_PROPOSALACCEPTED);
  EXPECT_EQ(p[1].state, FRUI_PROPOSALREJECTED);
  EXPECT_EQ(p[2].state, FRUI_PROPOSALREJECTED);
  EXPECT_EQ(p[3].state, FRUI_PROPOSALREJECTED);
  EXPECT_EQ(p[4].state, TRADE_FINAL);
  EXPECT_EQ(p[5].state, TRADE_DONE);
  // A free entry is not turned into a rejected one, so its place can still be told apart as
  // unused.
  EXPECT_EQ(p[6].state, TRADE_FREE);
  // An entry outside the list changes nothing.
  FRUI_acceptproposal(*block, FRAN_PROPOSALS, frutradetestgiven, frutradetestreceived);
  FRUI_acceptproposal(*block, -1, frutradetestgiven, frutradetestreceived);
  EXPECT_EQ(p[4].state, TRADE_FINAL);
  // The return value is the number of proposals changed. Entry 4 is the last still open to team 3,
  // so the first call gives 1 and the second finds none.
  EXPECT_EQ(FRUI_rejectproposals(*block, 3), 1);
  EXPECT_EQ(p[4].state, FRUI_PROPOSALREJECTED);
  EXPECT_EQ(FRUI_rejectproposals(*block, 3), 0);
}

TEST(FruiProposals, AnswerLinesHoldThirtyCharacters) {
  const auto lines = FRUI_answerlines("SMITH", "A VERY LONG NAME INDEED THAT RUNS ON");
  EXPECT_EQ(lines[0], "TRADE SMITH");
  // The limit covers the whole line: four characters of "FOR " leave 26 for the name.
  EXPECT_EQ(lines[1], "FOR A VERY LONG NAME INDEED TH");
  EXPECT_EQ(lines[1].size(), 30u);
  EXPECT_EQ(FRUI_answerlines(nullptr, "X")[0], "TRADE ");
}

TEST(FruiTradeValues, AfterTotals) {
  // The first side loses 40 and the second gains it: 1000 - 40 = 960 and 900 + 40 = 940. Before a
  // second player is chosen his salary is given as 0.
  const FruiTradeTotals phase0 = FRUI_tradeafter(1000, 900, 40, 0);
  EXPECT_EQ(phase0.first, 960);
  EXPECT_EQ(phase0.second, 940);
  // With 70 coming back the other way, 1000 - 40 + 70 = 1030 and 900 + 40 - 70 = 870. The sum of
  // both sides stays at 1900.
  const FruiTradeTotals phase1 = FRUI_tradeafter(1000, 900, 40, 70);
  EXPECT_EQ(phase1.first, 1030);
  EXPECT_EQ(phase1.second, 870);
}

// The same facts are shown repeatedly with one field changed at a time, so each expectation
// depends on the fields set before it.
TEST(FruiTradeValues, LinesByModeAndCap) {
  FruiTradeShown s;
  s.total = 100;
  s.after = 1600;
  s.salary = 9;
  s.cap = 1550;
  s.phase = 1;
  s.capon = true;
  // The total after the trade, 1600, is above the cap of 1550, the setting is on and the second
  // choice is being made; OVER needs all three.
  auto l = FRUI_tradelines(s);
  EXPECT_EQ(l[0], FOFF_money(100));
  EXPECT_EQ(l[1], "OVER");
  EXPECT_EQ(l[2], FOFF_money(9));
  EXPECT_EQ(l[3], FOFF_money(1550));
  s.phase = 0;  // no OVER before the second choice
  EXPECT_EQ(FRUI_tradelines(s)[1], FOFF_money(1600));
  s.phase = 1;
  s.capon = false;  // the setting off: no OVER, and OFF outside a franchise
  l = FRUI_tradelines(s);
  EXPECT_EQ(l[1], FOFF_money(1600));
  EXPECT_EQ(l[3], "OFF");
  s.franchise = true;
  // Within a franchise the cap is shown even though the setting is off.
  EXPECT_EQ(FRUI_tradelines(s)[3], FOFF_money(1550));
  // Fantasy mode takes precedence over the franchise flag still set from above: no money is shown
  // and the cap reads OFF.
  s.fantasy = true;
  l = FRUI_tradelines(s);
  EXPECT_EQ(l[0], "----");
  EXPECT_EQ(l[1], "----");
  EXPECT_EQ(l[2], "----");
  EXPECT_EQ(l[3], "OFF");
}

// A trade every rule lets through: a season, different teams, same position.
FruiTradeFacts frutradetestfacts() {
  FruiTradeFacts f;
  f.givenpos = f.receivedpos = POS_WR;
  f.firstteam = 1;
  f.secondteam = 2;
  f.statmode = 1;
  f.capon = true;
  f.cap = 1550;
  f.afterfirst = f.aftersecond = 1000;
  // Five is above every position's minimum, the largest being four for wide receivers, so no case
  // falls short unless it lowers a count.
  f.firstcount = f.secondcount = 5;
  return f;
}

// Some cases break two rules at once to fix the order: kickers come before the computer's refusal,
// the same team before a game played, and a game played before the cap.
TEST(FruiTradeTest, EachRuleInOrder) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(FruiTradeFacts&);
    int verdict;
    int position;
    const char* first;
  };
  // The statmode values pick the rules: 1 checks games played and the cap, 2 checks neither, and 4
  // uses its own played flag and has no cap. Exactly 1550 passes a cap of 1550; 1551 does not.
  const Case cases[] = {
      {"passes", [](FruiTradeFacts&) {}, FRUI_TRADEOK, -1, ""},
      {"franchise kicker", [](FruiTradeFacts& f) { f.franchise = true; f.receivedpos = POS_K; }, FRUI_TRADEKICKERS, -1,
       "CANNOT TRADE PUNTERS OR KICKERS."},
      {"franchise punter before refusal",
       [](FruiTradeFacts& f) { f.franchise = true; f.givenpos = POS_P; f.cpuaccepts = false; }, FRUI_TRADEKICKERS, -1,
       "CANNOT TRADE PUNTERS OR KICKERS."},
      {"kicker outside a franchise", [](FruiTradeFacts& f) { f.givenpos = f.receivedpos = POS_K; }, FRUI_TRADEOK, -1, ""},
      {"computer refuses", [](FruiTradeFacts& f) { f.franchise = true; f.cpuaccepts = false; }, FRUI_TRADEREFUSED, -1,
       "PROPOSED TRADE HAS BEEN REJECTED."},
      {"same team", [](FruiTradeFacts& f) { f.secondteam = 1; f.playedthisweek = true; }, FRUI_TRADESAMETEAM, -1,
       "CANNOT TRADE PLAYERS TO THE SAME"},
      {"played this week", [](FruiTradeFacts& f) { f.playedthisweek = true; f.afterfirst = 2000; }, FRUI_TRADEPLAYED,
       -1, "CANNOT TRADE OR RELEASE"},
      {"played, main menu office", [](FruiTradeFacts& f) { f.playedthisweek = true; f.frommain = true; f.statmode = 3; },
       FRUI_TRADEOK, -1, ""},
      {"first over the cap", [](FruiTradeFacts& f) { f.afterfirst = 1551; }, FRUI_TRADECAP, -1,
       "SALARY CAP EXCEEDED, CANNOT"},
      {"second over the cap", [](FruiTradeFacts& f) { f.aftersecond = 1551; }, FRUI_TRADECAP, -1,
       "SALARY CAP EXCEEDED, CANNOT"},
      {"at the cap", [](FruiTradeFacts& f) { f.afterfirst = f.aftersecond = 1550; }, FRUI_TRADEOK, -1, ""},
      {"cap setting off", [](FruiTradeFacts& f) { f.capon = false; f.afterfirst = 5000; }, FRUI_TRADEOK, -1, ""},
      {"tournament: no week or cap rule",
       [](FruiTradeFacts& f) { f.statmode = 2; f.playedthisweek = true; f.afterfirst = 5000; }, FRUI_TRADEOK, -1, ""},
      {"fantasy round played", [](FruiTradeFacts& f) { f.statmode = 4; f.fantasyplayed = true; }, FRUI_TRADEPLAYED,
       -1, "CANNOT TRADE OR RELEASE"},
      {"fantasy over the cap", [](FruiTradeFacts& f) { f.statmode = 4; f.afterfirst = 5000; }, FRUI_TRADEOK, -1, ""},
      {"injured", [](FruiTradeFacts& f) { f.injured = true; }, FRUI_TRADEINJURED, -1, "CANNOT TRADE AN INJURED PLAYER."},
      {"injured, main menu office", [](FruiTradeFacts& f) { f.injured = true; f.frommain = true; }, FRUI_TRADEOK, -1,
       ""},
      {"first team short",
       [](FruiTradeFacts& f) { f.givenpos = POS_QB; f.receivedpos = POS_HB; f.firstcount = 2; }, FRUI_TRADEMINIMUM,
       POS_QB, "EACH TEAM MUST HAVE A MINIMUM OF"},
      {"second team short",
       [](FruiTradeFacts& f) { f.givenpos = POS_QB; f.receivedpos = POS_FB; f.firstcount = 3; f.secondcount = 1; },
       FRUI_TRADEMINIMUM, POS_FB, "EACH TEAM MUST HAVE A MINIMUM OF"},
      {"same position never short", [](FruiTradeFacts& f) { f.firstcount = f.secondcount = 0; }, FRUI_TRADEOK, -1, ""},
      {"franchise never short",
       [](FruiTradeFacts& f) { f.franchise = true; f.givenpos = POS_QB; f.receivedpos = POS_HB; f.firstcount = 0; },
       FRUI_TRADEOK, -1, ""},
  };
  for (const Case& c : cases) {
    // Fresh facts for each case, so a change made by one row cannot carry into the next.
    FruiTradeFacts f = frutradetestfacts();
    c.change(f);
    const FruiTradeRuling r = FRUI_traderule(f);
    EXPECT_EQ(r.verdict, c.verdict) << c.name;
    // The position names which minimum was missed, so it is compared only for that verdict.
    if (c.verdict == FRUI_TRADEMINIMUM) {
      EXPECT_EQ(r.position, c.position) << c.name;
    }
    // A trade that passes has an empty first line, which lets the passing rows go through the same
    // check.
    EXPECT_EQ(FRUI_trademessage(r).lines[0], c.first) << c.name;
  }
  EXPECT_STREQ(FRUI_trademessage({FRUI_TRADEPLAYED}).button, "OK");
  EXPECT_STREQ(FRUI_trademessage({FRUI_TRADECAP}).button, "CONTINUE");
}

// Each position code is given up by the first team at its minimum and then at one more, so both
// the number and the wording of every row are tested.
TEST(FruiTradeTest, PositionMinimumTableInFull) {
  struct Row {
    int code, minimum;
    const char* text;
  };
  const Row rows[] = {
      {0, 2, "TWO QUARTERBACKS"},       {1, 2, "TWO HALFBACKS"},         {2, 1, "ONE FULLBACK"},
      {3, 4, "FOUR WIDE RECEIVERS"},    {4, 2, "TWO TIGHT ENDS"},        {5, 1, "ONE LEFT TACKLE"},
      {6, 1, "ONE LEFT GUARD"},         {7, 1, "ONE CENTER"},            {8, 1, "ONE RIGHT GUARD"},
      {9, 1, "ONE RIGHT TACKLE"},       {10, 1, "ONE LEFT END"},         {11, 1, "ONE RIGHT END"},
      {12, 2, "TWO DEFENSIVE TACKLES"}, {13, 1, "ONE LO LINEBACKER"},    {14, 1, "ONE LI LINEBACKER"},
      {15, 1, "ONE RI LINEBACKER"},     {16, 1, "ONE RO LINEBACKER"},    {17, 2, "TWO LEFT CORNERBACKS"},
      {18, 2, "TWO RIGHT CORNERBACKS"}, {19, 1, "ONE FREE SAFETY"},      {20, 1, "ONE STRONG SAFETY"},
      {21, 1, "ONE KICKER"},            {22, 1, "ONE PUNTER"},           {23, 1, "ONE KICK RETURNER"},
      {24, 1, "ONE PUNT RETURNER"},
  };
  for (const Row& row : rows) {
    FruiTradeFacts f = frutradetestfacts();
    f.givenpos = row.code;
    // The two positions must differ, since a swap within one position can never leave a team
    // short. Quarterback is received except when it is the one given, and then a halfback comes
    // back.
    f.receivedpos = row.code == 0 ? 1 : 0;
    // Giving up one player at the minimum would leave too few: two quarterbacks would become one.
    // With three, two remain and the trade passes.
    f.firstcount = row.minimum;  // not above the minimum
    FruiTradeRuling r = FRUI_traderule(f);
    EXPECT_EQ(r.verdict, FRUI_TRADEMINIMUM) << row.code;
    EXPECT_EQ(FRUI_trademessage(r).lines[1], std::string(row.text) + ".") << row.code;
    f.firstcount = row.minimum + 1;
    EXPECT_EQ(FRUI_traderule(f).verdict, FRUI_TRADEOK) << row.code;
  }
}

}  // namespace

namespace {

// A four-team fantasy league with its schedule built, in the fantasy mode.
class FruiFantasyTrade : public ::testing::Test {
 protected:
  void SetUp() override {
    SEAS_reset();
    // statmode is a global that other tests read, so its value is kept here and put back in
    // TearDown.
    mode_ = statmode;
    statmode = 4;
    FANT_resetrecord();
    fantasyrec.magic = SEAS_FANTASYMAGIC;
    fantasyrec.count = 4;
    for (int i = 0; i < 4; i++) {
      // The team ids lie three apart, so they differ from the participant numbers 0 to 3 and the
      // two cannot be mixed up unnoticed.
      fantasyrec.teams[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(FANT_FIRSTTEAM + 3 * i);
      fantasyrec.seeding[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    }
    // A week of -1 marks a schedule not yet built; building the bracket then moves it to round 0.
    fantasyrec.week = -1;
    FANT_buildbracket();
  }
  void TearDown() override {
    statmode = mode_;
    FANT_resetrecord();
    SEAS_reset();
  }
  // Turns a participant number, which is what the bracket stores, into the team id that the trade
  // rule expects.
  static int team(int participant) { return fantasyrec.teams[static_cast<std::size_t>(participant)]; }
  std::uint16_t mode_ = 0;
};

TEST_F(FruiFantasyTrade, AGamePlayedThisRoundByEitherTeamRefuses) {
  ASSERT_EQ(fantasyrec.week, 0);
  ASSERT_EQ(FANT_gamesinweek(0), 2);
  ScheduleGame* g = FANT_bracketgame(0, 0);
  ASSERT_NE(g, nullptr);
  // Home and away in the game are participant numbers, so both are translated before they are
  // passed to FRUI_fantasyplayed.
  const int home = team(g->home), away = team(g->away);
  const ScheduleGame* other = FANT_bracketgame(0, 1);
  const int elsewhere = team(other->home), elsewhere2 = team(other->away);
  EXPECT_FALSE(FRUI_fantasyplayed(home, elsewhere)) << "nothing played yet";
  // Only a scored game counts as played; this state alone leaves the trade open.
  g->setstate(GS_TOSIMULATE);
  EXPECT_FALSE(FRUI_fantasyplayed(home, elsewhere)) << "a game under way is not played";
  FANT_scoregame(*g, 21, 14, true);
  EXPECT_TRUE(FRUI_fantasyplayed(home, elsewhere));
  // The played team is now the second argument, with a team still to play as the first: one side
  // having played is enough to refuse.
  EXPECT_TRUE(FRUI_fantasyplayed(elsewhere, away)) << "either column";
  EXPECT_FALSE(FRUI_fantasyplayed(elsewhere, elsewhere2)) << "the other game is still to play";
  EXPECT_FALSE(FRUI_fantasyplayed(5, 6)) << "teams outside the league";
  // The next round starts with nothing played.
  FANT_scoregame(*FANT_bracketgame(0, 1), 7, 3, true);
  FANT_buildbracket();
  ASSERT_EQ(fantasyrec.week, 1);
  EXPECT_FALSE(FRUI_fantasyplayed(home, away));
  // A league whose schedule is not built has played nothing.
  fantasyrec.week = -1;
  EXPECT_FALSE(FRUI_fantasyplayed(home, away));
  // A week far past the end of the schedule also reads as nothing played, like the -1 before it.
  fantasyrec.week = 40;
  EXPECT_FALSE(FRUI_fantasyplayed(home, away));
}

}  // namespace
