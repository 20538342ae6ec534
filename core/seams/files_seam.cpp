#include "core/seams/files_seam.h"

#include <string>

#include "core/crash.h"
#include "core/seams/sound_seam.h"
#include "core/shelllog.h"
#include "platform/dirs.h"
#include "platform/options.h"

namespace {
int g_paths = 0;
int g_groups = 0;
int g_stores = 0;
}  // namespace

int FILE_init(int, int) {
  SHELL_step("FILE_init");
  return 1;
}

int IO_init(int, int, int, int) {
  SHELL_step("IO_init");
  g_paths = 0;
  g_groups = 0;
  // The search-path layer registers its shutdown for the hard shutdown.
  addcleanup(CLEANUP_FIO, [] { IO_shutdown(); });
  return 0;
}

int IO_shutdown() {
  SHELL_step("IO_shutdown");
  removecleanup(CLEANUP_FIO);
  return 0;
}

const char* IO_datafolder() {
  static std::string folder;
  folder = plat::options().root.empty() ? plat::executable_dir() : plat::options().root;
  folder += '\\';
  return folder.c_str();
}

int IO_creategroup(int) {
  SHELL_step("IO_creategroup");
  return g_groups++;
}

int IO_addpath(const char* text) {
  SHELL_step((std::string("IO_addpath ") + (text ? text : "")).c_str());
  return g_paths++;
}

int IO_addtogroup(int, int path) {
  SHELL_step("IO_addtogroup");
  return path;
}

void PACK_init(int) {
  SHELL_step("PACK_init");
  musicstream = -1;
}

void BRAM_init(const std::uint8_t*) {
  SHELL_step("BRAM_init");
  g_stores = 0;
}

int BRAM_create(const BramLayout*) {
  SHELL_step("BRAM_create");
  return g_stores < 6 ? g_stores++ : -1;
}
