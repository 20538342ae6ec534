/*
 * Holds palettes in a table indexed by id, each a GMEM block with its entries in a second block
 * and a reference count. Routines look the id up, check the range, edit the four-byte entries in
 * place and then signal the change in two ways. A new stamp lets users of the colours notice later
 * that their results are out of date, while a call to the texture manager tells it at once.
 * Copying between palettes gives just the stamp.
 */
#include "render/images/palobject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/gmem.h"
#include "render/textures/texman.h"
#include "render/3d/pointerarray.h"

namespace {

constexpr std::uint32_t kGrowth = 1024;

PointerArray g_palettes{nullptr, 0, 0};

// The sign is tested before the cast, since -1, the result of a failed creation, would otherwise
// become index 4294967295.
PaletteObject* object(std::int32_t id) {
  if (id < 0) return nullptr;
  return static_cast<PaletteObject*>(PARRAY_get(&g_palettes, static_cast<std::uint32_t>(id)));
}

bool inrange(const PaletteObject* p, std::uint32_t first, std::uint32_t count) {
  return static_cast<std::uint64_t>(first) + count <= p->colours.count;
}

// The common entry check: it logs under the calling routine's name and returns null for an unknown
// id or a range past the end. An empty range that starts exactly at the end passes.
PaletteObject* checked(std::int32_t id, std::uint32_t first, std::uint32_t count, const char* routine) {
  PaletteObject* p = object(id);
  if (!p) {
    errorf("%s - NO PALETTE %d\n", routine, id);
    return nullptr;
  }
  if (!inrange(p, first, count)) {
    errorf("%s - ENTRIES %u+%u OUTSIDE PALETTE %d\n", routine, first, count, id);
    return nullptr;
  }
  return p;
}

std::uint8_t* entry(PaletteObject* p, std::uint32_t i) { return p->entries + static_cast<std::size_t>(i) * 4; }

// Raised before use, so the first stamp is 1 and 0 stays free for PIXF_palettestamp to mean no
// palette.
std::uint64_t g_stamp = 0;

// A palette's entries changed: what was made from them is out of date.
void restamp(PaletteObject* p) { p->stamp = ++g_stamp; }

// Writes count entries over entries first.. of a palette; a new stamp only
// when a byte differs, so that rewriting the same colours (as every page
// palette build does) keeps what was made from them.
void writeentries(PaletteObject* p, std::uint32_t first, const std::uint8_t* colours, std::uint32_t count) {
  std::uint8_t* at = p->entries + static_cast<std::size_t>(first) * 4;
  const std::size_t n = static_cast<std::size_t>(count) * 4;
  if (std::memcmp(at, colours, n) == 0) return;
  // Source and destination may overlap when PIXF_copypaletteentries copies within one palette,
  // which memcpy does not allow.
  std::memmove(at, colours, n);
  restamp(p);
}

void changed(std::int32_t id) {
  // The software-rendering program has no texture pages to tell.
  if (buildkind != BuildKind::Software) TEX_palettechanged(id);
}

std::uint8_t clampbyte(float v) {
  // Written as a negation so that NaN also ends here as 0; it would fail a plain v <= 0 test and
  // reach the cast, which is undefined for it.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// Takes a palette with `count` entries (copied from `colours` when given,
// else all 0) into the table; -1 when it cannot.
std::int32_t makepalette(std::uint32_t count, const std::uint8_t* colours) {
  if (count > PIXF_MAXENTRIES) {
    errorf("PIXF_createpalette - %u ENTRIES\n", count);
    return -1;
  }
  void* mem = GMEM_alloc(0, sizeof(PaletteObject));
  if (mem == GMEM_FAILED) {
    errorf("PIXF_createpalette - OUT OF MEMORY\n");
    return -1;
  }
  // At least 4 bytes are asked for, so a palette of 0 entries still has a block of its own to free
  // later.
  void* block = GMEM_alloc(0, std::max<std::size_t>(static_cast<std::size_t>(count) * 4, 4));
  if (block == GMEM_FAILED) {
    GMEM_free(0, mem);
    errorf("PIXF_createpalette - OUT OF MEMORY\n");
    return -1;
  }
  // Built in place because the memory comes from GMEM; it goes back through GMEM_free and not
  // delete.
  auto* p = new (mem) PaletteObject{};
  restamp(p);
  p->entries = static_cast<std::uint8_t*>(block);
  if (colours)
    std::memcpy(p->entries, colours, static_cast<std::size_t>(count) * 4);
  else
    std::memset(p->entries, 0, static_cast<std::size_t>(count) * 4);
  p->refs = 1;
  // The table views the entries block itself, so later edits show through PIXF_getpalette without
  // a copy. The pointer that routine returns is good until the last reference is dropped. On a
  // little-endian machine these masks put blue in byte 0 and alpha in byte 3.
  p->colours = ColourTable{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, count, 32,
                           std::span<const std::uint8_t>(p->entries, static_cast<std::size_t>(count) * 4)};
  const std::int32_t id = PARRAY_add(&g_palettes, p);
  // Without an id nobody could release the palette, so both blocks are given back here.
  if (id < 0) {
    GMEM_free(0, block);
    GMEM_free(0, mem);
    errorf("PIXF_createpalette - NO FREE ID\n");
    return -1;
  }
  p->id = id;
  return id;
}

}  // namespace

void PIXF_initpalettes() { PARRAY_init(&g_palettes, kGrowth); }

void PIXF_freepalettes() {
  PARRAY_clear(&g_palettes);
  g_palettes.step = 0;
}

std::int32_t PIXF_createpalette(std::uint32_t count) { return makepalette(count, nullptr); }

std::int32_t PIXF_palettefromformat(const ColourTable* table) {
  if (!table) return -1;
  if (table->entries.empty()) return makepalette(table->count, nullptr);
  std::uint8_t* colours = PIXF_buildcolours(table);
  if (!colours) return -1;
  const std::int32_t id = makepalette(table->count, colours);
  // makepalette has taken its own copy, so the built colours are freed whether or not it
  // succeeded.
  GMEM_free(0, colours);
  return id;
}

// Returns the id it was given, so a caller can take the reference and store the id in one
// expression.
std::int32_t PIXF_addpaletteref(std::int32_t id) {
  PaletteObject* p = object(id);
  if (!p) return -1;
  p->refs++;
  return id;
}

int PIXF_releasepalette(std::int32_t id) {
  PaletteObject* p = object(id);
  if (!p) return 0;
  if (--p->refs > 0) return 1;
  // The id leaves the table before the memory is freed, so that no lookup can reach a freed
  // palette.
  PARRAY_remove(&g_palettes, static_cast<std::uint32_t>(id));
  GMEM_free(0, p->entries);
  GMEM_free(0, p);
  return 1;
}

std::uint64_t PIXF_palettestamp(std::int32_t id) {
  const PaletteObject* p = object(id);
  return p ? p->stamp : 0;
}

const ColourTable* PIXF_getpalette(std::int32_t id) {
  PaletteObject* p = object(id);
  return p ? &p->colours : nullptr;
}

std::uint32_t PIXF_paletterefs(std::int32_t id) {
  PaletteObject* p = object(id);
  return p ? p->refs : 0;
}

int PIXF_setpaletteentries(std::int32_t id, std::uint32_t first, std::uint32_t count, const ColourTable* table) {
  PaletteObject* p = checked(id, first, count, "PIXF_setpaletteentries");
  if (!p || !table) return 0;
  // The built buffer has only as many entries as the table; a larger count would read past its
  // end.
  if (table->count < count) {
    errorf("PIXF_setpaletteentries - TABLE HAS %u OF %u ENTRIES\n", table->count, count);
    return 0;
  }
  std::uint8_t* colours = PIXF_buildcolours(table);
  if (!colours) return 0;
  // The table is read from its own entry 0, whatever first is: first 16 with count 16 puts table
  // entries 0-15 into palette entries 16-31.
  writeentries(p, first, colours, count);
  GMEM_free(0, colours);
  // Told even when writeentries found no difference and kept the stamp.
  changed(id);
  return 1;
}

int PIXF_getpaletteentries(std::int32_t id, std::uint32_t first, std::uint32_t count, std::span<std::uint8_t> out) {
  PaletteObject* p = checked(id, first, count, "PIXF_getpaletteentries");
  if (!p || out.size() < static_cast<std::size_t>(count) * 4) return 0;
  std::memcpy(out.data(), entry(p, first), static_cast<std::size_t>(count) * 4);
  return 1;
}

int PIXF_copypaletteentries(std::int32_t source, std::int32_t target, std::uint32_t sourcefirst,
                            std::uint32_t targetfirst, std::uint32_t count) {
  PaletteObject* s = checked(source, sourcefirst, count, "PIXF_copypaletteentries");
  // Both ids are checked before either result is tested, so two bad ones give two messages.
  PaletteObject* t = checked(target, targetfirst, count, "PIXF_copypaletteentries");
  if (!s || !t) return 0;
  writeentries(t, targetfirst, entry(s, sourcefirst), count);  // nobody is told
  return 1;
}

int PIXF_scalepalette(std::int32_t id, std::uint32_t first, std::uint32_t count, float factor) {
  PaletteObject* p = checked(id, first, count, "PIXF_scalepalette");
  if (!p) return 0;
  for (std::uint32_t i = 0; i < count; i++) {
    std::uint8_t* e = entry(p, first + i);
    // Alpha is scaled with the colours. A factor of 1.5 takes 200 to 300, held at 255, and 0.5
    // takes 101 to 50.
    for (int k = 0; k < 4; k++) e[k] = clampbyte(static_cast<float>(e[k]) * factor);
  }
  restamp(p);
  changed(id);
  return 1;
}

void PIXF_uniquecolour(std::int32_t id, std::uint32_t index) {
  PaletteObject* p = checked(id, index, 1, "PIXF_uniquecolour");
  if (!p) return;
  const std::uint8_t* k = entry(p, index);
  for (std::uint32_t i = 0; i < p->colours.count; i++) {
    if (i == index) continue;
    std::uint8_t* e = entry(p, i);
    // Alpha is not compared, so entries that differ from the key in alpha alone are moved too.
    if (e[0] == k[0] && e[1] == k[1] && e[2] == k[2]) {
      // One step of blue away from the key, downwards from full blue: a
      // step up from 255 would wrap to 0 and turn a white entry yellow,
      // so that white texels then matched the key better than their own
      // entry and vanished.
      e[0] = static_cast<std::uint8_t>(e[0] == 255 ? 254 : e[0] + 1);
      restamp(p);
    }
  }
  changed(id);
}

int PIXF_blendpalettes(std::int32_t target, std::int32_t a, std::int32_t b, float t) {
  PaletteObject* pt = object(target);
  PaletteObject* pa = object(a);
  PaletteObject* pb = object(b);
  if (!pt || !pa || !pb) {
    errorf("PIXF_blendpalettes - NO PALETTE\n");
    return 0;
  }
  const std::uint32_t n = std::min({pt->colours.count, pa->colours.count, pb->colours.count});
  for (std::uint32_t i = 0; i < n; i++) {
    const std::uint8_t* ea = entry(pa, i);
    const std::uint8_t* eb = entry(pb, i);
    std::uint8_t* et = entry(pt, i);
    // Each byte is read before its place is written, so the target may be a or b itself. With t =
    // 0.5, bytes 100 and 201 give 150. A t outside 0..1 runs past the two colours and is clamped.
    for (int k = 0; k < 4; k++) et[k] = clampbyte((1.0f - t) * ea[k] + t * eb[k]);
  }
  restamp(pt);
  changed(target);
  return 1;
}

int PIXF_setpalettefloat(std::int32_t id, std::uint32_t first, std::uint32_t count,
                         std::span<const FloatColour> colours) {
  PaletteObject* p = checked(id, first, count, "PIXF_setpalettefloat");
  if (!p || colours.size() < count) return 0;
  for (std::uint32_t i = 0; i < count; i++) {
    // Works on a copy, so the conversion from HLS does not alter the caller's record.
    FloatColour c = colours[i];
    if (c.kind == FLOAT_HLS) PIXF_hlstorgb(&c);
    std::uint8_t* e = entry(p, first + i);
    // Components come as red, green, blue but are stored blue first, hence the reversed indices. A
    // component of 0.5 gives 127.
    e[2] = clampbyte(255.0f * c.v[0]);
    e[1] = clampbyte(255.0f * c.v[1]);
    e[0] = clampbyte(255.0f * c.v[2]);
  }
  restamp(p);
  changed(id);
  return 1;
}

int PIXF_getpalettefloat(std::int32_t id, std::uint32_t first, std::uint32_t count, std::span<FloatColour> out) {
  PaletteObject* p = checked(id, first, count, "PIXF_getpalettefloat");
  if (!p || out.size() < count) return 0;
  PIXF_bytestofloat(std::span<const std::uint8_t>(entry(p, first), static_cast<std::size_t>(count) * 4), out, count);
  return 1;
}
