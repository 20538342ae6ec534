// Breath particles: little puffs that rise from a point of a player's
// model while the match is cold and drift with the wind. The animated
// player model owns an emitter per player and starts, steps, draws and
// frees it through these routines.
//
// Pools: 32 particles and 6 emitters, each emitter holding at most 10 of
// the particles; a full pool (or the 32-particle limit) spawns nothing and
// a seventh emitter is refused.
//
// Settled choices:
// - A spawn spreads the size by 8 and the alpha and growth by 32 either
//   way; each is kept within 0..255 (a byte would wrap a small size to a
//   large one, 2 - 8 becoming 250).
// - The particle picture is data: depths 1, 2, 4 or 8 only, and the pixels
//   must fit the entry; a bad one makes no texture, with a diagnostic, and
//   particles then draw nothing.
// - Each particle is drawn as one textured quad packet on the view's
//   ordering table.
#pragma once

#include <array>
#include <cstdint>

struct OrderingTable;
struct TexHandle;

inline constexpr int PART_PARTICLES = 32;
inline constexpr int PART_EMITTERS = 6;
inline constexpr int PART_PERSEMITTER = 10;
inline constexpr std::int32_t PART_RISE = 2816;
inline constexpr std::int32_t PART_NEAREST = 256;

struct Particle {
  std::int32_t x = 0, y = 0, z = 0;       // 16.16 field units
  std::int16_t vx = 0, vy = 0, vz = 0;
  std::uint8_t size = 0;                  // 255: grows no more
  std::uint8_t alpha = 0;
  std::uint8_t frame = 0;                 // 0-31
  std::uint8_t growth = 0;                // velocity x growth / 256 each step
  std::uint8_t fade = 0;
};

struct Emitter {
  std::array<Particle*, PART_PERSEMITTER> slots{};
  std::int32_t x = 0, y = 0, z = 0;
  std::int16_t dx = 0, dy = 0, dz = 0;
  std::int16_t facing = 0;
  std::int8_t toemit = 0;
  std::uint8_t live = 0;
  std::uint8_t perstep = 0;
  std::uint8_t size = 0, alpha = 0, growth = 0;
  std::uint32_t drawable = 0;
};

struct EmitterDesc {
  std::int32_t position[3] = {};
  std::int16_t direction[3] = {};
  std::int16_t facing = 0;
  std::int8_t toemit = 0;
  std::uint8_t perstep = 0;
  std::uint8_t size = 0, alpha = 0, growth = 0;
};

// The picture (entry `entry` of pack `pack`) and both pools; exit frees them.
void GFX_particleinit(std::uint16_t pack, int entry);
void GFX_particleexit();
// Null when the pools do not exist or 6 emitters are taken.
Emitter* GFX_emitternew(const EmitterDesc& description);
// One step; 0 when the emitter has nothing left to emit and no particle
// alive (the caller then frees it), else 1.
int GFX_emitterstart(Emitter* emitter, const std::int32_t position[3], const std::int16_t direction[3],
                     std::int16_t facing);
void GFX_emitterfree(Emitter* emitter);
void GFX_emitterdraw(Emitter* emitter, OrderingTable* table);

// One particle's step (wind from the match's wind words); false when it
// died.
bool PART_step(Particle& particle);
// A new particle of an emitter (the generator's draws, in order: x, y, z,
// vx, vy, vz, size, alpha, frame, growth).
Particle PART_spawn(const Emitter& emitter);
int PART_count();     // particles alive in all
int PART_emitters();  // emitters taken
const TexHandle* PART_texture();
