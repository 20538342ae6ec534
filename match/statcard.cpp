/*
 * Builds the text of player cards and hands it to FTXT_textbox, which shows the box and gives back
 * its slot. For game and season cards a template number picks a fixed template, and one shared
 * line builder reads the statistics its items name, through the game or the season reader it is
 * given. The match-up card instead picks a player of the same position from each team and sets
 * their game values side by side. The recap card loads a portrait first, waits for it, and then
 * shows sentences made by the statistics code. The template number is checked before any table is
 * read, and the slot of a shown recap is kept so that the next one can close it.
 */
#include "match/statcard.h"

#include <cstdlib>
#include <cstring>

#include "core/debug.h"
#include "core/safediv.h"
#include "league/matchteam.h"
#include "league/stats.h"
#include "league/statstore.h"
#include "match/fieldtext.h"
#include "match/playbyplay.h"

namespace {

// The statistic id is cut to eight bits, so it must stay within 0-255. With b left at 0 the line
// builder also reads statistic 0, and the value is ignored.
constexpr StatItem V(int a, const char* label) { return {SI_VALUE, static_cast<std::uint8_t>(a), 0, label}; }
// The first id is the part and the second the whole: P(4, 3) is statistic 4 as a percentage of
// statistic 3.
constexpr StatItem P(int a, int b, const char* label) {
  return {SI_PERCENT, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), label};
}
// The order is total, then count: A(10, 9) divides statistic 10 by statistic 9.
constexpr StatItem A(int a, int b, const char* label) {
  return {SI_AVERAGE, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), label};
}

// Items appear in the order listed. Four items go with layout 160; three go with layout 168 and an
// empty fourth entry, whose null label makes the line builder pass over it. Keep layout and item
// count in step when changing a template.
constexpr StatTemplate kPassAttempts{160, "PASSING", {V(3, "ATT"), V(4, "COMP"), P(4, 3, "PCT"), V(6, "TDS")}};
constexpr StatTemplate kPassPct{160, "PASSING", {V(4, "COMP"), V(3, "ATT"), P(4, 3, "PCT"), V(5, "YARDS")}};
constexpr StatTemplate kPassYards{160, "PASSING", {V(4, "COMP"), V(3, "ATT"), V(5, "YARDS"), V(6, "TDS")}};
constexpr StatTemplate kPassInt{160, "PASSING", {V(4, "COMP"), V(3, "ATT"), V(6, "TDS"), V(7, "INT")}};
constexpr StatTemplate kPassSacks{160, "PASSING", {V(4, "COMP"), V(3, "ATT"), V(6, "TDS"), V(8, "SACKS")}};
constexpr StatTemplate kRush{160, "RUSHING", {V(9, "ATT"), V(10, "YARDS"), A(10, 9, "AVG"), V(11, "TDS")}};
constexpr StatTemplate kRushLong{160, "RUSHING", {V(9, "ATT"), V(10, "YARDS"), A(10, 9, "AVG"), V(49, "LONG")}};
constexpr StatTemplate kRushFumble{160, "RUSHING", {V(9, "ATT"), V(10, "YARDS"), V(11, "TDS"), V(12, "FUMB")}};
constexpr StatTemplate kReceive{160, "RECEIVING", {V(13, "RECEPT"), V(14, "YARDS"), A(14, 13, "AVG"), V(15, "TDS")}};
constexpr StatTemplate kReceiveLong{160, "RECEIVING", {V(13, "RECEPT"), V(14, "YARDS"), A(14, 13, "AVG"), V(50, "LONG")}};
constexpr StatTemplate kTackle{168, "DEFENSE", {V(19, "TACKLE"), V(20, "SACKS"), V(23, "INT"), {}}};
constexpr StatTemplate kRushPasser{168, "DEFENSE", {V(20, "SACKS"), V(21, "HURRY"), V(22, "K DNS"), {}}};
constexpr StatTemplate kFumble{168, "DEFENSE", {V(19, "TACKLE"), V(27, "FORCE FUM"), V(28, "FUM REC"), {}}};
constexpr StatTemplate kFieldGoal{168, "FIELD GOAL", {V(30, "MADE"), V(29, "ATT"), V(47, "LONG"), {}}};
constexpr StatTemplate kFieldGoalBlocked{160, "FIELD GOAL", {V(30, "MADE"), V(29, "ATT"), V(31, "BLOCKED"), V(47, "LONG")}};
constexpr StatTemplate kExtraPoint{160, "EXTRA POINT", {V(30, "MADE"), V(29, "ATT"), V(31, "BLOCKED"), V(47, "LONG")}};
constexpr StatTemplate kPunt{160, "PUNT", {V(35, "ATT"), V(36, "YARDS"), A(36, 35, "AVG"), V(53, "LONG")}};
constexpr StatTemplate kPuntInside{160, "PUNT", {V(35, "ATT"), V(36, "YARDS"), A(36, 35, "AVG"), V(37, "IN 20")}};
constexpr StatTemplate kPuntBlocked{160, "PUNT", {V(35, "ATT"), V(36, "YARDS"), V(53, "LONG"), V(38, "BLOCKED")}};
constexpr StatTemplate kKickReturn{160, "KICK RTN.", {V(40, "ATT"), V(41, "YARDS"), A(41, 40, "AVG"), V(42, "TDS")}};
constexpr StatTemplate kPuntReturn{160, "PUNT RTN.", {V(43, "ATT"), V(44, "YARDS"), A(44, 43, "AVG"), V(45, "TDS")}};
constexpr StatTemplate kTip{168, "DEFENSE", {V(46, "PASS TIP"), V(23, "INT"), V(19, "TACKLE"), {}}};
constexpr StatTemplate kPassLong{160, "PASSING", {V(4, "COMP"), V(3, "ATT"), V(48, "LONG"), V(6, "TDS")}};

