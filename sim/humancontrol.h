// Human control during a play: the touched test, steering a player with
// the stick or the direction bits, and the steer routines (slot 3 of the
// behaviour rows) that turn the presses of a player's controller into
// behaviour commands: the ball carrier's moves, the passer's receiver
// buttons, throw-aways, pump fakes and pitches, the receivers' and
// returners' buttons, the defenders' dives and bursts. The controller
// words themselves are core/input/padwords.h; the switching rules and the
// one-button decisions are sim/switching.h.
//
// Settled choices:
// - The routines key on the player's controller slot (`controller` & 63),
//   the index `padinput` and `controlledplayers` use.
// - Practice mode is FE_gamemode 11; a dive there ends the play only with
//   the practice-end option set.
// - The buttons of the receiver, returner and defender routines are tested
//   in the order they are described, the first that acts ending the test;
//   a returner's fair-catch press below 64 units lets the later buttons be
//   tested.
// - A one-button human's press is handled only by his one-button decision:
//   the layout's other buttons are not tested after it.
// - The preset-5 quarterback's heading lowered by 1 wraps to 4095.
#pragma once

#include <cstdint>

struct FieldPlayer;

// Set to 60 whenever a ball carrier's human acts (read by the carrier code).
extern std::uint16_t humanactive;
// One-button passing: the receiver slot chosen by the stick, and whether the
// target mode is on for this play.
extern std::uint8_t onebuttontarget;
extern std::uint8_t onebuttonpassing;
// The receiver bit a human chose in this play (0 none; the one-button bit
// when his choice was made for him).
extern std::uint32_t passtarget;

// Called by the behaviour step for a human-driven player who is not being
// steered: sets PL_STEERED when his human touched the controls; returns 1
// then.
int UCTL_checktouched(FieldPlayer* player);
// Moves the player with the stick or the direction bits of his controller;
// returns the heading used, -1 when nothing is held.
int UCTL_steer(FieldPlayer* player);
// The camera-relative heading of the direction bits of the player's
// controller (0-4095), -1 when none is held or nobody drives him.
int UCTL_stickheading(const FieldPlayer* player);
// Hand-off (kind 11) or pitch fake (kind 1) from the ball carrier to the
// nearest back who is not ahead of him; 1 when done.
int UCTL_pitch(FieldPlayer* player, int kind);
// The second button of a receiver while somebody carries the ball:
// switching, or with the player camera calling for the ball or re-focusing
// the camera.
void UCTL_receiverbutton2(FieldPlayer* player);
// 1 when the player's human plays with one button.
int UCTL_isonebutton(const FieldPlayer* player);

// The steer routines.
int UCTL_steerdefault(FieldPlayer* player);
int UCTL_steerwait(FieldPlayer* player);
int UCTL_steercoverage(FieldPlayer* player);
int UCTL_steeranimation(FieldPlayer* player);
int UCTL_steerdown(FieldPlayer* player);
int UCTL_steeronly(FieldPlayer* player);
int UCTL_steercarrier(FieldPlayer* player);
int UCTL_steerpasser(FieldPlayer* player);
int UCTL_steerthrow(FieldPlayer* player);
int UCTL_steeroffense(FieldPlayer* player);
int UCTL_steerdefense(FieldPlayer* player);

// Fills the steer slot of every behaviour row (the behaviour table's
// reset calls it after the modules have installed their rows).
void UCTL_install();
// The pass state and the module's words back to their start.
void UCTL_reset();
