/*
 * Turns a prm's command list into shape records with final positions and colours, then draws them
 * with the 8-bit or 16-bit fills. prmSoftExpand walks the commands, enters sub-prims, and appends
 * to pslist through ps_shape; it does not clear the list, so separate expansions add up until
 * prmSoftClear. Colours pass through the shared prm colour registers: a command that keeps a
 * register uses what an earlier one left there, so commands must be read in order. Drawing runs
 * from the last record to the first, which leaves the earliest shape on top.
 */
#include "softrender/prmsoft.h"

#include <array>
#include <span>

#include "core/debug.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "softrender/flatfill.h"
#include "softrender/raster.h"
#include "softrender/rects.h"
#include "softrender/swrects.h"
#include "softrender/swcolour.h"
#include "softrender/swtri8.h"

namespace {

// A fixed pool: records from count upward are stale. The warned flag limits the overflow message
// to one per prmSoftClear.
struct PsList {
  std::array<SwShape, SWP_MAXSHAPES> shapes{};
  int count = 0;
  bool warned = false;
};
PsList pslist;

bool ps_onecolour(std::uint32_t k) { return k == 0 || k == 5 || k == 16 || k == 21; }
bool ps_fourcolour(std::uint32_t k) { return k == 10 || k == 11 || k == 26 || k == 29; }
// Leaves out kinds 12 to 15, 27, 28, 30 and 31; of these, prmSoftExpand handles 12 itself as a
// sub-prim.
bool ps_drawn(std::uint32_t k) { return k <= 11 || (k >= 16 && k <= 26) || k == 29; }

std::int16_t ps_i16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }
std::uint32_t ps_reg(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8;
}
// Undoes ps_reg: bytes 0x10, 0x20, 0x30 are held as 0x10203000 and come back in the same order.
// The fourth byte is set because the fills read four.
void ps_colour(std::uint32_t reg, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(reg >> 24);
  out[1] = static_cast<std::uint8_t>(reg >> 16);
  out[2] = static_cast<std::uint8_t>(reg >> 8);
  out[3] = 0;
}

