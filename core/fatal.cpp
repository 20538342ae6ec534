/*
 * Formats the message into one static buffer and then picks a way to stop: an installed handler, a
 * plain process exit, or a box followed by the destroy message. On the game thread the display is
 * suspended around the box, and the function leaves by an exception instead of returning.
 */
#include "core/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/shelllog.h"
#include "core/shellroutines.h"
#include "core/winmain.h"
#include "platform/msgbox.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

char g_fataltext[1024];

std::mutex& handlerlock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

FatalHandler& handler() {
  static FatalHandler* h = new FatalHandler;
  return *h;
}

void showbox(const char* text) {
  plat::MsgBox box;
  box.title = "Fatal Error";
  box.text = text;
  box.error = true;
  box.topmost = true;
  plat::message_box(box);
}

}  // namespace

const char* fataltext() { return g_fataltext; }

FatalHandler FATAL_sethandler(FatalHandler h) {
  std::lock_guard g(handlerlock());
  FatalHandler old = std::move(handler());
  handler() = std::move(h);
  return old;
}

void winFatal(const char* format, ...) {
  // A null format keeps whatever text the buffer already holds.
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_fataltext, sizeof g_fataltext, format, args);
    va_end(args);
  }
  // The box never shows an empty text: a stop with no words of its own
  // says at least that it was one.
  bool blank = true;
  for (const char* c = g_fataltext; *c; c++)
    if (*c != ' ' && *c != '\n' && *c != '\t') blank = false;
  if (blank) std::snprintf(g_fataltext, sizeof g_fataltext, "%s", "The game had to stop after an error it could not name.\n");
  FatalHandler h;
  {
    // The handler runs on a copy outside the lock, so it may throw or call FATAL_sethandler.
    std::lock_guard g(handlerlock());
    h = handler();
  }
  if (h) {
    h(g_fataltext);
    return;
  }
  winfatalhappened = true;
  SHELL_logline(std::string("fatal ") + g_fataltext);
  // The address travels as a message parameter; the static buffer outlives the unwinding of the
  // stack.
  const auto text = reinterpret_cast<std::uintptr_t>(g_fataltext);

  if (!winOnGameThread()) {
    if (!plat::window_created()) {
      // No window to end in order.
      std::fprintf(stderr, "Fatal Error: %s", g_fataltext);
      // _Exit runs no exit handlers and need not flush streams, so the text is flushed first.
      std::fflush(stderr);
      std::_Exit(1);
    }
    showbox(g_fataltext);
    plat::window_send(plat::WMSG_DESTROY, text, 0);
    return;
  }

  const bool display = buildkind != BuildKind::Software;
  if (display) {
    SHELL_step("REND_suspend");
    SHL_suspend();
  }
  // Joining keeps the display suspended until the box closes. If no thread can start, the box is
  // shown from here.
  plat::Thread box;
  if (box.start([] { winFatalBoxThread(g_fataltext); }))
    box.join();
  else
    showbox(g_fataltext);
  if (display) {
    SHELL_step("REND_resume");
    SHL_resume();
  }
  // The status and the message must come before the throw, as nothing after it runs.
  APP_quit();
  plat::window_send(plat::WMSG_DESTROY, text, 0);
  throw FatalUnwind{};
}
