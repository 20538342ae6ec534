/*
 * Logs the scene, sideline, animation, celebration and replay calls of a match as shell steps, so
 * their order can be read back. SCENE_build alone makes something: a group object in the field
 * layer, whose instance becomes the player layer until SCENE_exit clears the pointer.
 */
#include "core/seams/matchstart_seam.h"

#include "core/shelllog.h"
#include "render/objects.h"

DisplayLayer* playerlayer = nullptr;
DisplayObject* stadiummodel = nullptr;

void SCENE_backdrop(std::uint16_t) { SHELL_step("SCENE_backdrop"); }
void SCENE_weatherscene() { SHELL_step("SCENE_weatherscene"); }
void SCENE_weatherfx() { SHELL_step("SCENE_weatherfx"); }
void SCENE_build(DisplayLayer* fieldlayer) {
  SHELL_step("SCENE_build");
  // The players live in a group of the field layer, so that running the
  // field layer's routines runs theirs.
  DisplayObject* group = fieldlayer ? OBJ_create(fieldlayer, OBJ_GROUPCLASS, nullptr) : nullptr;
  // The group's instance is itself used as a layer. Without a field layer or a group, playerlayer
  // becomes null, which also drops the pointer from an earlier match.
  playerlayer = group ? static_cast<DisplayLayer*>(group->instance) : nullptr;
}
void SCENE_sprites() { SHELL_step("SCENE_sprites"); }
void SCENE_teamdecor(std::uint16_t, int) { SHELL_step("SCENE_teamdecor"); }
std::uint16_t SCENE_portraits() {
  SHELL_step("SCENE_portraits");
  return 0;
}
// Clears only the pointers and logs no step; the group object is not destroyed here.
void SCENE_exit() {
  playerlayer = nullptr;
  stadiummodel = nullptr;
}
void SIDE_createfieldprops(std::uint16_t) { SHELL_step("SIDE_createfieldprops"); }
void SIDE_createbench(DisplayLayer*) { SHELL_step("SIDE_createbench"); }
void SIDE_hide() { SHELL_step("SIDE_hide"); }
void GFX_anim2dinit(std::uint16_t, int) { SHELL_step("GFX_anim2dinit"); }
void GFX_anim2dexit() { SHELL_step("GFX_anim2dexit"); }
void SEAS_loadweekgames() { SHELL_step("SEAS_loadweekgames"); }
void SEAS_freeweekgames() { SHELL_step("SEAS_freeweekgames"); }
void prmSetDrawColour() { SHELL_step("prmSetDrawColour"); }
void CELEB_init() { SHELL_step("CELEB_init"); }
void CELEB_stop() { SHELL_step("CELEB_stop"); }
void RPLY_netinit() { SHELL_step("RPLY_netinit"); }
void RPLY_netexit() { SHELL_step("RPLY_netexit"); }
void MDL_freeuniforms() { SHELL_step("MDL_freeuniforms"); }
