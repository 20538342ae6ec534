// The custom team reorder screen's model: a list of the team's players
// (rows hold slot numbers), picking a player up, carrying him to another
// row and dropping him, and BACK undoing a carry. Only the 54-byte player
// records move; a custom team's ids are its slot numbers and stay put.
#pragma once

#include <vector>

#include "league/cteam.h"

struct ReorderState {
  CustomTeam* team = nullptr;
  int filter = 0;          // 0 all, n: position code n - 1
  std::vector<int> rows;   // slot of each row
  int current = -1;        // the current row, -1 none
  bool holding = false;
  int pickrow = 0;         // where the held player was picked up
  PlayerRecord held{};
};

// Entry: nothing held, the list for the filter, no current row.
void REORDER_begin(ReorderState& s, CustomTeam* team, int filter);
// The filter changed: the list rebuilt, no current row.
void REORDER_setfilter(ReorderState& s, int filter);
// ENTER on the grid's row: picks the player up, or drops him.
void REORDER_enter(ReorderState& s, int row);
// The cursor reached row c: while holding, the held player is carried
// there; c becomes the current row.
void REORDER_cursor(ReorderState& s, int row);
// BACK while holding: the carry is undone and the hold ends; the row the
// cursor goes back to. Without a hold, -1 (the screen leaves).
int REORDER_back(ReorderState& s);
// START while holding ends the hold (true); without one, false (leave).
bool REORDER_start(ReorderState& s);
