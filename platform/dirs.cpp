/*
 * Works out folder paths from environment variables and /proc/self/exe, through error codes
 * instead of exceptions, so that a failure ends in an empty string or, for the runtime folder, in
 * a fallback.
 */
#include "platform/dirs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plat {

namespace {

// A relative value counts as unset, since its meaning would change with the working directory.
std::string absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  return v;
}

}  // namespace

std::string executable_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::string config_dir() {
  std::string base = absolute_env("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = absolute_env("HOME");
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return base + "/tolvar";
}

std::string runtime_dir() {
  std::string dir = absolute_env("XDG_RUNTIME_DIR");
  if (!dir.empty()) return dir;
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : tmp.string();
}

}  // namespace plat
