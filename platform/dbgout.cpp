/*
 * Hands each text to the one installed sink, or drops it when there is none.
 */
#include "platform/dbgout.h"

#include <mutex>

namespace plat {

namespace {
std::mutex& lockof() {
  static std::mutex* m = new std::mutex;
  return *m;
}
DebugOutputSink& sinkof() {
  static DebugOutputSink* s = new DebugOutputSink;
  return *s;
}
}  // namespace

void debug_output(std::string_view text) {
  DebugOutputSink copy;
  {
    std::lock_guard g(lockof());
    copy = sinkof();
  }
  // The copy is called after the mutex is released, so a sink may itself call these functions
  // without deadlock.
  if (copy) copy(text);
}

DebugOutputSink set_debug_output_sink(DebugOutputSink sink) {
  std::lock_guard g(lockof());
  DebugOutputSink old = std::move(sinkof());
  sinkof() = std::move(sink);
  return old;
}

}  // namespace plat
