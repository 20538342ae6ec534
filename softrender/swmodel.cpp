/*
 * Loads model images and draws them with the software triangle fills. The loader checks the
 * section offsets, faces and vertex indices once and rewrites textured faces to page coordinates,
 * so drawing can follow the records without repeating those checks. MODEL_swdrawmodel projects the
 * vertices, then takes the mesh parts in file order: it lists a part's faces with a depth key,
 * sorts them when the part asks for it, and fills them. Counts of triangles and a list of faces
 * build up in file-wide state until they are taken.
 */
#include "softrender/swmodel.h"

#include <algorithm>

#include "core/debug.h"
#include "core/files/pack.h"
#include "render/ddraw/ddraw.h"
#include "softrender/flatfill.h"
#include "softrender/raster.h"
#include "softrender/swcolour.h"
#include "softrender/swgrid.h"
#include "softrender/tricore.h"

namespace {

int smdrawn = 0;
// Image offsets of the faces that passed the depth test, in drawing order, kept until
// MODEL_swtakefaces empties the list.
std::vector<std::uint32_t> smfaces;

// Does no range check: the caller must know that four bytes lie at `at`. Building the value low
// byte first makes it independent of the machine's byte order and alignment.
std::uint32_t sm_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t sm_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void sm_put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; k++) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A checked view of a loaded image: every read is inside it (the loader
// has checked the records, so a failed read here is a fault of ours and
// reads as 0).
struct SmImage {
  std::span<const std::uint8_t> b;
  std::uint32_t u32(std::size_t at) const { return at + 4 <= b.size() ? sm_u32(b, at) : 0; }
  std::uint16_t u16(std::size_t at) const { return at + 2 <= b.size() ? sm_u16(b, at) : 0; }
  std::uint8_t u8(std::size_t at) const { return at < b.size() ? b[at] : 0; }
};

// The top byte of a face's first word is its type; the three below it hold the colour.
int sm_type(std::uint32_t word) { return static_cast<int>(word >> 24); }
// Odd types have four corners and even ones three; from 4 up they are textured. So 5 is a textured
// quad and 6 a textured triangle.
int sm_corners(int type) { return (type & 1) ? 4 : 3; }

bool sm_fail(const char* who, const char* why) {
  errorf("%s - bad model file: %s\n", who, why);
  return false;
}

// Checks the faces of [first, end) and, when `map`, rewrites the textured
// ones to page coordinates.
bool sm_faces(SwModelFile& m, std::uint32_t first, std::uint32_t end, bool map, const char* who) {
  // The view looks into the image that is rewritten below. It stays valid because bytes change in
  // place and the vector is not resized.
  std::span<const std::uint8_t> b = m.image;
  for (std::uint32_t at = first; at < end;) {
    // Four bytes must be there before the type can be read, and the type then gives the full size
    // to check. Since `at` never passes `end`, the unsigned difference cannot wrap.
    if (end - at < 4) return sm_fail(who, "a face runs past its part");
    const std::uint32_t word = sm_u32(b, at);
    const int type = sm_type(word);
    if (type > 7) return sm_fail(who, "a face type above 7");
    const std::uint32_t size = SWM_FACESIZE[static_cast<std::size_t>(type)];
    if (end - at < size) return sm_fail(who, "a face runs past its part");
    const int n = sm_corners(type);
    for (int i = 0; i < n; i++)
      if (sm_u16(b, at + 4 + 2 * i) >= m.vertexcount) return sm_fail(who, "a vertex index past the vertices");
    if (type >= 4) {
      const std::uint32_t ref = sm_u32(b, at + 12);
      // Bits 16 to 30 hold the slot unless they are all zero, which means slot 0. A reference of
      // 0x80030000 names slot 3, and its top bit moves to bit 15 of the page word.
      const std::uint32_t slot = (ref & 0x7FFFFFFF) > 0xFFFF ? (ref >> 16) & 0x7FFF : 0;
      if (slot >= m.slotcount) return sm_fail(who, "a texture past the slots");
      if (map) {
        const std::size_t s = m.section[3] + slot * SWM_SLOTSIZE;
        const std::uint16_t page = static_cast<std::uint16_t>((sm_u16(b, s) & 0x7FFF) | ((ref >> 31) << 15));
        const std::uint8_t ox = b[s + 2], oy = b[s + 3];
        // The texture reference becomes the page word.
        sm_put32(m.image, at + 12, page);
        // The slot's offsets shift the texels to their place in the page. The sums wrap at a byte:
        // 250 with an offset of 16 becomes 10.
        for (int i = 0; i < n; i++) {
          m.image[at + 16 + 2 * i] = static_cast<std::uint8_t>(b[at + 16 + 2 * i] + ox);
          m.image[at + 17 + 2 * i] = static_cast<std::uint8_t>(b[at + 17 + 2 * i] + oy);
        }
        // The type byte is left as it is, so later walks still step by the right face size.
        sm_put32(m.image, at, word | 0x808080);
      }
    }
    at += size;
  }
  return true;
}

}  // namespace

