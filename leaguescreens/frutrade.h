// Trades of the franchise year and of the front offices: the proposals the
// computer teams make to the franchise team (PROPOSEDtrades) and the trade
// the user asks for (TRADEplayer). Here are their rules, apart from the
// screens.
//
// Settled here:
// - The open proposals to the franchise team are listed in a list that
//   grows to what the league model proposed; no fixed bound drops one.
// - Accepting a proposal rejects every other proposal still open or being
//   settled, of any teams, that moves either of its two players; a trade
//   already carried out stays as it is.
// - A trade's news is booked through the league model's transaction
//   entries, which keep both player ids whole, so no id is packed or cut.
// - The trade test's rules run in a fixed order and the first that fails
//   decides the message (FRUI_traderule).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "league/franchiselife.h"
#include "league/records.h"

// ---- Proposals to the franchise team ----------------------------------------------
inline constexpr std::uint8_t FRUI_PROPOSALACCEPTED = 6, FRUI_PROPOSALREJECTED = 7;
// The players a proposal moves, as the league model reads them from its
// work table (given: the proposing team's, received: the other team's).
using FruiProposalPlayer = PlayerId (*)(const TradeProposal&);
// The entries of the list open to `team` (state final, the team receiving),
// in entry order.
std::vector<int> FRUI_openproposals(const TradeProposals& block, int team);
// "OPEN", "ACCEPTED", "REJECTED", or "" for a state of the league model's own.
const char* FRUI_proposalstatus(int state);
// Accepts entry `index` and rejects the others that move either player.
void FRUI_acceptproposal(TradeProposals& block, int index, FruiProposalPlayer given = FRAN_tradegiven,
                         FruiProposalPlayer received = FRAN_tradereceived);
// Rejects every open proposal to `team`; the count rejected.
int FRUI_rejectproposals(TradeProposals& block, int team);
// The two lines of the answer box: "TRADE <mine>" and "FOR <theirs>", each
// name cut so a line holds at most 30 characters.
std::array<std::string, 2> FRUI_answerlines(const char* mine, const char* theirs);

// ---- The trade screen's values ----------------------------------------------------
// The totals after the trade: first = first - given + received, second =
// second - received + given (received is 0 before the second choice).
struct FruiTradeTotals {
  int first = 0, second = 0;
};
FruiTradeTotals FRUI_tradeafter(int first, int second, int given, int received);

// The four value lines: the shown column's total, its total after the
// trade, the salary of the player under the cursor and the cap.
struct FruiTradeShown {
  bool fantasy = false;   // a fantasy season shows no money
  bool franchise = false;
  bool capon = false;
  int phase = 0;
  int total = 0, after = 0, salary = 0, cap = 0;
};
std::array<std::string, 4> FRUI_tradelines(const FruiTradeShown& shown);

// ---- The trade test -----------------------------------------------------------------
enum FruiTradeVerdict : int {
  FRUI_TRADEOK,
  FRUI_TRADEKICKERS,    // a franchise trades no kicker or punter
  FRUI_TRADEREFUSED,    // the computer team said no
  FRUI_TRADESAMETEAM,
  FRUI_TRADEPLAYED,     // a team has played this week (a box with OK)
  FRUI_TRADECAP,
  FRUI_TRADEINJURED,
  FRUI_TRADEMINIMUM,    // a team would fall below a position's minimum
};
// What the test knows of the two teams and players.
struct FruiTradeFacts {
  bool franchise = false;
  int givenpos = 0, receivedpos = 0;   // position codes
  bool cpuaccepts = true;               // the league model's answer (franchise)
  int firstteam = 0, secondteam = 0;
  int statmode = 1;                     // 1 season, 4 fantasy season, ...
  bool frommain = false;                // front office of the main menu
  bool playedthisweek = false;          // either team (season)
  bool fantasyplayed = false;           // a game of this round (fantasy)
  bool capon = false;
  int cap = 0, afterfirst = 0, aftersecond = 0;
  bool injured = false;                 // either player
  int firstcount = 0;                   // the first team's players at givenpos
  int secondcount = 0;                  // the second team's at receivedpos
};
struct FruiTradeRuling {
  int verdict = FRUI_TRADEOK;
  int position = -1;  // FRUI_TRADEMINIMUM: the position whose minimum holds
};
FruiTradeRuling FRUI_traderule(const FruiTradeFacts& facts);
// Fantasy season: a game of the current round whose side holds either team
// has been played to its end (the fact `fantasyplayed`). A league without
// a built schedule, or a team in none of its games, has played nothing.
bool FRUI_fantasyplayed(int firstteam, int secondteam);
// The message lines of a ruling (null lines unused) and its button.
struct FruiTradeMessage {
  std::array<std::string, 3> lines{};
  const char* button = "CONTINUE";
};
FruiTradeMessage FRUI_trademessage(const FruiTradeRuling& ruling);
