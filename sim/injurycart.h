// The injury cart: when a player is hurt badly enough to be carried off, a
// cart drives on from the sideline once the play is over and the injury
// line was shown, stops beside him, loads him and leaves across the field.
// It never runs in a network match.
//
// States (`cartstate`): 0 entering, 1 waiting for the play's end and the
// injury line, 2 driving to the player, 3 stopped beside him, 4 loading
// (one frame), 5 leaving to x = -400, 6 leaving to x = -512, 7 gone,
// waiting for the release, 8 idle (no cart).
//
// Settled choices:
// - FLOW_startinjurycart is the walk-off check of a serious injury: 0 (and
//   nothing happens) while a network peer is connected, 1 otherwise.
// - The cart's position is kept here (16.16 field units) and mirrored into
//   its display object when one exists, so that the sequence runs (and is
//   tested) without the cart's model loaded.
#pragma once

#include <cstdint>

struct FieldPlayer;

extern std::int32_t cartstate;
extern std::int32_t injurymarked;
extern std::int32_t cartoffset;
extern std::int32_t carttimer;

int FLOW_startinjurycart(int kind, FieldPlayer* player);
void FLOW_markinjury();
// 1 when no cart is on the field (state 8).
int FLOW_injurycartidle();
FieldPlayer* FLOW_injuredplayer();
void FLOW_resetcart();
