/*
 * Draws the cloud layer and the rain or snow, and moves them while drawing, for there is no
 * separate simulation step. Creation prepares the state shared by all weather objects (a counted
 * cloud grid or one particle field) and makes the object's own texture. Rendering only works out
 * the wind and queues a callback. When that callback runs, it advances the shared state by the
 * frame's ticks and then draws it through the current view. An object must therefore outlive the
 * callbacks queued for it, and a callback that isn't run leaves its effect standing still.
 */
#include "render/3d/weather.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/fixed.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/random.h"
#include "core/seams/matchscene_seam.h"
#include "softrender/swcallbacks.h"
#include "render/3d/proj.h"
#include "render/3d/wind.h"
#include "render/batch.h"
#include "render/images/palobject.h"
#include "render/images/picture.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/views.h"

std::int32_t gridfxwindx = 0, gridfxwindy = 0;

namespace {

constexpr std::int32_t kOne = 0x10000;
// A raw value, not 16.16: falling heights are multiples of 65536 less the fall, so 8 is
// practically ground level, and the same field can hold both a height and a splash countdown.
constexpr std::int32_t kSplashStart = 8;         // raw z of a new splash
constexpr std::int32_t kCloudDepth = 100 * kOne;  // cloud corners must lie deeper
constexpr std::int32_t kMarkDepth = 225 * kOne;   // rain, snow and splashes
constexpr int kSplashTicks = 4;
constexpr int kCell = 16;  // texels of a splash frame or flake
constexpr std::uint16_t kCloudPriority = 31, kMarkPriority = 23;  // software draw list

// The 3D programs' field, and the software program's.
constexpr FieldShape kShape3D{37, 5625, 81, 153, 4915, (4915 << 16) | 0x3000, 6, 14, 12};
// Two quadrants per side must fit GRIDFX_FIELDSIDE (2 x 37 = 74 and 2 x 27 = 54, against 75), and
// quadrant times cell size must stay within the wrap limits: 27 x 111 = 2997 against 3072 in x, 27
// x 209 = 5643 against 5760 in y.
constexpr FieldShape kShapeSoftware{27, 3025, 111, 209, 3456, 3456 << 16, 4, 20, 14};

struct Module {
  CloudGrid* grid = nullptr;
  ParticleField field{};
  // While off, no rain or snow callback is queued, so the particles stop moving as well as being
  // hidden.
  bool marks = false;
  bool option = false;
};

// The state is allocated on first use and never destroyed, so it stays valid however late in the
// program's exit it is used.
Module& W() {
  static Module* m = new Module;
  return *m;
}

WeatherInstance* instanceof(DisplayObject* o) { return o ? static_cast<WeatherInstance*>(o->instance) : nullptr; }

// Quadrants of the field: where their cells start and the signs of their
// particles.
struct Quadrant {
  int row, column;
  std::int32_t sx, sy;
};
// Maps quadrant q to its corner of the table and its side of the field. With side 37, q = 2 starts
// at row 37, column 37 and its particles have positive x and negative y.
Quadrant quadrant(int q, int side) {
  static constexpr int kRow[4] = {0, 0, 1, 1}, kColumn[4] = {0, 1, 1, 0};
  static constexpr std::int32_t kSx[4] = {-1, 1, 1, -1}, kSy[4] = {1, 1, -1, -1};
  return Quadrant{kRow[q] * side, kColumn[q] * side, kSx[q], kSy[q]};
}

// Saturates instead of wrapping round, so an extreme wind or fall keeps its direction.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The product is formed in 64 bits and then saturated, since a 16.16 factor times the strength can
// exceed 32 bits.
void computewind() {
  gridfxwindx = clamp32(static_cast<std::int64_t>(FIXED_cos(winddirection)) * windstrength);
  gridfxwindy = clamp32(static_cast<std::int64_t>(FIXED_sin(winddirection)) * windstrength);
}

// Past +limit a coordinate comes back in at -limit, and the other way.
std::int32_t wrap(std::int32_t v, std::int32_t limit) {
  // Positions exactly on a limit are left alone. With limit 3072, 3073 units becomes (3073 + 3072)
  // mod 6144 = 1, less 3072, which is -3071. The remainder takes the sign of the dividend in C++,
  // hence the correction for negative values.
  const std::int64_t l = static_cast<std::int64_t>(limit) << 16;
  if (v <= l && v >= -l) return v;
  std::int64_t r = (static_cast<std::int64_t>(v) + l) % (2 * l);
  if (r < 0) r += 2 * l;
  return static_cast<std::int32_t>(r - l);
}

// Lays the points out from x -18000 to 18000 and y 22000 to -22000 as a shallow dome whose rim is
// transparent, so the layer fades out instead of ending in a hard edge. The reference count is not
// touched, which lets usegrid call this on a grid already in use.
void makegrid(CloudGrid* g) {
  for (int r = 0; r < GRIDFX_CLOUDSIDE; r++)
    for (int c = 0; c < GRIDFX_CLOUDSIDE; c++) {
      // Distance to the nearest edge, in points: row 1, column 5 gives min(1, 5, 9, 5) = 1, so
      // height 3225.6 and alpha 128.
      const int ring = std::min({r, c, GRIDFX_CLOUDSIDE - 1 - r, GRIDFX_CLOUDSIDE - 1 - c});
      CloudPoint& p = g->points[r * GRIDFX_CLOUDSIDE + c];
      p.x = -18000.0f + 3600.0f * static_cast<float>(c);
      p.y = 22000.0f - 4400.0f * static_cast<float>(r);
      p.height = ring == 0 ? 2457.6f : ring == 1 ? 3225.6f : 4147.2f;
      p.alpha = ring == 0 ? 0.0f : ring == 1 ? 128.0f : 255.0f;
    }
  // Texels moved per tick for each 1.0 of wind.
  g->speedu = g->speedv = 0.0002f;
  g->offsetu = g->offsetv = 0.0f;
}

// Takes a reference on the shared grid, making it the first time.
bool usegrid() {
  Module& m = W();
  if (!m.grid) {
    void* p = GMEM_alloc(0, sizeof(CloudGrid));
    if (p == GMEM_FAILED) {
      errorf("GRIDFX_init - NO MEMORY FOR THE CLOUD GRID\n");
      return false;
    }
    // Value-initialised, so the count starts at 0 before the reference is added below.
    m.grid = new (p) CloudGrid{};
  }
  makegrid(m.grid);
  m.grid->refs++;
  return true;
}

// Call once for each successful usegrid. With no grid, as after GRIDFX_reset, it does nothing.
void releasegrid() {
  Module& m = W();
  if (!m.grid || --m.grid->refs > 0) return;
  GMEM_free(0, m.grid);
  m.grid = nullptr;
}

// Clears the whole shared field first, so creating another rain or snow object restarts the
// particles of those already there.
void makefield() {
  const FieldShape& s = GRIDFX_shape();
  ParticleField& f = W().field;
  std::memset(&f, 0, sizeof f);
  // There are about four picks per cell (5625 for 37 x 37 = 1369 cells), and a pick that hits an
  // occupied cell is dropped, so most but not necessarily all cells get filled.
  for (int i = 0; i < s.filltries; i++) {
    const auto r = static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.quadrant)));
    const auto c = static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.quadrant)));
    ParticleCell& cell = f[r][c];
    if (cell.z != 0) continue;
    std::int32_t x = r * s.cellx + static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.cellx)));
    // Odd rows go to negative x and odd columns to negative y. In the 3D shape, row 3 and column 2
    // give x from -243 to -323 and y from 306 to 458.
    if (r & 1) x = -x;
    std::int32_t y = c * s.celly + static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.celly)));
    if (c & 1) y = -y;
    // A height of 0 leaves the cell empty, because z also marks whether a cell is in use.
    const auto z = static_cast<std::int32_t>(SYS_randrange(s.fillheight));
    const auto w = static_cast<std::int32_t>(SYS_randrange(8));
    cell = ParticleCell{x * kOne, y * kOne, z * kOne, w};
  }
}

