/*
 * Keeps one copy of the newest frame and passes it to the installed sink, if there is one.
 * Presenting, reading back and swapping the sink share one non-recursive mutex, so a sink runs
 * with it held and must not call back into these functions.
 */
#include "platform/present.h"

#include <mutex>

namespace plat {

namespace {

struct Presenter {
  std::mutex m;
  Frame last;
  bool have = false;
  std::uint64_t count = 0;
  PresentSink sink;
};

Presenter& P() {
  static Presenter* p = new Presenter;
  return *p;
}

}  // namespace

void present_frame(const std::uint16_t* pixels, int width, int height, int pitch, PixelLayout layout) {
  if (!pixels || width <= 0 || height <= 0 || pitch < width) return;
  Presenter& p = P();
  std::lock_guard g(p.m);
  {
    Frame& f = p.last;
    f.width = width;
    f.height = height;
    f.layout = layout;
    // The copy is packed: row y starts at y * width here but at y * pitch in the source, so
    // padding at the row ends is dropped.
    f.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; y++)
      std::copy(pixels + static_cast<std::size_t>(y) * pitch,
                pixels + static_cast<std::size_t>(y) * pitch + width,
                f.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    f.number = ++p.count;
    p.have = true;
    if (p.sink) p.sink(f);
  }
}

bool last_frame(Frame* out) {
  Presenter& p = P();
  std::lock_guard g(p.m);
  if (!p.have) return false;
  if (out) *out = p.last;
  return true;
}

PresentSink set_present_sink(PresentSink sink) {
  Presenter& p = P();
  std::lock_guard g(p.m);
  PresentSink old = std::move(p.sink);
  p.sink = std::move(sink);
  return old;
}

}  // namespace plat
