/*
 * Decides trades and words them, without drawing anything. One half works on a proposal block: it
 * lists the entries open to a team, and accepting or rejecting writes the new state back into the
 * block. The other half serves a trade the user builds: the caller collects the facts,
 * FRUI_traderule returns the first rule that fails, and FRUI_trademessage turns that ruling into
 * text. The fantasy test reads the global fantasyrec.
 */
#include "leaguescreens/frutrade.h"

#include <cstddef>
#include <string>

#include "league/fantrecord.h"
#include "leaguescreens/foffrules.h"

namespace {

// Empty ids match nothing, so two proposals with an unused side don't count as sharing a player.
bool frutradeshares(PlayerId a, PlayerId b, PlayerId c, PlayerId d) {
  return (a != PID_EMPTY && (a == c || a == d)) || (b != PID_EMPTY && (b == c || b == d));
}

// A name kept so that "<head> <name>" holds at most 30 characters.
std::string frutradeline(const char* head, const char* name) {
  constexpr std::size_t kWidth = 30;
  std::string line = std::string(head) + " " + (name ? name : "");
  // The head counts toward the 30: TRADE and its space leave 24 characters for the name.
  if (line.size() > kWidth) line.resize(kWidth);
  return line;
}

}  // namespace

std::vector<int> FRUI_openproposals(const TradeProposals& block, int team) {
  std::vector<int> open;
  for (std::size_t i = 0; i < block.proposals.size(); i++) {
    const TradeProposal& p = block.proposals[i];
    if (p.state == TRADE_FINAL && p.b == team) open.push_back(static_cast<int>(i));
  }
  return open;
}

const char* FRUI_proposalstatus(int state) {
  switch (state) {
    case TRADE_FINAL: return "OPEN";
    case FRUI_PROPOSALACCEPTED: return "ACCEPTED";
    case FRUI_PROPOSALREJECTED: return "REJECTED";
    default: return "";
  }
}

void FRUI_acceptproposal(TradeProposals& block, int index, FruiProposalPlayer given, FruiProposalPlayer received) {
  if (index < 0 || static_cast<std::size_t>(index) >= block.proposals.size() || !given || !received) return;
  TradeProposal& chosen = block.proposals[static_cast<std::size_t>(index)];
  // Both ids are read before any state changes, as the loop compares every other entry with them.
  const PlayerId theirs = given(chosen), mine = received(chosen);
  chosen.state = FRUI_PROPOSALACCEPTED;
  for (std::size_t i = 0; i < block.proposals.size(); i++) {
    TradeProposal& p = block.proposals[i];
    if (static_cast<int>(i) == index || p.state == TRADE_FREE || p.state == TRADE_DONE) continue;
    if (frutradeshares(given(p), received(p), theirs, mine)) p.state = FRUI_PROPOSALREJECTED;
  }
}

int FRUI_rejectproposals(TradeProposals& block, int team) {
  int n = 0;
  // The list is a finished copy, so changing states in the loop can't make it skip an entry.
  for (const int i : FRUI_openproposals(block, team)) {
    block.proposals[static_cast<std::size_t>(i)].state = FRUI_PROPOSALREJECTED;
    n++;
  }
  return n;
}

std::array<std::string, 2> FRUI_answerlines(const char* mine, const char* theirs) {
  return {frutradeline("TRADE", mine), frutradeline("FOR", theirs)};
}

// Totals of 100 and 80 with 10 given and 15 received become 105 and 75; the sum stays the same.
FruiTradeTotals FRUI_tradeafter(int first, int second, int given, int received) {
  return {first - given + received, second - received + given};
}

std::array<std::string, 4> FRUI_tradelines(const FruiTradeShown& s) {
  const std::string none = "----";
  if (s.fantasy) return {none, none, none, "OFF"};
  std::array<std::string, 4> out{};
  out[0] = FOFF_money(s.total);
  // OVER needs phase 1 and the cap switched on; a total equal to the cap still shows as money.
  out[1] = s.phase == 1 && s.capon && s.after > s.cap ? "OVER" : FOFF_money(s.after);
  out[2] = FOFF_money(s.salary);
  out[3] = !s.franchise && !s.capon ? std::string("OFF") : FOFF_money(s.cap);
  return out;
}

