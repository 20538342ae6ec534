// The screen-package items of the host's network set-up screen: MULTIsetup's
// menu of ten rows (START GAME, GAME STYLE, QTR LENGTH, CUSTOM PBOOK,
// CUSTOM PLAYS, TIME, WEATHER, STADIUM SELECT, GAME OPTIONS, DISCONNECT),
// laid out as the option screens' menus: labels are local texts 1-10, the
// option values 11-20 and the row markers sub-objects 21-30. The labels and
// option texts themselves are the screen's text table, filled when the
// screen opens.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_MULTIMENU = 992;
inline constexpr int MKSCR_MULTIROWS = 10;
// Where the rows lie: the first row's text line, the pitch between rows and
// the value column.
inline constexpr int MKSCR_MULTITOP = 110, MKSCR_MULTIPITCH = 28, MKSCR_MULTIVALUEX = 330;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_multiitems();
const std::vector<ScreenItemInfo>& MKSCR_multiitemnames();
