/*
 * Runs puffs of fading white sprites from two fixed pools, particles and emitters, which share one
 * texture. GFX_particleinit has to come first, as GFX_emitternew gives nothing while the pools are
 * off. A new emitter takes its first step at once; each later GFX_emitterstart call moves it, ages
 * its particles and adds new ones, and GFX_emitterdraw queues the drawing. Emitter pointers point
 * into `pools`, so they are stale after GFX_emitterfree, GFX_particleexit or another
 * GFX_particleinit.
 */
#include "match/particles.h"

#include <algorithm>

#include "core/debug.h"
#include "core/files/pack.h"
#include "core/fixed.h"
#include "core/random.h"
#include "core/shelllog.h"
#include "match/pichead.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/images/palobject.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "render/views.h"
#include "sim/motion.h"

namespace {

constexpr std::int32_t kFourPointEight = 0x4CCCC;

// `used` and `taken` run parallel to the two arrays, and the two counts equal the number of flags
// set, so a flag and its count must change together.
struct Pools {
  bool on = false;
  std::array<Particle, PART_PARTICLES> particles{};
  std::array<bool, PART_PARTICLES> used{};
  std::array<Emitter, PART_EMITTERS> emitters{};
  std::array<bool, PART_EMITTERS> taken{};
  int count = 0;
  int emittercount = 0;
  TexHandle* texture = nullptr;
} pools;

// Base plus or minus half the range, held to a byte: spread(24, 16) gives 16 to 31.
std::uint8_t spread(int base, std::uint32_t range) {
  return static_cast<std::uint8_t>(std::clamp(base + static_cast<int>(SYS_randrange(range)) - static_cast<int>(range / 2), 0, 255));
}

// First free particle, or null when all are in use. It still holds its old contents, which the
// caller overwrites.
Particle* takeparticle() {
  for (int i = 0; i < PART_PARTICLES; i++)
    if (!pools.used[static_cast<std::size_t>(i)]) {
      pools.used[static_cast<std::size_t>(i)] = true;
      pools.count++;
      return &pools.particles[static_cast<std::size_t>(i)];
    }
  return nullptr;
}

void giveback(Particle* p) {
  const auto i = static_cast<std::size_t>(p - pools.particles.data());
  // The flag test keeps a particle given back twice from lowering the count twice.
  if (i < pools.used.size() && pools.used[i]) {
    pools.used[i] = false;
    pools.count--;
  }
}

void drawparticles(void* data) {
  const auto* e = static_cast<const Emitter*>(data);
  if (!e || !currentview || !pools.texture) return;
  OrderingTable* table = currentview->table;
  const bool mirrored = VIEW_isreversed(currentview) != 0;
  for (const Particle* p : e->slots) {
    if (!p) continue;
    std::int32_t wx = MAT_mul(p->x, kFourPointEight), wy = MAT_mul(p->y, kFourPointEight);
    if (mirrored) {
      wx = -wx;
      wy = -wy;
    }
    const ProjPoint4 in[1] = {{wx, wy, MAT_mul(p->z, kFourPointEight), 0}};
    ProjPoint4 out[1] = {};
    PROJ_points(in, out);
    // Particles too near are dropped before the depth is used as a divisor.
    if ((out[0].z >> 5) <= PART_NEAREST) continue;
    // Half size on screen: the particle's size over its depth.
    const std::int32_t half = static_cast<std::int32_t>((static_cast<std::int64_t>(p->size) << 24) / out[0].z) + 1;
    // Size 24 at depth 100.0 makes half 61 + 1 = 62; the added 1 keeps a far particle visible. The
    // shift is done in 64 bits because 255 << 24 does not fit in 32 signed ones.
    const std::int32_t sx = out[0].x >> 16, sy = out[0].y >> 16;
    // Skipped only when the whole square is off the view; one that crosses an edge is still drawn.
    if (sx + half < 0 || sy + half < 0 || sx - half > currentview->width || sy - half > currentview->height) continue;
    auto* pk = PRIM_as<PktTexGouraudQuad>(PRIM_alloc(table, 20));
    if (!pk) return;
    pk->page = pools.texture->page;
    // The picture holds 32 frames of 16 x 16 texels, eight to a row: frame 13 is at column 5, row
    // 1, so u is 80 and v is 16 from the texture's corner.
    const std::uint16_t u = static_cast<std::uint16_t>(pools.texture->x + (p->frame % 8) * 16);
    const std::uint16_t v = static_cast<std::uint16_t>(pools.texture->y + (p->frame / 8) * 16);
    // Corners around the square (the batch draws (0, 1, 2) and (3, 0, 2)).
    for (int i = 0; i < 4; i++) {
      const int right = i == 1 || i == 2, low = i >= 2;
      pk->t[i] = PrimTexPoint{(sx + (right ? half : -half)) << 16, (sy + (low ? half : -half)) << 16,
                              static_cast<std::uint16_t>(u + right * 16), static_cast<std::uint16_t>(v + low * 16),
                              out[0].z};
      pk->c[i] = PrimColour{255, 255, 255, p->alpha};
    }
    PRIM_insert(table, &pk->h, 5);
  }
}

}  // namespace

