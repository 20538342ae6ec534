/*
 * Owns the program's window and the start and end of its game thread. WinMain resets the run's
 * state, has winStart open the window and start the game thread, and then runs the message loop,
 * which feeds winProc until the window is destroyed. While the window is inactive, the window
 * thread keeps the game thread waiting by holding windowlock; the software program pauses its
 * parts through hooks instead. Each way out must let go of that lock before the game thread can
 * end. Fatal errors on the game thread unwind to winGameThread.
 */
#include "core/winmain.h"

#include <cstdio>
#include <exception>
#include <string>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/crash.h"
#include "core/debug.h"
#include "core/fatal.h"
#include "core/gamemain.h"
#include "core/hardware.h"
#include "core/shelllog.h"
#include "core/shellroutines.h"
#include "core/swroutines.h"
#include "core/threads.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/launch.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/registry.h"
#include "platform/signals.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/window.h"

std::atomic<bool> windowlockheld{false};
std::atomic<bool> winfatalhappened{false};

namespace {

constexpr const char* kClassName = "TolvarPC";
// How long the window thread waits for a game thread that is still running
// when the window has gone (it was asked to quit).
constexpr std::uint32_t kGameThreadWaitMs = 30000;

std::atomic<std::uint64_t> g_gamethreadid{0};
plat::Thread* g_gamethread = nullptr;
// Holds the pointer, not a copy of the text.
const char* g_errortext = nullptr;

// The software program pauses and resumes the parts that run on their own
// on the window thread; each pause is matched by one resume.
bool g_swpaused = false;

// The flag drops repeated calls, since minimising and losing activation can each ask for a pause.
// The hook is loaded once, so the pointer tested is the pointer called.
void swpause() {
  if (g_swpaused) return;
  g_swpaused = true;
  if (FocusHook hook = appfocushook.load()) hook(0);
  apppause();
}

void swresume() {
  if (!g_swpaused) return;
  g_swpaused = false;
  if (FocusHook hook = appfocushook.load()) hook(1);
  appresume();
}

void swactivateapp(bool active) {
  APP_activated(active);
  if (active) {
    plat::window_set_cursor(false);
    swresume();
  } else {
    swpause();
  }
}

// The high half of wparam marks a minimised window and the low half the new state: 0x10001 pauses,
// 1 resumes, and 0 changes only the status, leaving the pause to swactivateapp.
void swactivate(std::uintptr_t wparam) {
  if (wparam & 0x10000) {  // minimised: pause, status unchanged
    swpause();
    return;
  }
  const bool active = (wparam & 0xFFFF) != 0;
  APP_activated(active);
  if (active) {
    plat::window_set_cursor(false);
    swresume();
  }
}

// The window has gone while the game thread may still run (a fatal error
// on another thread ended the loop): it is asked to quit and waited for.
void finishgamethread() {
  // Let go first, or a game thread waiting on the lock would never see the quit. The exchange
  // makes sure the lock is left once.
  if (windowlockheld.exchange(false)) windowlock.leave();
  if (!g_gamethread) return;
  if (!g_gamethread->finished()) {
    // Polled every 10 ms for up to 30 seconds. After that the program goes on to its end with a
    // message, and the thread object is kept.
    APP_quit();
    const std::uint32_t start = plat::clock_ms();
    while (!g_gamethread->finished() && plat::clock_ms() - start < kGameThreadWaitMs) plat::sleep_ms(10);
    if (!g_gamethread->finished()) std::fprintf(stderr, "The game thread did not end.\n");
  }
}

// Without the registry value nothing is started. A failed launch is logged and does not change the
// exit code.
void startlauncher() {
  std::string location;
  if (!plat::registry_read(PRODUCT_KEY, "LAUNCHER_LOC", &location, 256)) return;
  SHELL_step("launcher");
  if (!plat::launch_program(location)) errorf("WinMain - LAUNCHER NOT STARTED: '%s'\n", location.c_str());
}

}  // namespace

// Id 0 stands for no game thread, so before winStart has set it the answer is no for any caller.
bool winOnGameThread() {
  const std::uint64_t id = g_gamethreadid.load();
  return id != 0 && id == plat::thread_current_id();
}

void winSetGameThread(std::uint64_t id) { g_gamethreadid = id; }

