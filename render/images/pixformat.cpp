/*
 * Converts pixels between direct-colour and palettised layouts, resamples images, and rates how
 * well one format can stand in for another. The public conversions check both images and hand them
 * to convert, which tries the cheap ways first (row copy, 256-entry table, kept palette mapping)
 * and otherwise takes each pixel through a four-byte blue, green, red, alpha colour. Transparency
 * travels through that colour as alpha 0, set from a colour key or an alpha mask and turned back
 * into the destination's key. Conversions between two palettes share the index table and the cache
 * below without a lock, so they must not run at the same time.
 */
#include "render/images/pixformat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "softrender/rasm.h"
#include "render/images/palobject.h"

namespace {

// In the order red, green, blue, alpha. Stored little-endian, a pixel with these masks has the
// same byte order as the four-byte colours used here: blue, green, red, alpha.
constexpr std::uint32_t kArgbMasks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};

bool goodbits(std::uint32_t bits) { return bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }
bool palettised(const PixelFormat* f) { return (f->flags & PIXF_PALETTISED) != 0; }
bool keyed(const PixelFormat* f) { return (f->flags & PIXF_KEYED) != 0; }

// Rounds up to whole bytes, so 5 pixels at 4 bits take 3. The 64-bit product keeps large widths
// from overflowing.
std::uint64_t rowbytes(std::uint32_t width, std::uint32_t bits) {
  return (static_cast<std::uint64_t>(width) * bits + 7) / 8;
}

// One channel: where its mask's top bit lies relative to bit 7.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;  // top bit - 7

  // Green of "a1 r5 g5 b5", mask 0x03E0, has top bit 9 and shift 2, so a full channel expands to
  // 0x03E0 >> 2 = 0xF8. Blue, mask 0x001F, has shift -3 and gives 0x1F << 3 = 0xF8. A zero mask
  // gets shift -7, but the masking makes its results 0.
  explicit Channel(std::uint32_t m = 0) : mask(m), shift(static_cast<int>(PIXF_highbit(m)) - 7) {}
  // The channel of a pixel value as a byte; low bits are zero.
  std::uint32_t expand(std::uint32_t v) const {
    const std::uint32_t x = v & mask;
    return (shift >= 0 ? x >> shift : x << -shift) & 0xFFu;
  }
  // A byte placed in the channel; bits below the mask are dropped.
  std::uint32_t reduce(std::uint32_t c) const {
    // Values are cut, not rounded. For the one-bit alpha mask 0x8000 the shift is 8, so alpha 127
    // becomes 0 and alpha 128 sets the bit.
    return (shift >= 0 ? c << shift : c >> -shift) & mask;
  }
};

struct Masks {
  Channel r, g, b, a;
  explicit Masks(const std::uint32_t m[4]) : r(m[0]), g(m[1]), b(m[2]), a(m[3]) {}
  explicit Masks(const PixelFormat* f) : r(f->redmask), g(f->greenmask), b(f->bluemask), a(f->alphamask) {}
  // Four bytes blue, green, red, alpha; alpha 255 without an alpha mask.
  void expand(std::uint32_t v, std::uint8_t out[4]) const {
    out[0] = static_cast<std::uint8_t>(b.expand(v));
    out[1] = static_cast<std::uint8_t>(g.expand(v));
    out[2] = static_cast<std::uint8_t>(r.expand(v));
    // Without this case a format that has no alpha would expand to alpha 0, which convert takes as
    // transparent.
    out[3] = static_cast<std::uint8_t>(a.mask ? a.expand(v) : 255u);
  }
  std::uint32_t reduce(const std::uint8_t c[4]) const {
    return r.reduce(c[2]) | g.reduce(c[1]) | b.reduce(c[0]) | a.reduce(c[3]);
  }
};

