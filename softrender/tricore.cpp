/*
 * Draws one textured triangle through span routines chosen by mode and flags. RASM_rastertriangle
 * checks the target, sorts the vertices, converts them to 16.16, derives texture gradients, and
 * turns the three edges and an end marker into a list ordered by row. Walking that list, it hands
 * each band of rows between two events to the span routine. Callers set the raster globals first
 * and read rastresult afterwards. Edges, work area and tables are static, so calls must not
 * overlap. RASM_settables replaces palette tables, and RASM_resetcore restores the defaults.
 */
#include "softrender/tricore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/ddraw/ddraw.h"
#include "render/images/palette.h"

// First index into spantable; modes 1 to 3 also step the vertices' shade along the edges.
std::uint8_t rastermode = 0;
// The low four bits index spantable: 8 asks for a 16-bit target, 4 for the clipping routines. Bit
// 0x10 insets the texture coordinates and plays no part in choosing the routine.
std::uint8_t rasterflags = 0;
// Number of fraction bits in vertex x and y, capped at 16: with 4, a y of 24 means row 1.5.
std::uint8_t rastershift = 0;
std::uint8_t rasterkey = 0;
std::uint8_t rastershadelevel = 16;
std::uint8_t rasterremaprow = 15;
RastSetupVertex rastsetup[3] = {};
RastResult rastresult = RastResult::rejected;

