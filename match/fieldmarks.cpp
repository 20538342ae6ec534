/*
 * Keeps a bounded list of ground marks and draws them as flat textured quads. The zone table must
 * be set before FMARK_init, because init loads only the picture slots that the zones name.
 * FMARK_add then picks a slot from the zone under the fall and stores a finished record, with
 * variant and turn already rolled, so drawing needs no random numbers. Each frame the layer hook
 * queues a callback that projects every stored mark into the current view's ordering table. Marks,
 * slots, zones and replay time are shared file state, all cleared by FMARK_exit.
 */
#include "match/fieldmarks.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/random.h"
#include "match/pichead.h"
#include "match/stadium.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "render/images/palobject.h"
#include "render/images/picobject.h"
#include "render/prim.h"
#include "render/textures/texman.h"
#include "render/views.h"

namespace {

constexpr std::int32_t kFourPointEight = 0x4CCCC;
// Both limits apply to the sum of four 16.16 depths, so a division by four is avoided: 225.0 *
// 65536 * 4 is 58982400, and the test is strictly greater than one less.
constexpr std::int64_t kNearestSum = 58982399;    // four depths of 225.0, less one
constexpr std::int64_t kFarthestSum = 1006632963;  // four depths of 3840.0, and a little
constexpr std::uint8_t kNoSlot = 255;

std::unique_ptr<FieldMark[]> marks;
int markcount = 0;
MarkSlot slots[FMARK_SLOTS];
bool replaying = false;
std::uint32_t replaytime = 0;
const FieldMarkZone* zones = nullptr;
int zonecount = 0;

// Palette handles start at 0, with -1 for none. Resetting the whole slot makes a second call
// harmless.
void freeslot(MarkSlot& s) {
  if (s.texture) TEX_free(s.texture);
  if (s.palette >= 0) PIXF_releasepalette(s.palette);
  s = MarkSlot{};
}

// Fills one slot from the pack. On any failure the slot ends with neither texture nor palette, so
// a set palette implies a set texture.
void loadslot(std::uint16_t pack, int slot) {
  MarkSlot& s = slots[slot];
  const std::uint32_t entry = FMARK_FIRSTENTRY + static_cast<std::uint32_t>(slot);
  const void* data = PACK_getentry(pack, entry);
  if (!data) {
    errorf("FMARK_init - NO MARK PICTURE %u\n", entry);
    return;
  }
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), PACK_entrysize(pack, entry));
  PictureHeader h;
  if (PICH_read(bytes, PICH_DEPTH(4) | PICH_DEPTH(8) | PICH_DEPTH(16), true, "FMARK_init", &h)) {
    PixelFormat format = PIXF_format1555();
    if (h.bits <= 8) {
      // Paletted pictures carry 1 << bits colours: 16 at 4 bits, 256 at 8.
      const ColourTable table{0x7C00, 0x3E0, 0x1F, 0x8000, 1u << h.bits, 16, h.palette};
      s.palette = PIXF_palettefromformat(&table);
      format = PixelFormat{h.bits, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, s.palette};
    }
    if (h.bits == 16 || s.palette >= 0) {
      s.texture = TEX_create(h.width, h.height, 0, &format);
      if (s.texture && !TEX_upload(s.texture, h.pixels, PICH_rowbytes(h.width, h.bits), &format)) {
        TEX_free(s.texture);
        s.texture = nullptr;
      }
    }
    if (s.texture) {
      s.u = s.texture->x;
      s.v = s.texture->y;
      s.width = h.width;
      s.height = h.height;
    } else if (s.palette >= 0) {
      PIXF_releasepalette(s.palette);
      s.palette = -1;
    }
  }
  // Comes last because palette and pixels are read through the header first; a rejected header
  // reaches it too.
  PACK_freeentry(pack, entry);
}

}  // namespace

void FMARK_init() {
  marks = std::make_unique<FieldMark[]>(FMARK_RECORDS);
  markcount = 0;
  const int n = zones ? zonecount : 0;
  const std::uint16_t pack = PIC_getbank();
  for (int z = 0; z < n; z++)
    for (int c = 0; c < zones[z].count && c < 4; c++) {
      // Several zones may name the same slot; the texture test loads it only once. Slot numbers of
      // FMARK_SLOTS or more mean no mark.
      const std::uint8_t slot = zones[z].choices[c].slot;
      if (slot < FMARK_SLOTS && !slots[slot].texture) loadslot(pack, slot);
    }
}