// Values are put together byte by byte, low byte first, so the result does not depend on the
// host's byte order or on alignment. Depths other than 4, 8, 16 and 24 are read as 32 bits;
// checkimage has refused the odd ones before.
std::uint32_t readvalue(const std::uint8_t* row, std::uint32_t x, std::uint32_t bits) {
  switch (bits) {
    case 4: {
      const std::uint8_t byte = row[x / 2];
      return (x & 1) ? byte & 0x0Fu : byte >> 4;
    }
    case 8:
      return row[x];
    case 16: {
      const std::uint8_t* p = row + 2 * static_cast<std::size_t>(x);
      return p[0] | (p[1] << 8);
    }
    case 24: {
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    }
    default: {
      const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
  }
}

void writevalue(std::uint8_t* row, std::uint32_t x, std::uint32_t bits, std::uint32_t v) {
  switch (bits) {
    case 4: {
      // Two pixels share the byte, so the other nibble is kept. In a row of odd width the low
      // nibble of the last byte keeps its old value.
      std::uint8_t& byte = row[x / 2];
      if (x & 1)
        byte = static_cast<std::uint8_t>((byte & 0xF0u) | (v & 0x0Fu));
      else
        byte = static_cast<std::uint8_t>((byte & 0x0Fu) | ((v & 0x0Fu) << 4));
      return;
    }
    case 8:
      row[x] = static_cast<std::uint8_t>(v);
      return;
    case 16: {
      std::uint8_t* p = row + 2 * static_cast<std::size_t>(x);
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      return;
    }
    case 24: {
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
      return;
    }
    default: {
      std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
      p[3] = static_cast<std::uint8_t>(v >> 24);
      return;
    }
  }
}

// The colour of palette entry v; an index past the palette reads as opaque
// black.
void lookup(const ColourTable* pal, std::uint32_t v, std::uint8_t out[4]) {
  if (v < pal->count && static_cast<std::size_t>(v) * 4 + 4 <= pal->entries.size()) {
    std::memcpy(out, pal->entries.data() + static_cast<std::size_t>(v) * 4, 4);
  } else {
    out[0] = out[1] = out[2] = 0;
    out[3] = 255;
  }
}

bool imagefits(const ImageDesc* img, std::uint32_t w, std::uint32_t h) {
  if (w == 0 || h == 0) return true;
  // The last row needs only its own pixels and not a full pitch. Two rows of 5 pixels at 4 bits
  // with a pitch of 2 need 2 + 3 = 5 bytes, which is just what a picture record's pixel span
  // holds.
  const std::uint64_t need = static_cast<std::uint64_t>(h - 1) * img->pitch + rowbytes(w, img->format->bits);
  return need <= img->pixels.size();
}

// Index table of a palettised source into a palettised destination: one
// destination index per source entry. Reused by every conversion.
std::array<std::uint32_t, 256> g_indextable;

// Index tables between two palettes are kept for the pairs last used, each
// with the byte every 8-bit source value becomes: uploads of paletted
// textures into a paletted page reuse them until either palette changes
// (its stamp moves on) instead of searching the page palette for every
// source entry again.
struct IndexKey {
  std::int32_t spal = -1, dpal = -1;
  std::uint64_t sstamp = 0, dstamp = 0;
  std::uint32_t rangefirst = 0, rangecount = 0;
  std::uint32_t skey = 0, dkey = 0;  // keys, with bit 31 set when keyed
  bool operator==(const IndexKey&) const = default;
};

// One kept mapping. `count` stands outside the key but is compared with it on a lookup, as it says
// how much of `table` is filled.
struct IndexEntry {
  IndexKey key;
  std::uint64_t used = 0;  // 0: empty
  std::uint32_t count = 0;  // source entries in the table
  std::array<std::uint32_t, 256> table{};
  std::array<std::uint8_t, 256> bytes{};  // 8-bit source value -> 8-bit destination value
};

constexpr int kIndexEntries = 8;
std::array<IndexEntry, kIndexEntries> g_indexcache;
// Counts uses and is raised before it is stored, so a filled slot has a `used` of at least 1 and 0
// can mark an empty one.
std::uint64_t g_indexclock = 0;

// Converts the area common to both images, from the top left. The caller must have checked the
// formats and that the rows fit, since the loops below index the pixels without tests. It fails
// only when a palette cannot be found.
int convert(const ImageDesc* src, const ImageDesc* dst) {
  const PixelFormat* sf = src->format;
  const PixelFormat* df = dst->format;
  const std::uint32_t w = std::min(src->width, dst->width);
  const std::uint32_t h = std::min(src->height, dst->height);

  // 1. Same layout: plain row copies.
  if (PIXF_equal(sf, df) &&
      (palettised(sf) ? sf->palette == df->palette
                      : (keyed(sf) == keyed(df) && sf->key == df->key))) {
    // Two palettised images get here when they share a palette, whatever their keys, and their
    // indexes are copied unchanged. At 4 bits and odd width the unused last nibble is copied too.
    const std::size_t n = rowbytes(w, sf->bits);
    for (std::uint32_t y = 0; y < h; y++)
      std::memcpy(dst->pixels.data() + static_cast<std::size_t>(y) * dst->pitch,
                  src->pixels.data() + static_cast<std::size_t>(y) * src->pitch, n);
    return 1;
  }

  // 2. The source palette.
  const ColourTable* spal = nullptr;
  if (palettised(sf)) {
    spal = PIXF_getpalette(sf->palette);
    if (!spal) {
      errorf("PIXF_convertimage - NO SOURCE PALETTE %d\n", sf->palette);
      return 0;
    }
  }

  // 3. Fast path: 8-bit palettised into 16-bit direct through a table of
  // the destination value of every index.
  if (sf->bits == 8 && palettised(sf) && df->bits == 16 && !palettised(df) &&
      static_cast<std::uint64_t>(w) * h > 256) {
    // One row with the indexes 0 to 255 goes through convert itself, so palette lookup, key and
    // masks are worked out once per index. That row has 256 pixels, not more than 256, so the
    // inner call cannot take this path again and ends in the pixel loop.
    std::array<std::uint8_t, 256> indexes;
    std::array<std::uint8_t, 512> values{};
    for (int i = 0; i < 256; i++) indexes[i] = static_cast<std::uint8_t>(i);
    const ImageDesc s = PIXF_constimage(256, 1, 256, sf, indexes);
    const ImageDesc d{256, 1, 512, df, values};
    if (!convert(&s, &d)) return 0;
    std::array<std::uint16_t, 256> table;
    for (int i = 0; i < 256; i++) table[i] = static_cast<std::uint16_t>(values[2 * i] | (values[2 * i + 1] << 8));
    for (std::uint32_t y = 0; y < h; y++) {
      const std::uint8_t* in = src->pixels.data() + static_cast<std::size_t>(y) * src->pitch;
      std::uint8_t* out = dst->pixels.data() + static_cast<std::size_t>(y) * dst->pitch;
      for (std::uint32_t x = 0; x < w; x++) {
        const std::uint16_t v = table[in[x]];
        // Written as two bytes, low byte first, so `out` needs no 16-bit alignment.
        out[2 * x] = static_cast<std::uint8_t>(v);
        out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      }
    }
    return 1;
  }

  // 4. The destination palette and the range searched in it.
  const ColourTable* dpal = nullptr;
  std::uint32_t rangefirst = 0, rangecount = 0;
  if (palettised(df)) {
    dpal = PIXF_getpalette(df->palette);
    if (!dpal) {
      errorf("PIXF_convertimage - NO DESTINATION PALETTE %d\n", df->palette);
      return 0;
    }
    const auto entries = static_cast<std::uint32_t>(std::min<std::size_t>(dpal->count, dpal->entries.size() / 4));
    rangecount = entries;
    if (df->flags & PIXF_RANGE) {
      // The range is cut to the entries that exist: with 256 entries, a first of 240 and a count
      // of 32 leave 16.
      rangefirst = std::min(df->rangefirst, entries);
      rangecount = std::min(df->rangecount, entries - rangefirst);
    }
  }

  // 5. Index table between two palettes. The destination's key entry is
  // searched with alpha 0, so that only transparent colours find it.
  std::vector<std::uint32_t> bigtable;
  std::uint32_t* table = nullptr;
  const std::uint8_t* bytes = nullptr;  // the whole 8-bit mapping, when kept
  // With PIXF_RAWINDEX no table is made, and the pixel loop writes source indexes as they are,
  // apart from transparent pixels when the destination is keyed.
  if (spal && dpal && !(sf->flags & PIXF_RAWINDEX)) {
    // Works on a copy of the searched entries, because the key entry's alpha is changed for the
    // search and the palette itself must stay as it is.
    auto build = [&](std::uint32_t* into) {
      std::vector<std::uint8_t> range(dpal->entries.begin() + static_cast<std::ptrdiff_t>(rangefirst) * 4,
                                      dpal->entries.begin() + static_cast<std::ptrdiff_t>(rangefirst + rangecount) * 4);
      // An opaque colour with alpha 255 is now 255 x 255 = 65025 further from the key entry, even
      // when red, green and blue match, so another close entry wins. A key outside the range is
      // not searched and needs no change.
      if (keyed(df) && df->key >= rangefirst && df->key - rangefirst < rangecount)
        range[static_cast<std::size_t>(df->key - rangefirst) * 4 + 3] = 0;
      for (std::uint32_t i = 0; i < spal->count; i++) {
        std::uint8_t c[4];
        lookup(spal, i, c);
        if (keyed(sf) && i == sf->key) c[3] = 0;
        // Transparent entries take the key directly, even one outside the range. The search counts
        // from the start of the range, so a hit at 3 in a range starting at 16 becomes 19.
        if (keyed(df) && c[3] == 0)
          into[i] = df->key;
        else
          into[i] = PIXF_nearestentry(c, range, rangecount) + rangefirst;
      }
    };
    // A source palette of more than 256 entries does not fit a cache slot, so its table is built
    // for this call alone and `bytes` stays null.
    if (spal->count > g_indextable.size()) {
      bigtable.resize(spal->count);
      table = bigtable.data();
      build(table);
    } else {
      IndexKey key;
      key.spal = sf->palette;
      key.dpal = df->palette;
      key.sstamp = PIXF_palettestamp(sf->palette);
      key.dstamp = PIXF_palettestamp(df->palette);
      key.rangefirst = rangefirst;
      key.rangecount = rangecount;
      // Bit 31 keeps a colour key of entry 0 apart from having no key, as both would otherwise be
      // stored as 0.
      key.skey = keyed(sf) ? (0x80000000u | sf->key) : 0;
      key.dkey = keyed(df) ? (0x80000000u | df->key) : 0;
      IndexEntry* e = nullptr;
      for (IndexEntry& c : g_indexcache)
        if (c.used && c.key == key && c.count == spal->count) e = &c;
      if (!e) {
        // On a miss the slot with the lowest `used` is taken over. Empty slots hold 0 and so are
        // filled before a mapping in use is dropped, the one unused for longest.
        e = &g_indexcache[0];
        for (IndexEntry& c : g_indexcache)
          if (c.used < e->used) e = &c;
        e->key = key;
        e->count = spal->count;
        build(e->table.data());
        // What the pixel loop below gives every 8-bit value.
        for (std::uint32_t v = 0; v < 256; v++) {
          std::uint8_t c[4];
          lookup(spal, v, c);
          if (keyed(sf) && v == sf->key) c[3] = 0;
          // Values past the source palette read as opaque black and are matched against the whole
          // destination palette, not the range. With 16 source entries this holds for the values
          // 16 to 255.
          std::uint32_t o;
          if (keyed(df) && c[3] == 0)
            o = df->key;
          else
            o = v < spal->count ? e->table[v] : PIXF_nearestentry(c, dpal->entries, dpal->count);
          e->bytes[v] = static_cast<std::uint8_t>(o);
        }
      }
      // Hits are stamped as well as new entries; without this the slots would be replaced by age
      // and not by last use.
      e->used = ++g_indexclock;
      std::copy(e->table.begin(), e->table.begin() + spal->count, g_indextable.begin());
      table = g_indextable.data();
      bytes = e->bytes.data();
    }
  }

  // 8-bit paletted into 8-bit paletted through the kept mapping.
  if (bytes && sf->bits == 8 && df->bits == 8) {
    // The keys and the values past the source palette are already worked into `bytes`, so one
    // lookup per pixel gives the same result as the loop of step 6.
    for (std::uint32_t y = 0; y < h; y++) {
      const std::uint8_t* in = src->pixels.data() + static_cast<std::size_t>(y) * src->pitch;
      std::uint8_t* out = dst->pixels.data() + static_cast<std::size_t>(y) * dst->pitch;
      for (std::uint32_t x = 0; x < w; x++) out[x] = bytes[in[x]];
    }
    return 1;
  }

  // 6. Pixel by pixel.
  const Masks sm(sf);
  const Masks dm(df);
  for (std::uint32_t y = 0; y < h; y++) {
    const std::uint8_t* in = src->pixels.data() + static_cast<std::size_t>(y) * src->pitch;
    std::uint8_t* out = dst->pixels.data() + static_cast<std::size_t>(y) * dst->pitch;
    for (std::uint32_t x = 0; x < w; x++) {
      // The key is compared with this raw value, an index or a whole pixel, before any colour is
      // made of it.
      const std::uint32_t v = readvalue(in, x, sf->bits);
      std::uint8_t c[4];
      if (spal) {
        lookup(spal, v, c);
        if (keyed(sf) && v == sf->key) c[3] = 0;
      } else {
        sm.expand(v, c);
        if (keyed(sf) && v == sf->key) c[3] = 0;
      }
      std::uint32_t o;
      // This test comes before the palette and mask cases, so any source of alpha 0 ends as the
      // key: an "a1 r5 g5 b5" pixel 0x7C00 with its top bit clear does so as much as a keyed
      // index. Without a destination key the alpha goes on into the search or the alpha mask.
      if (keyed(df) && c[3] == 0)
        o = df->key;
      else if (dpal) {
        // The range of step 4 works through the table; the other searches here look through the
        // whole destination palette.
        if (table)
          o = v < spal->count ? table[v] : PIXF_nearestentry(c, dpal->entries, dpal->count);
        else if (sf->flags & PIXF_RAWINDEX)
          o = v;
        else
          o = PIXF_nearestentry(c, dpal->entries, dpal->count);
      } else {
        o = dm.reduce(c);
      }
      writevalue(out, x, df->bits, o);
    }
  }
  return 1;
}

// Refuses what convert cannot handle and names the image at fault in the message. An empty pixel
// span is refused even when the image has no area; whether the rows fit is left to imagefits.
bool checkimage(const ImageDesc* img, const char* which) {
  if (!img || !img->format || img->pixels.empty()) {
    errorf("PIXF_convertimage - MISSING %s IMAGE\n", which);
    return false;
  }
  if (!goodbits(img->format->bits)) {
    errorf("PIXF_convertimage - %s DEPTH %u NOT CONVERTED\n", which, img->format->bits);
    return false;
  }
  if (palettised(img->format) && img->format->palette == -1) {
    errorf("PIXF_convertimage - %s FORMAT HAS NO PALETTE\n", which);
    return false;
  }
  return true;
}

// A mask of the bits that survive in a channel of width w: 5 gives 0xFF00 >> 5 = 0x07F8, cut to
// 0xF8. Width 0 gives 0, and 8 or more gives 0xFF.
std::uint8_t topbits(std::uint32_t w) { return w >= 8 ? 0xFF : static_cast<std::uint8_t>(0xFF00u >> w); }

std::uint32_t lossbyte(std::uint32_t wa, std::uint32_t wb) {
  if (wa <= wb) return 0;
  const std::uint32_t l = wb == 0 ? 255u : static_cast<std::uint32_t>(((std::uint64_t{1} << (wb - 1)) - 1) & 0xFF);
  return l & topbits(wa);
}

}  // namespace

