// The screen-package items of the tournament screens: the TOURNAMENTmenu
// menu (three rows: labels 1-3, values 4-6, row markers 21-23), the
// TOURNEYnames grid (8 rows of 2 columns: cells 1-16, row markers 21-28),
// the TOURNEYteams grid (8 rows of 3 columns: cells 1-24, row markers
// 21-28) and the two trees (8 and 16 participants). A tree's game g has the
// texts 4g+1 (visitors' name), 4g+2 (home name), 4g+3 and 4g+4 (their
// scores); the 16-participant tree is wider than the screen and is moved by
// the screen to the half of the game it shows. The fantasy draft's screens:
// the FANTASYname entry and FANTASYteam select grids (8 rows of 3 columns:
// cells 1-24, row markers 21-28), the draft board's menu (2 rows: labels
// 1-2, values 3-4, row markers 21-22) and its player list (10 rows of 3
// columns: cells 1-30, row markers 21-30).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_TOURNMENU = 5200;
inline constexpr std::uint16_t MKSCR_TOURNNAMES = 5208;
inline constexpr std::uint16_t MKSCR_TOURNTEAMS = 5216;
inline constexpr std::uint16_t MKSCR_TOURNTREE8 = 5224;
inline constexpr std::uint16_t MKSCR_TOURNTREE16 = 5232;
inline constexpr std::uint16_t MKSCR_FANTNAMES = 5240;
inline constexpr std::uint16_t MKSCR_FANTTEAMS = 5248;
inline constexpr std::uint16_t MKSCR_FANTMENU = 5256;
inline constexpr std::uint16_t MKSCR_FANTLIST = 5264;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_tournitems();
const std::vector<ScreenItemInfo>& MKSCR_tournitemnames();
