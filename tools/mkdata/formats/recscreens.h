// The screen-package items of the records screens: the scouting report's
// menu and grid (below), and the all-time records
// list, MKSCR_RECORDROWS rows of four columns (label, value, team, player:
// cells local texts 1-14, 15-28, 29-42 and 43-56; row markers sub-objects
// 21-34), drawn above the record details panel (item 1008).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/mkdata/formats/screenwriters.h"

inline constexpr std::uint16_t MKSCR_RECORDLIST = 1784;
inline constexpr int MKSCR_RECORDROWS = 14;
// The scouting report: its two-row menu (VIEW, MATCHUP: labels local texts
// 1-2, values 3-4, row markers 21-22) and its grid of MKSCR_SCOUTROWS rows
// of three columns (away value, label, home value: cells 1-8, 9-16,
// 17-24; row markers 21-28).
inline constexpr std::uint16_t MKSCR_SCOUTMENU = 1776;
inline constexpr std::uint16_t MKSCR_SCOUTGRID = 1792;
inline constexpr int MKSCR_SCOUTROWS = 8;
// The injury report: four rows of four columns (name, injury, position,
// duration: cells 1-4, 5-8, 9-12, 13-16; row markers 21-24), the face
// (node entry 34), jersey and name of the player under the cursor (texts
// 17 and 18) and the team (text 19).
inline constexpr std::uint16_t MKSCR_INJURYLIST = 1808;
// The player awards' panel: the two players' portraits (node entries 34
// and 35) and team logos (36 and 37) side by side; the league MVP's panel:
// his portrait (34) and logo (35).
inline constexpr std::uint16_t MKSCR_AWARDSPANEL = 1944;
inline constexpr std::uint16_t MKSCR_MVPPANEL = 1952;

// The penalty levels panel (item 1408): the twelve row labels (local
// texts 1-12) down the left, each under a label spot (sub-object 21 +
// row) for the pointer; the arrows at the ends of a row's slider track
// (41 + row left, 61 + row right) are sub-objects of the row's slider item
// (1432 + 8 x row).
inline constexpr std::uint16_t MKSCR_PENALTYPANEL = 1408;
// The records screens' sub-prims of the second package, from this index
// (after the play-call ones): the label spot (230 x 18, nothing drawn),
// the left and the right arrow.
inline constexpr std::uint8_t MKSCR_RECORDSUBPRIMS = MKSCR_PLAYCALLSUBPRIMS + 28;

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_recorditems();
const std::vector<ScreenItemInfo>& MKSCR_recorditemnames();
std::vector<std::vector<std::uint8_t>> MKSCR_recordsubprims();
const std::vector<ScreenItemInfo>& MKSCR_recordsubprimnames();
