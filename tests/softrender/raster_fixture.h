// Memory targets for the software fills: a surface with a guard border
// around it, texture pages served from memory, and a clean rasterizer (and
// a 5-6-5 screen, or 5-5-5 on request) for every test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/hardware.h"
#include "platform/surfaces.h"
#include "render/ddraw/ddraw.h"
#include "softrender/raster.h"

namespace srtest {

inline constexpr std::uint8_t kGuard = 0xA5;

// A width x height surface of 8 or 16 bits inside a guard border of `guard`
// pixels on every side (and a few spare bytes at the end of each row).
struct Canvas {
  int width, height, depth, guard, pitch;
  std::vector<std::uint8_t> mem;
  Canvas(int w, int h, int d, int g = 4) : width(w), height(h), depth(d), guard(g) {
    pitch = (w + 2 * g) * (d / 8) + 2;
    mem.assign(static_cast<std::size_t>(h + 2 * g) * pitch, kGuard);
    for (int y = 0; y < h; y++) std::memset(origin() + static_cast<std::ptrdiff_t>(y) * pitch, 0, w * (d / 8));
  }
  std::uint8_t* origin() { return mem.data() + static_cast<std::size_t>(guard) * pitch + guard * (depth / 8); }
  void bind() { SRAST_settarget(origin(), pitch, width, height, static_cast<std::uint16_t>(depth)); }
  std::uint32_t at(int x, int y) {
    const std::uint8_t* p = origin() + static_cast<std::ptrdiff_t>(y) * pitch + x * (depth / 8);
    return depth == 8 ? p[0] : static_cast<std::uint32_t>(p[0] | p[1] << 8);
  }
  void set(int x, int y, std::uint32_t v) {
    std::uint8_t* p = origin() + static_cast<std::ptrdiff_t>(y) * pitch + x * (depth / 8);
    p[0] = static_cast<std::uint8_t>(v);
    if (depth == 16) p[1] = static_cast<std::uint8_t>(v >> 8);
  }
  void fill(std::uint32_t v) {
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) set(x, y, v);
  }
  // Whether every byte outside the surface's pixels still holds the guard.
  bool guardintact() const {
    const int bpp = depth / 8;
    for (int y = 0; y < height + 2 * guard; y++)
      for (int b = 0; b < pitch; b++) {
        const bool inside = y >= guard && y < guard + height && b >= guard * bpp && b < (guard + width) * bpp;
        if (!inside && mem[static_cast<std::size_t>(y) * pitch + b] != kGuard) return false;
      }
    return true;
  }
  // The pixels of the rectangle [x0, x0 + w) x [y0, y0 + h), row by row.
  std::vector<std::uint32_t> pixels(int x0, int y0, int w, int h) {
    std::vector<std::uint32_t> out;
    for (int y = y0; y < y0 + h; y++)
      for (int x = x0; x < x0 + w; x++) out.push_back(at(x, y));
    return out;
  }
};

// Texture pages in memory: page n holds pages()[n].
inline std::vector<std::vector<std::uint8_t>>& pages() {
  static std::vector<std::vector<std::uint8_t>> p;
  return p;
}
inline std::span<const std::uint8_t> pagesource(std::uint16_t page) {
  if (page >= pages().size()) return {};
  return pages()[page];
}
// A page of 8-bit texels t(u, v) or 16-bit ones.
template <class F>
inline std::uint16_t addpage8(F t) {
  std::vector<std::uint8_t> p(SRAST_PAGETEXELS);
  for (int v = 0; v < 256; v++)
    for (int u = 0; u < 256; u++) p[v * 256 + u] = static_cast<std::uint8_t>(t(u, v));
  pages().push_back(std::move(p));
  return static_cast<std::uint16_t>(pages().size() - 1);
}
template <class F>
inline std::uint16_t addpage16(F t) {
  std::vector<std::uint8_t> p(SRAST_PAGETEXELS * 2);
  for (int v = 0; v < 256; v++)
    for (int u = 0; u < 256; u++) {
      const std::uint16_t x = static_cast<std::uint16_t>(t(u, v));
      p[2 * (v * 256 + u)] = static_cast<std::uint8_t>(x);
      p[2 * (v * 256 + u) + 1] = static_cast<std::uint8_t>(x >> 8);
    }
  pages().push_back(std::move(p));
  return static_cast<std::uint16_t>(pages().size() - 1);
}

constexpr RasterVertex vtx(int x, int y, int u = 0, int v = 0) { return SRAST_vertex(x, y, u, v); }

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SRAST_reset();
    winResetDisplayState();
    pages().clear();
    SRAST_setpagesource(pagesource);
  }
  void TearDown() override {
    if (started_) {
      winDDrawStop();
      plat::surf::test_reset();
      buildkind = savedkind_;
      renderertype = savedrenderer_;
      appstatus = APP_RUNNING;
      frameflag = 1;
    }
    winResetDisplayState();
    SRAST_reset();
    pages().clear();
  }
  // Sets a 16-bit display mode in 5-5-5 (true) or 5-6-5, so that the
  // colour conversions follow that screen.
  void usescreen(bool x555) {
    if (!started_) {
      savedkind_ = buildkind;
      savedrenderer_ = renderertype;
      started_ = true;
    }
    buildkind = BuildKind::Software;
    renderertype = 0;
    appstatus = APP_RUNNING;
    frameflag = 1;
    winDDrawStop();
    plat::surf::test_reset();
    winResetDisplayState();
    plat::surf::test_use_555(x555);
    ASSERT_EQ(winDDrawStart(), 1);
    ASSERT_EQ(winSetMode(640, 480, 16), 1);
  }

 private:
  bool started_ = false;
  BuildKind savedkind_{};
  std::uint8_t savedrenderer_ = 0;
};

}  // namespace srtest