int WinMain() {
  // A board that cannot be loaded does not end the run: it goes on with rendererkind 3. The
  // software program does not try to load one.
  if (buildkind == BuildKind::Software) {
    displaysettings.rendererkind = 0;
  } else if (buildkind == BuildKind::Glide3 ? !(glide3window.load && glide3window.load()) : !SHL_boardload()) {
    displaysettings.rendererkind = 3;
  }
  // These globals outlive a run, so each is set back before a new one. g_gamethread is left alone
  // because winStart still has to delete the old object.
  APP_reset();
  g_swpaused = false;
  g_gamethreadid = 0;
  g_errortext = nullptr;
  windowlockheld = false;
  winfatalhappened = false;
  // A signal that came before the status was reset still ends the run.
  if (plat::signals_received() > 0) APP_quit();
  if (!winStart(1)) {
    winFatal("Application could not be started.\n");
    return 1;
  }
  int code = plat::window_run();
  SHELL_step("messageloop ended");
  // The game thread gets its chance to end before the launcher starts.
  finishgamethread();
  startlauncher();
  // The normal close posts 0 even after a fatal error, so the flag raises it to 1; a code that is
  // not 0 is kept.
  if (winfatalhappened.load() && code == 0) code = 1;
  return code;
}

int winRegisterClass() {
  // The class is the window procedure and the name; the window keeps both.
  return 1;
}

int winCreateWindow() {
  plat::WindowDesc desc;
  desc.title = kClassName;
  desc.proc = winProc;
  desc.fullscreen = !plat::options().window;
  desc.mustshow = true;
  return plat::window_create(desc) ? 1 : 0;
}

// The window comes before the thread, because the game thread sends requests to it. A failure of
// either gives 0, which WinMain turns into a fatal error.
int winStart(int) {
  initcrashlog();
  winRegisterClass();
  if (!winCreateWindow()) return 0;
  plat::window_show(true);
  plat::window_set_cursor(false);
  SHELL_step("window");

  auto* t = new plat::Thread;
  if (!t->start([] { winGameThread(); }, THREAD_NORMAL)) {
    delete t;
    return 0;
  }
  delete g_gamethread;  // a previous run's, which has ended
  // Kept after the thread ends, since finishgamethread still asks it whether it has finished.
  g_gamethread = t;
  g_gamethreadid = t->id();
  // The window thread drops below the game thread, which runs at normal level.
  plat::thread_set_current_level(THREAD_LOWEST);
  t->set_level(THREAD_NORMAL);
  return 1;
}

// Runs on the window thread, which also owns windowlock while the window is inactive. Activation
// goes to the software pair of routines or to winActivate, depending on the program.
std::intptr_t winProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  const bool software = buildkind == BuildKind::Software;
  switch (message) {
    case plat::WMSG_CREATE:
      return 0;
    case plat::WMSG_DESTROY:
      // Closed before the quit is posted, which ends the loop in WinMain.
      closecrashlog();
      plat::window_post_quit(0);
      return 0;
    case plat::WMSG_ACTIVATE:
      if (software)
        swactivate(wparam);
      else
        winActivate(static_cast<int>(wparam & 0xFFFF));
      return 0;
    case plat::WMSG_ACTIVATEAPP:
      if (software) swactivateapp(wparam != 0);
      return 0;
    case plat::WMSG_CLOSE:
      // A close first becomes a request that the game polls; the window is destroyed here only
      // once the status is already quitting.
      if (appstatus.load() == APP_QUITTING)
        plat::window_destroy();
      else
        winRequestClose();
      return 0;
    case plat::WMSG_ENDSESSION:
      winEndRequest();
      return 0;
    case plat::WMSG_QUIT:
      // wparam carries a pointer to the text, which must still be valid when the message is
      // handled.
      winErrorDialog(reinterpret_cast<const char*>(wparam));
      return 0;
    case plat::WMSG_SETCURSOR:
      plat::window_set_cursor(false);
      return 1;
    case plat::WMSG_KEYDOWN:
    case plat::WMSG_QUERYNEWPALETTE:
      return 0;
    case plat::WMSG_SYSKEYDOWN:
      if (wparam == plat::SCAN_C) {
        SHELL_step("D3D_snapshot");
        SHL_snapshot();
        return 0;
      }
      plat::window_default(message, wparam, lparam);
      return 0;
    case plat::WMSG_PALETTECHANGED:
      if (wparam) plat::window_default(message, wparam, 0);
      return 0;
    case WINMSG_HOSTLOOKUP:
      winSignalHostLookup(lparam);
      return 0;
    case WINMSG_GLIDE3INIT:
    case WINMSG_GLIDE3OPEN:
      if (buildkind == BuildKind::Glide3) {
        if (message == WINMSG_GLIDE3INIT)
          GLIDE3_initonwindow(lparam);
        else
          GLIDE3_openonwindow(lparam);
      } else if (software) {
        plat::window_default(message, wparam, lparam);
      }
      return 0;
    case WINMSG_SOUND:
      return SHL_soundwindow(message, wparam, lparam);
    case WINMSG_SOFTWAREMODE:
      if (!software) return plat::window_default(message, wparam, lparam);
      if (swroutines.modeonwindow) swroutines.modeonwindow();
      return 0;
    default:
      if (message >= plat::WMSG_MOUSEFIRST && message <= plat::WMSG_MOUSELAST) return 0;
      return plat::window_default(message, wparam, lparam);
  }
}

