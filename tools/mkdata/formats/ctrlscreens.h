// The screen-package items of the controller selection: CONTROLLERselect's
// three columns (away, not playing, home) with the teams' logos in node
// slots 40 (away) and 41 (home).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_controlitems();
const std::vector<ScreenItemInfo>& MKSCR_controlitemnames();