// By the statistic that triggered the card.
const StatTemplate* const kGame[STATCARD_TEMPLATES] = {
    &kPassAttempts, &kPassAttempts, &kPassAttempts,                      // 0-2
    &kPassPct,      &kPassPct,                                           // 3-4
    &kPassYards,    &kPassYards,                                         // 5-6
    &kPassInt,      &kPassSacks,                                         // 7-8
    &kRush,         &kRush,         &kRush,         &kRushFumble,        // 9-12
    &kReceive,      &kReceive,      &kReceive,      &kReceive,           // 13-16
    &kReceive,      &kReceive,                                           // 17-18
    &kTackle,       &kRushPasser,   &kRushPasser,                        // 19-21
    &kTackle,       &kTackle,       &kTackle,       &kTackle,  &kTackle, // 22-26
    &kFumble,       &kFumble,                                            // 27-28
    &kFieldGoal,    &kFieldGoal,    &kFieldGoalBlocked,                  // 29-31
    &kExtraPoint,   &kExtraPoint,   &kExtraPoint,                        // 32-34
    &kPunt,         &kPunt,         &kPuntInside,                        // 35-37
    &kPuntBlocked,  &kPuntBlocked,                                       // 38-39
    &kKickReturn,   &kKickReturn,   &kKickReturn,                        // 40-42
    &kPuntReturn,   &kPuntReturn,   &kPuntReturn,                        // 43-45
    &kTip,          &kFieldGoal,    &kPassLong,                          // 46-48
    &kRushLong,     &kReceiveLong,  &kPuntReturn,                        // 49-51
    &kKickReturn,   &kPunt,                                              // 52-53
};

// Indexed by the kind from FTXT_seasonkind, so the rows must keep that order. Item order matters
// as well: FTXT_seasoncardfilled tests the second item of the first two rows and the first item of
// the others.
const StatTemplate kSeason[4] = {
    {160, "SEASON", {StatItem{SI_RATING, 0, 0, "QB RTG"}, V(5, "YARDS"), V(6, "TDS"), V(7, "INT")}},
    {168, "SEASON", {A(10, 9, "AVG"), V(10, "YARDS"), V(11, "TDS"), {}}},
    {168, "SEASON", {V(13, "RECEPT"), V(14, "YARDS"), V(15, "TDS"), {}}},
    {168, "SEASON", {V(19, "TACKLE"), V(20, "SACKS"), V(23, "INT"), {}}},
};

