// A seeded relay of bytes between the far ends of two pseudo-terminal
// pairs, as a noisy cable between two machines: each byte is, with the
// chosen share, dropped or changed (half of each). The same seed and the
// same bytes give the same damage. It counts what it damaged, for the
// test to print.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/thread.h"

class ByteRelay {
 public:
  // Starts relaying between the two descriptors (which stay the caller's).
  ByteRelay(int one, int two, double share, std::uint32_t seed);
  // Stops the relay.
  ~ByteRelay();
  ByteRelay(const ByteRelay&) = delete;
  ByteRelay& operator=(const ByteRelay&) = delete;

  std::uint64_t relayed() const { return relayed_.load(); }
  std::uint64_t dropped() const { return dropped_.load(); }
  std::uint64_t changed() const { return changed_.load(); }
  // "relayed N bytes, dropped D, changed C".
  std::string report() const;

 private:
  void run();

  int fds_[2];
  double share_;
  std::uint32_t seed_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> relayed_{0}, dropped_{0}, changed_{0};
  plat::Thread thread_;
};
