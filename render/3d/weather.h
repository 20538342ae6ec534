// Weather effects (display-object class 13): a cloud layer that drifts with
// the match wind high above the stadium, or falling rain with splashes on
// the ground, or falling snow. Rain and snow share one field of particles
// kept in a fixed table; both drift with the wind (winddirection and
// windstrength of the match).
//
// Positions are render units (world units times 4.8), 16.16 where they are
// integers. A particle cell holds {x, y, z, w}: z 0 is an empty cell, z 1
// to 8 a splash, above 8 a falling particle.
//
// Settled choices:
// - A splash starts at z = 8 and counts down: frame n = 8 - z is shown for
//   four ticks, frames 0 to 7, then the cell is empty until a respawn
//   takes it. It never turns back into a falling particle.
// - The cloud grid is shared by the cloud objects and counted: a second
//   cloud object re-makes the same grid (offsets back to 0) and takes a
//   reference; the last one freed frees it.
// - An effect image whose size, depth or palette do not fit its entry
//   makes no texture (a diagnostic); the object then draws nothing that
//   needs the texture.
// - The first fill of the particle field uses the first quadrant's cells
//   (their random signs spread them over the whole area); the others fill
//   through respawns. A respawned particle's height does not follow the
//   camera.
// - A rain streak or a splash is drawn only when every point it needs is
//   in front of the camera.
#pragma once

#include <cstdint>
#include <span>

struct DisplayObject;
struct DisplayConfig;
struct OrderingTable;
struct TexHandle;

enum WeatherKind : std::uint8_t { GRIDFX_CLOUDS = 0, GRIDFX_RAIN = 1, GRIDFX_SNOW = 2 };

// Creation record: the effect image is entry `entry` of the packed data
// file `pack`; the kind in bits 0-6.
struct WeatherCreate {
  std::uint16_t pack;
  std::uint16_t entry;
  std::uint8_t kind;
  std::uint8_t option;
};

struct WeatherInstance {
  std::uint16_t keyrow, keycolumn;  // the texel whose value is the key: the first
  std::uint8_t kind;
  std::uint8_t option;
  std::uint8_t spare[2];
  TexHandle* texture;  // null when the image made none
};

// The cloud grid: 11 x 11 points {x, y, height, alpha}, two scroll speeds
// and two scroll offsets (texels).
inline constexpr int GRIDFX_CLOUDSIDE = 11;
struct CloudPoint {
  float x, y, height, alpha;
};
struct CloudGrid {
  CloudPoint points[GRIDFX_CLOUDSIDE * GRIDFX_CLOUDSIDE];
  float speedu, speedv;
  float offsetu, offsetv;
  int refs;  // cloud objects using it
};

// The particle field.
inline constexpr int GRIDFX_FIELDSIDE = 75;
struct ParticleCell {
  std::int32_t x, y, z, w;
};
using ParticleField = ParticleCell[GRIDFX_FIELDSIDE][GRIDFX_FIELDSIDE];

// The field's shape: the 3D programs' and the software program's (smaller
// and coarser).
struct FieldShape {
  int quadrant;           // cells per side of a quadrant
  int filltries;          // picks of the first fill
  std::int32_t cellx;     // units of a cell in x and y
  std::int32_t celly;
  std::uint32_t fillheight;  // first fill heights below this (units)
  std::int32_t respawnz;     // 16.16
  int respawns;              // attempts after each quadrant
  std::int32_t rainsize, snowsize;
};
const FieldShape& GRIDFX_shape();

inline constexpr std::int32_t GRIDFX_WRAPX = 3072;
inline constexpr std::int32_t GRIDFX_WRAPY = 5760;
inline constexpr std::int32_t GRIDFX_RANGE = 5760;  // drawn within this of the camera in x and y

// The class row (13) and its routines.
void GRIDFX_installclass(DisplayConfig* config);
void GRIDFX_init(DisplayObject* object, void* record);
void GRIDFX_free(DisplayObject* object);
void GRIDFX_render(DisplayObject* object, OrderingTable* table);
// The draw callbacks (pass 13 and pass 7).
void GRIDFX_drawclouds(void* object);
void GRIDFX_drawmarks(void* object);

// Module switches (any non-zero value is on): drawing of rain and snow
// (set on when a field is made), and particles placed relative to the
// camera (its whole-unit x and y added when drawn).
void GRIDFX_enablemarks(int on);
void GRIDFX_setoption(int on);
bool GRIDFX_marksenabled();

// The wind of the last render (16.16).
extern std::int32_t gridfxwindx, gridfxwindy;

// What the module holds (tests): the cloud grid (null when none) and the
// particle field.
const CloudGrid* GRIDFX_cloudgrid();
ParticleField& GRIDFX_field();
// Back to the start: no grid reference kept, an empty field, switches off.
void GRIDFX_reset();

// An effect image: a picture record of depth 8 (with its palette of 256
// 1-5-5-5 colours) or 16.
struct EffectImage {
  std::uint16_t width, height, depth;
  std::uint32_t pitch;
  std::span<const std::uint8_t> pixels;
  std::span<const std::uint8_t> palette;  // 512 bytes at depth 8
};
// Reads and checks an effect image; false (with a diagnostic) when its
// size, depth or palette do not fit the bytes, or it is larger than a
// texture can be (256 x 256).
bool GRIDFX_readimage(std::span<const std::uint8_t> bytes, EffectImage* out);
// The texture of an image for a kind: own page without colour key for
// clouds, a shared page keyed by the first pixel for rain and snow. Null
// (with a diagnostic) when it cannot be made.
TexHandle* GRIDFX_maketexture(const EffectImage& image, std::uint8_t kind);
