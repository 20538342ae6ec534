/*
 * Logs set-up and shutdown calls as shell steps; polling does nothing, and nothing here changes
 * controllersready.
 */
#include "core/seams/input_seam.h"

#include "core/shelllog.h"

std::uint32_t controllersready = 0;

int CTRL_init() {
  SHELL_step("CTRL_init");
  return 0;
}

void CTRL_setedgemask(std::uint32_t) { SHELL_step("CTRL_setedgemask"); }
void CTRL_poll() {}

void INPUT_shutdown() { SHELL_step("INPUT_shutdown"); }