// The result borrows `format` and `pixels`, so both must outlive it. It must be used as a source,
// since writing through it would change pixels handed in as const.
ImageDesc PIXF_constimage(std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                          const PixelFormat* format, std::span<const std::uint8_t> pixels) {
  // Conversions only read their source; the cast lets one record type serve
  // both ends.
  return ImageDesc{width, height, pitch, format,
                   std::span<std::uint8_t>(const_cast<std::uint8_t*>(pixels.data()), pixels.size())};
}

const PixelFormat& PIXF_format1555() {
  static const PixelFormat f{16, PIXF_DIRECT, 0, 0, 0, 0x7C00, 0x03E0, 0x001F, 0x8000, -1};
  return f;
}

// Returned by reference to a static, so its address can be put into an ImageDesc, as
// PIXF_resampleimage does.
const PixelFormat& PIXF_formatargb() {
  static const PixelFormat f{32, PIXF_DIRECT, 0, 0, 0, kArgbMasks[0], kArgbMasks[1], kArgbMasks[2], kArgbMasks[3], -1};
  return f;
}

// Gives the bit number, 15 for 0x8000. Both 0 and 1 give 0, so a caller that must tell them apart
// has to test for zero itself.
std::uint32_t PIXF_highbit(std::uint32_t value) {
  std::uint32_t n = 0;
  while (value >>= 1) n++;
  return n;
}

