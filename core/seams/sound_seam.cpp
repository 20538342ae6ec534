/*
 * Logs cinema start-up and clip requests as shell steps; focus changes do nothing.
 */
#include "core/seams/sound_seam.h"

#include "core/shelllog.h"

void CINEMA_startup() { SHELL_step("CINEMA_startup"); }
void CINEMA_playclips(int, int, int, int) { SHELL_step("CINEMA_playclips"); }
void CINEMA_onfocus(int) {}
