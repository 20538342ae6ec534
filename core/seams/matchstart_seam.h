// Stand-in: what the match's start (GAME_start) and end (GAME_end) call of
// parts not built yet: the stadium scene (backdrop, weather scene and
// effects, the scene itself with the player layer, sprites, team decor,
// portraits, the bench and field props), the 2D animation sets, the week's
// other games, the draw colours of the match package, the scoring
// celebrations, the network replay start and end and the model uniforms.
// Each stand-in notes its call with SHELL_step so that the start-up and
// shutdown order shows in tests and in --log; none draws random numbers.
#pragma once

#include <cstdint>

struct DisplayLayer;
struct DisplayObject;

// The stadium scene. SCENE_build makes the player layer (a group of the
// field layer that holds players, officials and bench); the stand-in's
// stadium model is none, so the pre-game placement uses fixed boxes for
// the two sidelines.
void SCENE_backdrop(std::uint16_t pack);
void SCENE_weatherscene();
void SCENE_weatherfx();
void SCENE_build(DisplayLayer* fieldlayer);
void SCENE_sprites();
void SCENE_teamdecor(std::uint16_t pack, int entry);
std::uint16_t SCENE_portraits();
void SCENE_exit();
extern DisplayLayer* playerlayer;
extern DisplayObject* stadiummodel;
void SIDE_createfieldprops(std::uint16_t pack);
void SIDE_createbench(DisplayLayer* layer);
void SIDE_hide();

// 2D animation sets of the model pack.
void GFX_anim2dinit(std::uint16_t pack, int entry);
void GFX_anim2dexit();
// The week's other games (the scores ticker).
void SEAS_loadweekgames();
void SEAS_freeweekgames();
// The draw colours of the match package from the four loaded fonts.
void prmSetDrawColour();
// Scoring celebrations.
void CELEB_init();
void CELEB_stop();
// Network replay start and end.
void RPLY_netinit();
void RPLY_netexit();
// Model uniforms freed.
void MDL_freeuniforms();
