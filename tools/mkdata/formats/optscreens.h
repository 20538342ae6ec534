// The screen-package items of the profile and detail screens: two options
// menus (labels local texts 1..rows, values rows+1..2 x rows, row markers
// 21 on): the profile screens' five rows and the detail settings' nine.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_PROFILEMENU = 4600;
inline constexpr std::uint16_t MKSCR_DETAILMENU = 4608;
inline constexpr int MKSCR_DETAILROWS = 9;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_optscreenitems();
const std::vector<ScreenItemInfo>& MKSCR_optscreenitemnames();
