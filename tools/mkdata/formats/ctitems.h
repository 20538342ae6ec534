// The screen-package items of the custom team editor's screens: the
// CUSTOMteam menu (8 rows) and TEAMuniform's menu (8 rows) (labels local
// texts 1-8, values 9-16, row markers 21 on), CHOOSEteam's team list (12
// rows of 1 column), and the custom REORDERroster's filter (1 row) and
// player list (12 rows of 8 columns). A list's column c holds cells
// c x rows + 1 on, its rows' markers are sub-objects 21 on.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_CTMENU = 7400;
inline constexpr std::uint16_t MKSCR_CTCHOOSE = 7408;
inline constexpr std::uint16_t MKSCR_CTFILTER = 7416;
inline constexpr std::uint16_t MKSCR_CTLIST = 7424;
inline constexpr std::uint16_t MKSCR_CTUNIFORM = 7432;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_ctitems();
const std::vector<ScreenItemInfo>& MKSCR_ctitemnames();
