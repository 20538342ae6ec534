// The software rasterizer's frame buffer, clip rectangle, vertex and edge
// walking: what every triangle, line, sprite and rectangle fill of
// softrender/ shares.
//
// The fills draw with plain integer arithmetic into a frame buffer in
// memory of 8 bits (palette indices) or 16 bits (the screen's 5-5-5 or 5-6-5
// pixels). Positions, texture coordinates and colour levels are 16.16 fixed
// point; products are taken in 64 bits and every quotient is formed during
// set-up, never per pixel. Each fill comes as a pair: a fast routine that
// draws without per-pixel tests when every vertex lies inside its test
// rectangle, and a clipped twin that it calls otherwise.
//
// Choices settled here for the fills and their callers:
// - The clip rectangle lives in `rastertarget` beside the surface, and
//   SRAST_setclip (called by VIEW_setup for every view) always intersects
//   it with the surface. Several fills test only the clip rectangle (the
//   8-bit triangles, lines and sprites and every scaled sprite), so this is
//   what keeps all of them inside the surface's memory.
// - The edge state of the triangle being set up is one context record,
//   `srastedges`, cleared at the start of every triangle: nothing carries
//   from one fill to the next. Game thread only; not reentrant.
// - Texture pages (256 x 256 texels, one texel the size of a frame-buffer
//   pixel) are found through a page source routine. By default it is the
//   texture manager's page store; a page with fewer bytes than a full page
//   draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct RasterTarget {
  std::uint8_t* base = nullptr;  // first byte of row 0
  std::int32_t pitch = 0;        // bytes from one row to the next
  std::int32_t width = 0;        // pixels
  std::int32_t height = 0;
  std::uint16_t depth = 16;      // 8 or 16 bits per pixel
  // The half-open clip rectangle: columns clipleft..clipright-1, rows
  // cliptop..clipbottom-1; always inside the surface.
  std::uint16_t clipleft = 0, cliptop = 0, clipright = 0, clipbottom = 0;
};
extern RasterTarget rastertarget;

// The surface the fills draw into; the clip rectangle becomes the whole
// surface. A null base, a negative size or a pitch too small for a row
// gives an empty surface (nothing is drawn).
void SRAST_settarget(std::uint8_t* base, std::int32_t pitch, std::int32_t width, std::int32_t height,
                     std::uint16_t depth);
// Sets the clip rectangle to the view's [left, right) x [top, bottom),
// intersected with the surface (an empty intersection draws nothing).
void SRAST_setclip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
// No surface, the default page source, clean edge state (tests).
void SRAST_reset();

// The vertex every fill reads (8 bytes).
struct RasterVertex {
  std::int16_t x = 0, y = 0;  // whole pixels
  std::uint8_t u = 0, v = 0;  // texel column and row
  std::uint16_t shade = 0;    // a colour in the screen's pixel format (shaded fills)
};
static_assert(sizeof(RasterVertex) == 8);
constexpr RasterVertex SRAST_vertex(int x, int y, int u = 0, int v = 0) {
  RasterVertex r;
  r.x = static_cast<std::int16_t>(x);
  r.y = static_cast<std::int16_t>(y);
  r.u = static_cast<std::uint8_t>(u);
  r.v = static_cast<std::uint8_t>(v);
  return r;
}

// The texels of a 256 x 256 page: bytes for 8-bit fills, 16-bit screen
// pixels for 16-bit fills. Empty when there is no such page.
using SrastPageSource = std::span<const std::uint8_t> (*)(std::uint16_t page);
inline constexpr std::size_t SRAST_PAGETEXELS = 256 * 256;
// Installs the page source (null: the texture manager's pages) and returns
// the previous one.
SrastPageSource SRAST_setpagesource(SrastPageSource source);
// The page's texels when it holds a whole page of `texelbytes` texels, else
// null.
const std::uint8_t* SRAST_page(std::uint16_t page, std::size_t texelbytes);

// One side of the triangle: its vertex list (slot 1 the lower end of the
// last edge, the top vertex in the highest slot used), the current index
// (the current edge runs from slot index + 1 down to slot index), x and
// its step per row, and the rows left on the edge.
struct SrastSide {
  const RasterVertex* list[4] = {};
  int index = 0;
  std::int32_t x = 0, dx = 0;
  std::int32_t rows = 0;
  // Colour levels (16.16, whole part 0-31) of the shaded fills.
  std::int32_t r = 0, g = 0, b = 0, dr = 0, dg = 0, db = 0;
};

// The edge state of one triangle.
struct SrastEdges {
  SrastSide left, right;
  // The left edge's texture coordinates and light level with their steps.
  std::int32_t u = 0, v = 0, du = 0, dv = 0, light = 0, dlight = 0;
  // The per-triangle gradients across a row (16.16).
  std::int32_t dudx = 0, dvdx = 0;
};
extern SrastEdges srastedges;

// Edge set-up: each sets up the current edge of its side and returns the
// rows it covers (0, changing nothing, when it covers none).
int SRAST_edgeleft();
int SRAST_edgeright();
int SRAST_edgeleftuv();
int SRAST_edgeleftrgb();
int SRAST_edgerightrgb();
int SRAST_edgerightshaded();
int SRAST_edgeleftuvl();
// The twins that start an edge at row 0 when its upper end lies above it.
int SRAST_edgeleftclip();
int SRAST_edgerightclip();
int SRAST_edgeleftuvclip();
int SRAST_edgerightshadedclip();
int SRAST_edgeleftuvlclip();

// |a|, with *sign = +1 when a was negative and -1 otherwise.
std::int32_t SRAST_abssign(std::int32_t a, std::int32_t* sign);

// How a triangle's edges carry values.
enum class SrastCarry { x, uv, rgb };

// The triangle set-up shared by every triangle fill: sorts the vertices,
// picks the sides, sets up the first edges (with the row-0 twins when
// `fromrow0`) and, when `gradients`, du/dx and dv/dx. Returns false when
// nothing is to be drawn; otherwise *firstrow is the first row walked.
bool SRAST_setuptri(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c, SrastCarry carry,
                    bool fromrow0, bool gradients, std::int32_t* firstrow);
// After a row: steps both sides or moves them to their next edges. False
// when the triangle is finished.
bool SRAST_nextrow(SrastCarry carry, bool fromrow0);

// Pixel address helpers. A 16-bit fill steps rows by the pitch rounded
// down to even.
inline std::uint8_t* SRAST_row8(std::int32_t row) {
  return rastertarget.base + static_cast<std::ptrdiff_t>(row) * rastertarget.pitch;
}
inline std::uint16_t* SRAST_row16(std::int32_t row) {
  return reinterpret_cast<std::uint16_t*>(rastertarget.base +
                                          static_cast<std::ptrdiff_t>(row) * (rastertarget.pitch & ~1));
}

// The usable clip bounds: the clip rectangle (already inside the surface).
struct SrastBounds {
  std::int32_t left, top, right, bottom;
};
SrastBounds SRAST_bounds();
// Whether (x, y) lies inside the clip rectangle and the surface.
bool SRAST_inside16(const RasterVertex* p);
// The walk-and-test twins' reject: the three vertices' bounding box lies
// wholly outside the clip rectangle.
bool SRAST_rejectbox(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                     const SrastBounds& box);