// Tests 16.16 screen coordinates against the current view, with the right and bottom edges
// excluded. The caller must have made sure that there is a current view.
bool inside(const ProjPoint4& p) {
  const View* v = currentview;
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<std::int32_t>(v->width) * kOne &&
         p.y < static_cast<std::int32_t>(v->height) * kOne;
}

// Depth must be above zero because it is divided by; the callers reject nearer points first. A
// depth of 300 units gives sz 0.01 and rhw 1/300.
Vertex vertexof(const ProjPoint4& p, std::uint32_t colour, float u, float v) {
  Vertex out{};
  const float depth = static_cast<float>(p.z) / 65536.0f;
  out.sx = static_cast<float>(p.x) / 65536.0f;
  out.sy = static_cast<float>(p.y) / 65536.0f;
  out.sz = depth / 30000.0f;
  out.rhw = 1.0f / depth;
  out.colour = colour;
  out.tu = u;
  out.tv = v;
  return out;
}

void untextured() {
  REND_setstate(ST_TEXPAGE, 0xFFFFFFFFu);
  REND_setstate(ST_TEXCOMBINE, 0);
}

void textured(const TexHandle* t) {
  REND_setstate(ST_TEXPAGE, t->page);
  REND_setstate(ST_TEXCOMBINE, 1);
}

