// The pre-snap pop-up: a player who steers with the pointer presses both
// pointer buttons at the line and gets a small list of what he may do
// before the snap (pause, the three audibles, back to the huddle play, a
// timeout, the receiver view for the offense, the coverage bump and the
// line shift for the defense). This module builds the list for the side
// the pointer drives, decides which entries apply, carries them out, and
// on a network client sends the choice to the host as game message 66,
// which the host carries out.
//
// Settled here:
// - The play-state word that picks the audible group is the down word:
//   -1 (a kick-off or free kick) takes the kick audibles 6-8, anything
//   else the scrimmage audibles 3-5, as the at-the-line buttons do.
// - Coverage counts as bumped while the play AI's bump byte is 1, so a
//   second BUMP COVERAGE backs off.
// - PAUSE GAME sets the pointer controller's button word to START; the
//   pause detector of the frame callbacks takes it from there, on the
//   same frame, as for a START press on the pad.
// - Message 66 is taken only by the host, only at 4 bytes, for items 2-9
//   other than 7, for team 0 or 1, and only when byte 3 names one of the
//   sending player's controllers and that controller plays for the team
//   named; anything else is dropped with a diagnostic.
#pragma once

#include <cstdint>
#include <span>

#include "ui/control.h"

struct NetConnection;

inline constexpr int SNAP_ITEMS = 9;
inline constexpr int SNAP_LISTLENGTH = 8;
inline constexpr std::uint8_t SNAP_MESSAGE = 66;
inline constexpr std::uint32_t SNAP_MESSAGEBYTES = 4;
inline constexpr int SNAP_PANELITEM = 640;
inline constexpr int SNAP_CURSORITEM = 648;

enum SnapItem : int {
  SNAP_PAUSE = 1,
  SNAP_AUDIBLE1 = 2,
  SNAP_AUDIBLE2 = 3,
  SNAP_AUDIBLE3 = 4,
  SNAP_ORIGINAL = 5,
  SNAP_TIMEOUT = 6,
  SNAP_RECEIVERS = 7,
  SNAP_BUMP = 8,
  SNAP_LINESHIFT = 9,
};

// The two side lists (0 offense, 1 defense), 0 meaning no entry.
extern const std::uint8_t snapsidelists[2][SNAP_LISTLENGTH];

// Fills the pointer's routine for both buttons at the line.
void SNAP_install();

// code = pointer controller slot + 0x40.
void SNAP_openmenu(int code);
bool SNAP_menuallowed();
bool SNAP_itemenabled(int item);
// What choosing the entry does (the pop-up's routine of each item).
EventCode SNAP_itemhandler(int item);
void SNAP_doitem(int item, int team, int controller);
void SNAP_audiblelabels();
int SNAP_pointerteam();
// The label an item shows (the audible labels as last written); "" for
// items outside 1-9.
const char* SNAP_label(int item);
// The side list the pointer's code picks: 0 offense, 1 defense, -1 none.
int SNAP_sidelist(int code);

// Host side of message 66: 1 carried out, 0 dropped.
int SNAP_netreceive(const NetConnection* from, std::span<const std::uint8_t> message);

// Tests: the remembered pointer code and labels back to their start.
void SNAP_reset();
