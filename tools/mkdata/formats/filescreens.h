// The screen-package items of the file screens (the file manager and the
// roster files' twin): the action menu of five rows (the kind selector,
// SAVE NEW, OVERWRITE, LOAD, DELETE: labels local texts 1-5, values 6-10,
// row markers 21-25) with the device panel's three lines on its right, and
// the file list under it: MKSCR_FILEROWS rows of three columns (title,
// kind, size), the columns' cells local texts 1-8, 9-16 and 17-24 and the
// rows' markers sub-objects 21-28.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_FILEMENU = 1760;
inline constexpr std::uint16_t MKSCR_FILELIST = 1768;
inline constexpr int MKSCR_FILEROWS = 8;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_fileitems();
const std::vector<ScreenItemInfo>& MKSCR_fileitemnames();
