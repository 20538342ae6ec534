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

// Tell the parts that run on their own that the application lost (or got
// back) the screen.
void apppause();
void appresume();
