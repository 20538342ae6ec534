/*
 * Calls here do no work beyond a step note in the shell log; the per-frame fade instead raises a
 * counter that nothing here sets back, so compare readings.
 */
#include "match/seams/matchstart_seam.h"

#include "core/shelllog.h"
#include "render/objects.h"

void SIDE_createfieldprops(std::uint16_t) { SHELL_step("SIDE_createfieldprops"); }
void SIDE_createbench(DisplayLayer*) { SHELL_step("SIDE_createbench"); }
void SIDE_hide() { SHELL_step("SIDE_hide"); }
void SIDE_show() { SHELL_step("SIDE_show"); }

namespace {
unsigned propfades = 0;
}  // namespace

void SIDE_propfade() { propfades++; }
unsigned SIDE_propfades() { return propfades; }
void prmSetDrawColour() { SHELL_step("prmSetDrawColour"); }
