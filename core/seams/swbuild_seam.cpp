/*
 * Logs the texture start as a shell step and returns null.
 */
#include "core/seams/swbuild_seam.h"

#include "core/shelllog.h"

void* SWR_starttextures(int) {
  SHELL_step("SWR_starttextures");
  return nullptr;
}
