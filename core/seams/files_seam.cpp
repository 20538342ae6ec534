/*
 * Hands out store numbers 0 to 5, then -1 until BRAM_init restarts the count.
 */
#include "core/seams/files_seam.h"

#include "core/shelllog.h"

namespace {
int g_stores = 0;
}  // namespace

void BRAM_init(const std::uint8_t*) {
  SHELL_step("BRAM_init");
  g_stores = 0;
}

int BRAM_create(const BramLayout*) {
  SHELL_step("BRAM_create");
  return g_stores < 6 ? g_stores++ : -1;
}
