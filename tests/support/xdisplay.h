// A virtual X server (Xvfb) for end-to-end tests that need a real window:
// started on a display of its own, ended when the object goes. A machine
// without Xvfb has no display (`available()` false) and the test skips.
#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool available() const { return pid_ > 0; }
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace e2e
