// PLAYOFFtree: the season's playoff bracket. Season weeks 17 to 20 are the
// playoff rounds (four, four, two and one game); the tree shows the rounds
// reached so far, the conference 1 half on the left and the other on the
// right, the championship in the middle.
//
// Settled choices:
// - The tree has seven columns: week 17, 18 and 19 of the left half
//   (columns 0-2), the championship (3), then week 19, 18 and 17 of the
//   right half (4-6). A box has two rows of the tree's height (0 the upper
//   half of its side, 2 the lower, 1 between them) and two team lines.
// - A week-18 game stands in the row of the week-17 game its team came
//   from, that team on the first line on the left half and the second on
//   the right (the line nearest its earlier game's box when the two halves
//   face each other); a week-19 game puts the team of the upper week-18
//   game first; the championship's first team is first when its conference
//   byte is nonzero. A week-18 game none of whose teams played in week 17
//   keeps the place of its slot (0 and 1 left, 2 and 3 right).
// - Teams are shown by name (in place of their logos), with both scores
//   once the game is final. The highlighted game is the season's current
//   game (the one the front end plays next); its lines blink.
// - The view scrolls among seven positions, 125 pixels apart, moving at
//   most 30 pixels a tick; it starts on the current game's column.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "league/season.h"
#include "ui/screen.h"

inline constexpr int SHUI_TREECOLUMNS = 7;
inline constexpr int SHUI_BLINKTICKS = 44;  // the blink toggles after more than this

struct PlayoffBox {
  int week = 0;
  int slot = 0;
  int column = 0;
  int row = 0;
  std::array<int, 2> team{};   // league positions, in line order
  std::array<int, 2> score{};  // in line order
  bool final = false;
};

// The boxes of the reached playoff weeks of a season record (none before
// week 17), in week and slot order. `conference` gives a league position's
// conference byte (null: every team's is 0).
std::vector<PlayoffBox> SHUI_playoffboxes(const SeasonRecord& rec, int (*conference)(int pos));
// The box of the current game, -1 when none is shown.
int SHUI_currentbox(const std::vector<PlayoffBox>& boxes, int week, int slot);
// One tick of the blink: the count grows and, past SHUI_BLINKTICKS, starts
// again with the shown state toggled. Whether it toggled.
bool SHUI_blinktick(int& ticks, bool& shown);
// The scroll position of a column and one tick's move toward a target
// (at most 30 pixels).
int SHUI_treeoffset(int column);
int SHUI_scrolltoward(int offset, int target);

extern ScreenDesc PLAYOFFtree;
ScreenDesc* SHUI_playofftreescreen();

// The screen's state, for tests.
const std::vector<PlayoffBox>& SHUI_treeboxes();
int SHUI_treecolumn();
int SHUI_treeoffsetnow();
bool SHUI_treeblinkshown();
// One tick of the screen's process (blink and scroll).
void SHUI_treetick();
