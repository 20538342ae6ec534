// A program folder whose holding.dat carries an effect project, and the
// input devices of a headless machine started on it (by default one game
// pad with force feedback, device 2 after the keyboard and the mouse).
// The devices' effect log shows what was made and started.
#pragma once

#include <string>
#include <vector>

#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/input/devices.h"
#include "platform/input.h"
#include "platform/script.h"
#include "platform/window.h"
#include "tests/support/ffproject_fixture.h"
#include "tests/support/files_fixture.h"

class ForcePadTest : public FilesTest {
 public:
  using Log = std::vector<std::string>;
  static constexpr int kPad = 2;

 protected:
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    plat::window_reset();
    plat::input_set_focus(true);
    gameclock = 1000;
  }
  void TearDown() override {
    INPUT_shutdown();
    plat::input_use_source(nullptr);
    plat::input_headless_reset();
    plat::input_script() = plat::InputScript{};
    plat::window_reset();
    PACK_init(0);
    FilesTest::TearDown();
  }
  // Starts the devices of a machine with holding.dat carrying `project`
  // (none when empty).
  void start(const ffpfixture::Bytes& project, const char* script = "device pad gamepad force 8\n") {
    if (!project.empty()) put("holding.dat", ffpfixture::holding(project));
    std::string error;
    ASSERT_TRUE(plat::script_parse(script, &plat::input_script(), &error)) << error;
    plat::input_headless_reset();
    plat::input_use_source(plat::input_source_headless());
    ASSERT_EQ(INPUT_init(), 1);
    log();
  }
  static Log log() { return plat::input_headless_take_effectlog(); }
  static int count(const Log& l, const std::string& prefix) {
    int n = 0;
    for (const std::string& s : l) n += s.rfind(prefix, 0) == 0;
    return n;
  }
};