// Counts from the lowest to the highest set bit, holes included: 0x03E0 runs from bit 5 to bit 9
// and is 5 wide. Zero must return first, as the search for a low bit would find none.
std::uint32_t PIXF_maskwidth(std::uint32_t mask) {
  if (!mask) return 0;
  std::uint32_t low = 0;
  while (!((mask >> low) & 1)) low++;
  return PIXF_highbit(mask) - low + 1;
}

// Reads names such as "a1 r5 g5 b5", channels from the top bit down, upper or lower case, blanks
// optional. On failure `format` is left untouched.
int PIXF_fromname(PixelFormat* format, const char* name) {
  if (!format || !name) return 0;
  // Per channel (red, green, blue, alpha): bit count and top bit.
  int count[4] = {0, 0, 0, 0};
  int top[4] = {0, 0, 0, 0};
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* p = name;
  bool any = false;
  for (;;) {
    while (blank(*p)) p++;
    if (!*p) break;
    int ch;
    switch (*p) {
      case 'r': case 'R': ch = 0; break;
      case 'g': case 'G': ch = 1; break;
      case 'b': case 'B': ch = 2; break;
      case 'a': case 'A': ch = 3; break;
      default: return 0;
    }
    p++;
    while (blank(*p)) p++;
    if (*p < '0' || *p > '9') return 0;
    int n = 0;
    while (*p >= '0' && *p <= '9') {
      n = n * 10 + (*p - '0');
      // Checked at each digit, so a long run of digits cannot overflow `n`.
      if (n > 32) return 0;
      p++;
    }
    count[ch] = 0;
    top[ch] = 0;
    count[ch] = n;
    // A new channel pushes those before it up by its width. In "a1 r5 g5 b5" alpha's top bit goes
    // 0, 5, 10, 15 and red ends at 14, giving the masks 0x8000 and 0x7C00. The channel itself is
    // counted too, hence the 1 taken off below.
    for (int c = 0; c < 4; c++)
      if (count[c]) top[c] += n;
    top[ch] -= 1;
    any = true;
  }
  if (!any) return 0;
  const int bits = count[0] + count[1] + count[2] + count[3];
  if (bits > 32) return 0;
  std::uint32_t masks[4];
  for (int c = 0; c < 4; c++) {
    if (!count[c]) {
      masks[c] = 0;
      continue;
    }
    const int low = top[c] - count[c] + 1;
    if (low < 0 || top[c] > 31) return 0;
    // Made in 64 bits because a channel may be 32 bits wide, and shifting a 32-bit 1 by 32 is
    // undefined.
    masks[c] = static_cast<std::uint32_t>(((std::uint64_t{1} << count[c]) - 1) << low);
  }
  // The key and range fields are not written, so the caller has to clear the record first, as
  // PIXF_convertnamed does.
  format->bits = static_cast<std::uint32_t>(bits);
  format->flags = PIXF_DIRECT;
  format->redmask = masks[0];
  format->greenmask = masks[1];
  format->bluemask = masks[2];
  format->alphamask = masks[3];
  format->palette = -1;
  return 1;
}