void FMARK_setzones(const FieldMarkZone* table, int count) {
  zones = table;
  zonecount = table && count > 0 ? count : 0;
}
const FieldMarkZone* FMARK_zones() { return zones; }
int FMARK_zonecount() { return zonecount; }

void FMARK_exit() {
  marks.reset();
  markcount = 0;
  for (MarkSlot& s : slots) freeslot(s);
  FMARK_setzones(nullptr, 0);
  replaying = false;
  replaytime = 0;
}

// Earlier table entries win where zones overlap, so table order matters. Only the whole part of
// the coordinates is compared.
const FieldMarkZone* FMARK_zone(std::int32_t x, std::int32_t y) {
  const int n = zones ? zonecount : 0;
  for (int i = 0; i < n; i++) {
    const FieldMarkZone& z = zones[i];
    const std::int32_t dx = std::abs((x >> 16) - z.x), dy = std::abs((y >> 16) - z.y);
    bool outside;
    if (z.halflength != 0) {
      outside = dx > z.halfwidth || dy > z.halflength;
    } else {
      // A zero half length makes the zone round, with the distance estimated as the larger offset
      // plus half the smaller. Offsets 6 and 8 give 8 + 3 = 11, against a true 10.
      const std::int32_t big = dx > dy ? dx : dy, small = dx > dy ? dy : dx;
      outside = big + small / 2 > z.halfwidth;
    }
    // Flag bit 0 accepts points inside the shape and bit 1 points outside it; with both set, the
    // zone takes every point.
    if ((z.flags & (outside ? 2 : 1)) != 0) return &z;
  }
  return nullptr;
}

// Once the table is full, further falls are ignored and the oldest marks stay.
void FMARK_add(std::int32_t x, std::int32_t y, int size) {
  if (!marks || markcount >= FMARK_MAXMARKS) return;
  FieldMark& m = marks[static_cast<std::size_t>(markcount)];
  const FieldMarkZone* z = FMARK_zone(x, y);
  // One draw is tested against each threshold in turn, so thresholds must rise to be reachable.
  // With 100 and 200, a draw of 150 passes over the first choice and takes the second; a draw of
  // 220 leaves no mark.
  const std::uint32_t r = SYS_randrange(255);
  std::uint8_t slot = kNoSlot;
  if (z)
    for (int c = 0; c < z->count && c < 4; c++)
      if (z->choices[c].threshold > r) {
        slot = z->choices[c].slot;
        break;
      }
  if (slot >= FMARK_SLOTS) return;  // no mark: the record stays free
  const MarkSlot& s = slots[slot];
  m = FieldMark{};
  m.x = static_cast<std::int16_t>(x >> 16);
  m.y = static_cast<std::int16_t>(y >> 16);
  m.slot = slot;
  m.size = static_cast<std::uint8_t>(size);
  m.time = gameclock;
  m.orientation = static_cast<std::uint8_t>(SYS_randrange(4));
  // The picture is a grid of 4 columns by 2 rows. At width 64 the column starts 0, 16, 32 or 48
  // texels from the slot's corner.
  m.u = static_cast<std::uint16_t>(s.u + SYS_randrange(4) * (s.width / 4));
  m.v = static_cast<std::uint16_t>(s.v + SYS_randrange(2) * (s.height / 2));
  m.order = FMARK_ORDER;
  markcount++;
}

std::span<const FieldMark> FMARK_marks() {
  return marks ? std::span<const FieldMark>(marks.get(), static_cast<std::size_t>(markcount))
               : std::span<const FieldMark>();
}

const MarkSlot* FMARK_slot(int slot) { return slot >= 0 && slot < FMARK_SLOTS ? &slots[slot] : nullptr; }

void FMARK_setreplaytime(bool active, std::uint32_t time) {
  replaying = active;
  replaytime = time;
}

bool FMARK_visible(const FieldMark& mark) { return !replaying || mark.time <= replaytime; }

