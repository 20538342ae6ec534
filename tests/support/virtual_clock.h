// A test fixture that runs its test under the virtual clock and returns to
// the real clock afterwards, once every thread the test started has ended.
#pragma once

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/thread.h"

class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::clock_use_virtual(1000); }
  void TearDown() override {
    EXPECT_TRUE(plat::thread_wait_all(60000)) << "threads still running at the end of the test";
    plat::clock_use_real();
  }
};
