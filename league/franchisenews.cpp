// The week's transaction log of a franchise and the league news built from
// it: every signing, release, trade, retirement and coaching change of the
// week, each turned into a sentence of up to three lines.
#include <algorithm>
#include <memory>
#include <optional>

#include "core/random.h"
#include "league/franchise.h"
#include "league/franchiselife.h"
#include "league/roster.h"
#include "ui/msgfmt.h"

namespace {

// Only the first used[team] entries of a team's row are live, and total is the sum of used. Adding
// and clearing must change both together.
struct FranLog {
  std::array<std::array<Transaction, FRAN_LOGENTRIES>, LEAGUE_TEAMS> entries;
  std::array<int, LEAGUE_TEAMS> used{};
  int total = 0;
  int linewidth = 350;
};

// The log and the news table are owned here. The routines table is only borrowed, so whoever
// installs it must keep it alive until another one, or null, is installed.
struct FranNewsState {
  std::unique_ptr<FranLog> log;
  std::unique_ptr<LeagueNews> news;
  const FranchiseLifeRoutines* routines = nullptr;
};
FranNewsState& franNews() {
  static FranNewsState s;
  return s;
}

// The font of the news lines.
constexpr std::int16_t FRANNEWS_FONT = 0;

// The index is the entry's detail, and the array sizes bound the random draw. ~A and ~B take the
// team's two names.
constexpr const char* kHotSeat[FRAN_HOTSEATSENTENCES] = {
    "IF THE ~A ~B DON'T IMPROVE SOON, THE OWNERSHIP MAY BE LOOKING TO MAKE A COACHING CHANGE.",
    "TO BE A COACH IN THE ZGR, YOU MUST WIN. IF THE ~A ~B COACH DOESN'T WIN SOON, HE'LL BE OUT OF A JOB.",
    "THE ~A ~B HAVE NOT MET THE OWNER'S EXPECTATIONS SO FAR. THE COACH'S JOB MAY BE IN JEOPARDY.",
    "THE ~A ~B HAVE BEEN MEDIOCRE LATELY; IF THEY DON'T STEP IT UP, THE COACH MAY BE OUT OF A JOB.",
    "WITH THE POOR PERFORMANCE OF ~A ~B THIS SEASON, OWNERSHIP MAY BE LOOKING TO MAKE A COACHING CHANGE.",
};
constexpr const char* kReplaced[FRAN_REPLACEDSENTENCES] = {
    "THE ~A ~B COACH HAS BEEN REPLACED DUE TO THE TEAM'S POOR PERFORMANCE.",
    "THE ~A ~B COACH HAS BEEN FIRED. HOPEFULLY THE NEW COACH CAN TURN THE TEAM AROUND.",
    "AFTER MUCH SPECULATION, THE ~A ~B COACH HAS BEEN REPLACED.",
};
// The letters in these patterns stand for positions in the argument lists built by
// franlog_sentence: ~A is the first, ~B the second. Reordering one side means reordering the
// other.
constexpr const char* kRetiredCareer = "~A ~B OF THE ~C ~D HAS RETIRED AFTER ~E YEAR(S) AS A PRO PLAYER.";
constexpr const char* kRetiredInjury = "~A ~B OF THE ~C ~D HAS RETIRED DUE TO A CAREER-ENDING INJURY.";
constexpr const char* kResigned = "~A ~B RE-SIGNED ~C ~D TO A ~E YEAR, ~F/YR CONTRACT.";
constexpr const char* kSigned = "~A ~B SIGNED ~C ~D TO A ~E YEAR, ~F/YR CONTRACT.";
constexpr const char* kReleased = "~A ~B RELEASED ~C ~D.";
constexpr const char* kTraded = "~A ~B TRADED ~C ~D TO THE ~E ~F FOR ~G ~H.";

bool franlog_team(int team) { return team >= 0 && team < LEAGUE_TEAMS; }

// Gives null for a missing log, a bad team or an entry at or beyond the used count, so the public
// functions built on it need no range checks of their own.
Transaction* franlog_entry(int team, int entry) {
  FranLog* log = franNews().log.get();
  if (!log || !franlog_team(team) || entry < 0 || entry >= log->used[static_cast<std::size_t>(team)]) return nullptr;
  return &log->entries[static_cast<std::size_t>(team)][static_cast<std::size_t>(entry)];
}

struct TeamNames {
  std::string first, second;
};
TeamNames franlog_teamnames(int team) {
  TeamInfo info{};
  ROSTER_getteaminfo(team, &info);
  return {std::string(REC_text(info.fullname)), std::string(REC_text(info.shortname))};
}

struct PlayerNames {
  std::string label, name;
};
PlayerNames franlog_playernames(const PlayerRecord& p) {
  return {REC_positionname(REC_code(p)), std::string(REC_text(p.name))};
}

// The slot of a player among a team's ids, or -1.
int franlog_slotof(int team, PlayerId id) {
  std::array<PlayerId, ROSTER_SLOTS> ids{};
  ROSTER_getteamplayers(team, ids.data());
  for (int s = 0; s < ROSTER_SLOTS && ids[static_cast<std::size_t>(s)] != PID_EMPTY; s++)
    if (ids[static_cast<std::size_t>(s)] == id) return s;
  return -1;
}

std::string franlog_money(int units) {
  char text[9] = {};
  const FranchiseLifeRoutines* rt = franNews().routines;
  if (rt && rt->formatmoney) {
    // The routine takes 16 bits, so the amount is clamped instead of wrapping round, and the last
    // byte is forced to zero to end the text whatever was written.
    rt->formatmoney(static_cast<std::uint16_t>(std::clamp(units, 0, 0xFFFF)), text);
    text[8] = 0;
    return text;
  }
  // A unit is 35,000, so without a routine 20 units read "700K".
  return std::to_string(units * 35) + "K";
}

std::string franlog_fill(const char* pattern, const std::vector<std::string>& args) {
  std::string out;
  for (const char* p = pattern; *p; p++) {
    // A placeholder whose letter has no argument vanishes from the text; a ~ not followed by a
    // capital letter is copied as it stands.
    if (p[0] == '~' && p[1] >= 'A' && p[1] <= 'Z') {
      const auto k = static_cast<std::size_t>(p[1] - 'A');
      if (k < args.size()) out += args[k];
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

// The sentence of an entry with its placeholders filled and the pattern it
// came from; nothing when its players can no longer be found.
std::optional<std::pair<const char*, std::vector<std::string>>> franlog_sentence(int team, Transaction& e) {
  const TeamNames t = franlog_teamnames(team);
  switch (e.type) {
    case FRT_HOTSEAT:
    case FRT_REPLACED: {
      const int n = e.type == FRT_HOTSEAT ? FRAN_HOTSEATSENTENCES : FRAN_REPLACEDSENTENCES;
      int k = e.detail;
      // A detail of 255 asks for a random sentence; any other value must be a valid index or the
      // entry yields no sentence.
      if (k == 255) k = static_cast<int>(SYS_randrange(static_cast<std::uint32_t>(n)));
      if (k < 0 || k >= n) return std::nullopt;
      return std::make_pair(e.type == FRT_HOTSEAT ? kHotSeat[k] : kReplaced[k], std::vector<std::string>{t.first, t.second});
    }
    case FRT_RETIRED: {
      // A retired player is looked up by id alone, with no roster check, since he need not be on
      // the team any more.
      PlayerRecord p{};
      ROSTER_copyplayer(e.player, &p);
      const PlayerNames n = franlog_playernames(p);
      if (e.detail == 1) return std::make_pair(kRetiredInjury, std::vector<std::string>{n.label, n.name, t.first, t.second});
      return std::make_pair(kRetiredCareer, std::vector<std::string>{n.label, n.name, t.first, t.second,
                                                                    std::to_string(FRAN_yearspro(e.player, p))});
    }
    case FRT_RESIGNED:
    case FRT_SIGNED: {
      // The contract terms are not stored in the log but read from the player's current slot. If
      // he has left the team by the time the text is made, there is no slot to read and the entry
      // gives no sentence.
      const int slot = franlog_slotof(team, e.player);
      if (slot < 0) return std::nullopt;
      PlayerRecord p{};
      ROSTER_copyplayer(e.player, &p);
      const PlayerNames n = franlog_playernames(p);
      const std::uint32_t w = FRAN_contract(team, slot);
      return std::make_pair(e.type == FRT_SIGNED ? kSigned : kResigned,
                            std::vector<std::string>{t.first, t.second, n.label, n.name,
                                                     std::to_string(FRAN_wordyears(w)), franlog_money(FRAN_wordsalary(w))});
    }
    case FRT_RELEASED: {
      PlayerRecord p{};
      ROSTER_copyplayer(e.player, &p);
      const PlayerNames n = franlog_playernames(p);
      return std::make_pair(kReleased, std::vector<std::string>{t.first, t.second, n.label, n.name});
    }
    case FRT_TRADE: {
      // Both players must still be where the trade put them: the one received on this team, the
      // one given on the other. If either has moved on, the trade is not reported.
      if (!franlog_team(e.otherteam) || franlog_slotof(team, e.player) < 0 || franlog_slotof(e.otherteam, e.given) < 0)
        return std::nullopt;
      PlayerRecord got{}, gave{};
      ROSTER_copyplayer(e.player, &got);
      ROSTER_copyplayer(e.given, &gave);
      // The sentence names the given player first and the received one last, so a is the player
      // who left this team.
      const PlayerNames a = franlog_playernames(gave), b = franlog_playernames(got);
      const TeamNames o = franlog_teamnames(e.otherteam);
      return std::make_pair(kTraded, std::vector<std::string>{t.first, t.second, a.label, a.name, o.first, o.second,
                                                             b.label, b.name});
    }
    default:
      return std::nullopt;
  }
}

// Line count of an entry, formatting it and freeing the text again.
int franlog_countlines(int team, int entry) {
  // Formatting fills the entry's lines and the next call empties them again, so any text the entry
  // held before is gone afterwards.
  const int n = FRAN_newstext(team, entry);
  FRAN_freenewstext(team, entry);
  return n;
}

}  // namespace

// Hands back the previous table so that a caller can put it back later.
const FranchiseLifeRoutines* FRAN_setliferoutines(const FranchiseLifeRoutines* routines) {
  const FranchiseLifeRoutines* old = franNews().routines;
  franNews().routines = routines;
  return old;
}

const FranchiseLifeRoutines* FRAN_liferoutines() { return franNews().routines; }

int FRAN_injuryinfo(PlayerId player, int query) {
  const FranchiseLifeRoutines* rt = franNews().routines;
  // 11 is the answer for a player without an injury entry, so with no routine installed everyone
  // counts as uninjured.
  return rt && rt->injuryinfo ? rt->injuryinfo(player, query) : 11;
}

void FRAN_lifepump() {
  const FranchiseLifeRoutines* rt = franNews().routines;
  if (rt && rt->pump) rt->pump();
}

void FRAN_newtransactions(int linewidth) {
  // A fresh log replaces any existing one together with its entries.
  franNews().log = std::make_unique<FranLog>();
  franNews().log->linewidth = linewidth;
}
void FRAN_freetransactions() {
  franNews().log.reset();
  // The news table is only line counts over the log's entries, so it goes when the log goes.
  franNews().news.reset();
}
bool FRAN_transactions() { return franNews().log != nullptr; }

int FRAN_addtransaction(int team, const Transaction& entry) {
  FranLog* log = franNews().log.get();
  if (!log || !franlog_team(team) || entry.type == FRT_FREE) return 0;
  int& used = log->used[static_cast<std::size_t>(team)];
  // A full team drops the new entry and keeps the earlier ones; the caller learns of it only from
  // the 0.
  if (used >= FRAN_LOGENTRIES) return 0;
  Transaction& e = log->entries[static_cast<std::size_t>(team)][static_cast<std::size_t>(used)];
  e = entry;
  // Text copied along with the caller's entry is dropped, because lines must come from formatting
  // this entry.
  e.lines.clear();
  used++;
  log->total++;
  return 1;
}

// Empties the entries but keeps the log itself and its line width, so new bookings can follow at
// once.
void FRAN_clearweeklog() {
  FranLog* log = franNews().log.get();
  if (!log) return;
  for (auto& team : log->entries)
    for (Transaction& e : team) e = Transaction{};
  log->used.fill(0);
  log->total = 0;
}

int FRAN_transactioncount(int team) {
  return franNews().log && franlog_team(team) ? franNews().log->used[static_cast<std::size_t>(team)] : 0;
}
int FRAN_transactiontotal() { return franNews().log ? franNews().log->total : 0; }
// The pointer leads into the log itself: sorting or clearing puts other contents behind it, and
// freeing or replacing the log ends its life.
const Transaction* FRAN_transaction(int team, int entry) { return franlog_entry(team, entry); }

std::string FRAN_newssentence(int team, int entry) {
  Transaction* e = franlog_entry(team, entry);
  if (!e) return "";
  const auto s = franlog_sentence(team, *e);
  return s ? franlog_fill(s->first, s->second) : "";
}

int FRAN_newstext(int team, int entry) {
  Transaction* e = franlog_entry(team, entry);
  if (!e) return 0;
  // Old text goes first, so an entry whose sentence can no longer be made ends up with no lines
  // instead of stale ones.
  e->lines.clear();
  const auto s = franlog_sentence(team, *e);
  if (!s) return 0;
  std::vector<const char*> args(s->second.size() + 1, nullptr);
  // Arguments start at index 1 and index 0 stays null. The pointers borrow the strings held in s,
  // which must outlive the format call.
  for (std::size_t k = 0; k < s->second.size(); k++) args[k + 1] = s->second[k].c_str();
  // Element 0 carries the largest number of lines allowed; elements 1 to 3 receive the text.
  PrmText lines[FRAN_NEWSLINES + 1] = {FRAN_NEWSLINES, 0, 0, 0};
  MSGFMT_format(s->first, args, lines, static_cast<std::int16_t>(franNews().log->linewidth), FRANNEWS_FONT);
  // The lines are copied into the entry's own strings before MSGFMT_free releases the formatter's
  // buffers.
  for (int k = 1; k <= FRAN_NEWSLINES; k++)
    if (lines[k]) e->lines.emplace_back(reinterpret_cast<const char*>(lines[k]));
  MSGFMT_free(lines);
  // Without the game heap the formatter makes nothing: the sentence is
  // still news, on one line.
  if (e->lines.empty()) e->lines.push_back(franlog_fill(s->first, s->second));
  return static_cast<int>(e->lines.size());
}

void FRAN_freenewstext(int team, int entry) {
  if (Transaction* e = franlog_entry(team, entry)) e->lines.clear();
}

// Sorts each team's live entries by type, lowest first. Entry numbers change, so a NewsItem found
// earlier may then point at another entry. Equal types can also change order: 3a, 3b, 2 becomes 2,
// 3b, 3a.
void FRAN_newsprep() {
  FranLog* log = franNews().log.get();
  if (!log) return;
  for (int t = 0; t < LEAGUE_TEAMS; t++) {
    auto& es = log->entries[static_cast<std::size_t>(t)];
    const int n = log->used[static_cast<std::size_t>(t)];
    for (int i = 0; i < n - 1; i++)
      for (int j = i + 1; j < n; j++)
        if (es[static_cast<std::size_t>(j)].type < es[static_cast<std::size_t>(i)].type)
          std::swap(es[static_cast<std::size_t>(i)], es[static_cast<std::size_t>(j)]);
  }
}

// Counts lines, not entries, per team and type, per team, per type and in total, which is what
// lets a line number be turned into an entry. Without a log the table is all zeros. Rebuild it
// after the log changes, or the lookups will count against old numbers.
void FRAN_buildnews() {
  auto news = std::make_unique<LeagueNews>();
  if (FranLog* log = franNews().log.get()) {
    for (int t = 0; t < LEAGUE_TEAMS; t++) {
      for (int i = 0; i < log->used[static_cast<std::size_t>(t)]; i++) {
        const int type = log->entries[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)].type;
        // An entry whose sentence cannot be made counts 0 lines and so takes no place in the news.
        const int n = franlog_countlines(t, i);
        if (type < 0 || type >= FRAN_LOGENTRIES) continue;
        auto& cell = news->teamtype[static_cast<std::size_t>(t)][static_cast<std::size_t>(type)];
        // A team has at most 60 entries of 3 lines, 180 in all, so the cap of 255 is not reached
        // and the league total of at most 5400 fits in 16 bits.
        cell = static_cast<std::uint8_t>(std::min(cell + n, 255));
        news->team[static_cast<std::size_t>(t)] = static_cast<std::uint16_t>(news->team[static_cast<std::size_t>(t)] + n);
        news->type[static_cast<std::size_t>(type)] = static_cast<std::uint16_t>(news->type[static_cast<std::size_t>(type)] + n);
        news->total = static_cast<std::uint16_t>(news->total + n);
      }
      FRAN_lifepump();
    }
  }
  // The new table is swapped in only when complete. This destroys the old one, so pointers taken
  // from FRAN_news earlier must not be kept across a rebuild.
  franNews().news = std::move(news);
}
void FRAN_freenews() { franNews().news.reset(); }
const LeagueNews* FRAN_news() { return franNews().news.get(); }

bool FRAN_newsitemteam(const LeagueNews& news, int team, int n, NewsItem* out) {
  if (!franlog_team(team) || n < 0 || !franNews().log) return false;
  const int used = franNews().log->used[static_cast<std::size_t>(team)];
  (void)news;
  // Going through the types in order gives the news order even when the log was not sorted, and it
  // ends at FRT_SIGNED.
  for (int type = 0; type <= FRT_SIGNED; type++) {
    for (int i = 0; i < used; i++) {
      if (franNews().log->entries[static_cast<std::size_t>(team)][static_cast<std::size_t>(i)].type != type) continue;
      const int lines = franlog_countlines(team, i);
      if (n < lines) {
        if (out) *out = {team, i, n + 1};
        return true;
      }
      n -= lines;
    }
  }
  return false;
}

// Finds the type holding line n, then the team within that type, and leaves the entry to
// FRAN_newsitemteam. It relies on the table having been built from the log as it now stands.
bool FRAN_newsitem(const LeagueNews& news, int n, NewsItem* out) {
  if (n < 0) return false;
  for (int type = 0; type <= FRT_SIGNED; type++) {
    const int lines = news.type[static_cast<std::size_t>(type)];
    if (n >= lines) {
      n -= lines;
      continue;
    }
    for (int t = 0; t < LEAGUE_TEAMS; t++) {
      const int tl = news.teamtype[static_cast<std::size_t>(t)][static_cast<std::size_t>(type)];
      if (n >= tl) {
        n -= tl;
        continue;
      }
      int before = 0;
      for (int k = 0; k < type; k++) before += news.teamtype[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)];
      return FRAN_newsitemteam(news, t, n + before, out);
    }
    return false;
  }
  return false;
}
