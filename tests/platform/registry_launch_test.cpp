/*
 * Checks settings looked up in a registry text file and the start of a program by its path.
 * Lookups run on a string first, then through the file set for the process, where injected values
 * come first. The launch part writes small shell scripts and tells from the marker files they
 * leave which of them ran. File and injected values are shared by the process, so the fixture
 * clears them after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/launch.h"
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;

const char* kKey = "SOFTWARE\\VELMARO\\Tolvar ZGR (TM) 99";

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose into it.
    char pattern[] = "/tmp/tolvar-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    plat::registry_set_file("");
    plat::registry_clear_injected();
    // With an error code remove_all does not throw, so a failed clean-up cannot upset the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read or started.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir;
};

// Keys and names match in either case, and blanks and the carriage return around them are dropped.
// A value is split off at the first equals sign, so it may hold another one. The same name under
// another key must not leak in.
TEST(Registry, LooksValuesUpUnderTheirKey) {
  const std::string text =
      "# machine settings\n"
      "[Other key]\n"
      "LAUNCHER_LOC=/wrong\n"
      "\n"
      "[ software\\velmaro\\TOLVAR ZGR (TM) 99 ]\r\n"
      "  launcher_loc = /opt/tolvar/launcher  \r\n"
      "3D_DEVICE=device one=two\n"
      "broken line\n";
  struct Case {
    const char* key;
    const char* name;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {kKey, "LAUNCHER_LOC", true, "/opt/tolvar/launcher"},
      {kKey, "3D_DEVICE", true, "device one=two"},
      {kKey, "MISSING", false, ""},
      {"Other key", "LAUNCHER_LOC", true, "/wrong"},
      {"No such key", "LAUNCHER_LOC", false, ""},
  };
  for (const Case& c : cases) {
    std::string v = "unchanged";
    EXPECT_EQ(plat::registry_lookup(text, c.key, c.name, &v), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(v, c.value) << c.name;
    }
  }
}

TEST_F(TempDir, ReadsTheFileAndPrefersInjectedValues) {
  plat::registry_set_file(write("registry", std::string("[") + kKey + "]\nLAUNCHER_LOC=/from/file\n"));
  std::string v;
  ASSERT_TRUE(plat::registry_read(kKey, "LAUNCHER_LOC", &v));
  EXPECT_EQ(v, "/from/file");
  // The value has 10 characters and the limit is 5: it is refused, not cut short.
  EXPECT_FALSE(plat::registry_read(kKey, "LAUNCHER_LOC", &v, 5)) << "longer than allowed";
  plat::registry_inject(kKey, "launcher_loc", "/injected");
  ASSERT_TRUE(plat::registry_read(kKey, "LAUNCHER_LOC", &v));
  EXPECT_EQ(v, "/injected");
  plat::registry_clear_injected();
  plat::registry_set_file(dir + "/missing");
  EXPECT_FALSE(plat::registry_read(kKey, "LAUNCHER_LOC", &v));
  // An oversized file is refused, not read in part.
  plat::registry_set_file(write("big", std::string("[") + kKey + "]\nLAUNCHER_LOC=/x\n" +
                                           std::string(plat::kRegistryMaxBytes, '#')));
  EXPECT_FALSE(plat::registry_read(kKey, "LAUNCHER_LOC", &v));
}

TEST_F(TempDir, StartsOnlyExistingExecutableFilesDirectly) {
  const std::string marker = dir + "/started";
  const std::string prog = write("launcher", "#!/bin/sh\necho started > '" + marker + "'\n");
  ASSERT_EQ(chmod(prog.c_str(), 0700), 0);
  const std::string plain = write("plain", "#!/bin/sh\ntouch '" + marker + "-plain'\n");
  // Same kind of script, but without the execute bit.
  ASSERT_EQ(chmod(plain.c_str(), 0600), 0);

  EXPECT_FALSE(plat::launch_program(""));
  EXPECT_FALSE(plat::launch_program(dir)) << "a folder";
  EXPECT_FALSE(plat::launch_program(plain)) << "not executable";
  EXPECT_FALSE(plat::launch_program(dir + "/missing"));
  EXPECT_FALSE(plat::launch_program("launcher")) << "a relative name is not searched for";
  // The value is a file name, never a command line for a shell.
  EXPECT_FALSE(plat::launch_program(prog + "; touch " + marker + "-shell"));
  EXPECT_FALSE(plat::launch_program(prog + " --arg"));

  ASSERT_TRUE(plat::launch_program(prog));
  // The launch does not wait for the program, so the marker is polled for up to 500 x 10 ms = 5 s.
  for (int i = 0; i < 500 && !fs::exists(marker); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(marker + "-plain"));
  EXPECT_FALSE(fs::exists(marker + "-shell"));
}

}  // namespace
