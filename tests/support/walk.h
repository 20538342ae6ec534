// A headless run of a game program driven by an input script: keys pressed
// and screenshots (Alt+C) taken at frames, and the screenshots, which the
// program writes as SNAPSHOT/tolvNNNN.tga under its folder, checked
// against golden images. Two forms of timing: at given frames, or one after
// the other from `frame_` on, each step waiting its own number of frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace e2e {

class ScriptedWalk : public ProgramTest {
 protected:
  std::string script_;
  int frame_ = 60;
  std::vector<std::string> goldens_;  // the running form's screenshots, in order

  // A key down at a frame and up at the next.
  void press(int frame, const char* key) {
    script_ += "frame " + std::to_string(frame) + " key " + key + " down\n";
    script_ += "frame " + std::to_string(frame + 1) + " key " + key + " up\n";
  }
  // A screenshot at a frame.
  void shot(int frame) { script_ += "frame " + std::to_string(frame) + " key 0x2E down alt\n"; }

  // The running form: a key at the next frame, then `wait` frames on.
  void press(const char* key, int wait = 10) {
    press(frame_, key);
    frame_ += wait;
  }
  // The running form's screenshot.
  void shot() {
    shot(frame_);
    frame_ += 10;
  }
  // The same, to be checked against `golden`.
  void shot(const char* golden) {
    shot(frame_);
    frame_ += 10;
    goldens_.push_back(golden);
  }

  // The n-th screenshot (from 1) under the program folder `root` against
  // the golden image `name`: empty when they agree, else why not.
  static std::string checkshot(const std::string& root, int n, const std::string& name) {
    char file[32];
    std::snprintf(file, sizeof file, "/SNAPSHOT/tolv%04d.tga", n);
    std::string why;
    const auto image = tgatest::read_tga_file(root + file, &why);
    if (!image) return why;
    return tgatest::check_golden(name, image->image);
  }
  // Every screenshot of the running form against its golden image.
  void checkgoldens(const std::string& root) {
    for (std::size_t i = 0; i < goldens_.size(); i++)
      EXPECT_EQ(checkshot(root, static_cast<int>(i + 1), goldens_[i]), "") << goldens_[i];
  }
};

}  // namespace e2e