// The length is bounded by the field's size because a name that fills the field need not end in a
// zero. A slot without a record gives an empty name.
std::string nameof(int team, int slot) {
  const PlayerRecord* r = ROSTER_playerrec(team, slot);
  return r ? std::string(r->name.data(), strnlen(r->name.data(), r->name.size())) : std::string();
}
int jerseyof(int team, int slot) {
  const PlayerRecord* r = ROSTER_playerrec(team, slot);
  return r ? r->jersey : 0;
}

// The high 16 bits are the whole part and the low 16 bits the tenths: 0x00570003 reads "87.3". The
// low half is printed as it stands, so it must be 0-9 to read as one decimal.
std::string tenths(std::uint32_t packed) {
  return std::to_string(packed >> 16) + "." + std::to_string(packed & 0xFFFF);
}

// The card's lines with statistics from `stat` (a statistic id to a value).
template <class Stat>
std::vector<std::string> lines(const StatTemplate& t, int team, int slot, Stat stat, std::uint32_t rating) {
  // Number and name come first and each item adds a label and a value, so with the title a
  // four-item card has 11 lines and a three-item card 9.
  std::vector<std::string> out{std::to_string(jerseyof(team, slot)), nameof(team, slot)};
  for (const StatItem& i : t.items) {
    if (!i.label) continue;
    out.emplace_back(i.label);
    // A rating comes ready-made from the caller, as it is not a statistic the reader can fetch by
    // id.
    out.push_back(i.kind == SI_RATING ? tenths(rating) : FTXT_itemvalue(i, stat(i.a), stat(i.b)));
  }
  out.emplace_back(t.title);
  return out;
}

// Answers the empty id outside the teams or slots, so the rating lookup can be asked without
// reading past the id table.
PlayerId idof(int team, int slot) {
  if (team < 0 || team > 1 || slot < 0 || slot >= ROSTER_SLOTS) return PID_EMPTY;
  return matchteams[team].ids[static_cast<std::size_t>(slot)];
}

}  // namespace

const StatTemplate* FTXT_gametemplate(int templ) {
  if (templ < 0 || templ >= STATCARD_TEMPLATES) {
    errorf("FTXT_statcard - NO CARD TEMPLATE %d\n", templ);
    return nullptr;
  }
  return kGame[templ];
}

// The limits are tested in rising order, so 12 gives 1 and 13 gives 2. A negative number would
// give 0, which is why the callers here put it through FTXT_gametemplate first.
int FTXT_seasonkind(int templ) {
  if (templ <= 8) return 0;
  if (templ <= 12) return 1;
  if (templ <= 15) return 2;
  return 3;
}

// A kind outside 0-3 takes the last row, so the reference is always to a real template.
const StatTemplate& FTXT_seasontemplate(int kind) { return kSeason[kind < 0 || kind > 3 ? 3 : kind]; }

std::string FTXT_averagetext(int a, int b) {
  if (b == 0) return "0.0";  // nothing to average yet
  // The tenth comes from the remainder and is cut, not rounded: 5 over 3 is 1 with 2 left, 20 / 3
  // is 6, so "1.6".
  const int whole = SAFE_div(a, b);
  const int part = b == 0 ? 0 : SAFE_div(SAFE_mod(a, b) * 10, b);
  // A whole part of 0 cannot carry the minus, so it is added by hand: -4 over 10 gives 0 and -4,
  // read as "-0.4". For -15 over 10 the whole part -1 already shows it, and abs keeps a second
  // minus out of "-1.5".
  const std::string sign = (whole == 0 && part < 0) ? "-" : "";
  return sign + std::to_string(whole) + "." + std::to_string(std::abs(part));
}

std::string FTXT_itemvalue(const StatItem& item, int a, int b) {
  switch (item.kind) {
    case SI_PERCENT: return std::to_string(STAT_percent(a, b)) + "%";
    case SI_AVERAGE: return FTXT_averagetext(a, b);
    default: return std::to_string(a);
  }
}

