// The screen-package items of the roster editing screens: the roster
// editor's front office menu (4 rows), the ROSTERedit menu (3 rows), the
// CUSTOMroster menu (5 rows), the ADDexisting menu (4 rows) and the
// EDITplayer menus (9 rows, and 8 without CREATE PLAYER for the roster
// editor) (labels local texts 1-n, values n+1-2n, row
// markers 21 on), and the player grids of ROSTERedit and CUSTOMroster (9
// rows of 8 columns) and of ADDexisting (10 rows of 8 columns). A grid's
// column c holds cells c x rows + 1 on, its column headings follow the
// cells (8 x rows + 1 on), its rows' markers are sub-objects 21 on.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_REDITFOFF = 7480;
inline constexpr std::uint16_t MKSCR_REDITMENU = 7488;
inline constexpr std::uint16_t MKSCR_REDITCUSTOM = 7496;
inline constexpr std::uint16_t MKSCR_REDITGRID = 7504;
inline constexpr std::uint16_t MKSCR_REDITADDMENU = 7512;
inline constexpr std::uint16_t MKSCR_REDITADDGRID = 7520;
inline constexpr std::uint16_t MKSCR_REDITPLAYER = 7528;
inline constexpr std::uint16_t MKSCR_REDITEDITORPLAYER = 7536;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_redititems();
const std::vector<ScreenItemInfo>& MKSCR_redititemnames();
