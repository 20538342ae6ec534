// A fixture for the input devices and controller slots: the game heap, the
// headless input devices played from a script given by the test, and the
// game clock and paced frames moved by hand (one clock unit and one frame
// per step). Diagnostics are kept.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "platform/input.h"
#include "platform/script.h"
#include "platform/window.h"
#include "tests/support/virtual_clock.h"

class InputTest : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    heap = gmemheap0;
    GMEM_init(&heap);
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    plat::window_reset();
    plat::input_set_focus(true);
    gameclock = 1000;
    frames = 0;
  }

  void TearDown() override {
    INPUT_shutdown();
    plat::input_use_source(nullptr);
    plat::input_headless_reset();
    plat::input_script() = plat::InputScript{};
    plat::input_set_focus(true);
    plat::window_reset();
    GMEM_shutdown();
    DEBUG_setsink(nullptr);
    VirtualClockTest::TearDown();
  }

  // The machine of a script (its standing lines: devices), with the
  // headless devices as the source.
  void machine(const std::string& text) {
    std::string error;
    ASSERT_TRUE(plat::script_parse(text, &plat::input_script(), &error)) << error;
    plat::input_headless_reset();
    plat::input_use_source(plat::input_source_headless());
  }

  // The controller slots as start-up sets them up.
  void startslots(const std::string& text) {
    machine(text);
    controllersready = 0;
    CTRL_init();
    CTRL_setedgemask(0xC080000);
  }

  // One frame: the frame is paced (script events of it fall due) and the
  // game clock moves one unit.
  void step() {
    plat::window_frame_paced(++frames);
    gameclock++;
  }

  // Steps and polls the slots once; returns slot 0's word.
  std::uint32_t poll(int slot = 0) {
    step();
    CTRL_poll();
    return CTRL_buttons(slot);
  }

  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }

  HeapDesc heap{};
  std::uint64_t frames = 0;
  std::vector<std::string> diagnostics;
};
