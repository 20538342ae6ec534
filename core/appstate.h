// The application's shared state: the status word both threads read and
// write, the window lock the game thread waits on while the window is
// inactive, the focus hook of the sound layer, and the game thread's mode
// record.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/sync.h"

enum AppStatus : std::uint32_t {
  APP_STARTING = 0,
  APP_INACTIVE = 1,
  APP_RUNNING = 2,
  APP_QUITTING = 3,
  APP_CLOSEREQUESTED = 4,
  APP_TOFRONTEND = 5,
};

extern std::atomic<std::uint32_t> appstatus;

// Held by the window thread while the window is inactive; the game thread
// enters and leaves it to wait for reactivation.
extern plat::RecursiveLock windowlock;

using FocusHook = void (*)(int flag);
extern std::atomic<FocusHook> appfocushook;

using StateRoutine = void (*)();

struct AppMode {
  std::int32_t cliplist[4];  // cinema clips of the movie interlude
  StateRoutine current;      // the state routine the loop calls; null ends it
  std::uint32_t clipcount;
  StateRoutine afterclips;   // the state routine after the movie interlude
  std::uint16_t startupflag;
};

extern AppMode appmode;

// The front end's main task (frontend/femain.h, FE_main): the state routine
// the match and its replays hand the game thread back to, and the one they
// compare with to tell whether the front end runs. The front end fills the
// table when its module starts; while it is empty no routine is the front
// end's. The loading screen (frontend/loadscreen.h) fills the rest: its
// pause while the application is away or an error box is up, and the
// screen capture before a movie; while empty, neither does anything.
struct AppFrontRoutines {
  StateRoutine main;
  int (*loadpause)(int run);
  void (*capturescreen)();
};
extern AppFrontRoutines appfrontroutines;
// Whether the game thread runs the front end's main task.
bool APP_infrontend();
// The loading screen's pause (run 0 holds it, 1 lets it go on) and its
// screen capture, through the table above.
void APP_loadpause(int run);
void APP_capturescreen();

// Tell the parts that run on their own that the application lost (or got
// back) the screen.
void apppause();
void appresume();

// Status changes that must not lose a pending quit (3) or close request (4).
// The window thread reports activation changes here: the window's state is
// kept, and the status becomes 1 or 2 unless a quit or close request is
// pending. Returns the status after the change.
std::uint32_t APP_activated(bool active);
// The status a thread sets when the game goes on (the game thread at start,
// the quit prompt when the user stays): 2, or 1 while the window is
// inactive, so that the pause is not skipped; a pending quit stays, and so
// does a pending close request when keepclose is set.
std::uint32_t APP_setrunning(bool keepclose = false);
// Asks the game to quit (status 3).
void APP_quit();
// A close request of the window: only while running (2) does the status
// become 4; returns whether it did.
bool APP_requestclose();
// Whether the window is inactive now (as last reported).
bool APP_windowinactive();
// A new start: status 0 and a window not known to be inactive (a run that
// ended while its window was inactive leaves nothing behind).
void APP_reset();
