// The animated figures of the field and of the front-end previews: display
// object class 7. An instance starts with the engine's AnimModelHead (the
// animation state, the move command's size word, the attachment list and
// the part rotations); the model display adds the chosen level of detail,
// the pose cache, the figure's size, kind, skin, jersey, tint and texture
// slots and the breath puff. Each frame the figure is culled by depth,
// distance (the level table) and its screen box, posed from its two key
// poses, lit from above, drawn as textured triangles with back faces
// dropped, and flattened into a ground shadow.
//
// Settled choices:
// - The level-of-detail models are read into native records (lodmodel.h)
//   when a scene with figures is built and freed with the uniforms; with
//   none loaded, or a damaged one refused, figures draw nothing.
// - A copy (the second model of a field player) shares its source's
//   vertex arrays and number texture; they are released with their last
//   user, so either of the two may be freed first.
// - The sample skeleton and its animation banks are measured in render
//   units for a figure 6 feet tall, so a figure is drawn at its size
//   divided by the size of that figure (MDL_STANDARDSIZE) rather than by
//   65536; the matrix helpers of the animation keep the skeleton's scale.
// - The footstep marks live in the instance, not in the field player.
// - What the model display needs of higher layers (whether a figure's
//   player is human-controlled with a force-feedback pad, the match's
//   temperature and the particle emitters of the breath puffs) comes
//   through ModelHooks, filled by the match at start-up; empty hooks mean
//   no footsteps and no breath.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "render/3d/anim.h"
#include "render/3d/lodmodel.h"

struct DisplayObject;
struct DisplayConfig;
struct OrderingTable;
struct TexHandle;

// The depth (16.16) given to the vertices of the next shadow packet; the
// drawer resets it to 1.953125 at the first draw of each frame.
extern std::int32_t shadowdepth;
// The texture of the triangle group being drawn (the 3D-board driver
// reads it for its own texture combine).
extern TexHandle* modelskin;

inline constexpr int MDL_KINDS = 4;
inline constexpr std::int32_t MDL_STANDARDSIZE = 563;  // a figure 72 inches tall
inline constexpr std::uint32_t MDL_NEARLIMIT = 53084;

struct AnimModelCreate {
  std::int32_t x, y, z;
  DisplayObject* source;  // copy this figure (and share its arrays)
  std::uint8_t team;      // model kind of a new figure (0-3)
};

// What a figure and its copies share: the posed (cached) and view-space
// vertex arrays and the number texture.
struct ModelShared {
  std::unique_ptr<float[]> posed;    // model-space posed vertices (pose cache)
  std::unique_ptr<float[]> lit;      // model-space posed normals
  std::uint32_t capacity = 0;        // vertices the two arrays hold
  TexHandle* numbertexture = nullptr;
  std::int32_t numberpalette = -1;    // the palette it was made with
  std::uint32_t numbergeneration = 0; // the uniforms' generation it was made in
  // The figure whose pose the arrays hold (a copy poses into them too).
  const struct PlayerModel* poser = nullptr;
  ~ModelShared();
};

struct PlayerModel {
  AnimModelHead head;
  std::uint16_t cacheword;           // must be 0 for a cached pose to be reused
  const LodLevel* level;             // current level of detail; none = not drawn
  DisplayObject* linked;             // a copy made of this figure
  std::shared_ptr<ModelShared> shared;
  // Pose-cache keys.
  std::uint32_t cachenext, cachecurrent;
  std::uint16_t cachefacing, cacheweight;
  std::uint8_t cachelevel, cached;
  float viewpos[3];
  std::int32_t size;                 // 218-1442 from the height
  std::int32_t scale[3];             // 16.16, 1.0
  std::uint8_t notdrawn;             // the last draw culled the figure
  std::uint8_t skin, kind, jersey;
  std::uint8_t chosen;               // level chosen this frame
  std::uint16_t weight;
  float tint;                        // 0..1
  TexHandle* slots[LOD_SLOTS];
  void* breath;                      // the puff's emitter, none when idle
  std::uint16_t breathtimer;
  char name[13];                     // the surname on the jersey, at most 12 letters
  std::uint8_t footmarks;            // bit 0: bone 3 lifted, bit 1: bone 6
  std::uint32_t uniformgeneration;   // the uniforms the slots were filled from
};

// What the model display asks of the match (any may be null).
struct ModelHooks {
  // The force-feedback device of the human player who controls the
  // figure's player, or -1.
  int (*forcedevice)(const DisplayObject* object);
  // The match temperature in degrees.
  int (*temperature)();
  // The breath puff: a new emitter from the head point, its direction and
  // the facing and strength; advance it (0 when it died); draw; free.
  void* (*puffnew)(const std::int32_t point[3], const std::int16_t direction[3], std::uint16_t facing, int strength);
  int (*puffstep)(void* emitter, const std::int32_t point[3], const std::int16_t direction[3], std::uint16_t facing);
  void (*puffdraw)(void* emitter, OrderingTable* table);
  void (*pufffree)(void* emitter);
};
void MDL_sethooks(const ModelHooks& hooks);
// Everything back to its start: the default level table, MEDIUM detail,
// shadows, preview and particles on, no models, no hooks (tests; the
// match's end).
void MDL_resetmodule();

