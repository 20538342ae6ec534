#include "core/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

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

}  // namespace

const char* fataltext() { return g_fataltext; }

FatalHandler FATAL_sethandler(FatalHandler h) {
  std::lock_guard g(handlerlock());
  FatalHandler old = std::move(handler());
  handler() = std::move(h);
  return old;
}

void winFatal(const char* format, ...) {
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_fataltext, sizeof g_fataltext, format, args);
    va_end(args);
  }
  FatalHandler h;
  {
    std::lock_guard g(handlerlock());
    h = handler();
  }
  if (h) {
    h(g_fataltext);
    return;
  }
  std::fprintf(stderr, "Fatal Error: %s", g_fataltext);
  std::fflush(stderr);
  std::_Exit(1);
}
