// The game thread: start-up in a fixed order, the state loop, shutdown in a
// fixed order, the pause while the window is inactive, the save-store
// signature, the search folders and the movie interlude.
#pragma once

#include <cstdint>

#include "core/appstate.h"

// The state routine the state loop starts with and returns to (status 5):
// the front end's main routine, which the front end puts here when its
// module starts. A test program may put its own in its place before
// start-up.
extern StateRoutine gamefrontend;

struct DisplayLayer;

// Match values the game thread sets before its state loop (the match's
// start reads them): the seconds of a quarter (300; the front end's match
// options set it again from the user's settings) and two further set-up
// words (0, 0).
extern std::uint16_t quarterlength;
extern std::uint16_t matchsetup[2];
// The current mode's main display layer (the splash's while it shows, null
// otherwise until a mode sets its own), and one further mode word.
extern DisplayLayer* modelayer;
extern std::uint32_t modeword;

// Loads the shared pictures of the open picture bank for the splash. The
// presentation helpers own them and sit above the game thread, so they fill
// this in when the program starts; null loads nothing.
extern bool (*gameloadsharedpix)();

// The game thread's routine; its last act is to send the window its
// destroy message.
void gamemain();

// The check the game thread makes at its check points (and the view
// renderer after every frame): while the window is inactive it releases the
// display, tells the parts that run on their own, waits for the window to
// come back and restores everything. In the software-rendering program it
// only waits while the window is inactive.
//
// The two callers sync the texture pages at different points. At the start-
// up check points: REND_suspend, focus hook 0, apppause, the wait, focus
// hook 1, REND_resume, TEX_syncpages, appresume. After a frame
// (`afterframe`): REND_suspend, focus hook 0, apppause, TEX_syncpages, the
// wait, focus hook 1, REND_resume, appresume, TEX_syncpages.
void appinactivecheck(bool afterframe = false);

// The size of the game heap for a machine with this much physical memory:
// the large heap from GMEM_LARGEMACHINE bytes up, else the stored size.
std::uintptr_t gameheapsize(std::uint64_t physicalmemory, std::uintptr_t stored);

void initsignature();
void initfolders();
void moviestate();

// The signature record given to the save stores: "TF98", a zero byte, the
// 16-bit value 32, then 12 unused bytes.
inline constexpr int SIGNATURE_BYTES = 19;