// Compares the layout alone. Two palettised formats of the same depth are equal even with
// different palettes or keys, so callers that care must compare those too, as convert and
// PIXF_formatcost do.
int PIXF_equal(const PixelFormat* a, const PixelFormat* b) {
  if (a == b) return 1;
  if (!a || !b) return 0;
  if (a->bits != b->bits) return 0;
  if ((a->flags & (PIXF_DIRECT | PIXF_PALETTISED)) != (b->flags & (PIXF_DIRECT | PIXF_PALETTISED))) return 0;
  if (a->flags & PIXF_DIRECT)
    return a->redmask == b->redmask && a->greenmask == b->greenmask && a->bluemask == b->bluemask &&
           a->alphamask == b->alphamask;
  return 1;
}

int PIXF_convertimage(const ImageDesc* src, const ImageDesc* dst) {
  if (!checkimage(src, "SOURCE") || !checkimage(dst, "DESTINATION")) return 0;
  const std::uint32_t w = std::min(src->width, dst->width);
  const std::uint32_t h = std::min(src->height, dst->height);
  // The fit is tested for the common area, so an image may hold fewer rows than its own height
  // says when the other image is smaller.
  if (!imagefits(src, w, h) || !imagefits(dst, w, h)) {
    errorf("PIXF_convertimage - ROWS DO NOT FIT THE PIXELS\n");
    return 0;
  }
  return convert(src, dst);
}

