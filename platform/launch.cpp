/*
 * Checks a path, then spawns the program there as a child process with this one's environment.
 */
#include "platform/launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace plat {

bool launch_program(const std::string& path) {
  // The C calls below would stop at an embedded NUL and act on a shorter path.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (access(path.c_str(), X_OK) != 0) return false;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid;
  return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace plat
