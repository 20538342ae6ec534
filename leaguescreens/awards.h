// The player awards and league MVP screens' rules, apart from drawing: how
// many week options are offered, which one is shown, the option texts and
// the award references of the season record.
//
// Settled choices:
// - An award reference of 7999 or 0xFFFF means no award (empty recap,
//   portrait 0, no logo), and so does any id outside the roster file's
//   players and the created range: such an id is never used to index a
//   record.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "league/season.h"

inline constexpr int AWARDS_OPTIONS = 18;  // weeks 1-17 and "MVP"
inline constexpr int AWARDS_MVP = 17;      // the option of "MVP"
inline constexpr std::uint8_t AWARDS_NOCHOICE = 255;

// The option texts: "WEEK 1" ... "WEEK 17", "MVP".
extern const std::array<const char*, AWARDS_OPTIONS> AWARDS_optiontexts;
// Offered options by the season's week byte: 18 from week 20, 17 in weeks
// 17-19, else the week byte (the weeks played).
int AWARDS_optioncount(int week);
// The option the awards screen opens on: the remembered one limited to the
// last offered, or the last offered when none is remembered.
int AWARDS_shownchoice(std::uint8_t remembered, int count);
// Whether "PLAYER AWARDS" opens the MVP screen (week byte 20 or more).
inline constexpr bool AWARDS_opensmvp(int week) { return week >= 20; }
// Whether an award reference names a player: not 7999 or 0xFFFF, and a
// roster-file record (below `playercount`) or a created slot.
bool AWARDS_isplayer(std::uint16_t id, std::uint32_t playercount);
// The title "WEEK #" and the week (choice + 1), into `text`.
void AWARDS_title(int choice, std::span<char> text);

// The season record's award references of week w (0-16): the player id,
// the statistics block and the team of each of the two awards (none for a
// week outside 0-16).
struct WeekAward {
  std::uint16_t player = 7999;
  std::array<std::uint16_t, 5> stats{};
  std::uint8_t team = 255;
};
std::array<WeekAward, 2> AWARDS_week(const SeasonRecord& season, int week);