// What one walk of the field draws with.
struct Marks {
  bool rain;
  std::int32_t t;             // ticks of motion
  std::int32_t driftx, drifty;
  std::int32_t fall;          // 16.16
  std::int32_t size;          // units
  std::int32_t offx, offy;    // camera offset of the drawn positions, 16.16
  std::int32_t camx, camy;    // 16.16
  const TexHandle* texture;
  OrderingTable* table;
};

// Takes the particle's previous position first and its new one second. The previous end must be on
// screen and beyond kMarkDepth, while the new end only has to be more than one unit deep.
void drawstreak(const ProjPoint4 (&from)[2]) {
  ProjPoint4 p[2];
  PROJ_points(from, p);
  if (p[0].z <= kMarkDepth || !inside(p[0]) || p[1].z <= kOne) return;
  untextured();
  Vertex* v = REND_beginbatch(BATCH_LINE);
  // The trailing end is faint (alpha 0x28) and the leading end stronger (0xB4), so the streak
  // fades out behind the drop.
  v[0] = vertexof(p[0], 0x28969696u, 0.0f, 0.0f);
  v[1] = vertexof(p[1], 0xB4B4B4B4u, 0.0f, 0.0f);
  REND_commitbatch();
}

// Sizes the flake by projecting two points k.size units apart in height and using their distance
// on screen as the side of an upright square. The upper point becomes the square's first corner,
// and all four corners share its depth.
void drawflake(const Marks& k, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w) {
  if (!k.texture) return;
  const ProjPoint4 in[2] = {{x, y, z + k.size * kOne, 0}, {x, y, z, 0}};
  ProjPoint4 p[2];
  PROJ_points(in, p);
  if (p[0].z <= kMarkDepth || !inside(p[0]) || p[1].z <= kOne) return;
  // Capped at 8 pixels so that flakes near the camera don't grow into large squares.
  const float side = std::min(std::fabs(static_cast<float>(p[1].y - p[0].y)) / 65536.0f, 8.0f);
  if (!(side > 0.0f)) return;
  // w picks one of eight images, four across and two down: w = 6 gives column 2, row 1, which is
  // texel offset (32, 16).
  const float u = static_cast<float>(k.texture->x + (w & 3) * kCell);
  const float v = static_cast<float>(k.texture->y + ((w >> 2) & 1) * kCell);
  textured(k.texture);
  ProjPoint4 c[4] = {p[0], p[0], p[0], p[0]};
  const auto s = static_cast<std::int32_t>(side * 65536.0f);
  c[1].x += s;
  c[2].x += s;
  c[2].y += s;
  c[3].y += s;
  Vertex* out = REND_beginbatch(BATCH_QUAD);
  out[0] = vertexof(c[0], 0xC0FFFFFFu, u, v);
  out[1] = vertexof(c[1], 0xC0FFFFFFu, u + kCell, v);
  out[2] = vertexof(c[2], 0xC0FFFFFFu, u + kCell, v + kCell);
  out[3] = vertexof(c[3], 0xC0FFFFFFu, u, v + kCell);
  REND_commitbatch();
}

