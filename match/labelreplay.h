// The instant replay's player label: one text label (class 5) over the
// player the replay's camera follows, reading his name, jersey number or
// position as the player-label option (`overlaytype`) asks, in the
// overlay's font and colours.
//
// The replay makes it when it starts (RPLY_createlabel), asks for it once
// a frame (RPLY_showlabel) and destroys it on every way out
// (RPLY_destroylabel). It is kept apart from the replay's loops so that
// they only call these three.
//
// Settled choices:
// - The label lives in the match's field layer; without one (no scene,
//   tests of the loops alone) nothing is made and the calls do nothing.
// - It takes the colours of the overlay's first label when the overlay
//   has one, and is written in font B as the overlay's words are.
// - Its text is drawn into the texture only when it changes, so a replay
//   that keeps following one player draws his text once.
// - The ball, the cursor, no target or the ball carrier hide it, and so do
//   the option NONE (2) and a player with nothing to show (no roster seat,
//   a jersey number above 99).
#pragma once

#include <string>

struct DisplayLayer;
struct DisplayObject;
struct FieldPlayer;

// The label's text for a player under a player-label option (0 name,
// 1 number, 3 position; anything else none).
std::string RPLY_labeltext(const FieldPlayer* player, int type);

// Makes the hidden label in `layer` (the field layer when null is not
// given: see RPLY_createlabel()). A label already made is kept.
void RPLY_createlabel(DisplayLayer* layer);
void RPLY_createlabel();
// Once a frame: shows the label under `target` unless he carries the ball
// (`carrier`) or has nothing to show; hides it otherwise.
void RPLY_showlabel(const FieldPlayer* target, const FieldPlayer* carrier);
void RPLY_destroylabel();
// The label's display object, null when none is made.
DisplayObject* RPLY_labelobject();
// Forgets the label without destroying it (tests whose layers went).
void RPLY_labelreset();