// Treats the pixels as an image one row high, so the checks of PIXF_convertimage also refuse spans
// too short for `count`.
int PIXF_convertpixels(std::span<const std::uint8_t> src, const PixelFormat* srcformat, std::span<std::uint8_t> dst,
                       const PixelFormat* dstformat, std::uint32_t count) {
  if (!srcformat || !dstformat) return 0;
  const ImageDesc s = PIXF_constimage(count, 1, static_cast<std::uint32_t>(rowbytes(count, srcformat->bits)),
                                      srcformat, src);
  const ImageDesc d{count, 1, static_cast<std::uint32_t>(rowbytes(count, dstformat->bits)), dstformat, dst};
  return PIXF_convertimage(&s, &d);
}

// Names describe direct colours only. Their bits must add up to a depth that can be converted: "r5
// g5 b5" parses but is refused later, as 15 bits is no such depth.
int PIXF_convertnamed(std::span<const std::uint8_t> src, const char* srcname, std::span<std::uint8_t> dst,
                      const char* dstname, std::uint32_t count) {
  PixelFormat s{}, d{};
  if (!PIXF_fromname(&s, srcname) || !PIXF_fromname(&d, dstname)) return 0;
  return PIXF_convertpixels(src, &s, dst, &d, count);
}

// Brings the source to 32-bit colour, filters it there and converts the result to the
// destination's format, so any pair of convertible formats works. Nothing is returned: on bad
// sizes, lack of memory or a failed first conversion the destination stays as it was.
void PIXF_resampleimage(const ImageDesc* src, const ImageDesc* dst) {
  if (!src || !dst || src->width == 0 || src->height == 0 || dst->width == 0 || dst->height == 0) return;
  const std::uint32_t sw = src->width, sh = src->height, dw = dst->width, dh = dst->height;
  const std::uint64_t sbytes = static_cast<std::uint64_t>(sw) * sh * 4;
  const std::uint64_t dbytes = static_cast<std::uint64_t>(dw) * dh * 4;
  if (sbytes > 0xFFFFFFFFu || dbytes > 0xFFFFFFFFu) return;
  void* smem = GMEM_alloc(0, sbytes);
  if (smem == GMEM_FAILED) return;
  void* dmem = GMEM_alloc(0, dbytes);
  if (dmem == GMEM_FAILED) {
    GMEM_free(0, smem);
    return;
  }
  auto* sp = static_cast<std::uint8_t*>(smem);
  auto* dp = static_cast<std::uint8_t*>(dmem);
  const ImageDesc sargb{sw, sh, sw * 4, &PIXF_formatargb(), {sp, sbytes}};
  const ImageDesc dargb{dw, dh, dw * 4, &PIXF_formatargb(), {dp, dbytes}};
  if (PIXF_convertimage(src, &sargb)) {
    // Zero would pass this test as well, but zero sizes have returned above.
    const auto pow2 = [](std::uint32_t v) { return (v & (v - 1)) == 0; };
    if (pow2(sw) && pow2(sh) && sw == 2 * dw && sh == 2 * dh) {
      RASM_halvebitmap(sp, dp, sw, sh, sw * 4, dw * 4);
    } else {
      // Sub-cell grid: a source pixel is dw x dh sub-cells, a destination
      // pixel sw x sh; each source pixel weighs by the sub-cells it shares.
      for (std::uint32_t y = 0; y < dh; y++) {
        // Going from 3 pixels to 2, a source pixel is 2 sub-cells wide and a destination pixel 3.
        // The first destination pixel covers cells 0 to 2, so source pixel 0 weighs 2 and pixel 1
        // weighs 1.
        const std::uint64_t y0 = static_cast<std::uint64_t>(y) * sh, y1 = y0 + sh;
        for (std::uint32_t x = 0; x < dw; x++) {
          const std::uint64_t x0 = static_cast<std::uint64_t>(x) * sw, x1 = x0 + sw;
          double sum[4] = {0, 0, 0, 0};
          double total = 0;
          // The end y1 is exclusive; taking 1 off keeps the last step inside the source, where a
          // row just past its end would otherwise be read.
          for (std::uint64_t j = y0 / dh; j <= (y1 - 1) / dh; j++) {
            const std::uint64_t wy = std::min(y1, (j + 1) * dh) - std::max(y0, j * dh);
            for (std::uint64_t i = x0 / dw; i <= (x1 - 1) / dw; i++) {
              const std::uint64_t wx = std::min(x1, (i + 1) * dw) - std::max(x0, i * dw);
              const double weight = static_cast<double>(wx * wy);
              const std::uint8_t* px = sp + (j * sw + i) * 4;
              for (int c = 0; c < 4; c++) sum[c] += weight * px[c];
              total += weight;
            }
          }
          std::uint8_t* out = dp + (static_cast<std::size_t>(y) * dw + x) * 4;
          // Adding 0.5 rounds to nearest; the limit is needed because a full 255 becomes 255.5.
          for (int c = 0; c < 4; c++) out[c] = static_cast<std::uint8_t>(std::min(255.0, sum[c] / total + 0.5));
        }
      }
    }
    // The filtered colours pass through the normal rules here, so a keyed destination gets its key
    // where the filtered alpha is 0.
    PIXF_convertimage(&dargb, dst);
  }
  GMEM_free(0, dmem);
  GMEM_free(0, smem);
}

