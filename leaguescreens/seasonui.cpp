/*
 * Works out the titles, rank texts, team flags and choice lists that the season screens show, from
 * plain numbers, spans and lists handed in by the caller. No function keeps state between calls;
 * results come back as return values or go into the caller's buffer or flag array. The menu rules
 * build on each other, since the opening item is found by asking the visibility rule for one item
 * after another. Out-of-range input mostly gets a neutral answer such as 0, -1, false or an empty
 * list.
 */
#include "leaguescreens/seasonui.h"

#include <algorithm>
#include <cstdio>

#include "core/debug.h"

namespace {

constexpr StatColumn seasuicount(int stat) { return StatColumn{STK_COUNT, static_cast<std::uint8_t>(stat), 0, 0, ""}; }
// Names two stats by index, stat as the value and base as what it is set against; THIRD DOWN PCT.
// passes 5 and 4, the stats the two entries before it show as counts.
constexpr StatColumn seasuiratio(int kind, int stat, int base) {
  return StatColumn{static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(stat), static_cast<std::uint8_t>(base),
                    0, ""};
}

}  // namespace

void SEASUI_weektitle(int week, std::span<char> title) {
  if (title.empty()) return;
  static constexpr const char* kPlayoffs[5] = {"WILDCARD playoffs", "DIVISION playoffs", "CONF. playoffs",
                                               "TITLE bowl", "STAR bowl"};
  if (week >= 17 && week <= 21) {
    std::snprintf(title.data(), title.size(), "%s", kPlayoffs[week - 17]);
    return;
  }
  // The clamp keeps the number to two digits, so both table indices below stay within 0-9 for
  // every week value.
  const int n = std::clamp(week + 1, 0, 99);
  // The blanks stay where no digit is written: week 0 gives n = 1 and a code of one digit
  // character and a space, while week 11 gives n = 12 and fills both places.
  char code[3] = {' ', ' ', '\0'};
  if (n < 10) {
    code[0] = SEASUI_DIGITCODES[n];
  } else {
    code[0] = SEASUI_DIGITCODES[n / 10];
    code[1] = SEASUI_DIGITCODES[n % 10];
  }
  std::snprintf(title.data(), title.size(), "WEEK %s", code);
}

const std::array<const char*, SMI_COUNT> SEASUI_itemnames{"TEAM SELECT",    "PLAY WEEK",     "TEAM SCHEDULE",
                                                          "TEAM STANDINGS", "STATISTICS",    "PLAYER AWARDS",
                                                          "INJURY REPORT",  "FRONT OFFICE"};

bool SEASUI_itemshown(int item, int week, int custom) {
  if (item < 0 || item >= SMI_COUNT) return false;
  if (item == SMI_AWARDS) return week != 0;
  if (item == SMI_FRONTOFFICE) return custom != 1;
  return true;
}

int SEASUI_openitem(int remembered, int week, int custom) {
  const int start = remembered >= 0 && remembered < SMI_COUNT ? remembered : 0;
  for (int i = 0; i < SMI_COUNT; i++) {
    // The modulo wraps the search: remembered item 7 in a custom season is hidden, so the next try
    // is (7 + 1) % 8 = 0, TEAM SELECT.
    const int item = (start + i) % SMI_COUNT;
    if (SEASUI_itemshown(item, week, custom)) return item;
  }
  return 0;
}

const std::array<RankCategory, SEASUI_RANKCATEGORIES> SEASUI_rankcategories{{
    {"TOTAL YARDS", seasuicount(10)},
    {"TOTAL OFFENSE", seasuicount(0)},
    {"PASSING", seasuicount(1)},
    {"PASSING AVERAGE", seasuiratio(STK_AVERAGE, 1, 29)},
    {"RUSHING", seasuicount(2)},
    {"RUSHING AVERAGE", seasuiratio(STK_AVERAGE, 2, 28)},
    {"TOTAL DEFENSE", seasuicount(23)},
    {"DEF. PASSING", seasuicount(24)},
    {"DEF. RUSHING", seasuicount(25)},
    {"GIVEAWAYS", seasuicount(3)},
    {"TAKEAWAYS", seasuicount(26)},
    {"THIRD DOWNS", seasuicount(4)},
    {"THIRD DOWNS CONV.", seasuicount(5)},
    {"THIRD DOWN PCT.", seasuiratio(STK_PERCENT, 5, 4)},
    {"FOURTH DOWNS", seasuicount(6)},
    {"FOURTH DOWNS CONV.", seasuicount(7)},
    {"FOURTH DOWN PCT.", seasuiratio(STK_PERCENT, 7, 6)},
    {"PENALTIES", seasuicount(8)},
    {"PENALTY YARDS", seasuicount(9)},
    {"FIRST DOWNS", seasuicount(12)},
    {"TWO POINT ATTS.", seasuicount(13)},
    {"TWO POINTS MADE", seasuicount(14)},
}};

