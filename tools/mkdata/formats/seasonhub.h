// The screen-package items of the season hub: the week menu "WEEK !" (eight
// rows: labels 1-8, values 9-16, row markers 21-28), the team schedule grid
// (8 rows of 10 columns: cells 1-80, row markers 21-28; the team's record
// texts 81-83 and the opponents' 84-86) and the team standings grid (8 rows
// of 10 columns: cells 1-80, row markers 21-28; the grouping's title 81)
// and the team rankings grid (11 rows of 3 columns: cells 1-33, row
// markers 21-31; the team's name 34).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_WEEKMENU = 3800;
inline constexpr std::uint16_t MKSCR_TEAMSCHEDULE = 3808;
inline constexpr std::uint16_t MKSCR_TEAMSTANDINGS = 3816;
inline constexpr std::uint16_t MKSCR_TEAMRANKINGS = 3824;
// TEAMselect's grid (10 rows of 2 columns: cells 1-20, row markers 21-30;
// the name of the team under the cursor 21) and CUSTOMseason's menu (six
// rows: labels 1-6, values 7-12, row markers 21-26).
inline constexpr std::uint16_t MKSCR_TEAMSELECT = 3936;
inline constexpr std::uint16_t MKSCR_CUSTOMSEASON = 3944;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_seasonitems();
const std::vector<ScreenItemInfo>& MKSCR_seasonitemnames();
