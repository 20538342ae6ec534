#include "tests/support/xdisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace e2e {

// The server finds a free display number itself (other servers may run on
// the machine, some started by tests running beside this one) and writes it
// on descriptor 3 once it takes connections; a server not ready within a
// minute counts as absent.
XDisplay::XDisplay() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, cargv[0], &fa, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string number;
  if (rc == 0) {
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (number.find('\n') == std::string::npos && poll(&p, 1, 60000) == 1 && read(fds[0], &c, 1) == 1) number += c;
  }
  close(fds[0]);
  if (rc != 0) return;
  if (number.empty() || number.back() != '\n') {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return;
  }
  number.pop_back();
  pid_ = pid;
  name_ = ":" + number;
}

XDisplay::~XDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace e2e
