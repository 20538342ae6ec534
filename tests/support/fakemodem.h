// A modem for tests on the far end of a pseudo-terminal: it echoes what it
// is sent (unless told ATE0), answers AT commands with verbose or numeric
// results (ATV0 / ATV1), ignores the "+++" escape, answers a dial with a
// configured result and an answer command (ATA) with a connect. Without a
// modem (`present` false) nothing answers at all, as on a cable.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/serialline.h"
#include "platform/socket.h"
#include "platform/thread.h"

class FakeModem {
 public:
  struct Config {
    bool present = true;
    std::string dialresult = "CONNECT 28800";
  };
  // Opens the pseudo-terminal pair; nearpath() is the port's device path.
  explicit FakeModem(const Config& config);
  ~FakeModem();
  FakeModem(const FakeModem&) = delete;
  FakeModem& operator=(const FakeModem&) = delete;

  bool ok() const { return pty_.far >= 0; }
  const std::string& nearpath() const { return pty_.nearpath; }
  int farfd() const { return pty_.far; }
  // Writes an unsolicited result ("RING").
  void say(const std::string& result);
  // The command lines received so far.
  std::vector<std::string> commands();

 private:
  void run();
  void answer(const std::string& line);
  void put(const std::string& bytes);

  Config config_;
  plat::PtyPair pty_;
  plat::WakeFd wake_;
  std::atomic<bool> stop_{false};
  std::unique_ptr<plat::Thread> thread_;
  std::mutex lock_;
  std::vector<std::string> commands_;
  bool echo_ = true;
  bool verbose_ = true;
  std::string line_;
};
