// Showing finished frames. The display device hands each presented frame
// here; the window back end shows it (uploaded on the window thread), and a
// headless run keeps the last frames for tests and screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

enum class PixelLayout { R5G6B5, A1R5G5B5 };

struct Frame {
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::R5G6B5;
  std::vector<std::uint16_t> pixels;  // width x height, rows top to bottom
  std::uint64_t number = 0;           // counts presented frames from 1
};

// Copies a frame (pitch in pixels) and hands it on.
void present_frame(const std::uint16_t* pixels, int width, int height, int pitch, PixelLayout layout);

// The last frame presented; false when none was.
bool last_frame(Frame* out);

// The window back end receives every frame here (on the presenting thread;
// it must copy what it keeps). Null: frames are only kept.
using PresentSink = std::function<void(const Frame&)>;
PresentSink set_present_sink(PresentSink sink);

}  // namespace plat