std::unique_ptr<SwModelFile> MODEL_swloadbytes(std::span<const std::uint8_t> bytes, const char* who) {
  // The comma reports the fault first and then returns null.
  if (bytes.size() < SWM_HEADER) return sm_fail(who, "shorter than its header"), nullptr;
  if (sm_u32(bytes, 0) != SWM_TAG || bytes[6] != 0 || bytes[7] != SWM_VERSION)
    return sm_fail(who, "not a version 2 \"1FMP\" file"), nullptr;
  auto m = std::make_unique<SwModelFile>();
  m->flags = bytes[4];
  std::uint32_t last = SWM_HEADER;
  // The ten offsets bound nine sections. They may repeat, giving an empty section, but must not go
  // back or pass the end of the bytes; the span sizes below rely on this to stay non-negative.
  for (std::size_t i = 0; i < 10; i++) {
    m->section[i] = sm_u32(bytes, 8 + 4 * i);
    if (m->section[i] < last || m->section[i] > bytes.size()) return sm_fail(who, "section offsets out of order"), nullptr;
    last = m->section[i];
  }
  const auto span = [&](int i) { return m->section[static_cast<std::size_t>(i) + 1] - m->section[static_cast<std::size_t>(i)]; };
  if (span(0) % SWM_PARTSIZE || span(2) % SWM_VERTEXSIZE || span(3) % SWM_SLOTSIZE)
    return sm_fail(who, "a section is not a whole number of records"), nullptr;
  m->partcount = span(0) / SWM_PARTSIZE;
  m->vertexcount = span(2) / SWM_VERTEXSIZE;
  m->slotcount = span(3) / SWM_SLOTSIZE;
  // The model owns its copy, so the caller's bytes may go afterwards. Anything past the last
  // offset is left out.
  m->image.assign(bytes.begin(), bytes.begin() + m->section[9]);
  // An image already marked as prepared is checked but not mapped, since a second pass would add
  // the slot offsets again and read page words as texture references.
  const bool map = (m->flags & SWM_TEXTURED) && !(m->flags & SWM_PREPARED);
  // The whole faces section is walked once (it must be whole faces), then
  // each part's range is checked to start and end on its faces.
  if (!sm_faces(*m, m->section[1], m->section[2], map, who)) return nullptr;
  std::vector<std::uint32_t> starts;
  for (std::uint32_t at = m->section[1]; at < m->section[2];) {
    starts.push_back(at);
    // The table index is in range because sm_faces has refused types above 7.
    at += SWM_FACESIZE[static_cast<std::size_t>(sm_type(sm_u32(m->image, at)))];
  }
  // The section's end is a valid bound too, for a part that runs to the last face. Added last, it
  // keeps the list ascending, as the binary search needs. A part with equal bounds is empty and
  // passes.
  starts.push_back(m->section[2]);
  for (std::uint32_t p = 0; p < m->partcount; p++) {
    const std::size_t at = m->section[0] + p * SWM_PARTSIZE;
    const std::uint32_t first = sm_u32(m->image, at + 4), end = sm_u32(m->image, at + 8);
    if (first > end || !std::binary_search(starts.begin(), starts.end(), first) ||
        !std::binary_search(starts.begin(), starts.end(), end))
      return sm_fail(who, "a mesh part's faces lie outside the faces"), nullptr;
  }
  // The mark goes into the image header as well, so loading these bytes again skips the mapping.
  m->image[4] = m->flags = static_cast<std::uint8_t>(m->flags | SWM_PREPARED);
  return m;
}

