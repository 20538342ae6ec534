// The screen-package items of the front office screens: the menu of seven
// rows, the create-player menu of nine rows and its ratings menu of five
// (labels local texts 1-n, values n+1-2n, row markers 21 on), the ratings
// screen's list of the other ratings (4 rows of 2 columns), the player
// list of the sign, release and delete screens (12 rows of 7 columns), and
// the depth chart's position menu (one row) and two lists (4 and 6 rows of
// 6 columns). A list's column c holds cells c x rows + 1 on, its rows'
// markers are sub-objects 21 on.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_FOFFMENU = 3400;
inline constexpr std::uint16_t MKSCR_FOFFCREATE = 3408;
inline constexpr std::uint16_t MKSCR_FOFFRATINGS = 3416;
inline constexpr std::uint16_t MKSCR_FOFFOTHERS = 3424;
inline constexpr std::uint16_t MKSCR_FOFFLIST = 3432;
inline constexpr std::uint16_t MKSCR_FOFFCHART = 3440;
inline constexpr std::uint16_t MKSCR_FOFFFITS = 3448;
inline constexpr std::uint16_t MKSCR_FOFFPOSITION = 3456;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_foffitems();
const std::vector<ScreenItemInfo>& MKSCR_foffitemnames();
