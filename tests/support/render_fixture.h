// A render front running on the recording display driver, with game
// memory, views and a 640 x 480 mode open.
#pragma once

#include <gtest/gtest.h>

#include "core/gmem.h"
#include "core/hardware.h"
#include "render/textures/texman.h"
#include "render/batch.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/views.h"
#include "tests/support/recording_backend.h"

class RenderFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frameflag = 1;  // frame pacing in fixed steps may have left it clear
    GMEM_init(&gmemheap0);
    ASSERT_EQ(REND_init(2), 1);
    ASSERT_EQ(REND_setmode(DisplayMode{1, 640, 480, 16}), 1);
    ASSERT_EQ(VIEW_init(&VIEW_defaultconfig), 1);
    REND_setviewport(0, 0, 640, 480);
    rec().clear();
  }
  void TearDown() override {
    frameflag = 1;
    VIEW_shutdown();
    REND_shutdown();
    GMEM_shutdown();
  }
  static rectest::Recorder& rec() { return rectest::recorder(); }

  rectest::InstallRecorder install_;
};

// A flat triangle packet well inside the screen whose colour names it.
inline PrimPacket* flattri(std::uint8_t id, std::uint16_t key = 0) {
  auto* p = PRIM_as<PktFlatTri>(PRIM_alloc(nullptr, 2));
  if (!p) return nullptr;
  p->h.key = key;
  const std::int32_t x = (10 + id) << 16;
  p->p[0] = {x, 10 << 16, 100 << 16};
  p->p[1] = {x + (20 << 16), 10 << 16, 100 << 16};
  p->p[2] = {x, 30 << 16, 100 << 16};
  p->c = {id, 0, 0, 255};
  return &p->h;
}

// The ids (red bytes) of the triangles drawn, in order.
inline std::vector<int> drawnids() {
  std::vector<int> ids;
  for (std::uint32_t c : rectest::recorder().drawncolours()) ids.push_back(static_cast<int>((c >> 16) & 0xFF));
  return ids;
}