// Rates `b` as a replacement for `a`: 0 for the same format, more for a worse match, 0xFFFFFFFF
// for one that cannot be used. Equal palettised formats with different palettes go on to the full
// rating.
std::uint32_t PIXF_formatcost(const PixelFormat* a, const PixelFormat* b) {
  constexpr std::uint32_t kUnusable = 0xFFFFFFFFu;
  if (!a || !b || a->bits == 0) return kUnusable;
  if (PIXF_equal(a, b)) {
    if (!palettised(a)) return 0;
    if (a->palette == b->palette) return 0;
  }
  const bool apal = palettised(a), bpal = palettised(b);
  const bool wantalpha = (a->flags & PIXF_WANTALPHA) != 0;
  // `b` must have at least the depth of `a` and at most 16 bits, so a source deeper than 16 bits
  // can match nothing but an equal format.
  if (b->bits < a->bits || b->bits > 16) return kUnusable;
  if (apal && bpal && wantalpha) return kUnusable;
  if (PIXF_maskwidth(b->redmask) < 4 && PIXF_maskwidth(b->greenmask) < 4 && PIXF_maskwidth(b->bluemask) < 4 &&
      PIXF_maskwidth(b->alphamask) > 4 && !wantalpha)
    return kUnusable;
  const ColourTable* apalette = apal ? PIXF_getpalette(a->palette) : nullptr;
  if (apal && !apalette) return kUnusable;
  // Keyed pixels need somewhere to keep their transparency, which a direct format without alpha
  // bits cannot offer.
  if (apal && keyed(a) && !bpal && b->alphamask == 0) return kUnusable;

  double e = 0.0;
  if (apal && bpal) {
    e = 0.0;
  } else if (apal) {
    const std::uint8_t tr = topbits(PIXF_maskwidth(b->redmask));
    const std::uint8_t tg = topbits(PIXF_maskwidth(b->greenmask));
    const std::uint8_t tb = topbits(PIXF_maskwidth(b->bluemask));
    const std::uint8_t ta = topbits(PIXF_maskwidth(b->alphamask));
    double sum = 0.0;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < apalette->count && static_cast<std::size_t>(i) * 4 + 4 <= apalette->entries.size();
         i++, n++) {
      const std::uint8_t* c = apalette->entries.data() + static_cast<std::size_t>(i) * 4;
      // What the narrower channel cuts off: with 5 bits, 255 loses 255 - 248 = 7. The colour
      // weights add up to 1, so white in a 5-5-5 format counts as a loss of 7. The mean over the
      // palette is the result.
      const double dr = c[2] - (c[2] & tr), dg = c[1] - (c[1] & tg), db = c[0] - (c[0] & tb);
      const double da = wantalpha ? c[3] - (c[3] & ta) : 0.0;
      sum += std::sqrt(0.3 * dr * dr + 0.59 * dg * dg + 0.11 * db * db + da * da);
    }
    e = n ? sum / n : 0.0;
  } else if (bpal) {
    e = 1.0;
  } else {
    const double lr = lossbyte(PIXF_maskwidth(a->redmask), PIXF_maskwidth(b->redmask));
    const double lg = lossbyte(PIXF_maskwidth(a->greenmask), PIXF_maskwidth(b->greenmask));
    const double lb = lossbyte(PIXF_maskwidth(a->bluemask), PIXF_maskwidth(b->bluemask));
    const double la = a->alphamask ? lossbyte(PIXF_maskwidth(a->alphamask), PIXF_maskwidth(b->alphamask)) : 0.0;
    e = 0.5 * std::sqrt(0.3 * lr * lr + 0.59 * lg * lg + 0.11 * lb * lb + la * la);
  }
  // Colour loss outweighs depth: a loss of 1 adds 65536 to a base of 256. An 8-bit palette that
  // fits a 16-bit format exactly costs 256 x 16 / 8 = 512. The limit below keeps a poor but usable
  // format under the unusable mark.
  const double cost = (e * 65536.0 + 256.0) * b->bits / a->bits;
  return cost >= 4294967295.0 ? kUnusable - 1 : static_cast<std::uint32_t>(cost);
}

