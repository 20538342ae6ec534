// Fixtures for the image tests: the game heap and the palette table, and
// the diagnostics printed while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/images/palobject.h"
#include "tests/support/lebytes.h"

class GameHeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desc_ = gmemheap0;
    GMEM_init(&desc_);
    PIXF_initpalettes();
    DEBUG_setsink([this](std::string_view text) { diagnostics_.emplace_back(text); });
  }
  void TearDown() override {
    DEBUG_setsink(nullptr);
    PIXF_freepalettes();
    std::string why;
    EXPECT_TRUE(GMEM_verify(0, &why)) << why;
    GMEM_shutdown();
  }
  // True when a diagnostic containing `text` was printed.
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics_)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }

  HeapDesc desc_{};
  std::vector<std::string> diagnostics_;
};

