// The frame-rate notice and the pending notice. While the ball is live the
// simulating machine measures its frames in windows of 30; three slow
// windows in a row prepare a notice, shown from the pause menu between
// plays, that advises lowering the detail settings. The same one-notice
// slot carries the lobby's latency warning. FRATE_devicepoll hands the
// application's close request to the quit confirmation (through the
// views' frame table, render/views.h, which the front end fills).
//
// Settled choices:
// - The pending notice is a flag and a message box (ui/msgbox.h) whose
//   texts are the caller's lasting strings; FRATE_shownotice hands the box
//   to MSGBOX_show unchanged.
// - The frame-rate check reads the ball's live bit of `playflags`, the
//   practice and demo game modes and `frameticks`; it keeps its counters in
//   this module only.
#pragma once

#include <cstdint>

#include "ui/msgbox.h"

struct PendingNotice {
  std::uint8_t flag = 0;  // nonzero: a notice is pending
  MessageBox description{};
};

extern std::uint8_t frameratearmed;  // 1: the check may fire
extern std::uint8_t slowwindows;     // consecutive slow windows
extern std::uint16_t framesamples;   // frames of the current window
extern std::uint16_t sampleticks;    // their summed frameticks
extern std::int16_t samplepause;     // ticks before the next window after a slow one
extern std::uint8_t framerateslow;   // three slow windows in a row were seen
extern PendingNotice pendingnotice;

inline constexpr int FRATE_WINDOW = 30;      // frames of a window
inline constexpr int FRATE_SLOWTICKS = 7;    // a slow window's ticks per frame
inline constexpr int FRATE_SLOWPAUSE = 300;  // ticks after a slow window
inline constexpr int FRATE_SLOWRUN = 3;      // slow windows that prepare the notice

void FRATE_start();
void FRATE_reset();
void FRATE_check();
int FRATE_noticepending();
void FRATE_shownotice();
// 1 when stored, 0 when a notice was already pending.
int FRATE_setnotice(const PendingNotice& notice);
void FRATE_clearnotice();
// The quit confirmation for a close request: nonzero when the program is to
// close (the application status is then 3), zero when the player cancelled.
int FRATE_devicepoll();
// A notice of one line-set and one button, flagged.
PendingNotice FRATE_makenotice(const char* line1, const char* line2, const char* line3, const char* button);

// Tests and the program start: every value above back to its start (armed,
// no notice).
void FRATE_resetall();
