/*
 * Keeps a filtered list of team slots and moves player records as the cursor carries a held
 * player. Each cursor step while holding changes the team at once, so dropping him only ends the
 * hold. The held copy is the source for every move.
 */
#include "leaguescreens/reorder.h"

#include "leaguescreens/rplay.h"

namespace {

void reorderbuild(ReorderState& s) {
  s.rows.clear();
  if (!s.team) return;
  // Only the slots before the first free one are listed.
  const int n = RPLAY_freeslot(*s.team);
  for (int slot = 0; slot < n; slot++)
    if (s.filter == 0 || REC_code(s.team->players[static_cast<std::size_t>(slot)]) == s.filter - 1) s.rows.push_back(slot);
}

bool reorderrow(const ReorderState& s, int row) { return row >= 0 && row < static_cast<int>(s.rows.size()); }

PlayerRecord& reorderplayer(ReorderState& s, int slot) { return s.team->players[static_cast<std::size_t>(slot)]; }

// Moves the held player from slot a to slot b: without a filter the
// players between shift by one; with one the two players exchange slots.
void reordermove(ReorderState& s, int a, int b) {
  if (a == b) return;
  if (s.filter == 0) {
    if (a < b)
      for (int k = a; k < b; k++) reorderplayer(s, k) = reorderplayer(s, k + 1);
    else
      for (int k = a; k > b; k--) reorderplayer(s, k) = reorderplayer(s, k - 1);
  } else {
    reorderplayer(s, a) = reorderplayer(s, b);
  }
  // The held copy is written last, because slot a was overwritten above. Carrying A from slot 0 to
  // 2 turns A B C D into B C A D.
  reorderplayer(s, b) = s.held;
}

}  // namespace

void REORDER_begin(ReorderState& s, CustomTeam* team, int filter) {
  s = ReorderState{};
  s.team = team;
  s.filter = filter;
  reorderbuild(s);
}

void REORDER_setfilter(ReorderState& s, int filter) {
  // A new list would make the current and pick-up rows stand for other slots, so the filter is
  // fixed during a hold.
  if (s.holding) return;
  s.filter = filter;
  reorderbuild(s);
  s.current = -1;
}

void REORDER_enter(ReorderState& s, int row) {
  if (s.holding) {
    s.holding = false;
    return;
  }
  if (!s.team || !reorderrow(s, row)) return;
  s.holding = true;
  s.pickrow = row;
  s.current = row;
  s.held = reorderplayer(s, s.rows[static_cast<std::size_t>(row)]);
}

void REORDER_cursor(ReorderState& s, int row) {
  if (!reorderrow(s, row) || row == s.current) return;
  if (s.holding && reorderrow(s, s.current))
    reordermove(s, s.rows[static_cast<std::size_t>(s.current)], s.rows[static_cast<std::size_t>(row)]);
  reorderbuild(s);
  s.current = row;
}

int REORDER_back(ReorderState& s) {
  if (!s.holding) return -1;
  // Without a filter, the move from current to pick-up row shifts the players between back again:
  // B C A D becomes A B C D.
  if (s.current != s.pickrow && reorderrow(s, s.current) && reorderrow(s, s.pickrow))
    reordermove(s, s.rows[static_cast<std::size_t>(s.current)], s.rows[static_cast<std::size_t>(s.pickrow)]);
  reorderbuild(s);
  s.current = s.pickrow;
  s.holding = false;
  return s.pickrow;
}

bool REORDER_start(ReorderState& s) {
  if (!s.holding) return false;
  s.holding = false;
  return true;
}
