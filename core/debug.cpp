/*
 * Formats diagnostics into a stack buffer and passes them through debugout to one shared sink, or
 * drops them when none is installed.
 */
#include "core/debug.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex& sinklock() {
  // Never deleted, so it stays usable while static objects are destroyed.
  static std::mutex* m = new std::mutex;
  return *m;
}

DebugSink& sink() {
  static DebugSink* s = new DebugSink;
  return *s;
}

constexpr int kBufferSize = 152;

}  // namespace

int debugout(const char* text) {
  DebugSink copy;
  {
    // The sink is copied under the lock but called after its release, so it may itself print or
    // install another sink.
    std::lock_guard g(sinklock());
    copy = sink();
  }
  if (copy && text) copy(text);
  return 1;
}

DebugSink DEBUG_setsink(DebugSink s) {
  std::lock_guard g(sinklock());
  DebugSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void messagef(int, int, const char* format, ...) {
  char buffer[kBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  debugout(buffer);
}

void errorf(const char* format, ...) {
  char buffer[kBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  debugout(buffer);
}