void winActivate(int active) {
  if (!active) {
    // Repeated inactive messages take the lock only once, so one leave frees it. It is taken
    // before the status changes, so a game thread that sees the new status finds the lock already
    // held.
    if (!windowlockheld.load()) {
      windowlock.enter();
      windowlockheld = true;
    }
    APP_activated(false);
  } else {
    // The status first, so that the game thread, released by the lock,
    // does not find the old status and wait once more.
    APP_activated(true);
    if (windowlockheld.load()) {
      windowlockheld = false;
      windowlock.leave();
    }
  }
}

int winRequestClose() { return APP_requestclose() ? 1 : 0; }

void winEndRequest() {
  SHELL_step("end request");
  APP_quit();
  // The game thread may be waiting for the window to come back: it goes on
  // now, finds the quit and ends in order.
  if (windowlockheld.exchange(false)) windowlock.leave();
}

void winSignalled(int signal) {
  SHELL_logline("signal " + std::to_string(signal));
  // Posted rather than handled here, because the lock that winEndRequest lets go of belongs to the
  // window thread.
  if (!plat::window_post(plat::WMSG_ENDSESSION, static_cast<std::uintptr_t>(signal), 0)) APP_quit();
}

void winErrorDialog(const char* text) {
  if (!text) return;
  plat::window_show(false);
  plat::window_set_cursor(true);
  g_errortext = text;
  plat::MsgBox box;
  box.title = "FYI Tolvar PC";
  box.text = g_errortext;
  box.buttons = plat::MsgButtons::Ok;
  plat::message_box(box);
  // Destroying the window brings WMSG_DESTROY, which ends the message loop.
  plat::window_destroy();
}

// The display is suspended while the box is open and resumed afterwards, except in the software
// program. A null text shows an empty box.
int winFatalBoxThread(const char* text) {
  plat::fault_prepare_thread();
  if (buildkind != BuildKind::Software) {
    SHELL_step("REND_suspend");
    SHL_suspend();
  }
  plat::MsgBox box;
  box.title = "Fatal Error";
  box.text = text ? text : "";
  box.error = true;
  box.topmost = true;
  plat::message_box(box);
  if (buildkind != BuildKind::Software) {
    SHELL_step("REND_resume");
    SHL_resume();
  }
  plat::window_show(true);
  return 1;
}

int winGameThread() {
  plat::fault_prepare_thread();
  try {
    gamemain();
  } catch (const FatalUnwind&) {
    // winFatal has shown the error and ended the program in order.
  } catch (const std::exception& e) {
    try {
      // The text goes through %s because it may contain percent signs. On the game thread winFatal
      // itself ends by throwing, so the inner catch keeps that exception from leaving the thread's
      // routine.
      winFatal("%s\n", e.what());
    } catch (const FatalUnwind&) {
    }
  } catch (...) {
    try {
      winFatal("Unexpected error on the game thread.\n");
    } catch (const FatalUnwind&) {
    }
  }
  return 1;
}

void winSignalHostLookup(std::intptr_t lparam) {
  // The low half is ignored: 0x00010000 sets the error event and 0x00000005 the success event.
  const bool failed = ((static_cast<std::uintptr_t>(lparam) >> 16) & 0xFFFF) != 0;
  auto ev = plat::event_open_named(failed ? "GETLOCALHOST_ERROREVENT" : "GETLOCALHOST_EVENT");
  if (ev) ev->set();
}

Glide3WindowRoutines glide3window = {nullptr, nullptr, nullptr};

void GLIDE3_initonwindow(std::intptr_t lparam) {
  auto* r = reinterpret_cast<Glide3InitRequest*>(lparam);
  if (!r) return;
  // The result is stored before the event is set, since the waiting thread may read the request
  // and drop it from then on. Nothing may touch the request after the set.
  r->result = glide3window.init ? static_cast<std::uint32_t>(glide3window.init()) : 0;
  if (r->event) r->event->set();
}

void GLIDE3_openonwindow(std::intptr_t lparam) {
  auto* r = reinterpret_cast<Glide3OpenRequest*>(lparam);
  if (!r) return;
  // Only the low 16 bits count: 0x10280 is read as 0x280, which is 640.
  r->result = glide3window.opendisplay ? static_cast<std::uint32_t>(glide3window.opendisplay(
                                             static_cast<int>(r->width & 0xFFFF), static_cast<int>(r->height & 0xFFFF)))
                                       : 0;
  if (r->event) r->event->set();
}