// The shift needs the three division flags of a conference to be neighbouring bits in division
// order; division 2 is the first flag moved up by two.
std::uint32_t SEASUI_divisionflags(int conference, int division) {
  if (division < 0 || division > 2) return 0;
  if (conference == 0) return STLF_CONF0DIV0 << division;
  if (conference == 1) return STLF_CONF1DIV0 << division;
  return 0;
}

int SEASUI_rank(const StatList* list, int slot, int week) {
  // Tested before the list, so week 0 gives rank 1 even with a null list.
  if (week == 0) return 1;
  if (!list) return 0;
  for (int i = 0; i < list->count && static_cast<std::size_t>(i) < list->items.size(); i++)
    if (list->items[static_cast<std::size_t>(i)] == slot) return i + 1;
  return 0;
}

void SEASUI_ranktext(int rank, std::span<char> text) {
  if (text.empty()) return;
  const char* suffix = "TH";
  const int last = rank % 10;
  // The range test keeps 11, 12 and 13 at "TH" although they end in 1, 2 and 3; 21 becomes "21ST"
  // and 22 "22ND".
  if (rank < 10 || rank > 20) suffix = last == 1 ? "ST" : last == 2 ? "ND" : last == 3 ? "RD" : "TH";
  std::snprintf(text.data(), text.size(), "%d%s", rank, suffix);
}

int SEASUI_stepteam(int team, int direction) {
  // The remainder of a negative number is negative in C++, so 30 is added before the second
  // remainder: -1 becomes 29.
  const int t = ((team % 30) + 30) % 30;
  if (direction < 0) return t == 0 ? 29 : t - 1;
  if (direction > 0) return t == 29 ? 0 : t + 1;
  return t;
}

int SEASUI_selectlimit(bool franchise, bool practice) { return franchise || practice ? 1 : 30; }

bool SEASUI_toggleteam(std::span<std::uint8_t, 30> flags, int position, int limit) {
  if (position < 0 || position >= 30) return false;
  const int count = static_cast<int>(std::count(flags.begin(), flags.end(), std::uint8_t{1}));
  std::uint8_t& f = flags[static_cast<std::size_t>(position)];
  // Unflagging comes before the limit test, so a full selection can still be reduced. With a limit
  // of 1 the flagged team must be unflagged before another can be chosen.
  if (f == 1) {
    f = 0;
    return true;
  }
  if (count >= limit) return false;
  f = 1;
  return true;
}

int SEASUI_firstflagged(std::span<const std::uint8_t, 30> flags) {
  for (int i = 0; i < 30; i++)
    if (flags[static_cast<std::size_t>(i)] == 1) return i;
  return -1;
}

const std::array<const char*, 6> SEASUI_divisionnames{"ATC EAST", "ATC CENTRAL", "ATC WEST",
                                                      "NTC EAST", "NTC CENTRAL", "NTC WEST"};

// Conference 1 comes first here, matching the name table: conference 1, division 2 gives 2, and
// conference 0, division 0 gives 3.
int SEASUI_customdivision(int conference, int division) {
  if (division < 0 || division > 2) return -1;
  if (conference == 1) return division;
  if (conference == 0) return 3 + division;
  return -1;
}

std::vector<int> SEASUI_customchoices(std::span<const std::uint8_t, 30> order, int slot, int (*available)(int)) {
  std::vector<int> choices;
  if (slot < 0 || slot >= 30) {
    errorf("SEASUI_customchoices - no league slot %d\n", slot);
    return choices;
  }
  choices.push_back(order[static_cast<std::size_t>(slot)]);
  for (int id = 0; id <= SEASUI_LASTTEAM; id++) {
    // This also skips the team in the slot, which is already entry 0, so no id appears twice. With
    // teams 0-29 placed and no hidden ids allowed, the list holds 1 + 64 = 65 entries.
    if (std::find(order.begin(), order.end(), id) != order.end()) continue;
    if (id > SEASUI_LASTOPENTEAM && !(available && available(id))) continue;
    choices.push_back(id);
  }
  return choices;
}
