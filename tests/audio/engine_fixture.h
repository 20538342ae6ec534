// A started sound engine on the stand-in library, its voices going to the
// recording voice output; the test thread is the window thread.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "core/debug.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/virtual_clock.h"

class SoundEngineTest : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    ASSERT_EQ(soundtest::startengine(), 0);
  }
  void TearDown() override {
    soundtest::closeall();
    DEBUG_setsink(nullptr);
    VirtualClockTest::TearDown();
  }
  // Registers a copy of a bank, kept until the engine has shut down (the
  // mixer reads a voice's sample data up to its stop), and returns its row.
  int registerbank(const std::vector<std::uint8_t>& bank, int expect = 8) {
    std::int32_t row = -1;
    EXPECT_EQ(SND_registerbank(&row, banks.emplace_back(bank)), expect);
    return row;
  }
  // A request with the defaults for an entry of a row.
  static PlayRequest request(int row, int entry) {
    PlayRequest r;
    SND_initrequest(&r);
    r.bankrow = static_cast<std::uint8_t>(row);
    r.entry = entry;
    return r;
  }
  int play(int row, int entry, int volume = 127, int note = 60) {
    PlayRequest r = request(row, entry);
    r.volume = static_cast<std::uint8_t>(volume);
    r.note = static_cast<std::uint8_t>(note);
    return SND_play(&r);
  }
  static int playing() {
    int n = 0;
    for (int i = 0; i < SND_VOICES; i++) n += SND_voice(i)->state != VOICE_FREE;
    return n;
  }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> diagnostics;
  std::deque<std::vector<std::uint8_t>> banks;
};
