/*
 * Projects a mesh of points, then goes through it cell by cell and fills each cell's quad as
 * textured triangles. MDL_swdrawgrid sets the raster mode and the corner texels, then passes the
 * quad either straight to the fill or to the subdivision, which ends in the same fill. Subdivision
 * works from the camera-space position and projects the new points again, so a vertex's position
 * and screen fields must agree.
 */
#include "softrender/swgrid.h"

#include <algorithm>

#include "render/views.h"
#include "softrender/raster.h"
#include "softrender/tricore.h"

namespace {

int sgdrawn = 0;

RasterVertex sg_vertex(const ClipVertex& c) {
  return SRAST_vertex(c.sx >> 16, c.sy >> 16, c.u, c.v);
}

void sg_tri(const ClipVertex* v, int a, int b, int c, std::uint16_t page) {
  const RasterVertex p = sg_vertex(v[a]), q = sg_vertex(v[b]), r = sg_vertex(v[c]);
  RASM_rastertriangle(&p, &q, &r, page);
  sgdrawn++;
}

// Halves position and texels; the screen fields stay zero until sg_project fills them. The 64-bit
// sums keep two large coordinates from overflowing.
ProjVertex sg_mid(const ProjVertex& a, const ProjVertex& b) {
  ProjVertex m{};
  m.x = static_cast<std::int32_t>((static_cast<std::int64_t>(a.x) + b.x) >> 1);
  m.y = static_cast<std::int32_t>((static_cast<std::int64_t>(a.y) + b.y) >> 1);
  m.z = static_cast<std::int32_t>((static_cast<std::int64_t>(a.z) + b.z) >> 1);
  m.u = static_cast<std::uint16_t>((a.u + b.u) >> 1);
  m.v = static_cast<std::uint16_t>((a.v + b.v) >> 1);
  return m;
}

// Projects a camera-space point in place, keeping its texels.
void sg_project(ProjVertex* p) {
  const std::int32_t pt[3] = {p->x, p->y, p->z};
  const std::uint16_t u = p->u, v = p->v;
  PROJ_point(pt, p);
  p->u = u;
  p->v = v;
}

}  // namespace

int MDL_swtakedrawn() {
  const int n = sgdrawn;
  sgdrawn = 0;
  return n;
}

int MDL_swquadoffscreen(const ProjVertex quad[4]) {
  const View* view = currentview ? currentview : VIEW_root();
  const std::int64_t w = view ? view->width : 0, h = view ? view->height : 0;
  // From the top, the hex digits mean beyond the bottom, top, right and left edge. A bit survives
  // the ANDs when all four corners share it, so corners coded 0x1 and 0x10 leave 0 and the quad is
  // kept.
  std::uint32_t all = 0x1111;
  for (int i = 0; i < 4; i++) {
    const std::int64_t x = quad[i].sx, y = quad[i].sy;
    std::uint32_t code = 0;
    if (y > (h << 16) + MDL_SWMARGIN) code |= 0x1000;
    else if (y < -MDL_SWMARGIN) code |= 0x100;
    if (x > (w << 16) + MDL_SWMARGIN) code |= 0x10;
    else if (x < -MDL_SWMARGIN) code |= 0x1;
    all &= code;
  }
  return all ? 1 : 0;
}

// Clipping can leave three to five vertices; with any other count nothing is drawn. Five are cut
// into 0-1-2, 2-3-4 and 4-0-2, which cover the polygon without overlap.
void MDL_swdrawquad(const ProjVertex quad[4], std::uint16_t page) {
  ClipVertex v[5];
  const int n = PROJ_clipcodes(quad, 4, v);
  if (n == 3) {
    sg_tri(v, 0, 1, 2, page);
  } else if (n == 4) {
    sg_tri(v, 0, 1, 2, page);
    sg_tri(v, 2, 3, 0, page);
  } else if (n == 5) {
    sg_tri(v, 0, 1, 2, page);
    sg_tri(v, 2, 3, 4, page);
    sg_tri(v, 4, 0, 2, page);
  }
}