// Offsets can push a 16-bit coordinate out of range; 32760 + 100 becomes 32767 here, where a plain
// cast would wrap to a negative position.
std::int16_t ps_clamp(std::int32_t v) {
  return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// One shape command (its whole bytes, measured) into a record.
void ps_shape(std::span<const std::uint8_t> cmd, std::int32_t bx, std::int32_t by) {
  const std::uint8_t c = cmd[0];
  const std::uint32_t kind = c & 0x1F;
  std::size_t p = 1;
  // A kept register has no bytes in the command, so p moves only past colours that are present. A
  // two-colour command with nothing kept has its points at offset 7, a four-colour one at 13.
  if (!(c & PRM_KEEPR1)) {
    prmSetColourRegister(0, ps_reg(&cmd[p]));
    p += 3;
  }
  if (!ps_onecolour(kind) && !(c & PRM_KEEPR2)) {
    prmSetColourRegister(1, ps_reg(&cmd[p]));
    p += 3;
  }
  if (ps_fourcolour(kind)) {
    prmSetColourRegister(2, ps_reg(&cmd[p]));
    prmSetColourRegister(3, ps_reg(&cmd[p + 3]));
    p += 6;
  }
  // Tested after the registers are set, so a full list still leaves them as the commands ask.
  if (pslist.count >= SWP_MAXSHAPES) {
    if (!pslist.warned) errorf("prmSoftExpand - more than %d shapes; the rest is not drawn\n", SWP_MAXSHAPES);
    pslist.warned = true;
    return;
  }
  SwShape& s = pslist.shapes[static_cast<std::size_t>(pslist.count++)];
  s = SwShape{};
  s.command = c;
  // The colours are copied into the record, so later commands can change the registers without
  // altering this shape.
  for (int k = 0; k < 4; k++) ps_colour(prmColourRegister(k), s.colour[k]);
  const std::uint8_t* q = &cmd[p];
  if (c & PRM_FOURPOINT) {
    for (int i = 0; i < 4; i++) s.point[i] = {ps_clamp(ps_i16(q + 4 * i) + bx), ps_clamp(ps_i16(q + 4 * i + 2) + by)};
  } else {
    // Two opposite corners are spread to four points in order around the rectangle: (0,0) and
    // (10,5) give (0,0), (10,0), (10,5), (0,5).
    const std::int16_t x0 = ps_clamp(ps_i16(q) + bx), y0 = ps_clamp(ps_i16(q + 2) + by);
    const std::int16_t x1 = ps_clamp(ps_i16(q + 4) + bx), y1 = ps_clamp(ps_i16(q + 6) + by);
    s.point[0] = {x0, y0};
    s.point[1] = {x1, y0};
    s.point[2] = {x1, y1};
    s.point[3] = {x0, y1};
  }
}

// Corner colours per kind (indexes 0-3 into colours 1-4).
const std::uint8_t kPsFlat[4] = {0, 0, 0, 0};
// Entry i is the colour of point i. Here points 0 and 1 take the first colour and points 2 and 3
// the second, so a two-point rectangle shades from its first y to its second.
const std::uint8_t kPsDown[4] = {0, 0, 1, 1};
const std::uint8_t kPsAcross[4] = {0, 1, 1, 0};
const std::uint8_t kPsBack[4] = {1, 0, 0, 1};
const std::uint8_t kPsUp[4] = {1, 1, 0, 0};
const std::uint8_t kPsFour[4] = {0, 1, 2, 3};

RasterVertex ps_vertex(const RasterPoint16& p) { return SRAST_vertex(p.x, p.y); }

void ps_draw(const SwShape& s, bool sixteen) {
  const std::uint32_t kind = s.command & 0x1F;
  const RasterPoint16* pt = s.point;
  const std::uint8_t* corner = prmSoftCorners(kind);
  const std::uint8_t* c[4] = {s.colour[corner[0]], s.colour[corner[1]], s.colour[corner[2]], s.colour[corner[3]]};
  // Kinds below 16 use the rectangle fills; the others are drawn as two triangles, 0-1-2 and
  // 2-3-0, that share the diagonal from point 0 to point 2.
  const bool quad = kind >= 16;
  if (!quad) {
    if (kind == 0) {
      if (sixteen) SRAST_flatrect16(&pt[0], &pt[1], &pt[2], &pt[3], SRAST_colourword(s.colour[0]));
      else SWR_flatrect8(&pt[0], &pt[1], &pt[2], &pt[3], SRAST_colourword(s.colour[0]));
    } else if (kind == 5) {
      // No colour is passed for this kind, so the record's colours have no effect on it.
      if (sixteen) SWR_halverect16(&pt[0], &pt[1], &pt[2], &pt[3]);
      else SWR_shaderect8(&pt[0], &pt[1], &pt[2], &pt[3], 3);
    } else if (sixteen) {
      SRAST_gouraudrect16(&pt[0], &pt[1], &pt[2], &pt[3], c[0], c[1], c[2], c[3]);
    } else {
      SWR_gouraudrect8(&pt[0], &pt[1], &pt[2], &pt[3], c[0], c[1], c[2], c[3]);
    }
    return;
  }
  RasterVertex v[4] = {ps_vertex(pt[0]), ps_vertex(pt[1]), ps_vertex(pt[2]), ps_vertex(pt[3])};
  if (kind == 16 || kind == 21) {
    if (sixteen) {
      SRAST_flattri16(&v[0], &v[1], &v[2], s.colour[0]);
      SRAST_flattri16(&v[2], &v[3], &v[0], s.colour[0]);
    } else {
      // Looked up once, so both halves of the quad get the same index.
      const std::uint8_t index = SWR_colourindexof(s.colour[0]);
      SRAST_flattri8(&v[0], &v[1], &v[2], index);
      SRAST_flattri8(&v[2], &v[3], &v[0], index);
    }
    return;
  }
  // The second triangle gets fresh vertex records: the shaded fills write
  // their vertices' shade fields.
  RasterVertex w[4] = {v[0], v[1], v[2], v[3]};
  if (sixteen) {
    SRAST_gouraudtri16(&v[0], &v[1], &v[2], c[0], c[1], c[2]);
    SRAST_gouraudtri16(&w[2], &w[3], &w[0], c[2], c[3], c[0]);
  } else {
    SWR_gouraudtri8(&v[0], &v[1], &v[2], c[0], c[1], c[2]);
    SWR_gouraudtri8(&w[2], &w[3], &w[0], c[2], c[3], c[0]);
  }
}

}  // namespace