// Lays a square flat on the ground with the particle's position at one corner. Unlike streaks and
// flakes, which are batched at once, it goes into the view's ordering table to be sorted by depth.
void drawsplash(const Marks& k, std::int32_t x, std::int32_t y, int frame) {
  if (!k.texture || !k.table) return;
  const std::int32_t s = k.size * kOne;
  const ProjPoint4 in[4] = {{x, y, 0, 0}, {x + s, y, 0, 0}, {x + s, y + s, 0, 0}, {x, y + s, 0, 0}};
  ProjPoint4 p[4];
  PROJ_points(in, p);
  if (p[0].z <= kMarkDepth || !inside(p[0])) return;
  for (const ProjPoint4& q : p)
    if (q.z <= kOne) return;
  auto* pk = PRIM_as<PktTexGouraudQuad>(PRIM_alloc(k.table, 20));
  if (!pk) return;
  pk->page = k.texture->page;
  std::uint16_t u = k.texture->x, v = k.texture->y;
  // Snow keeps the first image and fades instead, from alpha 220 at frame 0 to 108 at frame 7.
  PrimColour colour{255, 255, 255, static_cast<std::uint8_t>(220 - 16 * frame)};
  if (k.rain) {
    // Rain steps through eight images, four to a row: frame 5 is column 1 of the second row.
    u = static_cast<std::uint16_t>(u + (frame & 3) * kCell);
    v = static_cast<std::uint16_t>(v + (frame >> 2) * kCell);
    colour = PrimColour{200, 200, 200, 225};
  }
  const std::uint16_t us[4] = {u, static_cast<std::uint16_t>(u + kCell), static_cast<std::uint16_t>(u + kCell), u};
  const std::uint16_t vs[4] = {v, v, static_cast<std::uint16_t>(v + kCell), static_cast<std::uint16_t>(v + kCell)};
  for (int i = 0; i < 4; i++) {
    pk->t[i] = PrimTexPoint{p[i].x, p[i].y, us[i], vs[i], p[i].z};
    pk->c[i] = colour;
  }
  // The shift turns 16.16 depth into steps of 16 units, so a depth of 320 units goes to bucket 20.
  PRIM_insert(k.table, &pk->h, static_cast<std::uint32_t>(p[0].z) >> 20);
}

// Differences are taken in 64 bits because two 16.16 positions far apart can overflow 32.
bool nearcamera(const Marks& k, std::int32_t x, std::int32_t y) {
  const std::int64_t range = static_cast<std::int64_t>(GRIDFX_RANGE) << 16;
  return std::llabs(static_cast<std::int64_t>(x) - k.camx) <= range &&
         std::llabs(static_cast<std::int64_t>(y) - k.camy) <= range;
}