std::vector<std::string> FTXT_statcardlines(int templ, int team, int slot) {
  const StatTemplate* t = FTXT_gametemplate(templ);
  if (!t) return {};
  // The rating is passed as 0 because no game template has a rating item.
  return lines(*t, team, slot, [&](int id) { return STAT_playerstat(team, slot, id); }, 0);
}

std::vector<std::string> FTXT_seasoncardlines(int templ, int team, int slot) {
  // Called for its range check and diagnostic; the game template itself is not used.
  if (!FTXT_gametemplate(templ)) return {};
  const StatTemplate& t = FTXT_seasontemplate(FTXT_seasonkind(templ));
  return lines(t, team, slot, [&](int id) { return STAT_seasonplayerstat(team, slot, id); },
               STAT_seasonpasserrating(idof(team, slot)));
}

bool FTXT_seasoncardfilled(int templ, int team, int slot) {
  if (!FTXT_gametemplate(templ)) return false;
  const int kind = FTXT_seasonkind(templ);
  const StatTemplate& t = FTXT_seasontemplate(kind);
  // The passer's first item is a rating with no statistic id of its own, so his yards are tested
  // instead; the rusher's second item is yards too. Receivers are judged by receptions and
  // defenders by tackles.
  const StatItem& i = t.items[kind <= 1 ? 1 : 0];
  const int v = STAT_seasonplayerstat(team, slot, i.a);
  // The store's empty marker is not 0, so it needs its own test or it would count as a value.
  return v != 0 && v != STAT_EMPTY;
}

// ---- The cards shown ----------------------------------------------------------------

namespace {

// The card carries the banner picture only when it is this player's
// portrait and has finished loading.
int cardpicture(int team, int slot) {
  const int portrait = ROSTER_portrait(team, slot);
  return portrait != 0 && FTXT_pictureid() == portrait ? portrait : 0;
}

// Takes a null template or empty text and answers -1, so callers can pass on a failed lookup
// without testing it.
int showcard(const StatTemplate* t, const std::vector<std::string>& text, int team, int slot) {
  if (!t || text.empty()) return -1;
  return FTXT_textbox(t->layout, team, text, cardpicture(team, slot));
}

// Indexes the team's ids directly, so team and slot must already be in range.
bool inlineup(int team, int slot) { return matchteams[team].ids[static_cast<std::size_t>(slot)] != PID_EMPTY; }

// The record is used without a null test, so the slot must hold a player; the match-up code asks
// inlineup first.
int positionof(int team, int slot) { return REC_code(*ROSTER_playerrec(team, slot)); }

struct MatchupItem {
  std::uint8_t stat;
  const char* label;
};
// By position group: quarterbacks, running backs, receivers.
constexpr MatchupItem kMatchup[3][3] = {
    {{3, "PASS ATT"}, {4, "PASS COMP"}, {5, "PASS YDS"}},
    {{9, "RUSH ATT"}, {10, "RUSH YDS"}, {11, "RUSH TDS"}},
    {{13, "CATCHES"}, {14, "REC YDS"}, {15, "REC TDS"}},
};
// The answer is a row of kMatchup, so the two must change together; -1 means the position has no
// match-up card.
int matchupgroup(int position) {
  switch (position) {
    case POS_QB: return 0;
    case POS_HB: return 1;
    case POS_WR: return 2;
    default: return -1;
  }
}

}  // namespace

int FTXT_statcard(int templ, int team, int slot) {
  return showcard(FTXT_gametemplate(templ), FTXT_statcardlines(templ, team, slot), team, slot);
}

int FTXT_statcard_season(int templ, int team, int slot) {
  if (!FTXT_gametemplate(templ)) return -1;
  if (!FTXT_seasoncardfilled(templ, team, slot)) return FTXT_statcard(templ, team, slot);
  const StatTemplate& t = FTXT_seasontemplate(FTXT_seasonkind(templ));
  return showcard(&t, FTXT_seasoncardlines(templ, team, slot), team, slot);
}

