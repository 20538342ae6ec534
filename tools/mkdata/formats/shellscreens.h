// The screen-package items of the front end's shell screens: MAINmenu,
// SYSTEMoptions, GAMEsetup (its menu and the panel of its node-slot
// pictures and team sides) and STADIUMselect.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_shellitems();
const std::vector<ScreenItemInfo>& MKSCR_shellitemnames();
