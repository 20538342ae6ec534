// Player switching and one-button play: which player a human's controller
// is handed to when he switches (the nearest free player to the ball, its
// carrier or where a pass comes down), the stepping through a team's
// players of the play editor's viewer and of the pre-snap switching, and
// the decisions a one-button controller's single button gets from the
// situation (moves for a carrier, the passer's weighted choice of a
// receiver, dives and switches for everybody else), with the stick's
// choice of a one-button passer's receiver.
//
// Settled choices:
// - While a pass is in the air, a tipped ball makes the switch aim at the
//   ball one tick ahead and nothing else; only an untipped pass hands the
//   receiver over to the offense or consults the defense's toggle.
// - "Within" a distance is at most that distance; "beyond" is more.
// - A defender is low enough to hurdle when the top of his body band is
//   at most 8.
// - A defender counts as held in a block while any blocker is engaged on
//   him.
// - Taking the next player over a formation order where the player is not
//   found starts from his own slot.
#pragma once

#include <cstdint>
#include <span>

#include "core/fixed.h"

struct FieldPlayer;

// Gives the controller slot `index` the best-placed free player of `team`
// (offset added to the target point's y).
void UCTL_switchclosest(int index, int team, std::int32_t offset);
// 0 while camera preset 5 is in use and the play is live.
int UCTL_canswitch();
// Steps every controller of a team to the next (or previous) slot, 10 and 0
// wrapping.
void UCTL_cycleplayer(int team, int forward);
// Gives `index` the next player in formation order who is not human-driven.
// The order is the positions of the team's current play's formation; with
// no formation record (too short), slot order.
void UCTL_takenextplayer(FieldPlayer* player, int index);
void UCTL_takenextplayerfrom(FieldPlayer* player, int index, std::span<const std::uint8_t> formation);
// One-button passing: the stick picks `onebuttontarget` among the receivers
// ordered across the field.
void UCTL_pickreceiver(FieldPlayer* passer);
// 1 when no team-mate of the player (slots 0-10) is nearer to the point.
int UCTL_isnearest(const FieldPlayer* player, Vector point);
// The button-2 switches of the offense and the defense.
void UCTL_switchoffense(int index);
void UCTL_switchdefense(int index);
// The one-button decisions, for a press of the single button while the
// move cool-down has run out.
void UCTL_onebuttoncarrier(FieldPlayer* player, std::uint32_t presses);
void UCTL_onebuttonpasser(FieldPlayer* player, std::uint32_t presses);
void UCTL_onebuttonoffense(FieldPlayer* player, std::uint32_t presses);
void UCTL_onebuttondefense(FieldPlayer* player, std::uint32_t presses);

// The defense's long-pass toggle (kept from play to play; reset with the
// module).
extern std::uint8_t switchtoggle;
void UCTL_resetswitching();