// Row 7 of a display configuration.
void MDL_installclass(DisplayConfig* config);

// ---- Model data ----
// Reads the level-of-detail model of a pair of kinds (0: players, 1:
// officials) from an entry; refused with a diagnostic when damaged (those
// kinds then draw nothing). 1 when loaded.
int MDL_loadlodmodel(std::uint16_t pack, std::uint32_t entry, int pair);
int MDL_setlodmodel(int pair, std::span<const std::uint8_t> bytes);
// The figures' data of a scene: entries 204 and 206 of the model archive.
int MDL_loadlodmodels(std::uint16_t pack);
void MDL_freelodmodels();
// The level record drawn at level slot 0-5 of a kind, or none.
const LodLevel* MDL_lodlevel(int kind, int slot);

// ---- Levels of detail ----
// The level slot (0 farthest .. 5 nearest) of a kind at a squared render
// distance, or -1 when none qualifies (too near).
int MDL_selectlevel(int kind, std::uint32_t distance2);
std::uint32_t MDL_threshold(int kind, int slot);
// PLAYERS detail 0 LOWEST, 1 LOW, 2 MEDIUM, 3 HIGH.
void MDL_setplayerdetail(int level);
int MDL_playerdetail();
void MDL_resetlodswitches();  // no near limit
void MDL_fulldetail();        // the near limit back

// ---- Switches ----
void MDL_setshadows(int on);
int MDL_shadows();
void MDL_setpreview(int on);
void MDL_setparticles(int on);
void MDL_resetframecopy();

// ---- Dress ----
// A model's dress: display name, skin variant, model kind, height, weight,
// jersey number, tint byte.
struct UniformDress {
  std::string surname;
  int variant = 0, kind = 0, height = 0, weight = 0, jersey = 0, tint = 0;
};
// Stores skin, kind, size, jersey and tint, fills the texture slots from the
// loaded uniforms (render/3d/uniforms.h; with none loaded the triangles draw
// untextured), composes the number texture and hands the dress on to a
// linked copy.
void MDL_applyuniform(DisplayObject* object, const UniformDress& dress);
// Size from a height rating (inches): 218 for 0 to 1442 for 255.
std::int32_t MDL_modelsize(int height);
// The tint (weather wear) of a figure, 0.0-1.0; a model of another class
// is left alone (0.0 read).
void MDL_setwear(DisplayObject* object, float level);
float MDL_getwear(const DisplayObject* object);
const PlayerModel* MDL_instance(const DisplayObject* object);
// The not-drawn flag of the last frame.
int MDL_modelbyte(const DisplayObject* object);

// ---- Pieces of the drawing ----
std::int32_t MDL_lerpangle(std::int32_t a, std::int32_t b, std::int32_t t);
// The grey level of a vertex whose normal points `d` (-1..1) up.
std::uint8_t MDL_lightlevel(float d);
// Whether a screen triangle faces the camera.
bool MDL_frontfacing(const float x[3], const float y[3]);
// One footstep check from the feet's heights (16.16): updates the lifted
// marks and returns the feet that land (bit 0 bone 3, bit 1 bone 6).
int MDL_footstepcheck(std::uint8_t* marks, std::int32_t foot3, std::int32_t foot6);
// Whether a figure with no puff starts one: drawn, timer run out, slower
// than 1.0 (16.16) and not warmer than 38 degrees.
bool MDL_breathstarts(bool drawn, std::uint16_t timer, std::int32_t speed, int temperature);
int MDL_breathstrength(int temperature);

// ---- Matrix helpers ----
// Turns an offset in an animated model's own frame (three 16.16 values
// already multiplied by 4096) into a world point, written back: identity,
// translate to the object, rotate X by 1024 and Y by 2048 minus the
// facing, scale by 0x3555 (1 / 4.8), translate by the offset x 4096.
void MDL_setplayermatrix(DisplayObject* object, std::int32_t point[3]);
// Pushes the same matrix on the main stack, translated by the root offset
// interpolated between the two key poses; the caller pops it.
void MDL_interpkeyframes(DisplayObject* object);
// The offset (16.16 field units: x, y along the field, z up) from the
// model's spot to one of its skeleton's bones in the pose it shows; part
// -2 is the ball point (the ball hand, bone 15: the sample key poses carry
// no ball offset). `direction` gets the facing. 1, or 0 when the model
// shows no readable pose or the bone does not exist.
int MDL_partoffset(DisplayObject* object, int part, std::int32_t out[3], std::int32_t* direction);
