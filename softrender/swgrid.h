// Software drawing of grid objects (a rectangular mesh of vertices with a
// textured cell between each four neighbours: the stadium backdrop) and of
// textured quads. A quad is clipped against the near plane and filled as
// one to three triangles by the triangle core (affine mapping, no
// back-face test). A grid that asks for subdivision has its large quads
// cut into four, up to four times (256 pieces a cell at most), the new
// points made in camera space so the texture stays near perspective.
//
// Limits in square pixels of screen bounding box: an unclipped quad or a
// clipped polygon of 4 or 5 vertices is drawn whole below 32400 (180 x
// 180), a clipped triangle below 64800. A quad wholly beyond one edge of
// the view by more than 40 pixels is not drawn.
#pragma once

#include <cstdint>
#include <span>

#include "render/3d/proj.h"

// One cell's texture: the texel pairs of its corners (row + 1, column),
// (row + 1, column + 1), (row, column + 1), (row, column), each u in the
// low half and v in the high half, and its texture page.
struct SwGridCell {
  std::uint32_t texel[4] = {};
  std::uint16_t page = 0;
};

struct SwGrid {
  std::int32_t columns = 0, rows = 0;
  std::span<const std::int32_t[3]> points;  // rows x columns source points, row after row
  std::span<ProjVertex> vertices;           // rows x columns, written by the projection
  std::span<const SwGridCell> cells;        // (rows - 1) x (columns - 1)
  bool keyed = false;                       // texel 0 transparent
  bool subdivide = false;
};

inline constexpr std::int32_t MDL_SWMARGIN = 0x280000;  // 40 pixels, 16.16
inline constexpr std::int64_t MDL_SWQUADAREA = 32400;
inline constexpr std::int64_t MDL_SWTRIAREA = 64800;

// Whole-pixel width x height of the screen bounding box of n vertices
// (anything with 16.16 sx and sy).
template <class V>
std::int64_t MDL_swboxarea(const V* v, int n) {
  std::int32_t x0 = v[0].sx >> 16, x1 = x0, y0 = v[0].sy >> 16, y1 = y0;
  for (int i = 1; i < n; i++) {
    x0 = v[i].sx >> 16 < x0 ? v[i].sx >> 16 : x0;
    x1 = v[i].sx >> 16 > x1 ? v[i].sx >> 16 : x1;
    y0 = v[i].sy >> 16 < y0 ? v[i].sy >> 16 : y0;
    y1 = v[i].sy >> 16 > y1 ? v[i].sy >> 16 : y1;
  }
  return static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
}

// Draws the grid; nothing when it has no cells or its spans are shorter
// than its sizes say.
void MDL_swdrawgrid(const SwGrid& grid);
void MDL_swsubdividequad(const ProjVertex quad[4], std::uint16_t page, int level);
// Fills the quad with the caller's rastermode and rasterflags.
void MDL_swdrawquad(const ProjVertex quad[4], std::uint16_t page);
// 1 when the quad lies wholly beyond one edge of the current view (with
// the margin).
int MDL_swquadoffscreen(const ProjVertex quad[4]);
// How many triangles the quad fills drew since the last call (tests).
int MDL_swtakedrawn();
