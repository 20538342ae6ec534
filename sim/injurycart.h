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
//   tested) without the cart's model loaded. Its display object (class 8,
//   in the layer FLOW_setcartscene names) runs FLOW_carttick as its
//   routine; without a layer there is no object and the match's frame
//   calls FLOW_carttick(nullptr) itself while the cart is not idle.
// - The cart is driven by a record of its own shaped as a field player (no
//   team, computer-driven), so that the players' running step steers it.
// - A human-driven injured player's controller passes to the first
//   computer-driven player of his team in slot order.
// - Players in the cart's way are sent 32 units off when they stand within
//   4 yards of it.
// - FLOW_resetcart forgets the cart object (the display objects go with
//   their layer) and the scene FLOW_setcartscene named; FLOW_endcart
//   destroys the object first.
#pragma once

#include <cstdint>

struct DisplayLayer;
struct DisplayObject;
struct FieldPlayer;

// The cart's model: its display layer (the players') and its entry of a
// model pack (the sample data's "model01.dat" entry CART_MODELENTRY).
inline constexpr std::uint32_t CART_MODELENTRY = 291;
inline constexpr std::int32_t CART_SCALE = 754975;         // 11.52 in 16.16

extern std::int32_t cartstate;
extern std::int32_t injurymarked;
extern std::int32_t cartoffset;
extern std::int32_t carttimer;

int FLOW_startinjurycart(int kind, FieldPlayer* player);
void FLOW_markinjury();
// 1 when no cart is on the field (state 8).
int FLOW_injurycartidle();
// When the injury line has been shown and the injured player is known,
// the camera focuses on him (kind 14): the official's dead ball waits
// while the cart is on its way.
void INJ_lookatinjured();
FieldPlayer* FLOW_injuredplayer();
void FLOW_resetcart();
void FLOW_endcart();

void FLOW_setcartscene(DisplayLayer* layer, std::uint16_t pack, std::uint32_t entry);
void FLOW_carttick(DisplayObject* model);
void FLOW_savecart();
void FLOW_restorecart();
void FLOW_hideinjured();
void FLOW_showinjured();
// The cart's display object (null when there is none) and its position
// (16.16).
DisplayObject* FLOW_cartobject();
void FLOW_cartposition(std::int32_t xyz[3]);
