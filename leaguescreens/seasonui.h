// The rules of the season hub's screens that do not depend on drawing: the
// week menu's title, its items' visibility, the team rankings' categories
// and rank texts, the division flags of a team, the custom season's team
// choices and the team selection's flag rule.
//
// Settled choices:
// - The week title lives in a 33-byte buffer and is always written through
//   bounded formatting; a week byte past the season's 22 weeks is shown by
//   its number like a regular week (two digit codes), never read as a
//   playoff name.
// - A custom season's team option lists are sized by what they hold (the
//   team in the slot and every team not placed), never by a count of
//   another rule.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "leaguescreens/statlist.h"

// ---- The week menu -------------------------------------------------------------
inline constexpr int SEASUI_TITLEBYTES = 33;
// The title font writes the digits 0-9 with these characters.
inline constexpr char SEASUI_DIGITCODES[11] = ")!@#$%^&*(";
// "WEEK " and the week number (week byte + 1) in digit codes, or the name
// of the playoff round (week bytes 17-21).
void SEASUI_weektitle(int week, std::span<char> title);
// The items of the week menu, in order.
enum SeasonMenuItem : int {
  SMI_TEAMSELECT, SMI_PLAYWEEK, SMI_SCHEDULE, SMI_STANDINGS, SMI_STATISTICS, SMI_AWARDS, SMI_INJURIES,
  SMI_FRONTOFFICE, SMI_COUNT,
};
extern const std::array<const char*, SMI_COUNT> SEASUI_itemnames;
// Whether an item shows: PLAYER AWARDS not in week 0, FRONT OFFICE not in a
// custom season.
bool SEASUI_itemshown(int item, int week, int custom);
// The item the menu opens on: the remembered one, or the next shown one
// after it when it is hidden (wrapping to the first).
int SEASUI_openitem(int remembered, int week, int custom);

// ---- Team rankings -------------------------------------------------------------
inline constexpr int SEASUI_RANKCATEGORIES = 22;
struct RankCategory {
  const char* name;
  StatColumn column;
};
extern const std::array<RankCategory, SEASUI_RANKCATEGORIES> SEASUI_rankcategories;
// The team-list flags of a team's division (conference byte, division byte
// 0-2); 0 for bytes out of range.
std::uint32_t SEASUI_divisionflags(int conference, int division);
// The rank of a league slot in a team list: its position + 1; 1 for every
// team in week 0; 0 when the list does not hold it.
int SEASUI_rank(const StatList* list, int slot, int week);
// A rank and its suffix: 10-20 "TH", else by the last digit ("ST", "ND",
// "RD", "TH").
void SEASUI_ranktext(int rank, std::span<char> text);
// LEFT (-1) and RIGHT (+1) over the team ids 0-29, wrapping.
int SEASUI_stepteam(int team, int direction);

// ---- Team selection ------------------------------------------------------------
// How many teams may be flagged: one in a franchise or in practice, else 30.
int SEASUI_selectlimit(bool franchise, bool practice);
// SELECT on a league position: a flagged row is unflagged, an unflagged
// one flagged while fewer than limit are; whether anything changed.
bool SEASUI_toggleteam(std::span<std::uint8_t, 30> flags, int position, int limit);
// The first flagged league position, -1 when none is.
int SEASUI_firstflagged(std::span<const std::uint8_t, 30> flags);

// ---- Custom season -------------------------------------------------------------
inline constexpr int SEASUI_LASTTEAM = 108;       // team ids a custom season may use
inline constexpr int SEASUI_LASTOPENTEAM = 93;    // ids above need the front end's leave
extern const std::array<const char*, 6> SEASUI_divisionnames;
// The division (0-5, the order of SEASUI_divisionnames) of a team's
// conference and division bytes; -1 when out of range.
int SEASUI_customdivision(int conference, int division);
// The choices of a team option: entry 0 the team in the slot, then every
// id 0-108 not in the order, in id order (ids above 93 only when
// `available` allows them; null allows none).
std::vector<int> SEASUI_customchoices(std::span<const std::uint8_t, 30> order, int slot, int (*available)(int));
