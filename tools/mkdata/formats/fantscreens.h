// The screen-package items of the fantasy season's screens: the
// FANTASYmain menu menu (7 rows: labels 1-7, values 8-14, row markers
// 21-27).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_FANTMAIN = 5272;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_fantitems();
const std::vector<ScreenItemInfo>& MKSCR_fantitemnames();