// Moves one occupied cell on by a frame and draws it. The caller skips empty cells, since z = 0
// would be taken here as a splash past its last frame.
void stepcell(const Marks& k, ParticleCell& c) {
  if (c.z > kSplashStart) {
    const std::int32_t ox = c.x, oy = c.y, oz = c.z;
    c.x = wrap(c.x + k.driftx, GRIDFX_WRAPX);
    c.y = wrap(c.y + k.drifty, GRIDFX_WRAPY);
    c.z = clamp32(static_cast<std::int64_t>(c.z) - k.fall);
    // Rain at two ticks falls 72 units, so a drop at 50 would end below ground and is stopped at
    // the splash value instead. w then changes meaning, from flake image to ticks spent in the
    // current splash frame, and so restarts at 0.
    if (c.z < kSplashStart) {
      c.z = kSplashStart;
      c.w = 0;
    }
    const std::int32_t x = c.x + k.offx, y = c.y + k.offy;
    // Tested after the move, so particles out of range keep falling and landing without being
    // drawn.
    if (!nearcamera(k, x, y)) return;
    if (k.rain) {
      const ProjPoint4 streak[2] = {{ox + k.offx, oy + k.offy, oz, 0}, {x, y, c.z, 0}};
      drawstreak(streak);
    } else {
      drawflake(k, x, y, c.z, c.w);
    }
    return;
  }
  // A splash: frame 8 - z, four ticks each, then an empty cell.
  drawsplash(k, c.x + k.offx, c.y + k.offy, kSplashStart - c.z);
  c.w += k.t;
  // Loops because a slow frame can cover several splash frames, and carries the remainder over: w
  // = 3 plus 2 ticks gives one step and leaves w = 1. It stops at z = 0, which frees the cell.
  while (c.w >= kSplashTicks && c.z > 0) {
    c.w -= kSplashTicks;
    c.z--;
  }
}

// Tries a few random cells of one quadrant, and a pick that hits an occupied cell is simply lost.
// New particles thus appear per draw, not per tick, at most six per quadrant in the 3D shape and
// four in the software one.
void respawn(const FieldShape& s, const Quadrant& q) {
  ParticleField& f = W().field;
  for (int a = 0; a < s.respawns; a++) {
    const auto r = static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.quadrant)));
    const auto c = static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.quadrant)));
    ParticleCell& cell = f[q.row + r][q.column + c];
    if (cell.z != 0) continue;
    const std::int32_t x = c * s.cellx + static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.cellx)));
    const std::int32_t y = r * s.celly + static_cast<std::int32_t>(SYS_randrange(static_cast<std::uint32_t>(s.celly)));
    // The signs keep a new particle on its quadrant's side of the field; drift may carry it across
    // later without changing its cell.
    cell = ParticleCell{q.sx * x * kOne, q.sy * y * kOne, s.respawnz, static_cast<std::int32_t>(SYS_randrange(8))};
  }
}

// Nothing to do here: the draw callbacks advance the motion.
std::int32_t update(DisplayObject*) { return 0; }

}  // namespace

// Filling, walking and respawning all take their sizes from here, which keeps them agreed on where
// the quadrants lie in the table.
const FieldShape& GRIDFX_shape() { return buildkind == BuildKind::Software ? kShapeSoftware : kShape3D; }

void GRIDFX_installclass(DisplayConfig* config) {
  if (!config) return;
  ObjectClass& row = config->rows[13];
  row.size = sizeof(WeatherInstance);
  row.init = GRIDFX_init;
  row.free = GRIDFX_free;
  row.update = update;
  row.render = GRIDFX_render;
}

// Writes to out only once every check has passed, so a failed read leaves the caller's image as it
// was.
bool GRIDFX_readimage(std::span<const std::uint8_t> bytes, EffectImage* out) {
  if (!out) return false;
  std::vector<std::uint8_t> unused;
  PictureRecord r{};
  if (!PIC_readrecord(bytes, 0, unused, &r)) {
    errorf("GRIDFX_init - EFFECT IMAGE DOES NOT FIT ITS %zu BYTES\n", bytes.size());
    return false;
  }
  if (r.depth != 8 && r.depth != 16) {
    errorf("GRIDFX_init - EFFECT IMAGE OF %u BITS\n", r.depth);
    return false;
  }
  if (r.width == 0 || r.height == 0 || r.width > 256 || r.height > 256) {
    errorf("GRIDFX_init - EFFECT IMAGE OF %u X %u\n", r.width, r.height);
    return false;
  }
  // 256 colours of two bytes each; GRIDFX_maketexture takes the first 512 bytes without checking
  // again.
  if (r.depth == 8 && r.palette.size() < 512) {
    errorf("GRIDFX_init - EFFECT IMAGE WITHOUT ITS PALETTE\n");
    return false;
  }
  *out = EffectImage{r.width, r.height, r.depth, r.rowbytes, r.pixels, r.palette};
  return true;
}

