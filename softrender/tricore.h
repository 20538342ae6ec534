// The triangle core: RASM_rastertriangle draws a triangle of a 256 x 256
// page of 8-bit texels into the 8-bit or 16-bit frame buffer of
// `rastertarget` through the span routines of spans.h, in one of five
// modes: 0 textured; 1 through the remap row into the translucency table;
// 2 at one shade level; 3 with Gouraud shade; 4 additive light (16-bit
// only).
//
// Coverage: pixel (c, r) is drawn when ceil(top y) <= r < ceil(bottom y)
// and left x <= c < right x at y = r (the edges sampled at whole rows): a
// pixel exactly on the left edge or the top row is drawn, one exactly on
// the right edge or the bottom row is not.
//
// Choices settled here, where the drawing would otherwise go wrong:
// - A triangle whose three corners lie on one line (no area) is skipped,
//   and so is one whose texture steps are not finite numbers.
// - A triangle is rejected only when all three vertices lie beyond the
//   same side edge; one with vertices on both sides is drawn clipped.
// - Which edges are left and which right is decided from the corners
//   themselves, so a flat-topped triangle is sided right as well.
// - The core refuses (draws nothing, says so once) a frame buffer taller
//   than RAST_MAXROWS rows, or wider than RAST_MAXSPAN pixels in mode 3, and
//   mode 4 with feature bit 3 clear or bit 1 set (no routine draws them).
// - A shade level is taken modulo 32 and a remap row modulo 16; the remap
//   and translucency tables are held with zeroed room past their ends, so a
//   texel or remap value beyond the table's range reads 0, never past it.
// - In 16-bit frame buffers modes 0, 2 and 3 write palette indices through
//   the 16-bit colour table, which is built from the display palette in the
//   screen's pixel format whenever either has changed.
// Game thread only; every working record is one global.
#pragma once

#include <cstdint>
#include <span>

#include "softrender/raster.h"
#include "softrender/spans.h"

inline constexpr std::int32_t RAST_MAXROWS = 2400;
inline constexpr std::int32_t RAST_MAXSPAN = 8192;

// The state callers set before each call.
extern std::uint8_t rastermode;
extern std::uint8_t rasterflags;  // bit 0 dither, 1 key, 2 clipping (also set by the core), 3 16-bit, 4 inset
extern std::uint8_t rastershift;  // fraction bits of the vertex x and y
extern std::uint8_t rasterkey;
extern std::uint8_t rastershadelevel;  // 16 at start
extern std::uint8_t rasterremaprow;    // 15 at start

// The core's tables, for tests: entry n of the reciprocals is 1/n (entry 0
// is 2.0), entry s of the powers 2^s.
extern const float* const rastreciprocals;  // 8192 entries
extern const float* const rastpowers;       // 32 entries

// The palette tables the span routines read. Empty spans keep a table as
// it is; a span of the wrong size is refused (false). Shade table 32 x 256
// x 3 bytes (by default the palette's shade triples), remap 16 x 32,
// translucency 256 x 32, channel table 32 x 256; the defaults of the last
// three are zero.
bool RASM_settables(std::span<const std::uint8_t> shade, std::span<const std::uint8_t> remap,
                    std::span<const std::uint8_t> translucency, std::span<const std::uint8_t> channels);
// The 16-bit colour table as the core last built it (256 pixels).
const std::uint16_t* RASM_colourtable16();

// The set-up of the last triangle (16.16, sorted top to bottom), for tests.
struct RastSetupVertex {
  std::int32_t x, y, u, v, shade;
};
extern RastSetupVertex rastsetup[3];

// What the last call did.
enum class RastResult { drawn, rejected, degenerate, noroutine, refused, nopage };
extern RastResult rastresult;

void RASM_rastertriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, std::uint16_t page);
// Start-up state of the core's globals and tables (tests).
void RASM_resetcore();
