// The screen-package items of the network lobby (frontend/netscreens.h and
// frontend/netquit.h): the QUIT pop-up's bar, the connect screens' menus,
// the address book's menu, list and detail grid, the CHAT screen's menu,
// players and lines, the waiting menu, and the in-game CHAT window with
// its new-line picture (frontend/chatwindow.h). The menus are laid out as the
// option screens': labels in local texts from 1, values after them, the
// title after the values, row markers sub-objects 21 + row.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_LOBBYQUIT = 4400;
inline constexpr std::uint16_t MKSCR_LOBBYTCP = 4408;
inline constexpr std::uint16_t MKSCR_LOBBYIPX = 4416;
inline constexpr std::uint16_t MKSCR_LOBBYIPXGAMES = 4424;
inline constexpr std::uint16_t MKSCR_LOBBYMODEM = 4432;
inline constexpr std::uint16_t MKSCR_LOBBYSERIAL = 4440;
inline constexpr std::uint16_t MKSCR_LOBBYBOOK = 4448;
inline constexpr std::uint16_t MKSCR_LOBBYBOOKLIST = 4456;
inline constexpr std::uint16_t MKSCR_LOBBYBOOKDETAIL = 4464;
inline constexpr std::uint16_t MKSCR_LOBBYCHATMENU = 4472;
inline constexpr std::uint16_t MKSCR_LOBBYCHATPLAYERS = 4480;
inline constexpr std::uint16_t MKSCR_LOBBYCHATLINES = 4488;
inline constexpr std::uint16_t MKSCR_LOBBYWAIT = 4496;
inline constexpr std::uint16_t MKSCR_LOBBYNARROWBAR = 4504;
inline constexpr std::uint16_t MKSCR_LOBBYCHATWINDOW = 4512;
inline constexpr std::uint16_t MKSCR_LOBBYCHATNEWLINE = 4520;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_lobbyitems();
const std::vector<ScreenItemInfo>& MKSCR_lobbyitemnames();