// Expects an image that GRIDFX_readimage accepted. Success and failure after the palette is made
// meet at the same release, so the reference obtained here is given up exactly once.
TexHandle* GRIDFX_maketexture(const EffectImage& image, std::uint8_t kind) {
  PixelFormat format = TEX_format(TexFormat::A1R5G5B5);
  std::int32_t palette = -1;
  if (image.depth == 8) {
    const ColourTable table{0x7C00, 0x03E0, 0x001F, 0, 256, 16, image.palette.first(512)};
    palette = PIXF_palettefromformat(&table);
    if (palette < 0) {
      errorf("GRIDFX_init - NO PALETTE FOR THE EFFECT IMAGE\n");
      return nullptr;
    }
    format = PixelFormat{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, palette};
    if (kind != GRIDFX_CLOUDS && !image.pixels.empty()) {
      format.flags |= PIXF_KEYED;
      // The key is a palette index, so every pixel with the same index as the first one is keyed.
      // A 16-bit image gets no key here.
      format.key = image.pixels[0];
    }
  }
  const std::uint32_t options = kind == GRIDFX_CLOUDS ? (TEXO_OWNPAGE | TEXO_OWNPAGE2) : 0;
  TexHandle* t = TEX_create(image.width, image.height, options, &format);
  if (t && !TEX_upload(t, image.pixels, image.pitch, &format)) {
    TEX_free(t);
    t = nullptr;
  }
  if (palette >= 0) PIXF_releasepalette(palette);
  if (!t) errorf("GRIDFX_init - NO TEXTURE FOR THE EFFECT IMAGE\n");
  return t;
}

void GRIDFX_init(DisplayObject* object, void* record) {
  WeatherInstance* in = instanceof(object);
  if (!in) return;
  // Cleared before any early return, so GRIDFX_free finds no texture and no grid reference on an
  // object whose set-up stopped halfway.
  std::memset(in, 0, sizeof *in);
  in->texture = nullptr;
  object->x = object->y = object->z = 0;
  const auto* c = static_cast<const WeatherCreate*>(record);
  if (!c) return;
  in->kind = c->kind & 0x7F;
  in->option = c->option;
  if (in->kind == GRIDFX_CLOUDS) {
    if (!usegrid()) return;
    // Set before the image is loaded, so the reference is still given back if the image fails.
    in->spare[0] = 1;  // holds a reference on the grid
  } else if (in->kind == GRIDFX_RAIN || in->kind == GRIDFX_SNOW) {
    GRIDFX_enablemarks(1);
    makefield();
  } else {
    errorf("GRIDFX_init - NO WEATHER OF KIND %u\n", in->kind);
    return;
  }
  void* data = PACK_getentry(c->pack, c->entry);
  if (!data) {
    errorf("GRIDFX_init - NO ENTRY %u\n", c->entry);
    return;
  }
  EffectImage image{};
  if (GRIDFX_readimage({static_cast<const std::uint8_t*>(data), PACK_entrysize(c->pack, c->entry)}, &image))
    in->texture = GRIDFX_maketexture(image, in->kind);
  // Released only after the texture has been made, because the image is read from this entry's
  // bytes.
  PACK_freeentry(c->pack, c->entry);
}