bool FRUI_fantasyplayed(int firstteam, int secondteam) {
  const int week = fantasyrec.week;
  if (week < 0 || week >= FANT_totalweeks()) return false;
  // A side is an index into the fantasy teams, so it is checked against the participant count and
  // the participant limit before use.
  const auto holds = [](int side, int team) {
    return side < fantasyrec.count && side < FANT_MAXPARTICIPANTS &&
           fantasyrec.teams[static_cast<std::size_t>(side)] == team;
  };
  for (int slot = 0; slot < FANT_gamesinweek(week); slot++) {
    const ScheduleGame* g = FANT_bracketgame(week, slot);
    if (!g || g->empty() || g->state() != GS_FINAL) continue;
    for (const int team : {firstteam, secondteam})
      if (holds(g->home, team) || holds(g->away, team)) return true;
  }
  return false;
}

FruiTradeRuling FRUI_traderule(const FruiTradeFacts& f) {
  const auto kicker = [](int code) { return code == POS_K || code == POS_P; };
  if (f.franchise && (kicker(f.givenpos) || kicker(f.receivedpos))) return {FRUI_TRADEKICKERS};
  if (f.franchise && !f.cpuaccepts) return {FRUI_TRADEREFUSED};
  if (f.firstteam == f.secondteam) return {FRUI_TRADESAMETEAM};
  // From the main menu the played test is skipped but the cap test still runs. Otherwise statmode
  // 1 has both, and statmode 4 has just its own played test.
  if (f.statmode == 1 || f.frommain) {
    if (!f.frommain && f.playedthisweek) return {FRUI_TRADEPLAYED};
    if (f.capon && (f.afterfirst > f.cap || f.aftersecond > f.cap)) return {FRUI_TRADECAP};
  } else if (f.statmode == 4 && f.fantasyplayed) {
    return {FRUI_TRADEPLAYED};
  }
  if (!f.frommain && f.injured) return {FRUI_TRADEINJURED};
  // Swapping equal positions leaves both counts unchanged. Otherwise each side loses one player at
  // the position it gives, so a count equal to the minimum already fails: 3 with a minimum of 3
  // would leave 2.
  if (!f.franchise && f.givenpos != f.receivedpos) {
    if (f.firstcount <= FOFF_positionminimum(f.givenpos)) return {FRUI_TRADEMINIMUM, f.givenpos};
    if (f.secondcount <= FOFF_positionminimum(f.receivedpos)) return {FRUI_TRADEMINIMUM, f.receivedpos};
  }
  return {FRUI_TRADEOK};
}

// FRUI_TRADEOK falls to the default and leaves all three lines empty with the CONTINUE button.
FruiTradeMessage FRUI_trademessage(const FruiTradeRuling& r) {
  FruiTradeMessage m;
  switch (r.verdict) {
    case FRUI_TRADEKICKERS: m.lines[0] = "CANNOT TRADE PUNTERS OR KICKERS."; break;
    case FRUI_TRADEREFUSED: m.lines[0] = "PROPOSED TRADE HAS BEEN REJECTED."; break;
    case FRUI_TRADESAMETEAM: m.lines = {"CANNOT TRADE PLAYERS TO THE SAME", "TEAM.", ""}; break;
    case FRUI_TRADEPLAYED:
      m.lines = {"CANNOT TRADE OR RELEASE", "PLAYERS FROM TEAMS WHICH HAVE", "PLAYED IN THE CURRENT WEEK."};
      m.button = "OK";
      break;
    case FRUI_TRADECAP: m.lines = {"SALARY CAP EXCEEDED, CANNOT", "SIGN PLAYER.", ""}; break;
    case FRUI_TRADEINJURED: m.lines[0] = "CANNOT TRADE AN INJURED PLAYER."; break;
    case FRUI_TRADEMINIMUM:
      m.lines = {"EACH TEAM MUST HAVE A MINIMUM OF", std::string(FOFF_positionminimumtext(r.position)) + ".", ""};
      break;
    default: break;
  }
  return m;
}