void MDL_swsubdividequad(const ProjVertex quad[4], std::uint16_t page, int level) {
  if (level > 3) return MDL_swdrawquad(quad, page);
  // With bit 0 set in all four flags the corners' own screen positions are measured: 200 x 150 is
  // 30000 and is drawn whole, 200 x 200 is 40000 and is cut. Otherwise the clipped polygon is
  // measured.
  const bool front = quad[0].flag & quad[1].flag & quad[2].flag & quad[3].flag & 1;
  if (front) {
    if (MDL_swquadoffscreen(quad)) return;
    if (MDL_swboxarea(quad, 4) < MDL_SWQUADAREA) return MDL_swdrawquad(quad, page);
  } else {
    ClipVertex v[5];
    const int n = PROJ_clipcodes(quad, 4, v);
    if (n < 3 || n > 5) return;
    if (MDL_swboxarea(v, n) < (n == 3 ? MDL_SWTRIAREA : MDL_SWQUADAREA)) return MDL_swdrawquad(quad, page);
  }
  const ProjVertex &P = quad[0], &Q = quad[1], &R = quad[2], &S = quad[3];
  ProjVertex pq = sg_mid(P, Q), qr = sg_mid(Q, R), rs = sg_mid(R, S), sp = sg_mid(S, P);
  ProjVertex m{};
  // Each corner enters two of the four terms, so the eighths add up to the mean. Corner x of 0,
  // 80, 80, 0 gives 10 + 20 + 0 + 10 = 40.
  const auto eighth = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) >> 3);
  };
  m.x = eighth(P.x, Q.x) + eighth(Q.x, R.x) + eighth(P.x, S.x) + eighth(R.x, S.x);
  m.y = eighth(P.y, Q.y) + eighth(Q.y, R.y) + eighth(P.y, S.y) + eighth(R.y, S.y);
  m.z = eighth(P.z, Q.z) + eighth(Q.z, R.z) + eighth(P.z, S.z) + eighth(R.z, S.z);
  m.u = static_cast<std::uint16_t>((pq.u + qr.u + rs.u + sp.u) >> 2);
  m.v = static_cast<std::uint16_t>((pq.v + qr.v + rs.v + sp.v) >> 2);
  for (ProjVertex* p : {&pq, &qr, &rs, &sp, &m}) sg_project(p);
  // Each piece keeps its parent's corner order, so the next level can split it the same way.
  const ProjVertex a[4] = {P, pq, m, sp}, b[4] = {pq, Q, qr, m}, c[4] = {sp, m, rs, S}, d[4] = {m, qr, R, rs};
  MDL_swsubdividequad(a, page, level + 1);
  MDL_swsubdividequad(b, page, level + 1);
  MDL_swsubdividequad(c, page, level + 1);
  MDL_swsubdividequad(d, page, level + 1);
}

void MDL_swdrawgrid(const SwGrid& g) {
  if (g.columns <= 0 || g.rows <= 0) return;
  const std::size_t count = static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows);
  if (g.points.size() < count || g.vertices.size() < count) return;
  // Projection comes before the cell checks, so a single row still gets its vertices written
  // though nothing is drawn.
  PROJ_pointsrecords(g.points.data(), g.vertices.data(), static_cast<std::uint32_t>(count));
  if (g.columns < 2 || g.rows < 2) return;
  const std::size_t cellcount = static_cast<std::size_t>(g.columns - 1) * static_cast<std::size_t>(g.rows - 1);
  if (g.cells.size() < cellcount) return;
  rastermode = 0;
  rasterflags = g.keyed ? 0x16 : 0x14;
  // Returns a copy: neighbouring cells share a vertex but give it different texels, so the texels
  // set below must not reach the shared one.
  const auto at = [&](std::int32_t r, std::int32_t c) {
    return g.vertices[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.columns) + static_cast<std::size_t>(c)];
  };
  for (std::int32_t r = 0; r + 1 < g.rows; r++)
    for (std::int32_t c = 0; c + 1 < g.columns; c++) {
      const SwGridCell& cell = g.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.columns - 1) +
                                       static_cast<std::size_t>(c)];
      ProjVertex q[4] = {at(r + 1, c), at(r + 1, c + 1), at(r, c + 1), at(r, c)};
      for (int k = 0; k < 4; k++) {
        q[k].u = static_cast<std::uint16_t>(cell.texel[k] & 0xFFFF);
        q[k].v = static_cast<std::uint16_t>(cell.texel[k] >> 16);
      }
      if (g.subdivide) MDL_swsubdividequad(q, cell.page, 0);
      else MDL_swdrawquad(q, cell.page);
    }
}