namespace {

struct RcTables {
  float recip[RAST_MAXSPAN];
  float pow[32];
  RcTables() {
    // Entry 0 is finite so that an edge of no height still gets a finite slope; such an edge
    // covers no row.
    recip[0] = 2.0f;
    for (int n = 1; n < RAST_MAXSPAN; n++) recip[n] = 1.0f / static_cast<float>(n);
    for (int s = 0; s < 32; s++) pow[s] = std::ldexp(1.0f, s);
  }
};
const RcTables rc_tables;

// The palette tables, each with zeroed room past its end that a texel or
// remap value beyond the table's range reads instead of foreign memory.
struct RcPalette {
  // Row 15 starts at 480, so a texel of 255 reads entry 735 of the 768.
  std::array<std::uint8_t, 16 * 32 + 256> remap{};
  std::array<std::uint8_t, 256 * 32 + 256> translucency{};
  std::array<std::uint8_t, 256 * 256> channels{};
  std::array<std::uint8_t, 32 * 256 * 3> shadecopy{};
  bool ownshade = false;
  std::array<std::uint16_t, 256> colours16{};
  std::array<std::uint8_t, 768> builtfrom{};
  std::uint32_t builtformat[3] = {};
  bool colourbuilt = false;
};
RcPalette rc_palette;

struct RcRows {
  std::array<std::int32_t, RAST_MAXROWS> offset{};
  // No target has a height of -1, so the next triangle builds the offsets.
  std::int32_t height = -1;
};
RcRows rc_rows;

RastEvent rc_events[4];
SpanWork rc_work;
bool rc_warned[3] = {};

void rc_warn(int which, const char* text) {
  // Each kind of warning is printed once until RASM_resetcore clears the flags.
  if (rc_warned[which]) return;
  rc_warned[which] = true;
  std::fprintf(stderr, "RASM_rastertriangle: %s\n", text);
}

// Keeps the low 32 bits, so a sum that overflows wraps instead of being undefined.
std::int32_t rc_wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// First whole row or column at or after a 16.16 position: 0x18000 gives 2, 0x10000 gives 1.
std::int32_t rc_ceil(std::int32_t y) { return static_cast<std::int32_t>((std::int64_t{y} + 0xFFFF) >> 16); }
// NaN and values too large for llround become 0.
std::int64_t rc_round(double v) { return std::fabs(v) < 9.0e15 ? std::llround(v) : 0; }

// The 16-bit colour table: the display palette in the screen's format.
void rc_buildcolours() {
  std::uint32_t fmt[4];
  winGetPixelFormat(&fmt[0], &fmt[1], &fmt[2], &fmt[3]);
  RcPalette& p = rc_palette;
  // Palette and channel masks are compared by content, so whoever changes them need not tell this
  // table. The alpha mask is not compared.
  if (p.colourbuilt && p.builtfrom == palettecolours && std::equal(fmt, fmt + 3, p.builtformat)) return;
  for (int i = 0; i < 256; i++)
    p.colours16[static_cast<std::size_t>(i)] =
        winPixelFromRgb(palettecolours[static_cast<std::size_t>(3 * i)] |
                        palettecolours[static_cast<std::size_t>(3 * i + 1)] << 8 |
                        palettecolours[static_cast<std::size_t>(3 * i + 2)] << 16);
  p.builtfrom = palettecolours;
  std::copy(fmt, fmt + 3, p.builtformat);
  p.colourbuilt = true;
}

// Channel masks and shifts of the screen's pixel format: channel 1 (blue)
// is moved up, channels 2 (green) and 3 (red) down, so that each channel's
// top bit lands on bit 7.
void rc_channels(SpanParams& s) {
  std::uint32_t red, green, blue, alpha;
  winGetPixelFormat(&red, &green, &blue, &alpha);
  const std::uint32_t m[3] = {blue, green, red};
  for (int i = 0; i < 3; i++) {
    // For a 5-6-5 format, green 0x07E0 has top bit 10, so it moves down 3 and its mask becomes
    // 0xFC; blue 0x001F moves up 3 to 0xF8. An absent channel gets shift 0 and mask 0.
    const int top = m[i] ? 31 - std::countl_zero(m[i]) : 7;
    if (i == 0) {
      const int sh = top <= 7 ? 7 - top : 0;
      s.shift[i] = static_cast<std::uint8_t>(sh);
      s.mask[i] = (m[i] << sh) & 0xFF;
    } else {
      const int sh = top >= 7 ? top - 7 : 0;
      s.shift[i] = static_cast<std::uint8_t>(sh);
      s.mask[i] = (m[i] >> sh) & 0xFF;
    }
  }
}

const std::uint8_t* rc_shadetable() {
  return rc_palette.ownshade ? rc_palette.shadecopy.data() : &shadetables.triple[0][0][0];
}

// Pre-steps an edge to its first row and returns that row.
std::int32_t rc_prestep(RastEvent& e, bool left, const SpanWork& w) {
  std::int32_t first;
  const std::int32_t y0 = e.y;
  if (y0 <= -65536) {
    first = 0;
    e.y = 0;
  } else {
    first = rc_ceil(y0);
  }
  // Rows between the vertex and the first row drawn: y 2.25 gives row 3 and p 0.75.
  const double p = (static_cast<double>(first) * 65536.0 - y0) / 65536.0;
  const std::int32_t xold = e.x;
  e.x = rc_wrap(std::int64_t{e.x} + rc_round(p * e.xstep));
  if (e.kind >= 5) e.shade = rc_wrap(std::int64_t{e.shade} + rc_round(p * e.shadestep));
  if (left) {
    // The texture position must belong to the first whole column, not to the edge itself, so the
    // horizontal distance is measured from the vertex's old x to the rounded-up new one and added
    // through the x gradient.
    const double moved = static_cast<double>(rc_ceil(e.x)) - xold / 65536.0;
    e.u = rc_wrap(std::int64_t{e.u} + rc_round(p * w.dudy) + rc_round(moved * w.dudx * 65536.0));
    e.v = rc_wrap(std::int64_t{e.v} + rc_round(p * w.dvdy) + rc_round(moved * w.dvdx * 65536.0));
  }
  return first;
}

}  // namespace

const float* const rastreciprocals = rc_tables.recip;
const float* const rastpowers = rc_tables.pow;