// Expands the table into a new block of four bytes per entry, which the caller owns and which
// comes from GMEM_alloc with 0. Null means a refused table or no memory.
std::uint8_t* PIXF_buildcolours(const ColourTable* table) {
  if (!table) return nullptr;
  if (table->entrybits == 0 || table->entrybits > 32) {
    errorf("PIXF_buildcolours - %u BITS PER ENTRY\n", table->entrybits);
    return nullptr;
  }
  if (table->count > PIXF_MAXENTRIES) {
    errorf("PIXF_buildcolours - TOO MANY ENTRIES\n");
    return nullptr;
  }
  const std::size_t per = (table->entrybits + 7) / 8;
  if (table->entries.size() < per * table->count) {
    errorf("PIXF_buildcolours - ENTRIES SHORTER THAN THE TABLE\n");
    return nullptr;
  }
  void* mem = GMEM_alloc(0, static_cast<std::size_t>(table->count) * 4);
  if (mem == GMEM_FAILED) {
    errorf("PIXF_buildcolours - OUT OF MEMORY\n");
    return nullptr;
  }
  auto* out = static_cast<std::uint8_t*>(mem);
  const std::uint32_t masks[4] = {table->redmask, table->greenmask, table->bluemask, table->alphamask};
  const Masks m(masks);
  for (std::uint32_t i = 0; i < table->count; i++) {
    std::uint32_t v = 0;
    // Entries are little-endian in whole bytes. The "a1 r5 g5 b5" word 0xFFFF becomes F8 F8 F8 80:
    // the single alpha bit gives 128, not 255, while a clear bit gives the 0 that conversions take
    // as transparent.
    for (std::size_t k = 0; k < per; k++) v |= static_cast<std::uint32_t>(table->entries[i * per + k]) << (8 * k);
    m.expand(v, out + static_cast<std::size_t>(i) * 4);
  }
  return out;
}

// Finds the entry with the smallest weighted square distance; the first of equals wins, and an
// empty table gives 0. Green counts 4, red 2, blue and alpha 1, so being 2 off in green (16) is
// nearer than 3 off in red (18).
std::uint32_t PIXF_nearestentry(const std::uint8_t colour[4], std::span<const std::uint8_t> entries,
                                std::uint32_t count) {
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(count, entries.size() / 4));
  std::uint32_t best = 0;
  std::uint64_t bestd = ~std::uint64_t{0};
  for (std::uint32_t i = 0; i < n; i++) {
    const std::uint8_t* e = entries.data() + static_cast<std::size_t>(i) * 4;
    const std::int64_t db = e[0] - colour[0], dg = e[1] - colour[1], dr = e[2] - colour[2], da = e[3] - colour[3];
    const auto d = static_cast<std::uint64_t>(2 * dr * dr + 4 * dg * dg + db * db + da * da);
    if (d < bestd) {
      bestd = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// Uses other weights than PIXF_nearestentry and takes the root, so the two measures must not be
// compared. Black and white of equal alpha are 255 apart.
float PIXF_colourdistance(const std::uint8_t a[4], const std::uint8_t b[4]) {
  const float db = static_cast<float>(a[0] - b[0]), dg = static_cast<float>(a[1] - b[1]);
  const float dr = static_cast<float>(a[2] - b[2]), da = static_cast<float>(a[3] - b[3]);
  return std::sqrt(0.3f * dr * dr + 0.59f * dg * dg + 0.11f * db * db + da * da);
}

// Converts one pixel value in place; both mask arrays run red, green, blue, alpha. A source
// without an alpha mask comes out opaque if the destination has one: 0x7FFF with 5-5-5 masks
// becomes 0xFFF8F8F8 in 32-bit ARGB.
void PIXF_convertvalue(std::uint32_t* value, const std::uint32_t srcmasks[4], const std::uint32_t dstmasks[4]) {
  if (!value || !srcmasks || !dstmasks) return;
  std::uint8_t c[4];
  Masks(srcmasks).expand(*value, c);
  *value = Masks(dstmasks).reduce(c);
}

std::intptr_t PIXF_stub(std::intptr_t x) { return x; }