// Tests the average depth, not each corner: depths of 100, 100, 400 and 400 pass. The 64-bit sum
// cannot overflow.
bool FMARK_depthok(const std::int32_t depth[4]) {
  const std::int64_t sum = static_cast<std::int64_t>(depth[0]) + depth[1] + depth[2] + depth[3];
  return sum > kNearestSum && sum <= kFarthestSum;
}

// Corners are pulled in by one texel, which keeps neighbouring variants out of the edges: from u
// 64 in a picture 64 wide, the quad spans 65 to 79. Turning only shifts which corner each vertex
// takes, so the order around the quad is kept.
void FMARK_texcorners(const FieldMark& mark, const MarkSlot& slot, std::uint16_t u[4], std::uint16_t v[4]) {
  const std::uint16_t u0 = static_cast<std::uint16_t>(mark.u + 1), v0 = static_cast<std::uint16_t>(mark.v + 1);
  const std::uint16_t u1 = static_cast<std::uint16_t>(mark.u + slot.width / 4 - 1);
  const std::uint16_t v1 = static_cast<std::uint16_t>(mark.v + slot.height / 2 - 1);
  const std::uint16_t cu[4] = {u0, u1, u1, u0}, cv[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; i++) {
    const int k = (i + mark.orientation) & 3;
    u[i] = cu[k];
    v[i] = cv[k];
  }
}

void FMARK_draw(const FieldMark& mark, OrderingTable* table, std::uint32_t order) {
  if (!table || !FMARK_visible(mark) || mark.slot < 0 || mark.slot >= FMARK_SLOTS) return;
  const MarkSlot& s = slots[mark.slot];
  if (!s.texture) return;
  const std::int32_t scale = buildkind == BuildKind::Software ? 4 << 16 : kFourPointEight;
  // Position and half size share one scale, so a mark keeps its proportion to the field in either
  // build.
  const std::int32_t x = MAT_mul(mark.x * 65536, scale), y = MAT_mul(mark.y * 65536, scale);
  const std::int32_t h = MAT_mul(mark.size * 65536, scale);
  const ProjPoint4 in[4] = {{x - h, y - h, 0, 0}, {x + h, y - h, 0, 0}, {x + h, y + h, 0, 0}, {x - h, y + h, 0, 0}};
  ProjPoint4 out[4] = {};
  PROJ_points(in, out);
  const std::int32_t depth[4] = {out[0].z, out[1].z, out[2].z, out[3].z};
  // Checked before a packet is allocated, so a rejected mark takes no room in the table.
  if (!FMARK_depthok(depth)) return;
  std::uint16_t u[4], v[4];
  FMARK_texcorners(mark, s, u, v);
  auto* pk = PRIM_as<PktTexGouraudQuad>(PRIM_alloc(table, 20));
  if (!pk) return;
  pk->h.pflags0 = 0x02;
  pk->page = s.texture->page;
  // The packet's corners run around the quad, as the batch splits it into
  // two triangles (0, 1, 2) and (3, 0, 2); in row order the second
  // triangle would cover the first and leave a wedge of the mark out.
  for (int c = 0; c < 4; c++) {
    pk->t[c] = PrimTexPoint{out[c].x, out[c].y, u[c], v[c], out[c].z};
    pk->c[c] = PrimColour{255, 255, 255, FMARK_ALPHA};
  }
  PRIM_insert(table, &pk->h, order);
}

void FMARK_drawall() {
  if (!marks || !currentview || !currentview->table) return;
  for (int i = 0; i < markcount; i++) FMARK_draw(marks[static_cast<std::size_t>(i)], currentview->table, marks[static_cast<std::size_t>(i)].order);
}

void FMARK_fieldhook(DisplayLayer*) {
  OrderingTable* table = currentview ? currentview->table : nullptr;
  if (!marks || !table || table->passcount == 0) return;
  const std::uint32_t pass = std::min(FMARK_PASS, table->passcount - 1);
  // The early return on zero passes keeps passcount - 1 from wrapping. With 4 passes the marks go
  // on pass 3. The callback looks up currentview again when it runs, so that view must still be
  // the intended one.
  PRIM_addcallback(table, [](void*) { FMARK_drawall(); }, nullptr, pass);
}