void GFX_particleinit(std::uint16_t pack, int entry) {
  // Frees an earlier texture and empties the pools, so setting up twice is harmless to both.
  GFX_particleexit();
  SHELL_step("GFX_particleinit");
  // Switched on before the picture is looked for: without one, emitters still run but
  // drawparticles returns early.
  pools.on = true;
  if (entry < 0) return;
  const auto e = static_cast<std::uint32_t>(entry);
  const void* data = PACK_getentry(pack, e);
  if (!data) {
    errorf("GFX_particleinit - NO PARTICLE PICTURE (ENTRY %d)\n", entry);
    return;
  }
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), PACK_entrysize(pack, e));
  PictureHeader h;
  if (PICH_read(bytes, PICH_DEPTH(1) | PICH_DEPTH(2) | PICH_DEPTH(4) | PICH_DEPTH(8), false, "GFX_particleinit", &h)) {
    // White in every entry, alpha rising with the index.
    const std::uint32_t n = 1u << h.bits;
    std::array<std::uint8_t, 256 * 4> colours{};
    for (std::uint32_t i = 0; i < n; i++) {
      colours[i * 4 + 0] = colours[i * 4 + 1] = colours[i * 4 + 2] = 255;
      // The index fills the top bits and the low bits are set: at 4 bits, index 0 gives 15 and
      // index 15 gives 255; at 8 bits the alpha is the index itself.
      colours[i * 4 + 3] = static_cast<std::uint8_t>((255u >> h.bits) | (i << (8 - h.bits)));
    }
    const ColourTable table{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, n, 32,
                            std::span<const std::uint8_t>(colours).first(n * 4)};
    const std::int32_t palette = PIXF_palettefromformat(&table);
    if (palette >= 0) {
      const PixelFormat format{h.bits, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, palette};
      pools.texture = TEX_create(h.width, h.height, 0, &format);
      if (pools.texture && !TEX_upload(pools.texture, h.pixels, PICH_rowbytes(h.width, h.bits), &format)) {
        TEX_free(pools.texture);
        pools.texture = nullptr;
      }
      // Ends this function's own hold on the palette, whether or not the texture was made.
      PIXF_releasepalette(palette);
    }
  }
  // Freed only now, because `bytes` views the entry's memory until the upload is done.
  PACK_freeentry(pack, e);
}

void GFX_particleexit() {
  if (pools.on) SHELL_step("GFX_particleexit");
  if (pools.texture) TEX_free(pools.texture);
  pools = Pools{};
}

Emitter* GFX_emitternew(const EmitterDesc& d) {
  if (!pools.on) return nullptr;
  for (int i = 0; i < PART_EMITTERS; i++) {
    if (pools.taken[static_cast<std::size_t>(i)]) continue;
    pools.taken[static_cast<std::size_t>(i)] = true;
    pools.emittercount++;
    Emitter& e = pools.emitters[static_cast<std::size_t>(i)];
    e = Emitter{};
    e.toemit = d.toemit;
    e.perstep = d.perstep;
    e.size = d.size;
    e.alpha = d.alpha;
    e.growth = d.growth;
    // The slots are empty at this point, so this first step only adds particles.
    GFX_emitterstart(&e, d.position, d.direction, d.facing);
    return &e;
  }
  return nullptr;
}

Particle PART_spawn(const Emitter& e) {
  Particle p;
  // The start is scattered by up to an eighth of a unit (8192 in 16.16) each way on each axis.
  p.x = e.x + static_cast<std::int32_t>(SYS_randrange(16384)) - 8192;
  p.y = e.y + static_cast<std::int32_t>(SYS_randrange(16384)) - 8192;
  p.z = e.z + static_cast<std::int32_t>(SYS_randrange(16384)) - 8192;
  p.vx = static_cast<std::int16_t>(e.dx + static_cast<std::int32_t>(SYS_randrange(2048)) - 1024);
  p.vy = static_cast<std::int16_t>(e.dy + static_cast<std::int32_t>(SYS_randrange(2048)) - 1024);
  p.vz = static_cast<std::int16_t>(e.dz + static_cast<std::int32_t>(SYS_randrange(2048)) - 1024);
  p.size = spread(e.size, 16);
  p.alpha = spread(e.alpha, 64);
  p.frame = static_cast<std::uint8_t>(SYS_randrange(32));
  p.growth = spread(e.growth, 64);
  // Alpha 100 fades by 6 a step, so the particle lasts 16 steps at alpha 4 and goes on the 17th.
  // The + 1 keeps a faint one, alpha below 20, from getting a fade of 0 and never ending.
  p.fade = static_cast<std::uint8_t>(p.alpha / 20 + 1);
  return p;
}

