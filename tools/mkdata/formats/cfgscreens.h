// The screen-package items of the controller configuration screens
// (KEYBOARDconfigure, CONTROLLERconfig) and of PRACTICEmenu.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_configitems();
const std::vector<ScreenItemInfo>& MKSCR_configitemnames();
