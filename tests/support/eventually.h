// Waiting in a test for something another thread does: polls `done` every
// 2 ms until it holds or `ms` milliseconds have passed, then answers it.
#pragma once

#include <chrono>
#include <thread>

namespace testwait {

template <typename Done>
bool eventually(Done done, int ms = 3000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace testwait