// Both holdings are cleared as they are released, so a second call does nothing. The particle
// field and the marks switch stay as they are.
void GRIDFX_free(DisplayObject* object) {
  WeatherInstance* in = instanceof(object);
  if (!in) return;
  if (in->spare[0]) releasegrid();
  in->spare[0] = 0;
  if (in->texture) TEX_free(in->texture);
  in->texture = nullptr;
}

void GRIDFX_render(DisplayObject* object, OrderingTable* table) {
  const WeatherInstance* in = instanceof(object);
  if (!in) return;
  // Must come before the callbacks run, since they take their drift from these values.
  computewind();
  const bool software = buildkind == BuildKind::Software;
  if (in->kind == GRIDFX_CLOUDS) {
    if (!W().grid) return;
    if (software)
      SWV_framecallback(GRIDFX_drawclouds, object, kCloudPriority);
    else
      PRIM_addcallback(table, GRIDFX_drawclouds, object, 13);
  } else if (in->kind == GRIDFX_RAIN || in->kind == GRIDFX_SNOW) {
    if (!W().marks) return;
    if (software)
      SWV_framecallback(GRIDFX_drawmarks, object, kMarkPriority);
    else
      PRIM_addcallback(table, GRIDFX_drawmarks, object, 7);
  }
}

void GRIDFX_drawclouds(void* data) {
  const WeatherInstance* in = instanceof(static_cast<DisplayObject*>(data));
  CloudGrid* g = W().grid;
  if (!in || !g || !in->texture || !currentview) return;
  const TexHandle* t = in->texture;
  const auto ticks = static_cast<float>(frameticks);
  // The signs make the pattern move with the wind: u grows with x, so the offset is reduced, while
  // v grows as y falls, so it is increased. A wind of 10.0 over 2 ticks shifts it by 0.0002 x 10 x
  // 2 = 0.004 texels.
  g->offsetu -= g->speedu * (static_cast<float>(gridfxwindx) / 65536.0f) * ticks;
  g->offsetv += g->speedv * (static_cast<float>(gridfxwindy) / 65536.0f) * ticks;
  // Kept inside (-size, size) of the texture.
  g->offsetu = std::fmod(g->offsetu, static_cast<float>(t->width));
  g->offsetv = std::fmod(g->offsetv, static_cast<float>(t->height));
  constexpr int kPoints = GRIDFX_CLOUDSIDE * GRIDFX_CLOUDSIDE;
  ProjPoint4 points[kPoints], p[kPoints];
  for (int i = 0; i < kPoints; i++) {
    const CloudPoint& c = g->points[i];
    // 16.16 reaches just under 32768 units, so the grid's extremes of 18000 and 22000 fit; a grid
    // stretched past that would overflow.
    points[i] = ProjPoint4{static_cast<std::int32_t>(std::lround(c.x * 65536.0f)),
                           static_cast<std::int32_t>(std::lround(c.y * 65536.0f)),
                           static_cast<std::int32_t>(std::lround(c.height * 65536.0f)), 0};
  }
  PROJ_points(points, p);
  textured(t);
  REND_setstate(ST_FILTER, 1);
  REND_setstate(ST_ADDRESSU, 1);
  REND_setstate(ST_ADDRESSV, 1);
  REND_setstate(ST_ALPHAFUNC, 1);
  // Each grid cell shows the whole texture once, shifted by the offset. With a 64-texel texture at
  // x 0 and an offset of 40, u runs from 40 to 104, past the texture's edge, which is why cloud
  // textures ask for their own page.
  const float u0 = static_cast<float>(t->x) + g->offsetu, v0 = static_cast<float>(t->y) + g->offsetv;
  const float u1 = u0 + static_cast<float>(t->width), v1 = v0 + static_cast<float>(t->height);
  auto colour = [&](int i) { return static_cast<std::uint32_t>(g->points[i].alpha) << 24 | 0xFFFFFFu; };
  for (int r = 0; r + 1 < GRIDFX_CLOUDSIDE; r++)
    for (int c = 0; c + 1 < GRIDFX_CLOUDSIDE; c++) {
      const int a = r * GRIDFX_CLOUDSIDE + c, b = a + 1, d = a + GRIDFX_CLOUDSIDE, e = d + 1;
      // Nothing is clipped here: one corner too near or behind the camera drops the whole cell.
      if (p[a].z <= kCloudDepth || p[b].z <= kCloudDepth || p[d].z <= kCloudDepth || p[e].z <= kCloudDepth) continue;
      Vertex* v = REND_beginbatch(BATCH_QUAD);
      v[0] = vertexof(p[a], colour(a), u0, v0);
      v[1] = vertexof(p[b], colour(b), u1, v0);
      // The corners go round the cell (a, b, e, d). For the first cell these are points 0, 1, 12
      // and 11; swapping the last two would cross the quad over itself.
      v[2] = vertexof(p[e], colour(e), u1, v1);
      v[3] = vertexof(p[d], colour(d), u0, v1);
      REND_commitbatch();
    }
}