// A size of 0 is treated as no model. The bytes are read into a temporary buffer, and the checked
// model keeps its own copy.
std::unique_ptr<SwModelFile> MODEL_swload(std::uint16_t pack, std::uint32_t entry) {
  const std::uint32_t size = PACK_entrysize(pack, entry);
  if (size == 0) {
    errorf("MODEL_swload - entry %u has no model\n", entry);
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(size);
  if (!PACK_readentry(pack, entry, bytes.data())) {
    errorf("MODEL_swload - entry %u could not be read\n", entry);
    return nullptr;
  }
  return MODEL_swloadbytes(bytes, "MODEL_swload");
}

// Sorts by descending depth. The gaps run 1, 4, 13, 40 and so on, starting from the largest below
// the length: 20 entries are sorted with 13, 4 and then 1.
void MODEL_shellsort(std::span<SwDrawEntry> list) {
  const std::size_t n = list.size();
  std::size_t h = 1;
  while (h * 3 + 1 < n) h = h * 3 + 1;
  for (; h >= 1; h /= 3) {
    for (std::size_t i = h; i < n; i++) {
      const SwDrawEntry e = list[i];
      std::size_t j = i;
      // Equal keys are ordered by their place in the file, so passes with a
      // gap above 1 cannot exchange them.
      while (j >= h && (list[j - h].depth < e.depth || (list[j - h].depth == e.depth && list[j - h].face > e.face))) {
        list[j] = list[j - h];
        j -= h;
      }
      list[j] = e;
    }
    if (h == 1) break;
  }
}

namespace {

// Borrowed views for one model's drawing: the image and the vertices must outlive it. Faces with a
// depth key below `nearlimit` are left out.
struct SmDraw {
  SmImage img;
  std::span<const ProjVertex> verts;
  std::int32_t nearlimit;
};

RasterVertex sm_raster(const ClipVertex& c) { return SRAST_vertex(c.sx >> 16, c.sy >> 16, c.u, c.v); }

// Corners (0, 0), (0, 10), (10, 0) give -100 and count as front; swapping the last two gives 100
// and does not. A triangle without area gives 0 and is dropped as well. The products are 64-bit so
// that large coordinates do not overflow.
bool sm_front(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  const std::int64_t cross = static_cast<std::int64_t>(c.y - a.y) * (b.x - a.x) -
                             static_cast<std::int64_t>(c.x - a.x) * (b.y - a.y);
  return cross < 0;
}

// Fills the polygon of n clipped vertices as triangles (0, 1, 2), then
// (2, 3, 0) for four, or (0, 1, 2), (2, 0, 3), (3, 4, 0) for five.
template <class Fill>
void sm_polygon(const ClipVertex* v, int n, Fill&& fill) {
  RasterVertex r[5];
  for (int i = 0; i < n && i < 5; i++) r[i] = sm_raster(v[i]);
  // The first triangle decides for the whole polygon, so one with no area at its first three
  // vertices is dropped entirely.
  if (n < 3 || n > 5 || !sm_front(r[0], r[1], r[2])) return;
  static constexpr int kTris[3][3][3] = {{{0, 1, 2}}, {{0, 1, 2}, {2, 3, 0}}, {{0, 1, 2}, {2, 0, 3}, {3, 4, 0}}};
  for (int t = 0; t < n - 2; t++) {
    fill(r[kTris[n - 3][t][0]], r[kTris[n - 3][t][1]], r[kTris[n - 3][t][2]]);
    smdrawn++;
  }
}

// A 16-bit target takes the colour bytes themselves; otherwise the colour is first turned into a
// palette index.
void sm_flatfill(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const std::uint8_t rgb[4]) {
  if (rastertarget.depth == 16) SRAST_flattri16(&a, &b, &c, rgb);
  else SRAST_flattri8(&a, &b, &c, SWR_colourindexof(rgb));
}

void sm_texfill(const ClipVertex* v, int n, std::uint16_t page) {
  // The raster flags are shared state, so bit 2 is set or cleared for each face; otherwise a keyed
  // face would affect the next one. Page 0x8005 sets it and is passed on as page 5.
  if (page & 0x8000) rasterflags = static_cast<std::uint8_t>(rasterflags | 2);
  else rasterflags = static_cast<std::uint8_t>(rasterflags & ~2);
  sm_polygon(v, n, [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    RASM_rastertriangle(&a, &b, &c, static_cast<std::uint16_t>(page & 0x7FFF));
  });
}

// Halves in camera space and projects the result, so the midpoint is right in perspective. The
// texels are set after PROJ_point, so nothing it writes to them can remain.
ProjVertex sm_mid(const ProjVertex& a, const ProjVertex& b) {
  ProjVertex m{};
  const std::int32_t p[3] = {static_cast<std::int32_t>((static_cast<std::int64_t>(a.x) + b.x) >> 1),
                             static_cast<std::int32_t>((static_cast<std::int64_t>(a.y) + b.y) >> 1),
                             static_cast<std::int32_t>((static_cast<std::int64_t>(a.z) + b.z) >> 1)};
  PROJ_point(p, &m);
  m.u = static_cast<std::uint16_t>((a.u + b.u) >> 1);
  m.v = static_cast<std::uint16_t>((a.v + b.v) >> 1);
  return m;
}

// Cuts a quad while its clipped bounding box is large: 300 x 200 is 60000 and is filled whole, 400
// x 200 is 80000 and is split. A clipped triangle in a quad that is not wholly in front has twice
// the limit. Levels 0 to 3 can split, so a face becomes at most 256 pieces.
void sm_subdivide(const ProjVertex q[4], std::uint16_t page, int level) {
  ClipVertex v[5];
  const int n = PROJ_clipcodes(q, 4, v);
  if (level > 3) return sm_texfill(v, n, page);
  const bool front = q[0].flag & q[1].flag & q[2].flag & q[3].flag & 1;
  if (front) {
    if (n < 3 || MDL_swboxarea(v, n) < 64000) return sm_texfill(v, n, page);
  } else {
    if (n < 3 || n > 5) return;
    if (MDL_swboxarea(v, n) <= (n == 3 ? 127999 : 63999)) return sm_texfill(v, n, page);
  }
  const ProjVertex pq = sm_mid(q[0], q[1]), qr = sm_mid(q[1], q[2]), rs = sm_mid(q[2], q[3]), sp = sm_mid(q[3], q[0]);
  // The centre: the mean of the four midpoints.
  const ProjVertex m = sm_mid(sm_mid(pq, rs), sm_mid(qr, sp));
  // The corner order matches the parent's, since sm_polygon tests the facing of each piece and a
  // reversed one would vanish.
  const ProjVertex a[4] = {q[0], pq, m, sp}, b[4] = {pq, q[1], qr, m}, c[4] = {sp, m, rs, q[3]},
                   d[4] = {m, qr, q[2], rs};
  sm_subdivide(a, page, level + 1);
  sm_subdivide(b, page, level + 1);
  sm_subdivide(c, page, level + 1);
  sm_subdivide(d, page, level + 1);
}

// The key is the mean of the corners' whole-number depths: 300, 300 and 330 give 310. Sorting and
// the near limit both use it, so they agree about a face.
std::int32_t sm_depthkey(const SmDraw& d, std::uint32_t face) {
  const int n = sm_corners(sm_type(d.img.u32(face)));
  std::int64_t sum = 0;
  for (int i = 0; i < n; i++) sum += d.verts[d.img.u16(face + 4 + 2 * i)].depth >> 16;
  return static_cast<std::int32_t>(n == 4 ? sum >> 2 : sum / 3);
}

void sm_drawface(const SmDraw& d, std::uint32_t face) {
  const std::uint32_t word = d.img.u32(face);
  const int type = sm_type(word);
  if (type > 7 || sm_depthkey(d, face) < d.nearlimit) return;
  const int n = sm_corners(type);
  ProjVertex q[4] = {};
  for (int i = 0; i < n; i++) q[i] = d.verts[d.img.u16(face + 4 + 2 * i)];
  // Recorded before filling, so a face that turns out to be back-facing is still listed.
  smfaces.push_back(face);
  if (type <= 3) {
    const std::uint8_t rgb[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                 static_cast<std::uint8_t>(word >> 16), 0};
    ClipVertex v[5];
    int count = n;
    // Flat quads go through the clipper, while flat triangles use their projected screen positions
    // as they are.
    if (type == 1 || type == 3) {
      count = PROJ_clipcodes(q, n, v);
    } else {
      for (int i = 0; i < n; i++) v[i] = {q[i].sx, q[i].sy, q[i].depth, 0, 0};
    }
    sm_polygon(v, count, [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
      sm_flatfill(a, b, c, rgb);
    });
    return;
  }
  // The loader has put the page word where the texture reference was, so this is right for mapped
  // faces.
  const std::uint16_t page = static_cast<std::uint16_t>(d.img.u32(face + 12));
  for (int i = 0; i < n; i++) {
    q[i].u = d.img.u8(face + 16 + 2 * i);
    q[i].v = d.img.u8(face + 17 + 2 * i);
  }
  // Textured quads may be cut up to limit the distortion of affine mapping; textured triangles are
  // just clipped.
  if (type == 5 || type == 7) return sm_subdivide(q, page, 0);
  ClipVertex v[5];
  sm_texfill(v, PROJ_clipcodes(q, n, v), page);
}

}  // namespace

void MODEL_swdrawmodel(const SwModelFile& model, bool nonearlimit) {
  const SmImage img{model.image};
  std::vector<ProjVertex> verts(model.vertexcount);
  for (std::uint32_t i = 0; i < model.vertexcount; i++) {
    const std::size_t at = model.section[2] + i * SWM_VERTEXSIZE;
    const std::int32_t p[3] = {static_cast<std::int32_t>(img.u32(at)), static_cast<std::int32_t>(img.u32(at + 4)),
                               static_cast<std::int32_t>(img.u32(at + 8))};
    PROJ_pointrecord(p, &verts[i]);
  }
  // The near plane is global, so both of its forms are saved here and put back after the last part
  // for whatever is drawn next.
  const std::int32_t savednear = fixednear;
  const float savedfloat = floatnear;
  if (nonearlimit) PROJ_setnearplane(97, 100.0f);
  // Normally faces with a mean depth under 256 are dropped; without the near limit the bound falls
  // to 0.
  const SmDraw d{img, verts, nonearlimit ? 0 : 256};
  std::vector<SwDrawEntry> list;
  for (std::uint32_t p = 0; p < model.partcount; p++) {
    const std::size_t at = model.section[0] + p * SWM_PARTSIZE;
    const std::uint32_t flags = img.u32(at), first = img.u32(at + 4), end = img.u32(at + 8);
    // The list is refilled for each part, so sorting stays within a part and parts keep their file
    // order. A part without flag bit 0 is drawn in face order.
    list.clear();
    // Masking the type keeps the table index within its eight entries.
    for (std::uint32_t f = first; f < end; f += SWM_FACESIZE[static_cast<std::size_t>(sm_type(img.u32(f)) & 7)])
      list.push_back({f, sm_depthkey(d, f)});
    if (flags & 1) MODEL_shellsort(list);
    for (const SwDrawEntry& e : list) sm_drawface(d, e.face);
  }
  fixednear = savednear;
  floatnear = savedfloat;
}

int MODEL_swtakedrawn() {
  const int n = smdrawn;
  smdrawn = 0;
  return n;
}

// The swap hands the list over without copying and leaves an empty one behind for the next
// drawing.
std::vector<std::uint32_t> MODEL_swtakefaces() {
  std::vector<std::uint32_t> out;
  out.swap(smfaces);
  return out;
}