bool RASM_settables(std::span<const std::uint8_t> shade, std::span<const std::uint8_t> remap,
                    std::span<const std::uint8_t> translucency, std::span<const std::uint8_t> channels) {
  RcPalette& p = rc_palette;
  // All sizes are checked before anything is copied, so a refused call leaves every table as it
  // was. An empty span keeps the current table.
  if ((!shade.empty() && shade.size() != p.shadecopy.size()) || (!remap.empty() && remap.size() != 16 * 32) ||
      (!translucency.empty() && translucency.size() != 256 * 32) ||
      (!channels.empty() && channels.size() != 32 * 256)) {
    std::fprintf(stderr, "RASM_settables: a table of the wrong size\n");
    return false;
  }
  if (!shade.empty()) {
    std::copy(shade.begin(), shade.end(), p.shadecopy.begin());
    p.ownshade = true;
  }
  if (!remap.empty()) std::copy(remap.begin(), remap.end(), p.remap.begin());
  if (!translucency.empty()) std::copy(translucency.begin(), translucency.end(), p.translucency.begin());
  if (!channels.empty()) std::copy(channels.begin(), channels.end(), p.channels.begin());
  return true;
}

// Holds zeros until a 16-bit triangle is drawn in a mode other than 1 or 4; those draws refresh
// it, not this call.
const std::uint16_t* RASM_colourtable16() { return rc_palette.colours16.data(); }

void RASM_resetcore() {
  rastermode = 0;
  rasterflags = 0;
  rastershift = 0;
  rasterkey = 0;
  rastershadelevel = 16;
  rasterremaprow = 15;
  // Also drops the installed shade table, so the shared shadetables are read again, and marks the
  // 16-bit colours as not built.
  rc_palette = RcPalette{};
  rc_rows.height = -1;
  rastresult = RastResult::rejected;
  std::fill(std::begin(rc_warned), std::end(rc_warned), false);
}

