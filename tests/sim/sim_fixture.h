// A field of 22 players for the simulation's tests, and fake behaviours
// whose routines count their calls and answer what a test tells them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.h"
#include "tests/support/sim_world.h"

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DEBUG_setsink([this](std::string_view t) { diagnostics.emplace_back(t); });
    ASSERT_TRUE(world.start());
    SYS_seedrandom(12345);
  }
  void TearDown() override {
    world.stop();
    DEBUG_setsink(nullptr);
  }
  static FieldPlayer* P(int team, int slot) { return PLYR_get(team, slot); }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  SimWorld world;
  std::vector<std::string> diagnostics;
};

// Fake behaviours: rows 60-64 of the table (any row the test names) with
// routines that log "<id> start" etc. and return the answers set here.
namespace simfake {

struct Answers {
  int start = 0, tick = 0, steer = 0, interruptible = 1, restart = 0;
};
inline std::vector<std::string>& log() {
  static std::vector<std::string> l;
  return l;
}
inline Answers& answers(int id) {
  static Answers a[CMD_COUNT];
  return a[id];
}
template <int Id>
struct Row {
  static int start(FieldPlayer*) { return note("start", answers(Id).start); }
  static int tick(FieldPlayer*) { return note("tick", answers(Id).tick); }
  static int steer(FieldPlayer*) { return note("steer", answers(Id).steer); }
  static int interruptible(FieldPlayer*) { return note("interruptible", answers(Id).interruptible); }
  static int restart(FieldPlayer*) { return note("restart", answers(Id).restart); }
  static int note(const char* what, int r) {
    log().push_back(std::to_string(Id) + " " + what);
    return r;
  }
  static void install(Answers a = {}) {
    answers(Id) = a;
    AI_setbehaviour(Id, {start, tick, steer, interruptible, restart});
  }
};
inline std::vector<std::string> take() {
  std::vector<std::string> out;
  out.swap(log());
  return out;
}

}  // namespace simfake
