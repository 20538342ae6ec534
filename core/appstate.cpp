/*
 * Keeps the application's status word and passes pause and resume on to the loading screen, cinema
 * and network code. The functions here that change the status do so under one mutex, together with
 * the window's activation flag, so an activation change on one thread can't overwrite a quit set
 * on another. Front-end routines are reached through a table that may be empty.
 */
#include "core/appstate.h"

#include <mutex>

#include "core/buildkind.h"
#include "core/netlink.h"
#include "core/shellroutines.h"
#include "core/cinemaroutines.h"

BuildKind buildkind = BuildKind::Direct3D;

std::atomic<std::uint32_t> appstatus{APP_STARTING};
plat::RecursiveLock windowlock;
std::atomic<FocusHook> appfocushook{nullptr};
AppMode appmode = {{0, 0, 0, 0}, nullptr, 0, nullptr, 0};
AppFrontRoutines appfrontroutines{};

// Without the null test, a null current routine would match an empty table.
bool APP_infrontend() { return appfrontroutines.main && appmode.current == appfrontroutines.main; }

void APP_loadpause(int run) {
  if (appfrontroutines.loadpause) appfrontroutines.loadpause(run);
}

void APP_capturescreen() {
  if (appfrontroutines.capturescreen) appfrontroutines.capturescreen();
}

namespace {

// Serialises the status changes of the two threads that depend on the
// window's state; readers of appstatus take no lock.
std::mutex& transitionlock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
// Guarded by transitionlock(). Kept apart from the status, which can't show inactivity while a
// quit or close request is pending.
bool g_windowinactive = false;

bool pending_request(std::uint32_t s) { return s == APP_QUITTING || s == APP_CLOSEREQUESTED; }

constexpr std::uint32_t kPausedFlag = 0x10000;
constexpr std::uint32_t kPauseSetFlags = 0x404000;

// Marks the local network player as paused (or not) for the other machine.
void netpause(bool pause) {
  NetPlayer* me = NETL_localplayer();
  if (!me) return;
  const bool host = NETL_playerflags(me) & NETP_HOST;
  if (host && NETL_countplayers() != 2) NETL_enumcontrol(pause ? 0 : 1);
  if (pause) {
    // The push comes before the flag changes, and the resume branch pops with the same flag.
    NETL_pushflags(me, kPausedFlag);
    NETL_setflags(me, kPauseSetFlags, 1);
    NETL_setflags(me, ~kPausedFlag, 2);
  } else {
    NETL_popflags(me, kPausedFlag);
  }
}

}  // namespace

void apppause() {
  if (buildkind != BuildKind::Software) SHL_syncpages();
  APP_loadpause(0);
  cinemaroutines.onfocus(0);
  netpause(true);
}

void appresume() {
  if (buildkind != BuildKind::Software) SHL_syncpages();
  APP_loadpause(1);
  cinemaroutines.onfocus(1);
  netpause(false);
}

std::uint32_t APP_activated(bool active) {
  std::lock_guard g(transitionlock());
  g_windowinactive = !active;
  const std::uint32_t s = appstatus.load();
  if (pending_request(s)) return s;
  const std::uint32_t now = active ? APP_RUNNING : APP_INACTIVE;
  appstatus.store(now);
  return now;
}

std::uint32_t APP_setrunning(bool keepclose) {
  std::lock_guard g(transitionlock());
  const std::uint32_t s = appstatus.load();
  if (s == APP_QUITTING || (keepclose && s == APP_CLOSEREQUESTED)) return s;
  // If the window went inactive while status 4 was pending, APP_activated left the 4 in place and
  // only recorded the flag; a call without keepclose then gives 1, not 2.
  const std::uint32_t now = g_windowinactive ? APP_INACTIVE : APP_RUNNING;
  appstatus.store(now);
  return now;
}

void APP_quit() {
  std::lock_guard g(transitionlock());
  appstatus.store(APP_QUITTING);
}

bool APP_requestclose() {
  std::lock_guard g(transitionlock());
  std::uint32_t expect = APP_RUNNING;
  // The exchange tests and stores in one step, so a store to appstatus made without this mutex
  // can't slip in between.
  return appstatus.compare_exchange_strong(expect, APP_CLOSEREQUESTED);
}

void APP_reset() {
  std::lock_guard g(transitionlock());
  g_windowinactive = false;
  appstatus.store(APP_STARTING);
}

bool APP_windowinactive() {
  std::lock_guard g(transitionlock());
  return g_windowinactive;
}
