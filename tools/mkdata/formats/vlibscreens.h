// The screen-package items of the video library: its grid of ten titles
// (cells local texts 1-10, row markers 21-30) beside the video's window,
// the category menu and the second menu (one row each: label local text 1,
// value 2, row marker 21), and the cursor bars of the grid and of each menu.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_VIDEOGRID = 6200;
inline constexpr std::uint16_t MKSCR_VIDEOMENU = 6208;
inline constexpr std::uint16_t MKSCR_VIDEOSECOND = 6216;
inline constexpr std::uint16_t MKSCR_VIDEOGRIDBAR = 6224;
inline constexpr std::uint16_t MKSCR_VIDEOMENUBAR = 6232;
inline constexpr std::uint16_t MKSCR_VIDEOSECONDBAR = 6240;
inline constexpr int MKSCR_VIDEOROWS = 10;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_videoitems();
const std::vector<ScreenItemInfo>& MKSCR_videoitemnames();