void RASM_rastertriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page) {
  rastresult = RastResult::rejected;
  const RasterTarget& t = rastertarget;
  if (!a || !b || !c || !t.base || t.width <= 0 || t.height <= 0) return;
  const int mode = rastermode;
  const bool bits16 = (rasterflags & 8) != 0;
  // The height must fit the row offset array, and mode 3 limits the width to the size of the
  // reciprocal table.
  if (t.height > RAST_MAXROWS || (mode == 3 && t.width > RAST_MAXSPAN) || (bits16 && t.depth != 16)) {
    rc_warn(0, "the frame buffer is too large for the triangle core, or not of the depth asked for");
    rastresult = RastResult::refused;
    return;
  }
  if (mode >= SPAN_MODES || (mode == 4 && (!bits16 || (rasterflags & 2)))) {
    rc_warn(1, "no span routine draws this mode with these flags");
    rastresult = RastResult::noroutine;
    return;
  }

  // 1. Row offsets.
  if (rc_rows.height != t.height || (t.height > 1 && rc_rows.offset[1] != t.pitch)) {
    // Entry 1 equals the pitch and so doubles as the record of which pitch the offsets were built
    // for.
    for (std::int32_t r = 0; r < t.height; r++) rc_rows.offset[static_cast<std::size_t>(r)] = r * t.pitch;
    if (t.height == 1) rc_rows.offset[1] = t.pitch;
    rc_rows.height = t.height;
  }
  // 2. Texels.
  const std::uint8_t* texels = SRAST_page(page, 1);
  if (!texels) {
    rastresult = RastResult::nopage;
    return;
  }

  // 3. Sort top to bottom.
  const int shift = std::min<int>(rastershift, 16);
  auto fy = [&](const RasterVertex* p) { return static_cast<std::int32_t>((std::int64_t{p->y} << 16) >> shift); };
  const RasterVertex* s[3] = {a, b, c};
  // Three exchanges are enough: heights 5, 3, 4 become 3, 5, 4 and then 3, 4, 5. The later steps
  // rely on top, middle, bottom order.
  if (fy(s[0]) >= fy(s[1])) std::swap(s[0], s[1]);
  if (fy(s[0]) >= fy(s[2])) std::swap(s[0], s[2]);
  if (fy(s[1]) >= fy(s[2])) std::swap(s[1], s[2]);

  // 4. Nothing below row 0, above the bottom, or of no height.
  const std::int64_t h16 = std::int64_t{t.height} << 16, w16 = std::int64_t{t.width} << 16;
  if (fy(s[2]) <= fy(s[0]) || fy(s[2]) < 0 || fy(s[0]) >= h16) return;

  // 5. Set-up.
  RastSetupVertex* sv = rastsetup;
  // Whole texel coordinates become 16.16, and shade gains half a unit so that dropping its
  // fraction rounds to nearest. One vertex outside the columns is enough to ask for clipping.
  for (int i = 0; i < 3; i++) {
    sv[i].x = static_cast<std::int32_t>((std::int64_t{s[i]->x} << 16) >> shift);
    sv[i].y = fy(s[i]);
    sv[i].u = s[i]->u << 16;
    sv[i].v = s[i]->v << 16;
    sv[i].shade = rc_wrap((std::int64_t{s[i]->shade} << 16) + 0x8000);
    // A vertex right of the last column's left boundary also asks for the
    // clipping routines, so that rounding of the edge steps can never
    // carry a span past the last column.
    if (sv[i].x < 0 || sv[i].x > (std::int64_t{t.width - 1} << 16)) rasterflags |= 4;
  }
  if (rasterflags & 0x10) {
    for (int k = 0; k < 2; k++) {
      auto get = [&](int i) -> std::int32_t& { return k == 0 ? sv[i].u : sv[i].v; };
      // The extremes are taken before any change. The smallest coordinate then moves in by 1/16
      // texel and the largest by 15/16, so 0 to 15 becomes 0.0625 to 15.9375 and the last texel is
      // covered. If all three are equal, both additions apply.
      const std::int32_t lo = std::min({get(0), get(1), get(2)}), hi = std::max({get(0), get(1), get(2)});
      for (int i = 0; i < 3; i++) {
        std::int32_t& q = get(i);
        if (q <= lo) q += 0x1000;
        if (q >= hi) q += 0xF000;
      }
    }
  }
  // 6. Rejected only when all three lie beyond the same side.
  if ((sv[0].x < 0 && sv[1].x < 0 && sv[2].x < 0) || (sv[0].x >= w16 && sv[1].x >= w16 && sv[2].x >= w16)) return;

  // 7. Gradients.
  const RastSetupVertex &top = sv[0], &mid = sv[1], &bot = sv[2];
  // Twice the signed area, and the divisor of both gradients. Numerator and divisor are each
  // products of two 16.16 values, so the scale cancels and the results are plain texels per pixel.
  const double D = (static_cast<double>(top.x) - bot.x) * (static_cast<double>(mid.y) - bot.y) -
                   (static_cast<double>(mid.x) - bot.x) * (static_cast<double>(top.y) - bot.y);
  if (D == 0.0) {
    rastresult = RastResult::degenerate;
    return;
  }
  auto gx = [&](std::int32_t RastSetupVertex::*f) {
    return ((static_cast<double>(top.*f) - bot.*f) * (static_cast<double>(mid.y) - bot.y) -
            (static_cast<double>(mid.*f) - bot.*f) * (static_cast<double>(top.y) - bot.y)) /
           D;
  };
  auto gy = [&](std::int32_t RastSetupVertex::*f) {
    return ((static_cast<double>(mid.*f) - bot.*f) * (static_cast<double>(top.x) - bot.x) -
            (static_cast<double>(top.*f) - bot.*f) * (static_cast<double>(mid.x) - bot.x)) /
           D;
  };
  const double dudx = gx(&RastSetupVertex::u), dvdx = gx(&RastSetupVertex::v);
  const double dudy = gy(&RastSetupVertex::u), dvdy = gy(&RastSetupVertex::v);
  // A texture step of 2^23 texels or more per pixel only comes from a
  // sliver of a triangle; its integer form would be undefined.
  constexpr double kStepLimit = 8388608.0;
  for (double g : {dudx, dvdx, dudy, dvdy})
    if (!std::isfinite(g) || std::fabs(g) >= kStepLimit) {
      rastresult = RastResult::degenerate;
      return;
    }
  SpanParams& src = spansource;
  // The 32.32 step is split into a fraction and a whole byte: 1.5 gives 0x80000000 and 1, -0.25
  // gives 0xC0000000 and 255. A byte is enough because coordinates wrap at 256, and the step limit
  // keeps the product inside 64 bits.
  const std::int64_t u832 = std::llround(dudx * 4294967296.0), v832 = std::llround(dvdx * 4294967296.0);
  src.dudxfrac = static_cast<std::uint32_t>(u832);
  src.dudxint = static_cast<std::uint8_t>(u832 >> 32);
  src.dvdxfrac = static_cast<std::uint32_t>(v832);
  src.dvdxint = static_cast<std::uint8_t>(v832 >> 32);
  SpanWork& w = rc_work;
  w.dudx = dudx;
  w.dvdx = dvdx;
  w.dudy = rc_wrap(std::llround(dudy * 65536.0));
  w.dvdy = rc_wrap(std::llround(dvdy * 65536.0));

  // 8-11. Edges: top-mid, top-bot, mid-bot.
  const bool shaded = mode >= 1 && mode <= 3;
  const RastSetupVertex* ends[3][2] = {{&top, &mid}, {&top, &bot}, {&mid, &bot}};
  std::int64_t units[3];
  bool divide = false;
  for (int i = 0; i < 3; i++) {
    const std::int64_t dy = std::int64_t{ends[i][1]->y} - ends[i][0]->y;
    // Edge height back in the caller's vertex units, which is what indexes the reciprocal table.
    units[i] = dy >> (16 - shift);
    if (units[i] >= RAST_MAXSPAN) divide = true;
  }
  // The long edge is left when the middle vertex lies right of it.
  const __int128 cross =
      static_cast<__int128>(std::int64_t{mid.x} - top.x) * (std::int64_t{bot.y} - top.y) -
      static_cast<__int128>(std::int64_t{bot.x} - top.x) * (std::int64_t{mid.y} - top.y);
  const bool longleft = cross > 0;
  for (int i = 0; i < 3; i++) {
    RastEvent& e = rc_events[i];
    const RastSetupVertex& up = *ends[i][0];
    const RastSetupVertex& lo = *ends[i][1];
    e = RastEvent{};
    e.y = up.y;
    e.dy = rc_wrap(std::int64_t{lo.y} - up.y);
    const std::int64_t dx = std::int64_t{lo.x} - up.x;
    e.dx = rc_wrap(dx);
    // Either way recip is one over the height in rows. With shift 2, an edge of 4 units is one row
    // high: 0.25 from the table times 4 gives 1.0. Edges too tall for the table are divided out.
    if (divide && units[i] >= RAST_MAXSPAN)
      e.recip = static_cast<float>(65536.0 / static_cast<double>(std::int64_t{lo.y} - up.y));
    else
      e.recip = rc_tables.recip[units[i] & 0x1FFF] * rc_tables.pow[shift];
    e.x = up.x;
    const std::int64_t slope = rc_round(static_cast<double>(dx) * e.recip);
    e.xstep = rc_wrap(slope);
    // Edge 1 is the long one; the two short edges take the opposite side.
    const bool left = (i == 1) == longleft;
    // The low two bits name the side, 1 left and 2 right, and adding 4 marks a shaded edge, which
    // rc_prestep tests as 5 or more.
    e.kind = static_cast<std::uint8_t>(left ? (shaded ? 5 : 1) : (shaded ? 6 : 2));
    if (left) {
      e.u = up.u;
      e.v = up.v;
      // A left edge moves by either the floor of its slope or one column more per row, so the
      // texture change is prepared for both: a slope of -1.5 gives steps of -2 and -1.
      e.base = static_cast<std::int32_t>(slope >> 16);
      for (int k = 0; k < 2; k++) {
        e.ustep[k] = rc_wrap(rc_round((e.base + k) * dudx * 65536.0));
        e.vstep[k] = rc_wrap(rc_round((e.base + k) * dvdx * 65536.0));
      }
    }
    if (shaded) {
      e.shade = up.shade;
      e.shadestep = rc_wrap(rc_round((static_cast<double>(lo.shade) - up.shade) * e.recip));
    }
  }
  // 12. The event list, the end inserted before the first event at or
  // below its row.
  RastEvent& end = rc_events[3];
  end = RastEvent{};
  end.kind = 0;
  // The bottom is rounded up to a whole row and capped at the frame height, so 2.25 ends at row 3.
  end.y = static_cast<std::int32_t>(std::min<std::int64_t>((std::int64_t{bot.y} + 0xFFFF) & ~std::int64_t{0xFFFF}, h16));
  int order[4] = {0, 1, 2, -1};
  int at = 3;
  // Edges 0 and 1 start at the top vertex, which lies above the end, so only the last edge can
  // fall behind it and never be reached.
  for (int i = 0; i < 3; i++)
    if (rc_events[i].y >= end.y) {
      at = i;
      break;
    }
  for (int i = 3; i > at; i--) order[i] = order[i - 1];
  order[at] = 3;
  for (int i = 0; i < 4; i++) rc_events[order[i]].next = static_cast<std::int8_t>(i + 1 < 4 ? order[i + 1] : -1);

  // 13. Routines.
  src.key = rasterkey;
  // Masking the level keeps the row inside the 32 rows of 768 bytes; the default level 16 starts
  // at byte 12288.
  src.shaderow = rc_shadetable() + static_cast<std::size_t>(rastershadelevel & 31) * 768;
  src.remaprow = rc_palette.remap.data() + static_cast<std::size_t>(rasterremaprow & 15) * 32;
  if (bits16) {
    rc_channels(src);
    if (mode != 1 && mode != 4) rc_buildcolours();
  }
  if (!spantable[0][0][0]) SRAST_initspans();
  SpanSlot slots[4];
  // All four slots are settled before the first one runs, so a missing routine leaves the frame
  // buffer untouched. The flags are read again here because the set-up may have added the clipping
  // bit.
  for (int k = 0; k < 4; k++) {
    slots[k].descriptor = spantable[mode][rasterflags & 15][k];
    if (!RASM_patchspan(slots[k])) {
      rc_warn(1, "no span routine draws this mode with these flags");
      rastresult = RastResult::noroutine;
      return;
    }
  }
  // Pointers from the previous triangle are cleared so that no band is drawn until this one has
  // supplied both sides.
  w.left = w.right = nullptr;
  w.pitch = t.pitch;
  w.width = t.width;
  w.reciprocals = rc_tables.recip;
  w.fill = slots[2].routine;
  w.texels = texels;
  w.shadetable = rc_shadetable();
  w.translucency = rc_palette.translucency.data();
  w.channels = rc_palette.channels.data();
  w.colours16 = rc_palette.colours16.data();
  slots[0].routine(w);

  // 14. The event loop.
  rastresult = RastResult::drawn;
  // The result is already set, so a triangle that covers no row still counts as drawn.
  for (int i = order[0]; i >= 0;) {
    RastEvent& e = rc_events[i];
    const int kind = e.kind & 3;
    if (kind == 0) break;
    if (kind == 1 || kind == 2) {
      const bool left = kind == 1;
      // A new edge replaces the earlier one on its side, which is how the lower short edge takes
      // over at the middle vertex.
      rc_prestep(e, left, w);
      (left ? w.left : w.right) = &e;
    }
    const int n = e.next;
    if (n < 0) break;
    const RastEvent& nx = rc_events[n];
    // Two edges starting on the same row give no band between them, so the second is in place
    // before any drawing.
    if (e.y < nx.y && w.left && w.right) {
      const std::int32_t first = rc_ceil(e.y);
      const std::int32_t rows = rc_ceil(nx.y) - first;
      // Rows are checked against the frame before an address is formed from them.
      if (rows > 0 && first >= 0 && first + rows <= t.height) {
        w.rowaddr = t.base + rc_rows.offset[static_cast<std::size_t>(first)];
        w.rows = rows;
        w.row = first;
        slots[1].routine(w);
      }
    }
    i = n;
  }
  // Runs once slot 0 has run, even if no band was drawn.
  slots[3].routine(w);
}
