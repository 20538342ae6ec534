// Control assignment, player markers and receiver icons: the match's
// controller list and its changes between plays, the player each human
// drives at play start, the coloured markers under the humans' players and
// the ball carrier, the receiver icons and the pass cursor with their
// per-frame placement, and network message 45 that shows and hides them on
// the peer.
//
// The display pieces are kept as records (`ControlSprite`) that the match
// presentation plays from the sprite rows named here (SPRB_play:
// bank x 256 + row of the sprite set of archive section 83).
//
// Settled choices:
// - `matchcontrollers` holds controller numbers (slots 0-15) ending with
//   0xFF; `controllerteam` is indexed by controller number.
// - Message 45 is checked on arrival: its length must match its type
//   (type 0: 3 bytes off, 4 or 14 on; type 1: 3; type 2: 2), other types
//   and lengths are dropped with a diagnostic; the 14-byte form stores
//   assignment bytes only for the quarterback and the receivers the
//   current play has.
// - The marker, slot and colour tables have 8 controller entries: a
//   controller at list position 8 or beyond is refused there with a
//   diagnostic (its marker stays hidden).
// - The receiver icons start on rows 256-260 (buttons 0-4); when a human
//   plays offense they take the pictures of his controller's button icons
//   (256-264), and an icon without a picture (row 0) stays hidden.
// - A name plate reads the roster record seated at the player's field
//   position (the match team block's seating), at most 12 letters; nobody
//   seated or an unused jersey shows no plate.
// - A player's formation position is the formation's position byte of his
//   slot (record byte 116 + slot); the next position after 10 is 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/input/ctrlteam.h"

struct FieldPlayer;

// ---- The controller list -----------------------------------------------------------
// The controller slots that play the match and their teams
// (matchcontrollers, controllerteam) are in core/input/ctrlteam.h.
// The list chosen in an in-game menu, applied before the next play.
extern std::uint8_t pendingcontrollers[17];
extern std::uint8_t pendingteam[16];
extern std::uint8_t controllerchange;
// The player camera option (the camera follows one locked player): the
// in-game menu's camera setting turns it on, and it holds only while one
// controller plays, so the change of the controller list clears it. It
// lives with the controller list because the human control and the
// switching rules below the menus read it.
extern std::uint8_t playercamera;

// UCTL_sethumansides is in core/input/ctrlteam.h.
int UCTL_countcontrollers();
void UCTL_requestcontrollerchange();
void UCTL_applycontrollerchange();

// ---- Colours ------------------------------------------------------------------------
// Per controller index 0-7, and 8 for none.
extern const std::array<std::array<std::uint8_t, 3>, 9> controllercolours;

// ---- Assignment ----------------------------------------------------------------------
inline constexpr int UCTL_FORMATIONBYTES = 132;
inline constexpr int UCTL_HUMANPOSBYTE = 5;
inline constexpr int UCTL_POSITIONBYTES = 116;
// The formation record of the team's current play (empty when the playbook
// has none).
std::span<const std::uint8_t> UCTL_currentformation(int team);
// The formation slot 0-10 whose position byte equals number; 11 when none
// (or when the record is too short).
int UCTL_findformationslot(int number, std::span<const std::uint8_t> formation);
// Play start: gives each human of the team his player.
void UCTL_assigncontrol(int team);
// The same with the formation record given (132 bytes; the current play's
// formation record is what UCTL_assigncontrol passes).
void UCTL_assigncontrolfrom(int team, std::span<const std::uint8_t> formation);

// ---- Display records -------------------------------------------------------------------
struct ControlSprite {
  bool shown = false;
  std::uint16_t row = 0;    // sprite row 256-271
  std::uint16_t level = 0;  // drawing level
  std::int32_t value = 0;   // a receiver icon: its receiver's slot; the cursor: 1536
  std::array<std::uint8_t, 3> colour{143, 143, 143};
  std::int32_t x = 0, y = 0, z = 0;
};
inline constexpr int UCTL_MARKERS = 9;
inline constexpr int UCTL_CARRIERMARKER = 8;
extern std::array<ControlSprite, 5> receivericons;
extern ControlSprite passcursor;
extern std::array<ControlSprite, 2> cursortemplates;
extern std::array<ControlSprite, UCTL_MARKERS> markers;
extern std::array<ControlSprite, 8> markercompanions;  // the sprite-strip companions
extern std::uint8_t markerplayer[UCTL_MARKERS];         // team x 11 + slot; 255 none
extern std::uint8_t carriermarkerowner;                 // 8 none
extern std::uint8_t markersshown;
extern std::uint8_t iconsready;  // 1 once UCTL_initicons ran
// The play's assignment bytes as message 45 carries them: the
// quarterback's, then one per receiver.
extern std::array<std::uint8_t, 10> playassignments;

void UCTL_initicons();
void UCTL_showicons();
void UCTL_hideicons();
void UCTL_showplayermarkers();
void UCTL_hideplayermarkers();
// One-button passing: the pass cursor sits over the receiver of this
// offense slot (chosen by the passer's stick).
void UCTL_setcursorreceiver(int slot);
// The slot the pass cursor sits over, -1 none.
int UCTL_cursorreceiver();
void UCTL_drawicons();
void UCTL_seticon(int marker, int controllerindex);
void UCTL_colourmarkers();
void UCTL_placemarkers();
// The text of a player's name plate: overlay type 0 the name of the
// roster record seated at his field position (the match team block's
// seating), 1 its jersey number; empty when nobody is seated there, the
// jersey is unused (above 99) or the type has no such text.
std::string UCTL_platetext(const FieldPlayer* player, int type);
// The pass cursor's row for the ticks left in the flight.
int UCTL_cursorrow(int flightleft);

// ---- Message 45 -------------------------------------------------------------------------
inline constexpr std::uint8_t NETM_ICONS = 45;
void UCTL_sendicons(int type, int on);
// 1 when the message was taken.
int UCTL_netreceiveicons(std::span<const std::uint8_t> message);

// Everything above back to its start (tests, match end).
void UCTL_controlshutdown();