// Every call moves the one shared field, so two rain or snow objects drawn in the same frame
// advance it twice.
void GRIDFX_drawmarks(void* data) {
  const WeatherInstance* in = instanceof(static_cast<DisplayObject*>(data));
  Module& m = W();
  if (!in || !m.marks || !currentview) return;
  const FieldShape& s = GRIDFX_shape();
  Marks k{};
  k.rain = in->kind == GRIDFX_RAIN;
  // Rain is limited to two ticks a frame, so on a slow frame it falls behind the clock instead of
  // drawing very long streaks. Snow takes all the ticks.
  k.t = static_cast<std::int32_t>(k.rain ? std::min<std::uint32_t>(frameticks, 2) : frameticks);
  const std::int64_t divisor = k.rain ? 32 : 64;
  // With a wind of 64.0 and 2 ticks, rain drifts 4 units and snow 2.
  k.driftx = clamp32(k.t * static_cast<std::int64_t>(gridfxwindx) / divisor);
  k.drifty = clamp32(k.t * static_cast<std::int64_t>(gridfxwindy) / divisor);
  k.fall = (k.rain ? 36 : 5) * k.t * kOne;
  k.size = k.rain ? s.rainsize : s.snowsize;
  k.camx = currentview->renderpos[0] * kOne;
  k.camy = currentview->renderpos[1] * kOne;
  // The offset is added only for drawing, and the cells keep their own coordinates. With the
  // option on, each falling particle passes the range test, because the wrap limits (3072 and
  // 5760) don't exceed GRIDFX_RANGE.
  k.offx = m.option ? k.camx : 0;
  k.offy = m.option ? k.camy : 0;
  k.texture = in->texture;
  k.table = currentview->table;
  for (int q = 0; q < 4; q++) {
    const Quadrant quad = quadrant(q, s.quadrant);
    for (int r = 0; r < s.quadrant; r++)
      for (int c = 0; c < s.quadrant; c++) {
        ParticleCell& cell = m.field[quad.row + r][quad.column + c];
        if (cell.z != 0) stepcell(k, cell);
      }
    // Runs after the quadrant's walk, so a new particle first moves and shows on the next draw.
    respawn(s, quad);
  }
}

void GRIDFX_enablemarks(int on) { W().marks = on != 0; }
void GRIDFX_setoption(int on) { W().option = on != 0; }
bool GRIDFX_marksenabled() { return W().marks; }

const CloudGrid* GRIDFX_cloudgrid() { return W().grid; }
ParticleField& GRIDFX_field() { return W().field; }

// Frees the grid whatever its count, so cloud objects still alive draw nothing afterwards. Their
// textures are not touched and still need GRIDFX_free.
void GRIDFX_reset() {
  Module& m = W();
  if (m.grid) GMEM_free(0, m.grid);
  m.grid = nullptr;
  std::memset(&m.field, 0, sizeof m.field);
  m.marks = m.option = false;
  gridfxwindx = gridfxwindy = 0;
}
