/*
 * A thread started by the constructor polls both descriptors and moves bytes crosswise: what it
 * reads from one waits in the queue for the other until that side takes it. The counters are
 * atomic, so a test may read them while the thread runs; the destructor raises the stop flag and
 * joins.
 */
#include "tests/support/byterelay.h"

#include <poll.h>

#include <random>
#include <vector>

#include "platform/clock.h"
#include "platform/serialline.h"

ByteRelay::ByteRelay(int one, int two, double share, std::uint32_t seed) : fds_{one, two}, share_(share), seed_(seed) {
  thread_.start([this] { run(); });
}

ByteRelay::~ByteRelay() {
  stop_ = true;
  thread_.join();
}

std::string ByteRelay::report() const {
  return "relayed " + std::to_string(relayed()) + " bytes, dropped " + std::to_string(dropped()) + ", changed " +
         std::to_string(changed());
}

void ByteRelay::run() {
  std::mt19937 rng(seed_);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::vector<std::uint8_t> pending[2];  // towards fds_[i]
  while (!stop_.load()) {
    pollfd p[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
    // Ask for POLLOUT only while bytes wait; an idle writable descriptor would otherwise end each
    // poll at once.
    for (int i = 0; i < 2; i++)
      if (!pending[i].empty()) p[i].events |= POLLOUT;
    if (::poll(p, 2, 20) <= 0) continue;
    bool moved = false;
    for (int i = 0; i < 2; i++) {
      if (p[i].revents & POLLIN) {
        std::uint8_t buffer[4096];
        const long n = plat::serial_readsome(fds_[i], buffer, sizeof buffer);
        std::vector<std::uint8_t>& to = pending[1 - i];
        for (long k = 0; k < n; k++) {
          relayed_++;
          // One draw picks the damaged bytes, a second splits them: a share of 0.1 drops about 5%
          // and changes about 5%.
          if (chance(rng) < share_) {
            if (chance(rng) < 0.5) {
              dropped_++;
              continue;
            }
            changed_++;
            // The mask is 1 to 255, never 0, so a changed byte always differs.
            to.push_back(static_cast<std::uint8_t>(buffer[k] ^ (1u + rng() % 255u)));
            continue;
          }
          to.push_back(buffer[k]);
        }
        moved = moved || n > 0;
      }
      if (!pending[i].empty()) {
        const long w = plat::serial_writesome(fds_[i], pending[i].data(), pending[i].size());
        if (w > 0) {
          pending[i].erase(pending[i].begin(), pending[i].begin() + w);
          moved = true;
        }
      }
    }
    // A far end with no near end open reports a hang-up at once.
    if (!moved) plat::sleep_ms(2);
  }
}
