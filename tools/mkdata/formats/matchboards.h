// Writers of the match intro's and the scoring summary's sample data: the
// boards of the match package that the final score, the scoring summary and
// the demo match show (the title and teams boards are the package's own),
// and the fly-by paths of holding.dat entries 74 to 82, three sets of three
// camera scripts. Like the other writers they use no game code.
//
// A camera script: start x, y, z (i32 16.16, LE) at bytes 0, 4, 8, four
// reserved bytes, start pitch, roll, yaw (u16 LE) at 16, 18, 20, two unused
// bytes, then 4-byte steps {frame u8, operation u8, value i16 LE}:
// operations 0-2 move x, y, z by value * 256, 3-5 set pitch, roll, yaw,
// 6 adds value * 256 to the time base, 7 ends the script.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

// Items of the match package.
inline constexpr std::uint16_t MKBOARD_FINAL = 616;    // "FINAL" and the two teams' names and scores
inline constexpr std::uint16_t MKBOARD_SUMMARY = 624;  // the scoring summary's 15 lines and four pictures
inline constexpr std::uint16_t MKBOARD_DEMO = 632;     // the demo match's banner, 632 wide

// holding.dat entries of the fly-by paths.
inline constexpr std::uint32_t MKBOARD_FIRSTPATH = 74;
inline constexpr std::uint32_t MKBOARD_LASTPATH = 82;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKBOARD_items();
const std::vector<ScreenItemInfo>& MKBOARD_itemnames();
// The path of an entry 74-82 (empty for any other), and the frame its
// script ends at.
std::vector<std::uint8_t> MKBOARD_flightpath(std::uint32_t entry);
int MKBOARD_pathframes(std::uint32_t entry);
