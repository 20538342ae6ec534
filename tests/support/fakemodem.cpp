/*
 * A thread reads the far end of the pair, echoes each character and gathers characters into a
 * line, which a carriage return or line feed hands to the command parser. The parser records the
 * line, updates the echo and verbose settings and writes the result back. One lock covers these
 * settings, the record and the replies, so a result sent by the test never lands inside one.
 */
#include "tests/support/fakemodem.h"

#include <unistd.h>

#include <cstring>

FakeModem::FakeModem(const Config& config) : config_(config) {
  if (!plat::pty_open(&pty_)) return;
  if (!config_.present) return;  // nothing on the line answers
  thread_ = std::make_unique<plat::Thread>();
  thread_->start([this] { run(); });
}

// The wake-up ends the thread's wait early, and the descriptor is closed only after the join
// because the thread still uses it.
FakeModem::~FakeModem() {
  stop_ = true;
  wake_.signal();
  if (thread_) thread_->join();
  if (pty_.far >= 0) ::close(pty_.far);
}

// Repeats after partial writes and gives up on an error. It takes no lock itself: its callers
// already hold it, and the mutex is not recursive.
void FakeModem::put(const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const long n = plat::serial_writesome(pty_.far, reinterpret_cast<const std::uint8_t*>(bytes.data()) + at,
                                          bytes.size() - at);
    if (n < 0) return;
    at += static_cast<std::size_t>(n);
  }
}

void FakeModem::say(const std::string& result) {
  std::lock_guard g(lock_);
  put(verbose_ ? "\r\n" + result + "\r\n" : result + "\r");
}

std::vector<std::string> FakeModem::commands() {
  std::lock_guard g(lock_);
  return commands_;
}

void FakeModem::answer(const std::string& line) {
  commands_.push_back(line);
  if (line.rfind("AT", 0) != 0) return;
  std::string result = "OK";
  const std::string rest = line.substr(2);
  if (rest.rfind("D", 0) == 0) result = config_.dialresult;
  else if (rest == "A") result = "CONNECT 28800";
  else if (rest.find("E0") != std::string::npos) echo_ = false;
  else if (rest.find("E1") != std::string::npos) echo_ = true;
  // Tested apart from the echo, so E0V0 sets both. The new form already applies to this reply:
  // ATV0 is answered with "0" and a carriage return.
  if (rest.find("V0") != std::string::npos) verbose_ = false;
  if (rest.find("V1") != std::string::npos) verbose_ = true;
  if (verbose_) {
    put("\r\n" + result + "\r\n");
    return;
  }
  // Numeric form of the few results this modem gives.
  const char* code = result == "OK" ? "0" : result == "BUSY" ? "7" : result == "NO ANSWER" ? "8"
                     : result == "NO DIALTONE" ? "6" : result == "CONNECT 28800" ? "107" : "4";
  put(std::string(code) + "\r");
}

void FakeModem::run() {
  while (!stop_.load()) {
    plat::SockWait set[2];
    set[0].fd = wake_.fd();
    set[0].read = true;
    set[1].fd = pty_.far;
    set[1].read = true;
    plat::sock_wait(set, 20);
    if (stop_.load()) break;
    if (!set[1].readable) continue;
    std::uint8_t buffer[256];
    const long n = plat::serial_readsome(pty_.far, buffer, sizeof buffer);
    if (n <= 0) continue;
    std::lock_guard g(lock_);
    for (long i = 0; i < n; i++) {
      const char ch = static_cast<char>(buffer[i]);
      if (echo_) put(std::string(1, ch));
      if (ch == '\r' || ch == '\n') {
        // The line feed after a carriage return finds an empty line and gets no second answer.
        if (!line_.empty()) answer(line_);
        line_.clear();
      } else {
        line_.push_back(ch);
        if (line_ == "+++") line_.clear();  // the escape: back in command mode
      }
    }
  }
}
