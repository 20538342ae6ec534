/*
 * Counts nested tapped routines in g_depth and passes a named call to the listener only when the
 * count is zero.
 */
#include "audio/soundtap.h"

namespace {
SoundTap g_tap = nullptr;
int g_depth = 0;

void report(const char* name, std::span<const std::int32_t> args) {
  if (g_depth == 0 && g_tap && name) g_tap(name, args);
  // Raised even when nothing is reported, because the destructor lowers it every time.
  g_depth++;
}
}  // namespace

SoundTap SOUND_settap(SoundTap tap) {
  const SoundTap old = g_tap;
  g_tap = tap;
  return old;
}

SoundTapCall::SoundTapCall(const char* name, std::initializer_list<std::int32_t> args) {
  report(name, std::span<const std::int32_t>(args.begin(), args.size()));
}
SoundTapCall::SoundTapCall(const char* name, std::span<const std::int32_t> args) { report(name, args); }
SoundTapCall::~SoundTapCall() { g_depth--; }
