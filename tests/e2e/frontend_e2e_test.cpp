// The front end's stand-in shows its screen from the sample data's screen
// package and fonts: the screenshot of a headless run against a golden
// image (a message box with three lines and two buttons, the cursor on the
// highlighted first button, a text field with its text, a box outline).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/tga.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int runprogram(const std::string& program, std::vector<std::string> args, const std::string& dir) {
  const std::string path = std::string(TOLVAR_BINARY_DIR) + "/" + program;
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    const std::string v = *e;
    if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(v);
  }
  env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
  env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string out = dir + "/output";
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  const int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(FrontEnd, TheStandInDrawsItsScreenFromTheScreenPackage) {
  char pattern[] = "/tmp/tolvar-frontend-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern, root = dir + "/root";
  fs::create_directories(dir + "/config/tolvar");
  fs::create_directories(dir + "/run");
  const std::string mkdata = std::string(TOLVAR_BINARY_DIR) + "/tools/mkdata/mkdata";
  ASSERT_EQ(std::system(("'" + mkdata + "' '" + root + "' > /dev/null").c_str()), 0);
  ASSERT_EQ(runprogram("tolvd3d", {"--headless", "--root", root, "--frames", "30", "--snapshot-at", "20"}, dir), 0);
  std::string why;
  const auto shot = tgatest::read_tga_file(root + "/SNAPSHOT/tolv0001.tga", &why);
  ASSERT_TRUE(shot) << why;
  EXPECT_EQ(tgatest::check_golden("frontend_standin", shot->image), "");
  std::error_code ec;
  fs::remove_all(dir, ec);
}