bool FTXT_matchupplayers(int team, int slot, int out[2]) {
  // The range tests must stand before inlineup, which indexes with both numbers.
  if (team < 0 || team > 1 || slot < 0 || slot >= ROSTER_SLOTS || !inlineup(team, slot)) return false;
  const int position = positionof(team, slot);
  if (matchupgroup(position) < 0) return false;
  for (int side = 0; side < 2; side++) {
    int found = -1;
    for (int s = 0; s < ROSTER_SLOTS && found < 0; s++) {
      // If the card player is in slot 3 and his team has another of his position in slot 7, slot 7
      // is taken.
      if (side == team && s == slot) continue;
      if (inlineup(side, s) && positionof(side, s) == position) found = s;
    }
    // The card player himself when his side has no other.
    if (found < 0 && side == team) found = slot;
    // The first side may already be written to out by now, so out counts only when the answer is
    // true.
    if (found < 0) return false;
    out[side] = found;
  }
  return true;
}

std::vector<std::string> FTXT_matchuplines(int team, int slot) {
  int who[2];
  if (!FTXT_matchupplayers(team, slot, who)) return {};
  const int position = positionof(team, slot);
  std::vector<std::string> out{REC_positionname(position)};
  for (int side = 0; side < 2; side++) {
    out.push_back(nameof(side, who[side]));
    out.push_back(std::to_string(jerseyof(side, who[side])));
  }
  // The group cannot be -1 here, because FTXT_matchupplayers has already refused such positions.
  // With three items the card has 14 lines: the position, two names and numbers, and three lines
  // an item.
  for (const MatchupItem& i : kMatchup[matchupgroup(position)]) {
    out.emplace_back(i.label);
    for (int side = 0; side < 2; side++) out.push_back(std::to_string(STAT_playerstat(side, who[side], i.stat)));
  }
  return out;
}

int FTXT_matchupcard(int team, int slot) {
  const std::vector<std::string> text = FTXT_matchuplines(team, slot);
  if (text.empty()) return -1;
  return FTXT_textbox(FTXT_MATCHUPLAYOUT, -1, text, 0);
}

int FTXT_recapportrait(int team, int slot) {
  if (team < 0 || team > 1 || slot < 0 || slot >= ROSTER_SLOTS) return FTXT_DEFAULTPORTRAIT;
  const int portrait = ROSTER_portrait(team, slot);
  return portrait != 0 ? portrait : FTXT_DEFAULTPORTRAIT;
}

void FTXT_recapcard(int team, int slot) {
  if (team < 0 || team > 1 || slot < 0 || slot >= ROSTER_SLOTS) {
    errorf("FTXT_recapcard - NO PLAYER %d/%d\n", team, slot);
    return;
  }
  // A sentence still shown goes first: closing it drops the picture.
  if (ftxtslots.message >= 0) FTXT_closemessage();
  const int portrait = FTXT_recapportrait(team, slot);
  FTXT_showpicture(portrait);
  // The picture id is compared below, so the load must be over by then or the card would go up
  // without its portrait.
  FTXT_waitpicture();
  std::int16_t keys[5];
  STAT_keystats(team, slot, keys);
  char recap[3][STAT_RECAPWIDTH];
  // Works from the key statistics, so STAT_keystats has to fill them first.
  STAT_recapline(positionof(team, slot), 3, recap, keys);
  std::vector<std::string> text{nameof(team, slot)};
  // A recap line may fill its whole buffer, so the length is bounded by the width.
  for (const auto& line : recap) text.emplace_back(line, strnlen(line, STAT_RECAPWIDTH));
  // Compared with the portrait asked for, default included, so a player without his own still gets
  // a picture; cardpicture would answer 0 for him.
  const int shown = FTXT_pictureid() == portrait ? portrait : 0;
  const int box = FTXT_textbox(FTXT_RECAPLAYOUT, team, text, shown);
  // Kept so that the next recap card can close this box; when no slot was free the old value
  // stays.
  if (box >= 0) ftxtslots.message = static_cast<std::int16_t>(box);
  FTXT_setcurrent(1);
}