bool PART_step(Particle& p) {
  p.x += p.vx * 4;
  p.y += p.vy * 4;
  p.z += p.vz * 4 + PART_RISE;
  if (windstrength != 0) {
    Vector w{};
    VEC_fromangle(winddirection, &w, 0x8000);
    // The drift grows with the particle's size as well as the wind, so a puff is blown faster as
    // it swells.
    p.x += static_cast<std::int32_t>((static_cast<std::int64_t>(w.x) * p.size * windstrength) >> 16);
    p.y += static_cast<std::int32_t>((static_cast<std::int64_t>(w.y) * p.size * windstrength) >> 16);
  }
  // `growth` scales the speed, not the size: at 230 a speed of 1000 becomes 898. Being a byte it
  // stays below 256, so particles always slow down.
  p.vx = static_cast<std::int16_t>(p.vx * p.growth / 256);
  p.vy = static_cast<std::int16_t>(p.vy * p.growth / 256);
  p.vz = static_cast<std::int16_t>(p.vz * p.growth / 256);
  p.frame = static_cast<std::uint8_t>((p.frame + 1) % 32);
  if (p.size != 255) p.size = static_cast<std::uint8_t>(std::min(p.size + 4, 255));
  // Tested before the subtraction, since alpha 4 less 6 would wrap to 254 in a byte.
  if (p.fade >= p.alpha) return false;
  p.alpha = static_cast<std::uint8_t>(p.alpha - p.fade);
  return true;
}

int GFX_emitterstart(Emitter* e, const std::int32_t position[3], const std::int16_t direction[3], std::int16_t facing) {
  if (!e) return 0;
  e->x = position[0];
  e->y = position[1];
  e->z = position[2];
  e->dx = direction[0];
  e->dy = direction[1];
  e->dz = direction[2];
  e->facing = facing;
  // Old particles are aged before new ones are added, so a new one is first drawn where it was
  // spawned.
  for (Particle*& p : e->slots) {
    if (!p) continue;
    if (!PART_step(*p)) {
      giveback(p);
      p = nullptr;
      e->live--;
    }
  }
  if (e->toemit > 0 && pools.count < PART_PARTICLES) {
    // perstep or one less: 3 gives 2 or 3 new particles, and 0 gives none.
    const int n = e->perstep + static_cast<int>(SYS_randrange(2)) - 1;
    for (int k = 0; k < n && e->toemit > 0; k++) {
      // The slot is looked for first, so a full emitter does not claim a particle it has no place
      // for.
      auto slot = std::find(e->slots.begin(), e->slots.end(), nullptr);
      if (slot == e->slots.end()) break;
      Particle* p = takeparticle();
      if (!p) break;
      *p = PART_spawn(*e);
      *slot = p;
      e->live++;
      e->toemit--;
    }
  }
  e->drawable = e->live > 0 ? 1 : 0;
  // 0 tells the caller the emitter is finished; it stays taken until GFX_emitterfree. While the
  // pool is full, unsent particles keep the answer at 1.
  return e->toemit <= 0 && e->live == 0 ? 0 : 1;
}

void GFX_emitterfree(Emitter* e) {
  if (!e) return;
  const auto i = static_cast<std::size_t>(e - pools.emitters.data());
  // A pointer from outside the pool, or an emitter already freed, is ignored.
  if (i >= pools.taken.size() || !pools.taken[i]) return;
  // The particles go back before the emitter is wiped, since its slots are the only record of
  // which ones it holds.
  for (Particle*& p : e->slots)
    if (p) giveback(p);
  *e = Emitter{};
  pools.taken[i] = false;
  pools.emittercount--;
}

void GFX_emitterdraw(Emitter* e, OrderingTable* table) {
  if (e && e->drawable) PRIM_addcallback(table, drawparticles, e, 5);
}

int PART_count() { return pools.count; }
int PART_emitters() { return pools.emittercount; }
const TexHandle* PART_texture() { return pools.texture; }
