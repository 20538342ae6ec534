/*
 * Runs two trade screens drawn as lines of text: one where the franchise user answers the trades
 * offered to his team, one where a pair of players is picked and swapped. Both keep their state in
 * a file-level struct that the enter routine resets, the process routine changes and the exit
 * routine reads last. Comparison rows, salaries and totals are read from the shared work teams
 * matchteams[0] and matchteams[1], so a team must be loaded there first. Accepting an offer marks
 * it and the players move on exit, while a swap on the other screen happens at once.
 */
#include "leaguescreens/frutradescr.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "league/rosttable.h"
#include "league/season.h"
#include "league/statstore.h"
#include "leaguescreens/fantplay.h"
#include "leaguescreens/fantseason.h"
#include "leaguescreens/foffrules.h"
#include "leaguescreens/fruiscreens.h"
#include "leaguescreens/frupanel.h"
#include "leaguescreens/frutrade.h"
#include "leaguescreens/statscrattr.h"
#include "leaguescreens/statscrtext.h"
#include "render/2d/presenthelp.h"
#include "sim/injury.h"
#include "ui/control.h"
#include "ui/msgbox.h"

namespace {

constexpr int kFrutrRows = 12;  // player rows shown at once

// Without a league record the answer is 255, the value frutrproposedshow also passes as the logo
// when it has no trade to list.
int frutruserteam() {
  const std::uint8_t* r = leaguerec();
  return r ? r[franrec::USERTEAM] : 255;
}

std::string frutrname(const PlayerRecord& p) { return std::string(REC_text(p.name)); }

// Counts up to the first PID_EMPTY, so the ids must be filled from slot 0 without gaps. A full
// roster has no end mark, hence the ROSTER_SLOTS bound.
int frutrteamsize(int w) {
  const MatchTeam& m = matchteams[static_cast<std::size_t>(w)];
  int n = 0;
  while (n < ROSTER_SLOTS && m.ids[static_cast<std::size_t>(n)] != PID_EMPTY) n++;
  return n;
}

// A player row: number, name, position and a few rating cells.
std::string frutrrow(const MatchTeam& m, int slot, bool franchise) {
  const PlayerRecord& p = m.records[static_cast<std::size_t>(slot)];
  char line[96];
  std::snprintf(line, sizeof line, "%-3d %-13s %-4s", p.jersey, frutrname(p).c_str(),
                REC_positionname(REC_code(p)));
  std::string out = line;
  // Both lists hold five codes so the rows keep the same width; a franchise row leads with 255 and
  // leaves out code 3.
  const std::uint16_t franchisecodes[] = {255, 2, 4, 6, 22};
  const std::uint16_t othercodes[] = {2, 3, 4, 6, 22};
  for (const std::uint16_t code : franchise ? franchisecodes : othercodes) {
    char cell[16] = {};
    FOFF_attributetext(m.records.data(), slot, cell, code);
    char part[24];
    std::snprintf(part, sizeof part, " %s %-4s", FOFF_attributelabel(code), cell);
    out += part;
  }
  return out;
}

// The first row shown so that the cursor row is in view.
int frutrtop(int cursor, int count) {
  // Keeps the cursor near the middle except at the ends. With 20 players, cursor 9 gives top 3 and
  // rows 3 to 14, while cursor 18 gives 12, clamped to 8. A list shorter than the window has an
  // upper bound of 0, so it starts at 0.
  return std::clamp(cursor - kFrutrRows / 2, 0, std::max(0, count - kFrutrRows));
}

void frutrmove(int& cursor, int count, EventCode code) {
  // On an empty list count - 1 would put the cursor at -1, which callers would then use as an
  // index.
  if (count <= 0) return;
  const int before = cursor;
  if (code == EV_UP || code == EV_GRIDUP) cursor = std::max(0, cursor - 1);
  if (code == EV_DOWN || code == EV_GRIDDOWN) cursor = std::min(count - 1, cursor + 1);
  if (code == EV_PAGEUP) cursor = std::max(0, cursor - kFrutrRows);
  if (code == EV_PAGEDOWN) cursor = std::min(count - 1, cursor + kFrutrRows);
  // A key pressed at either end leaves the cursor where it was and stays silent.
  if (cursor != before) GFX_movesound();
}

bool frutrcursorkey(EventCode code) {
  return code == EV_UP || code == EV_DOWN || code == EV_GRIDUP || code == EV_GRIDDOWN || code == EV_PAGEUP ||
         code == EV_PAGEDOWN;
}

int frutrmessage(const FruiTradeMessage& m) {
  return FOFF_message(m.lines[0].c_str(), m.lines[1].empty() ? nullptr : m.lines[1].c_str(),
                      m.lines[2].empty() ? nullptr : m.lines[2].c_str(), m.button);
}

// ---- PROPOSEDtrades ---------------------------------------------------------------

struct FrutrProposed {
  // The numbers are indexes into the block's proposals. The list is not rebuilt after an answer,
  // so an answered trade stays on its row and shows its new status.
  std::vector<int> entries;  // the open entries when the screen was entered
  int cursor = 0;
  // Set just before the step is ended; without it the exit routine only tidies up and carries out
  // no trade.
  bool finished = false;
  int mapflag = 0;
};
FrutrProposed frutrproposed;
ScrTextPage frutrproposedpage;

// Given and received are seen from the offering team p.a, so what it gives is the other side's
// player and what it receives is the user's.
PlayerId frutrtheirs(const TradeProposal& p) { return FRAN_tradegiven(p); }
PlayerId frutrmine(const TradeProposal& p) { return FRAN_tradereceived(p); }

void frutrproposedshow() {
  SCRTEXT_clear(frutrproposedpage);
  SCRTEXT_add(frutrproposedpage, "PROPOSED TRADES", 220, 24, 0);
  const TradeProposals* block = FRAN_tradeproposals();
  const int count = static_cast<int>(frutrproposed.entries.size());
  // Returning here also protects the code below, which indexes entries with the cursor and would
  // read past an empty list.
  if (!block || count == 0) {
    FRUI_setpanellogo(0, 255);
    FRUI_setpanellogo(1, 255);
    SCRTEXT_add(frutrproposedpage, "NO PLAYERS AVAILABLE.", 60, 80, 0);
    SCRTEXT_show(frutrproposedpage);
    return;
  }
  const int top = frutrtop(frutrproposed.cursor, count);
  for (int i = top; i < count && i < top + kFrutrRows; i++) {
    const TradeProposal& p = block->proposals[static_cast<std::size_t>(frutrproposed.entries[static_cast<std::size_t>(i)])];
    PlayerRecord theirs{}, mine{};
    ROSTER_copyplayer(frutrtheirs(p), &theirs);
    ROSTER_copyplayer(frutrmine(p), &mine);
    char line[128];
    std::snprintf(line, sizeof line, "%s%-3d %-13s FOR %-3d %-13s %s", i == frutrproposed.cursor ? "> " : "  ",
                  theirs.jersey, frutrname(theirs).c_str(), mine.jersey, frutrname(mine).c_str(),
                  FRUI_proposalstatus(p.state));
    SCRTEXT_add(frutrproposedpage, line, 40, 70 + 22 * (i - top), 0);
  }
  // The comparison of the cursor row: their player, then the franchise's.
  const TradeProposal& p =
      block->proposals[static_cast<std::size_t>(frutrproposed.entries[static_cast<std::size_t>(frutrproposed.cursor)])];
  SCRTEXT_add(frutrproposedpage, std::string("FROM ") + SEAS_teamname(p.a), 40, 350, 0);
  // This overwrites both work teams: 1 holds the offering team and 0 the user's, matching the
  // pairs in the loop below.
  FRAN_loadworkteam(p.a, 1);
  const int user = frutruserteam();
  FRUI_setpanellogo(0, p.a);
  FRUI_setpanellogo(1, user);
  FRAN_loadworkteam(user, 0);
  int y = 376;
  // Each player is looked up by id in his loaded team. The step in y comes even when he is not
  // found, so the second row keeps its place.
  for (const auto& [w, id] : {std::pair{1, frutrtheirs(p)}, std::pair{0, frutrmine(p)}}) {
    const MatchTeam& m = matchteams[static_cast<std::size_t>(w)];
    for (int s = 0; s < frutrteamsize(w); s++)
      if (m.ids[static_cast<std::size_t>(s)] == id) SCRTEXT_add(frutrproposedpage, frutrrow(m, s, true), 40, y, 0);
    y += 24;
  }
  SCRTEXT_show(frutrproposedpage);
}

void frutrproposedenter(void*) {
  frutrproposed = FrutrProposed{};
  // The flag must be stored after the reset above, which would otherwise wipe it;
  // frutrproposedexit hands it back to ROSTER_endplayermap.
  frutrproposed.mapflag = ROSTER_beginplayermap();
  if (const TradeProposals* block = FRAN_tradeproposals())
    frutrproposed.entries = FRUI_openproposals(*block, frutruserteam());
  FRUI_openpanel(FRUI_PROPOSEDPANEL_ITEM);
  frutrproposedshow();
}

// The answer box of the cursor's proposal.
void frutranswer() {
  TradeProposals* block = FRAN_tradeproposals();
  if (!block || frutrproposed.entries.empty()) return;
  const int entry = frutrproposed.entries[static_cast<std::size_t>(frutrproposed.cursor)];
  TradeProposal& p = block->proposals[static_cast<std::size_t>(entry)];
  // An entry in any other state stays listed but cannot be answered, and SELECT on it passes
  // without a sound.
  if (p.state != TRADE_FINAL) return;
  GFX_selectsound();
  PlayerRecord theirs{}, mine{};
  ROSTER_copyplayer(frutrtheirs(p), &theirs);
  ROSTER_copyplayer(frutrmine(p), &mine);
  // The strings stay in a local because the box holds bare pointers into them until MSGBOX_show
  // returns.
  const auto lines = FRUI_answerlines(frutrname(mine).c_str(), frutrname(theirs).c_str());
  MessageBox box;
  MSGBOX_clear(&box);
  box.lines[0] = lines[0].c_str();
  box.lines[1] = lines[1].c_str();
  box.buttons[0] = "ACCEPT";
  box.buttons[1] = "REJECT";
  box.buttons[2] = "CANCEL";
  box.options = 2;
  const int answer = MSGBOX_show(&box);
  // Any answer other than 0 or 1 leaves the proposal as it was, so it can be opened again.
  if (answer == 0) FRUI_acceptproposal(*block, entry);
  if (answer == 1) p.state = FRUI_PROPOSALREJECTED;
}

// 1 when the screen may be left.
int frutrrejectopen() {
  TradeProposals* block = FRAN_tradeproposals();
  // Asks the block afresh instead of using the entries list, which still holds the trades answered
  // during this visit.
  if (!block || FRUI_openproposals(*block, frutruserteam()).empty()) return 1;
  if (FOFF_message("THERE ARE STILL OPEN TRADES.", "REJECT ALL REMAINING OPEN TRADES?", nullptr, "CONTINUE", "CANCEL",
                   1) != 0)
    return 0;
  FRUI_rejectproposals(*block, frutruserteam());
  return 1;
}

EventCode frutrproposedprocess(void*, Control*, EventCode code) {
  if (frutrcursorkey(code)) {
    frutrmove(frutrproposed.cursor, static_cast<int>(frutrproposed.entries.size()), code);
    frutrproposedshow();
    return EV_NONE;
  }
  switch (code) {
    case EV_SELECT:
      frutranswer();
      frutrproposedshow();
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      // Declining to reject the remaining trades keeps the screen open with nothing changed.
      if (!frutrrejectopen()) break;
      // Must come before FRUI_nextstep, because the exit routine looks at this flag to decide
      // whether to end the trading step.
      frutrproposed.finished = true;
      FRUI_nextstep();
      break;
    default: break;
  }
  return EV_NONE;
}

void frutrproposedexit(void*) {
  SCRTEXT_clear(frutrproposedpage);
  FRUI_closepanel();
  ROSTER_endplayermap(frutrproposed.mapflag);
  // Leaving by any way other than the finished step stops here, so accepted trades stay marked and
  // the stage does not move.
  if (!frutrproposed.finished) return;
  frutrproposed.finished = false;
  // The accepted trades are carried out as the step ends.
  if (TradeProposals* block = FRAN_tradeproposals())
    for (TradeProposal& p : block->proposals)
      if (p.state == FRUI_PROPOSALACCEPTED && p.b == frutruserteam()) FRAN_accepttrade(p);
  // The stage moves on after the loop above has exchanged the players, and FRAN_endtrades comes
  // last because that loop still reads the proposals.
  FRAN_setstage(FRAN_FREEAGENCY);
  FRUI_offseasonstep();
  FRAN_endtrades();
}

constexpr const char* kFrutrProposedHelp =
    "TAB = CHANGE FOCUS.|WHILE LOWER LIST:|   ~G ~I = SCROLL TRADES.|   ENTER = SELECT TRADE.|OTHERWISE:|   ~H ~J = "
    "SCROLL ATTRIBUTES.|SPACEBAR, ESC = SEASON END MENU.| |~2 OR ~3.@~4|   ~5 SELECT TRADE.|   LEFT/~8 SEASON END "
    "MENU.|   ~6| |~1 OR ~3.@~G ~I = SCROLL TRADES.|BUT2 = SELECT TRADE.|START, BUT3 = SEASON END MENU.| |~1 OR ~2.";

// EV_BACK is dealt with in the process routine, since leaving may first need the user's consent to
// reject open trades.
ScreenDesc PROPOSEDtrades{frutrproposedenter, frutrproposedprocess, frutrproposedexit, kFrutrProposedHelp,
                          "PROPOSEDtrades", SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

// ---- TRADEplayer ----------------------------------------------------------------

struct FrutrTrade {
  // 0 while the player to give is being picked, 1 while the player to receive is.
  int phase = 0;
  // Index 0 is the giving side and 1 the receiving side, the same numbers as the work teams in
  // matchteams.
  std::array<int, 2> team{};
  // Row 0 remembers the player to give while the cursor walks the other roster; the receiving row
  // is the cursor itself.
  std::array<int, 2> row{};
  std::array<int, 2> total{};
  // The work team on display, whose roster bounds the cursor.
  int shown = 0;
  int cursor = 0;
  int mapflag = 0;
};
FrutrTrade frutrtrade;
ScrTextPage frutrtradepage;

bool frutrfranchise() { return FRAN_activerec() != nullptr; }
// The two tests are independent, so callers wanting the fantasy path also check that no franchise
// is active; a franchise takes precedence.
bool frutrfantasy() { return STAT_mode() == 4; }

int frutrsalary(int w, int slot) {
  // Rows outside the roster count as 0, which lets callers pass the cursor of an empty team.
  if (slot < 0 || slot >= frutrteamsize(w)) return 0;
  return matchteams[static_cast<std::size_t>(w)].records[static_cast<std::size_t>(slot)].ratings[COL_SAL];
}

// A franchise leaves the sum to FRAN_payroll; otherwise it is the plain sum of the listed players'
// salaries.
int frutrtotal(int w) {
  const MatchTeam& m = matchteams[static_cast<std::size_t>(w)];
  if (frutrfranchise()) return FRAN_payroll(m.info.number, m.ids.data(), m.records.data());
  int sum = 0;
  for (int s = 0; s < frutrteamsize(w); s++) sum += frutrsalary(w, s);
  return sum;
}

// Fills work team w and then its total, in that order because frutrtotal reads the freshly loaded
// records. Call it again after any roster change, or the rows and totals are stale.
void frutrload(int w, int team) {
  frutrtrade.team[static_cast<std::size_t>(w)] = team;
  if (frutrfranchise()) {
    FRAN_loadworkteam(team, w);
  } else {
    // Any team of the roster data: a fantasy team's number lies past the 30.
    MatchTeam& m = matchteams[static_cast<std::size_t>(w)];
    ROSTER_getteaminfo(team, &m.info);
    ROSTER_getteamplayers(team, m.ids.data());
    ROSTER_loadteamplayers(team, m.ids.data(), m.records.data());
  }
  frutrtrade.total[static_cast<std::size_t>(w)] = frutrtotal(w);
}

FruiTradeTotals frutrafter() {
  const int given = frutrsalary(0, frutrtrade.row[0]);
  // Before phase 1 the cursor points into work team 0, so it says nothing about a player to
  // receive.
  const int received = frutrtrade.phase == 1 ? frutrsalary(1, frutrtrade.cursor) : 0;
  return FRUI_tradeafter(frutrtrade.total[0], frutrtrade.total[1], given, received);
}

void frutrtradeshow() {
  SCRTEXT_clear(frutrtradepage);
  const int w = frutrtrade.shown;
  const MatchTeam& m = matchteams[static_cast<std::size_t>(w)];
  const int count = frutrteamsize(w);
  SCRTEXT_add(frutrtradepage, "TRADE PLAYER", 240, 20, 0);
  SCRTEXT_add(frutrtradepage, SEAS_teamname(frutrtrade.team[static_cast<std::size_t>(w)]), 40, 48, 0);
  FRUI_setpanellogo(0, frutrtrade.team[static_cast<std::size_t>(w)]);
  // The give and get lines.
  const bool onchosen = frutrtrade.phase == 1 && frutrtrade.team[1] == frutrtrade.team[0] &&
                        frutrtrade.cursor == frutrtrade.row[0];
  const std::string cursorname =
      count > 0 ? frutrname(m.records[static_cast<std::size_t>(frutrtrade.cursor)]) : std::string("----");
  // In phase 1 the cursor belongs to the other roster, so the given player has to come from work
  // team 0 by his remembered row.
  const std::string give = frutrtrade.phase == 0 ? cursorname : frutrname(matchteams[0].records[static_cast<std::size_t>(frutrtrade.row[0])]);
  const std::string get = frutrtrade.phase == 0 || onchosen ? std::string("----") : cursorname;
  SCRTEXT_add(frutrtradepage, give, 40, 74, 0);
  if (frutrtrade.phase == 1) SCRTEXT_add(frutrtradepage, "FOR", 220, 74, 0);
  SCRTEXT_add(frutrtradepage, get, 280, 74, 0);
  // The value lines.
  FruiTradeShown s;
  s.fantasy = frutrfantasy();
  s.franchise = frutrfranchise();
  s.capon = FOFF_capon();
  s.phase = frutrtrade.phase;
  s.total = frutrtrade.total[static_cast<std::size_t>(w)];
  const FruiTradeTotals after = frutrafter();
  s.after = w == 0 ? after.first : after.second;
  s.salary = frutrsalary(w, frutrtrade.cursor);
  s.cap = FOFF_cap();
  const auto values = FRUI_tradelines(s);
  const char* labels[4] = {"TOTAL", "AFTER TRADE", "SALARY", "SALARY CAP"};
  for (int i = 0; i < 4; i++) {
    SCRTEXT_add(frutrtradepage, labels[i], 40 + 150 * i, 100, 0);
    SCRTEXT_add(frutrtradepage, values[static_cast<std::size_t>(i)], 40 + 150 * i, 122, 0);
  }
  if (count == 0) SCRTEXT_add(frutrtradepage, "NO PLAYERS AVAILABLE.", 40, 156, 0);
  const int top = frutrtop(frutrtrade.cursor, count);
  for (int i = top; i < count && i < top + kFrutrRows; i++)
    SCRTEXT_add(frutrtradepage, (i == frutrtrade.cursor ? "> " : "  ") + frutrrow(m, i, s.franchise), 20,
                156 + 24 * (i - top), 0);
  SCRTEXT_show(frutrtradepage);
}

void frutrtradeenter(void*) {
  frutrtrade = FrutrTrade{};
  frutrtrade.mapflag = ROSTER_beginplayermap();
  FRUI_openpanel(FRUI_TRADEPANEL_ITEM);
  if (frutrfantasy() && !frutrfranchise()) {
    // A fantasy season opens on the team its other screens were showing, and the exit routine
    // writes the team back.
    frutrload(0, FANT_viewedteam);
  } else {
    const int first = frutrfranchise() ? frutruserteam() : FOFF_team;
    // Team numbers beyond the league's own fall back to team 0, as this path loads only league
    // teams.
    frutrload(0, first < LEAGUE_TEAMS ? first : 0);
  }
  frutrtradeshow();
}

void frutrstepteam(int direction) {
  const FoffShell* shell = FOFF_shell();
  const int w = frutrtrade.shown;
  const int now = frutrtrade.team[static_cast<std::size_t>(w)];
  // Stepping back adds LEAGUE_TEAMS - 1 instead of subtracting 1, so team 0 goes to the last team
  // and the remainder is not negative.
  int next = (now + (direction < 0 ? LEAGUE_TEAMS - 1 : 1)) % LEAGUE_TEAMS;
  if (frutrfantasy() && !frutrfranchise()) {
    // The fantasy league's own teams, in its order.
    next = FANTUI_cycleteam(now, direction);
    if (next == now) return;
  } else {
    // The front office shell may supply its own team order, which then replaces the plain step; a
    // result outside the league is refused below and the shown team stays.
    if (shell && (direction < 0 ? shell->prevteam : shell->nextteam))
      next = direction < 0 ? shell->prevteam(now) : shell->nextteam(now);
    if (next < 0 || next >= LEAGUE_TEAMS) return;
  }
  GFX_movesound();
  frutrload(w, next);
  // The old row may lie past the end of the new team's roster.
  frutrtrade.cursor = 0;
}

// The trade test of the chosen pair; the trade is made when it passes and
// the user says YES.
void frutrtest() {
  const int given = frutrtrade.row[0], received = frutrtrade.cursor;
  if (received >= frutrteamsize(1)) return;
  // The ids are copied out here, so they still name the chosen pair while the rosters are being
  // changed below.
  const PlayerId gid = matchteams[0].ids[static_cast<std::size_t>(given)];
  const PlayerId rid = matchteams[1].ids[static_cast<std::size_t>(received)];
  const PlayerRecord& g = matchteams[0].records[static_cast<std::size_t>(given)];
  const PlayerRecord& r = matchteams[1].records[static_cast<std::size_t>(received)];
  FruiTradeFacts f;
  f.franchise = frutrfranchise();
  f.givenpos = REC_code(g);
  f.receivedpos = REC_code(r);
  f.firstteam = frutrtrade.team[0];
  f.secondteam = frutrtrade.team[1];
  // Outside a franchise no one has to agree. In one, the second team is asked whether it would
  // give rid for gid.
  f.cpuaccepts = !f.franchise || FRAN_usertrade(f.secondteam, rid, gid) != 0;
  f.statmode = STAT_mode();
  f.frommain = FOFF_rostermode == 1;
  f.playedthisweek = ROSTER_playedthisweek(f.firstteam) != 0 || ROSTER_playedthisweek(f.secondteam) != 0;
  f.fantasyplayed = f.statmode == 4 && FRUI_fantasyplayed(f.firstteam, f.secondteam);
  f.capon = FOFF_capon();
  f.cap = FOFF_cap();
  const FruiTradeTotals after = frutrafter();
  f.afterfirst = after.first;
  f.aftersecond = after.second;
  f.injured = INJ_getinfo(gid, 1) != INJ_NONE || INJ_getinfo(rid, 1) != INJ_NONE;
  int counts[POS_COUNT] = {};
  ROSTER_countbyposition(0, counts);
  // Counts the given player's own position on his team, and a code past the table counts as 0; the
  // received player's is done likewise for the second team.
  f.firstcount = f.givenpos < POS_COUNT ? counts[f.givenpos] : 0;
  ROSTER_countbyposition(1, counts);
  f.secondcount = f.receivedpos < POS_COUNT ? counts[f.receivedpos] : 0;
  const FruiTradeRuling ruling = FRUI_traderule(f);
  if (ruling.verdict != FRUI_TRADEOK) {
    frutrmessage(FRUI_trademessage(ruling));
    return;
  }
  // Any answer but 0 calls the trade off and leaves phase 1 as it stands, so another player can be
  // tried.
  if (ROSTER_tradeprompt(given, received) != 0) return;
  if (f.franchise) {
    FRAN_booktrade(f.firstteam, rid, gid, f.secondteam);
    FRAN_tradeplayers(f.firstteam, 0, given, f.secondteam, 1, received);
    FOFF_message("OFFER ACCEPTED.", nullptr, nullptr, "CONTINUE");
  } else {
    ROSTER_tradeplayers(given, received);
  }
  // The front office's current team follows the trade; outside franchise and fantasy play,
  // frutrtradeenter opens on it next time.
  FOFF_team = static_cast<std::uint16_t>(frutrtrade.team[0]);
  frutrtrade.phase = 0;
  frutrtrade.shown = 0;
  frutrtrade.cursor = given;
  // Work team 0 is read again so that the new player and the new total show.
  frutrload(0, frutrtrade.team[0]);
}

EventCode frutrtradeprocess(void*, Control*, EventCode code) {
  if (frutrcursorkey(code)) {
    frutrmove(frutrtrade.cursor, frutrteamsize(frutrtrade.shown), code);
    frutrtradeshow();
    return EV_NONE;
  }
  switch (code) {
    case EV_PAIRPREVIOUS:
    case EV_PAIRNEXT:
      frutrstepteam(code == EV_PAIRPREVIOUS ? -1 : 1);
      frutrtradeshow();
      break;
    case EV_SELECT:
      // On an empty roster the cursor is 0 and so is the size, so SELECT does nothing.
      if (frutrtrade.cursor >= frutrteamsize(frutrtrade.shown)) break;
      if (frutrtrade.phase == 0) {
        // In a franchise only the franchise team's players can be given.
        if (frutrfranchise() && frutrtrade.team[0] != frutruserteam()) break;
        GFX_selectsound();
        frutrtrade.row[0] = frutrtrade.cursor;
        frutrtrade.phase = 1;
        frutrtrade.shown = 1;
        // The receiving side starts on the giving team, and the team keys now step work team 1
        // because shown is 1.
        frutrload(1, frutrtrade.team[0]);
        frutrtrade.cursor = 0;
      } else {
        GFX_selectsound();
        frutrtest();
        // The player map is rebuilt after the test whether or not a trade was made, since
        // frutrtest does not report which.
        STAT_freeplayermap();
        STAT_buildplayermap();
      }
      frutrtradeshow();
      break;
    case EV_BACK:
    case EV_START:
      GFX_selectsound();
      if (frutrtrade.phase == 0) {
        SCR_pop();
        break;
      }
      frutrtrade.phase = 0;
      frutrtrade.shown = 0;
      // Cancelling the choice puts the cursor back on the player who had been picked; a second
      // press leaves the screen.
      frutrtrade.cursor = frutrtrade.row[0];
      frutrload(0, frutrtrade.team[0]);
      frutrtradeshow();
      break;
    default: break;
  }
  return EV_NONE;
}

void frutrtradeexit(void*) {
  SCRTEXT_clear(frutrtradepage);
  FRUI_closepanel();
  // The fantasy season's screens show the team the trade screen showed first.
  if (frutrfantasy() && !frutrfranchise()) FANT_viewedteam = frutrtrade.team[0];
  // Gives back the flag taken on entry, so every entry needs its exit.
  ROSTER_endplayermap(frutrtrade.mapflag);
}

constexpr const char* kFrutrTradeHelp =
    "~G ~I = SCROLL PLAYERS.|~H ~J = SCROLL ATTRIBUTES.|LEFT/RIGHT SHIFT = CHANGE TEAMS.|ENTER = SELECT "
    "PLAYER.|SPACEBAR, ESC = CANCEL SELECTION OR GO TO ~9.| |~2 OR ~3.@~4|   ~5 SELECT PLAYER.|   LEFT/~8 CANCEL "
    "SELECTION OR GO TO ~9.|   ~6| |~1 OR ~3.@~G ~I = SCROLL PLAYERS.|BUT4, BUT5 = CHANGE TEAMS.|BUT2 = SELECT "
    "PLAYER.|START, BUT3 = CANCEL SELECTION OR GO TO ~9.| |~1 OR ~2.";

}  // namespace

ScreenDesc TRADEplayer{frutrtradeenter, frutrtradeprocess, frutrtradeexit, kFrutrTradeHelp, "TRADEplayer",
                       SCR_NOARGUMENT, SCR_ANYSLOT, SCRF_OWNBACK, 0};

ScreenDesc* FRUI_proposedtradesscreen() { return &PROPOSEDtrades; }

// Only the state is cleared. The map flags are dropped without ROSTER_endplayermap and no panel is
// closed, so neither screen may be open at the time.
void FRUI_resettradescreens() {
  frutrproposed = FrutrProposed{};
  frutrtrade = FrutrTrade{};
}