const std::uint8_t* prmSoftCorners(std::uint32_t kind) {
  switch (kind) {
    case 1: case 6: case 9: case 17: case 22: case 25: return kPsDown;
    case 2: case 7: case 8: case 18: case 23: case 24: return kPsAcross;
    case 3: case 19: return kPsBack;
    case 4: case 20: return kPsUp;
    case 10: case 11: case 26: case 29: return kPsFour;
    default: return kPsFlat;
  }
}

void prmSoftClear() {
  pslist.count = 0;
  pslist.warned = false;
}

int prmSoftCount() { return pslist.count; }

const SwShape* prmSoftShape(int n) {
  return n >= 0 && n < pslist.count ? &pslist.shapes[static_cast<std::size_t>(n)] : nullptr;
}

void prmSoftExpand(PrmInstance* prm, PrmRecord* record, std::int32_t dx, std::int32_t dy) {
  if (!prm || !record || !prm->object || !(record->flags & PRMF_VISIBLE)) return;
  const std::span<const std::uint8_t> list = prmPackageEntry(record->item);
  if (list.size() < PRM_LEADBYTES) return;
  // For a sub-prim, dx and dy are its own x and y, added to the same prm and object offsets.
  const std::int32_t bx = dx + prm->offsetx + prm->object->x, by = dy + prm->offsety + prm->object->y;
  // Only the prm's own list reaches its sub-prims, as in the packet walk.
  const bool own = record == &prm->rec;
  std::uint32_t n = 0;
  for (std::size_t pos = PRM_LEADBYTES; pos < list.size();) {
    const std::span<const std::uint8_t> cmd = list.subspan(pos);
    const std::size_t len = prmCommandLength(cmd);
    // A length of 0 has to end the walk, since pos would otherwise stay where it is and the loop
    // would not finish.
    if (len == 0 || cmd[0] == PRM_END) return;
    const std::uint8_t c = cmd[0];
    if (!(c & PRM_TEXT)) {
      const std::uint32_t kind = c & 0x1F;
      if (kind == 12) {
        // A sub-prim's record is not the prm's own, so the recursion goes one level deep at most.
        if (own && n < prm->subprimcount) {
          SubPrim* s = &prm->subprims[n];
          prmSoftExpand(prm, s, s->x, s->y);
        }
        // Counted whether or not the sub-prim was expanded, so the third command of kind 12 always
        // means subprims[2].
        n++;
      } else if (ps_drawn(kind)) {
        ps_shape(cmd.first(len), bx, by);
      }
    }
    pos += len;
  }
}

namespace {
void ps_drawlist(bool sixteen) {
  for (int i = pslist.count - 1; i >= 0; i--) ps_draw(pslist.shapes[static_cast<std::size_t>(i)], sixteen);
}
void ps_drawobject(void* object, bool sixteen) {
  PrmInstance* prm = prmInstance(static_cast<DisplayObject*>(object));
  // Cleared before prm is tested, so an object without a prm draws nothing instead of the previous
  // object's shapes.
  prmSoftClear();
  if (prm) prmSoftExpand(prm, &prm->rec, 0, 0);
  ps_drawlist(sixteen);
}
}  // namespace

// Draws whatever the list holds and leaves it in place, so a second call draws the same shapes
// again.
void prmSoftDrawShapes() { ps_drawlist(rastertarget.depth == 16); }
void prmSoftDraw16(void* object) { ps_drawobject(object, true); }
void prmSoftDraw8(void* object) { ps_drawobject(object, false); }
