// The substitution screens over a match team's depth chart: SUBSTITUTIONS
// (automatic or manual, and the manual screens), the formation lists
// ("OFFENSIVE subs", "DEFENSIVE subs"), the formation screen (the player
// at each of a formation's eleven slots) and the global screens (one
// player for another at a position in every formation of a side). The
// rules of the lists are gamemenus/subs.h's.
//
// Settled here:
// - The team edited is the pausing team while an in-game episode runs,
//   team 0 otherwise; "in a match" means an episode runs.
// - Whether a player fits a slot is the statistics lists' rule, reached
//   through igmstatroutines.fits (the front end installs it); without it
//   no candidate is offered.
// - A formation group is chosen with select (the group's current set);
//   stepping through a group's sets only moves the choice.
// - The screens show themselves in the menus' box: the formation screen's
//   rows are "position  player" per slot, the candidates' rows follow
//   while they have the focus; the global screen's rows are the sub-out
//   list, or the sub-in list once a player is picked to go out.
#pragma once

#include <vector>

#include "ui/screen.h"

extern ScreenDesc SUBSTITUTIONS, SUBSformlist, SUBSnonglobal, SUBSglobal;

// The substitution side (0 offense, 1 defense) and formation, beside the
// menu state.
struct IgmSubsState {
  int side = 0;
  int formation = 0;
};
extern IgmSubsState igmsubs;

// The team the substitution screens edit.
int IGM_substeam();
// Switches a team between automatic (1) and manual (0) substitutions; in
// practice both teams switch. The playbooks in use are reloaded.
void IGM_subsmode(int team, int mode);
// The candidates for a slot of a formation row: roster slots 0-54 of
// players not already in the row, who may play and fit the slot.
std::vector<int> IGM_nonglobalcandidates(int team, int side, int formation, int slot);
// The team's players of a position (0-22), in roster order.
std::vector<int> IGM_globalplayers(int team, int position);
// Whether a roster slot's player is injured (may not play).
bool IGM_subsinjured(int team, int slot);
// The global swap: player `in` takes `out`'s place in every formation row
// of the side (in practice the defense swap is made for both teams).
void IGM_globalswap(int team, int side, int in, int out);
