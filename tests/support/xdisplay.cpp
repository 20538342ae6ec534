#include "tests/support/xdisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

XDisplay::XDisplay() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  // A display number from the process id, so that tests run side by side
  // each get their own.
  name_ = ":" + std::to_string(90 + getpid() % 800);
  std::vector<std::string> argv = {"/usr/bin/Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, cargv[0], &fa, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return;
  pid_ = pid;
  const std::string socket = "/tmp/.X11-unix/X" + name_.substr(1);
  for (int i = 0; i < 500 && !std::filesystem::exists(socket); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

XDisplay::~XDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace e2e
