// The play-call screen's life cycle: the state word `pcallstate` (kept with
// the play flow, sim/flow.h) and its per-frame dispatcher, the start of
// each play call with each side's stage and window choices, the panel
// slides, the close, and the close and reopening around the pause menu.
//
//   0 idle, 1 start, 2 slide-in, 3 active, 4 paused from play calling,
//   5 close requested, 6 slide-out, 7 closed.
//
// Choices of this module:
// - Headless runs make the same state changes and random draws as a
//   window: the screen's drawing goes through its own routines, never
//   through the state machine.
// - The two scratch bitmaps (5120 and 512 bytes) come from the game heap;
//   when either cannot be had, thumbnails and labels are skipped (with a
//   diagnostic) and play calling works on.
// - A pause request of the network peer turns a play call whose screen is
//   up and sliding in or active into the paused state; at any other time
//   (no screen up, or one that is closing) it runs the pause menu alone
//   and leaves `pcallstate` as it was, so that no play call opens in the
//   middle of a live ball.
#pragma once

#include <cstdint>

#include "match/playselect.h"

// The eight panels, in slide order.
inline constexpr int PANEL_SITUATION = 0, PANEL_HEADER = 1, PANEL_DEFFORMATION = 2, PANEL_DEFPLAY = 3,
                     PANEL_OFFFORMATION = 4, PANEL_OFFPLAY = 5, PANEL_OFFWAIT = 6, PANEL_DEFWAIT = 7;
inline constexpr int PCALL_PANELS = 8;
struct PcallPanel {
  std::int16_t x = 0, y = 0;   // screen position
  std::int16_t target = 0;     // x for the situation and header panels, y for the others
  bool shown = false;          // the panel record's bit
  bool visible = false;        // the display object's bit
};
extern PcallPanel pcallpanels[PCALL_PANELS];
// How far a panel slides to leave the screen (W x H): the situation bar and
// the header (W - 640)/2 + 620 to the left, the defense panels
// (H - 480)/2 + 240 up, the offense panels as far down, the waiting panels
// (H - 480)/2 + 180 (the offense's down, the defense's up); halves rounded
// toward minus infinity.
int PCALL_offscreen(int panel);
// The coordinate a panel slides (x or y).
std::int16_t& PCALL_slidecoord(int panel);
void PCALL_showpanel(int panel, bool on);

extern std::uint16_t pcallsavedstage[PCALL_SIDES];
extern std::uint8_t pcallclosing;
extern std::uint16_t pcallclockmark;
extern std::uint8_t pcallpausedby;   // the player who asked for the pause
extern std::uint8_t* pcallthumbbits;
extern std::uint8_t* pcalllabelbits;

inline constexpr std::size_t PCALL_THUMBBYTES = 5120, PCALL_LABELBYTES = 512;

void PCALL_init();
void PCALL_exit();
void PCALL_frame();
void PCALL_update();
void PCALL_buildround();
void PCALL_animate();
void PCALL_slideout();
void PCALL_close();
void PCALL_closed();
void PCALL_pause();
void PCALL_activeframe();

// Each side's stages at the start, its first window choices, the windows
// restored after the pause menu, and the frames hidden at the close.
void PCALL_initstages();
void PCALL_windowchoices(int side);
void PCALL_peerwindow(int side);
void PCALL_restorewindows();
// The computer offense's decision time (draws one random number).
void PCALL_decisiontime();
// 1 when the screen is up.
bool PCALL_screenup();

// A pause request: the local one of the pre-snap overlay (peer = false)
// turns the active state into the paused one; the peer's is described in
// the header comment.
void PCALL_pauserequest(int player, bool peer);
