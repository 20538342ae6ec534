// The stadium scene: everything of the stadium that is not a player. At
// match start (and again when a saved replay reloads the scene) it makes
// the stands, end-zone and midfield meshes showing the two teams, the
// stadium model and its two sky models lit for the weather, the sky effect
// and the background colour, rain or snow, the wind of a windy game, the
// ball, the sprite bank with the sideline layer, the portrait pack and the
// uniforms. It also sets the field's footing for rain and snow and picks
// the field marks' zone table.
//
// The scene makes its display objects through a table of routines
// (SceneBuilder): the match's own makes real model, grid-effect, ball and
// group objects; tests put in one that records what was asked for. The
// mesh objects go through the model display's mesh routines
// (core/seams/scenemesh_seam.h until the tile maps exist).
//
// Settled here:
// - Team pictures: a custom team counts as team 106; a team id above 106
//   takes team 106's pictures too, with a diagnostic.
// - A stadium id whose row is outside the stadium table (the id plus 40 at
//   night, plus 80 in snow) takes row 0, with a diagnostic.
// - The grey-level texture is made only from an entry of exactly 65,546
//   bytes (a 10-byte head naming 256 x 256 at 8 bits, then the pixels);
//   anything else makes none, with a diagnostic.
// - One texture unit, always: the stadium model and the first sky model
//   are never given the second texture stage, and the overlay mesh is
//   always shown. The grey-level texture is still made, for the model
//   drawer's second stage (SCENE_secondtexture), which then stays unused.
// - Instance words 8, 10 and 12 are the models' draw passes; model flag 32
//   is back-face culling. The model record's flag bit 0 asks for the
//   second texture stage, bit 1 for mip-mapped textures.
// - The first sky model's pulse follows the yaw of the replay's own camera,
//   set each frame by both replay loops and the network client's view (not
//   by the software program, which draws no such model); between replays
//   the model keeps the scale the last one left.
// - The software program's meshes take draw orders 26 to 30 in the order
//   they are made (the two end meshes, midfield, overlay, second backdrop)
//   and both of its drawing flags.
#pragma once

#include <cstdint>
#include <span>

struct DisplayLayer;
struct DisplayObject;
struct SceneMesh;
struct TexHandle;
struct WeatherCreate;

// One zone of the field marks' zone table (18 bytes in the game).
struct FieldMarkZone {
  std::int16_t x, y;         // centre, field units
  std::uint16_t halfwidth;   // or radius when halflength is 0
  std::uint16_t halflength;  // 0: a circle
  std::uint8_t flags;        // bit 0 inside matches, bit 1 outside
  std::uint8_t count;        // choices, at most 4
  struct Choice {
    std::uint8_t slot;       // picture slot, 255 none
    std::uint8_t threshold;  // cumulative, out of 255
  } choices[4];
};

// A model object as the scene asks for it.
struct SceneModel {
  std::uint16_t instance = 0;   // instance word (draw pass)
  std::uint8_t flags = 0;       // bit 0 second texture stage, bit 1 mip-mapped
  std::uint32_t model = 0;      // entry of the model pack
  std::int32_t position = 0;    // 16.16, the same on all three axes
  float scale = 0.0f;
  int level = -1;               // light level 0-255, -1 left as it is
  bool pulse = false;           // setmodelpulse draws it
  std::uint32_t clearflags = 0; // model flags cleared once made
};

// How the scene makes its objects.
struct SceneBuilder {
  DisplayObject* (*model)(DisplayLayer* layer, const SceneModel& model);
  void (*setscale)(DisplayObject* object, float scale);
  DisplayObject* (*effect)(DisplayLayer* layer, const WeatherCreate& effect);
  void (*enablemarks)(int on);
  void (*background)(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  DisplayObject* (*ball)(DisplayLayer* layer);
  // A group object whose nested layer draws the animated sprites first;
  // the nested layer comes back through `nested`.
  DisplayObject* (*group)(DisplayLayer* layer, DisplayLayer** nested);
  // The grey-level texture from "pix01.dat" entry 281, or null.
  TexHandle* (*greytexture)();
  void (*freetexture)(TexHandle* texture);
  // The sprite frame buffer (8192 pixels), the in-game sprite bank and
  // the animated-sprite globals reset.
  void (*loadsprites)();
  // The shadows and player detail settings.
  void (*detail)(int shadows, int playerdetail);
  // Opens the portrait pack; its handle.
  std::uint16_t (*portraitpack)(const char* name, std::uint32_t indexbytes);
  // Closes the match's picture bank.
  void (*closebank)();
};
// The match's own builder.
const SceneBuilder& SCENE_defaultbuilder();
// Null puts the match's own back.
void SCENE_setbuilder(const SceneBuilder* builder);

// What the scene keeps.
struct SceneObjects {
  SceneMesh* overlay = nullptr;
  SceneMesh* backdrop = nullptr;
  DisplayObject* stadium = nullptr;
  DisplayObject* sky = nullptr;
  DisplayObject* sky2 = nullptr;
  DisplayObject* skyeffect = nullptr;
  DisplayObject* ball = nullptr;
  DisplayObject* weatherfx[4] = {};
  DisplayObject* sidelinegroup = nullptr;
  DisplayLayer* sidelinelayer = nullptr;
  TexHandle* greytexture = nullptr;
  std::uint16_t portraitpack = 0xFFFF;
  std::int32_t skymodel = 0;  // d of the backdrop: 208-216
};
const SceneObjects& SCENE_objects();

// Called by the match start in this order; the saved-replay reload calls
// the first four again.
void SCENE_build();
void SCENE_backdrop(DisplayLayer* row);
void SCENE_weatherscene(DisplayLayer* row);
void SCENE_weatherfx();
void SCENE_teamdecor(DisplayLayer* row);
void SCENE_sprites(DisplayLayer* row);
void SCENE_portraits();

// The first sky model's draw routine: its scale follows the replay
// camera's yaw.
void setmodelpulse(DisplayObject* object);
// The pulse scale for s = |sine of the yaw| (16.16, 0..1): -1 - s, lowered
// by a further 2 x (s - 0.8) / 0.2 above 0.8.
float SCENE_pulsescale(std::int32_t s);

// Light level of the stadium meshes and the second sky model.
int SCENE_lightlevel(int weather, bool lit);
// The special end-zone picture base of a team id, -1 for none.
int SCENE_endzonebase(int team);
// The team number whose pictures a match team shows (0-106).
int SCENE_teamnumber(int team);
// The zone table of a sky model (208-216); null with count 0 for others.
const FieldMarkZone* SCENE_zonetable(int skymodel, int* count);
// Pixels of the grey-level texture from its pack entry: 1 with the 65,536
// pixels copied, 0 (nothing written) for an entry of any other size or head.
inline constexpr std::uint32_t SCENE_GREYBYTES = 65546;
int SCENE_greypixels(std::span<const std::uint8_t> entry, std::span<std::uint8_t, 65536> pixels);

// The portrait pack, or 0xFFFF before SCENE_portraits.
std::uint16_t SCENE_portraitpack();
// The stadium model and the grey-level texture (the model drawer's second
// texture stage).
DisplayObject* SCENE_backdropobject();
TexHandle* SCENE_secondtexture();
// Frees the grey-level texture.
void SCENE_freetexture();
// Shows the overlay mesh.
void SCENE_showoverlay();
// Everything back to the start (objects forgotten, not freed).
void SCENE_reset();
