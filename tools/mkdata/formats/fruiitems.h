// The screen-package items of the franchise year: the year menu (nine
// rows), the off-season menu (seven rows), the franchise front office
// (five rows), the franchise team selection (two rows) and the coach name
// (one row); each menu has labels 1-n, values n+1-2n and row markers from 21.
// The boards' logo panels: the draft board's picking team and the trade
// screen's shown team (node entry 36), a proposal's two teams (36, 37).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKFRUI_YEARMENU = 5640;
inline constexpr std::uint16_t MKFRUI_ENDMENU = 5648;
inline constexpr std::uint16_t MKFRUI_OFFICEMENU = 5656;
inline constexpr std::uint16_t MKFRUI_PICKMENU = 5664;
inline constexpr std::uint16_t MKFRUI_NAMEMENU = 5672;
inline constexpr std::uint16_t MKFRUI_DRAFTPANEL = 5680;
inline constexpr std::uint16_t MKFRUI_TRADEPANEL = 5688;
inline constexpr std::uint16_t MKFRUI_PROPOSEDPANEL = 5696;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKFRUI_items();
const std::vector<ScreenItemInfo>& MKFRUI_itemnames();
