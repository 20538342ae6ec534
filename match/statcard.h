// Stat cards: a box between plays about one player, his game statistics
// for the kind of play he was just credited with, or his season
// statistics. Each card is a fixed template: a box design, a title and up
// to four items of a kind and one or two statistics.
//
// Settled here:
// - A template number outside 0-53 shows nothing, with a diagnostic.
// - An average is worked from its two statistics here rather than from the
//   store's packed whole-and-tenths value, whose tenths carry no sign:
//   -4 over 10 reads "-0.4"; an average over 0 reads "0.0".
// - A player "in the match lineup" is a roster slot of the match team that
//   holds a player (its id is not empty); the match-up takes the lowest
//   such slot of the position.
// - The match-up card is box design 224 with no team: it carries both
//   teams' banner pictures.
// - A player without a portrait of his own shows portrait 1842 on his
//   recap card.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int STATCARD_TEMPLATES = 54;

// Item kinds.
enum StatItemKind : std::uint8_t { SI_VALUE = 0, SI_PERCENT = 1, SI_AVERAGE = 2, SI_RATING = 3 };

struct StatItem {
  std::uint8_t kind = SI_VALUE;
  std::uint8_t a = 0, b = 0;
  const char* label = nullptr;  // null: no item
};

struct StatTemplate {
  std::uint16_t layout = 160;
  const char* title = "";
  std::array<StatItem, 4> items{};
};

// The game card of a template (null, with a diagnostic, outside 0-53).
const StatTemplate* FTXT_gametemplate(int templ);
// The season card a game template leads to: 0 passer (0-8), 1 rusher
// (9-12), 2 receiver (13-15), 3 defender (16 and above).
int FTXT_seasonkind(int templ);
const StatTemplate& FTXT_seasontemplate(int kind);

// One item's value: the statistic, "n%" of 100 a / b (as the store's
// percent answers, also for b = 0), or a / b with one decimal.
std::string FTXT_itemvalue(const StatItem& item, int a, int b);
std::string FTXT_averagetext(int a, int b);

// The card's lines: jersey number, name, label and value of each item,
// then the title; empty outside the templates.
std::vector<std::string> FTXT_statcardlines(int templ, int team, int slot);
std::vector<std::string> FTXT_seasoncardlines(int templ, int team, int slot);
// Whether the season card has something to say: the player's season value
// of the template's second item (passer and rusher) or first item
// (receiver and defender) is not 0.
bool FTXT_seasoncardfilled(int templ, int team, int slot);

// ---- The cards shown ----------------------------------------------------------------
inline constexpr int FTXT_MATCHUPLAYOUT = 224;
inline constexpr int FTXT_RECAPLAYOUT = 216;
inline constexpr int FTXT_DEFAULTPORTRAIT = 1842;

// The game card of a template for a player, in the first free slot; the
// slot, or -1 when nothing is shown. When the banner picture in the buffer
// is this player's portrait the card carries it.
int FTXT_statcard(int templ, int team, int slot);
// The season card, or the game card when the season card has nothing to
// say (see FTXT_seasoncardfilled).
int FTXT_statcard_season(int templ, int team, int slot);

// The match-up of the card player's position group (QB, HB or WR): the
// first player of the position in each team's match lineup, passing over
// the card player on his own side when another is there. Both found: the
// two roster slots; else false.
bool FTXT_matchupplayers(int team, int slot, int out[2]);
// The card's lines: the position's name, each team's player name and
// jersey number, then each item's label with both values; empty when no
// card can be built.
std::vector<std::string> FTXT_matchuplines(int team, int slot);
int FTXT_matchupcard(int team, int slot);

// The recap card: the player's portrait is loaded into the banner picture
// (waiting for the load), then his name and three recap lines of his
// position group in box 216; the current message becomes 1.
int FTXT_recapportrait(int team, int slot);
void FTXT_recapcard(int team, int slot);
