/*
 * Keeps loaded fonts in a fixed table of slots, whose index is the font number used by callers,
 * and measures and draws text with them. FONT_loaddata checks and copies the font data, converts
 * its colours and works out the kerning of all glyph pairs in advance. Measuring and drawing take
 * their kerning from the same table and obey the same global switch, so a bitmap sized by
 * FONT_rendersize matches the text drawn into it. Drawn text is 4 bits per pixel, and FONT_expand
 * turns such pixels into 16-bit colours through the font's table.
 */
#include "render/images/font.h"

#include <algorithm>
#include <limits>

#include "core/debug.h"
#include "core/hardware.h"
#include "render/images/palette.h"

namespace {

std::array<FontSlot, FONT_SLOTS> g_slots{};
std::uint16_t g_current = 0;
// One switch for all fonts. It governs measuring and drawing; FONT_kerning itself does not look at
// it.
bool g_kerning = true;

std::uint16_t u16at(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
std::int16_t i16at(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::int16_t>(u16at(d, at));
}
std::uint32_t u32at(std::span<const std::uint8_t> d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (static_cast<std::uint32_t>(d[at + 2]) << 16) |
         (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// The routine name is the caller's, so the diagnostic shows which public function was given the
// bad number.
FontSlot* used(int slot, const char* routine) {
  if (slot < 0 || slot >= FONT_SLOTS || !(g_slots[slot].flags & FONT_INUSE)) {
    errorf("%s - FONT %d NOT LOADED\n", routine, slot);
    return nullptr;
  }
  return &g_slots[slot];
}

int freeslot() {
  for (int i = 0; i < FONT_SLOTS; i++)
    if (!(g_slots[i].flags & FONT_INUSE)) return i;
  return -1;
}

bool isdigit(int c) { return c >= '0' && c <= '9'; }

// Width of a character 32-127; others have no width.
int widthof(const FontSlot& f, int c) { return (c >= 32 && c <= 127) ? f.widths[c - 32] : 0; }

// Cell of a character code (character - 32), or -1 when the font has no
// glyph for it.
int cellof(const FontSlot& f, int code) {
  // The space, code 0, has no cell, so '!' is cell 0 and 'A' (65, code 33) is cell 32.
  const int cell = code - 1;
  if (code < 1 || code > 95 || cell >= f.glyphcount) return -1;
  return cell;
}

// Byte `index` of row `row` of a glyph cell; 0 beyond the strip.
std::uint8_t glyphbyte(const FontSlot& f, int cell, int row, int index) {
  if (index < 0) return 0;
  // The strip is one wide image with all cells side by side, so a glyph's rows lie stripbytes
  // apart. With 95 cells 16 pixels wide a row takes 760 bytes; row 2 of cell 3 starts at 2 x 760 +
  // 3 x 8 = 1544.
  const std::size_t at = f.glyphs + static_cast<std::size_t>(row) * f.stripbytes +
                         static_cast<std::size_t>(cell) * static_cast<std::size_t>(f.cellwidth) / 2 +
                         static_cast<std::size_t>(index);
  return at < f.glyphs + static_cast<std::size_t>(f.height) * f.stripbytes ? (*f.data)[at] : 0;
}

// Glyph pixel k of a row: the left pixel of a byte is its low nibble.
int glyphpixel(const FontSlot& f, int cell, int row, int k) {
  const std::uint8_t b = glyphbyte(f, cell, row, k / 2);
  return (k & 1) ? b >> 4 : b & 0x0F;
}

std::int16_t clamp16(long v) {
  return static_cast<std::int16_t>(std::clamp<long>(v, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

// Kerning-table entries of a font: two tables (strict blank test or not) of
// 96 x 96 pairs of codes.
constexpr std::size_t kKernCodes = 96;

// The pair 'A', 'V' has codes 33 and 54, so it sits at 33 x 96 + 54 = 3222, and in the strict half
// 9216 entries later.
std::size_t kernat(bool strict, int prevcode, int code) {
  return (strict ? kKernCodes * kKernCodes : 0) + static_cast<std::size_t>(prevcode) * kKernCodes +
         static_cast<std::size_t>(code);
}

// Blank pixels at the right end of a row of the left glyph of a pair.
int rightblank(const FontSlot& f, int cell, int width, int row, int blank) {
  const int limit = std::max(0, (f.cellwidth + 1) / 2 - 1);  // last byte of a cell
  const auto bg = [blank](int p) { return p <= blank; };
  int i = std::clamp((width + 1) / 2 - 1, 0, limit);
  int gap = 0;
  for (;;) {
    const std::uint8_t b = glyphbyte(f, cell, row, i);
    if (i > 0 && bg(b & 0x0F) && bg(b >> 4)) {
      gap += 2;
      i--;
      continue;
    }
    if (bg(b >> 4)) gap += 1;
    break;
  }
  // An odd width ends in the middle of a byte, and the pixel after it is not part of the glyph.
  // With width 5 and pixels 3 to 5 blank the scan counts 2 + 1 = 3, and 2 remain.
  if (width & 1) gap -= 1;
  return gap;
}

// Blank pixels at the left end of a row of the right glyph of a pair.
int leftblank(const FontSlot& f, int cell, int width, int row, int blank) {
  const int limit = std::max(0, (f.cellwidth + 1) / 2 - 1);
  const auto bg = [blank](int p) { return p <= blank; };
  const int end = std::clamp((width + 1) / 2, 0, limit + 1);
  int gap = 0;
  for (int j = 0;;) {
    const std::uint8_t b = glyphbyte(f, cell, row, j);
    if (j < end && bg(b & 0x0F) && bg(b >> 4)) {
      gap += 2;
      j++;
      continue;
    }
    if (bg(b & 0x0F)) gap += 1;
    break;
  }
  return gap;
}

// The kerning of a pair of glyphs by scanning their rows.
std::int16_t scankerning(const FontSlot& f, int lcell, int rcell, int prevcode, int code, bool strict) {
  // The strict test takes only index 0 as blank; the other also takes 1 to 6, so faint edge pixels
  // do not hold the glyphs apart.
  const int blank = strict ? 0 : 6;
  const int wl = widthof(f, prevcode + 32);
  const int wr = widthof(f, code + 32);
  // Starts at two full cells, which also caps the result.
  int smallest = 2 * f.cellwidth;
  for (int r = 0; r < f.height; r++)
    smallest = std::min(smallest, rightblank(f, lcell, wl, r, blank) + leftblank(f, rcell, wr, r, blank));
  // The tightest row decides, and one pixel of its gap is kept: gaps of 4, 3 and 6 give a kerning
  // of 2. Glyphs that touch give -1, which moves them apart.
  return clamp16(smallest - 1);
}

// Every pair's kerning, both ways of testing blanks, from the rows' blank
// runs worked out once per glyph.
std::shared_ptr<const std::vector<std::int16_t>> kerningtable(const FontSlot& f) {
  auto table = std::make_shared<std::vector<std::int16_t>>(2 * kKernCodes * kKernCodes, 0);
  const int cells = std::min<int>(f.glyphcount, 95);
  const int rows = f.height;
  std::vector<int> right(static_cast<std::size_t>(cells * rows)), left(right.size());
  for (const bool strict : {false, true}) {
    const int blank = strict ? 0 : 6;
    for (int cell = 0; cell < cells; cell++)
      for (int r = 0; r < rows; r++) {
        // Cell 0 is character 33, so the character is cell + 33 and the code, used as index below,
        // cell + 1.
        const int w = widthof(f, cell + 33);
        right[static_cast<std::size_t>(cell * rows + r)] = rightblank(f, cell, w, r, blank);
        left[static_cast<std::size_t>(cell * rows + r)] = leftblank(f, cell, w, r, blank);
      }
    for (int a = 0; a < cells; a++)
      for (int b = 0; b < cells; b++) {
        int smallest = 2 * f.cellwidth;
        for (int r = 0; r < rows; r++)
          smallest = std::min(smallest, right[static_cast<std::size_t>(a * rows + r)] +
                                            left[static_cast<std::size_t>(b * rows + r)]);
        (*table)[kernat(strict, a + 1, b + 1)] = clamp16(smallest - 1);
      }
  }
  return table;
}

// FONT_kerning of a loaded font, from its table.
std::int16_t kerning(const FontSlot& f, int slot, int prevcode, int code) {
  // Space, newline and the -1 that marks the start of a text all give codes of 0 or less, so none
  // of them is kerned.
  if (prevcode <= 0 || code <= 0) return 0;
  // A missing glyph goes through FONT_kerning so that it is reported there; that call returns 0.
  if (cellof(f, prevcode) < 0 || cellof(f, code) < 0 || !f.kerning) return FONT_kerning(prevcode, code, slot);
  return (*f.kerning)[kernat((f.flags & FONT_STRICTBLANK) != 0, prevcode, code)];
}

// What a character adds to the width of its line.
int addwidth(const FontSlot& f, int slot, int prevchar, int c) {
  int w = widthof(f, c);
  // Next to a digit nothing is kerned, so the step of a digit does not depend on its neighbours.
  // drawtext applies the same test, and the two have to stay alike.
  if (g_kerning && !isdigit(prevchar) && !isdigit(c)) w -= kerning(f, slot, prevchar - 32, c - 32);
  return w;
}

// The widest line counts. A newline adds no width and, as the previous character, stops kerning
// across the line break.
int textwidth(const FontSlot& f, int slot, std::string_view text) {
  long widest = 0, sum = 0;
  int prevchar = -1;
  for (const char ch : text) {
    const int c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      widest = std::max(widest, sum);
      sum = 0;
    } else {
      sum += addwidth(f, slot, prevchar, c);
    }
    prevchar = c;
  }
  return static_cast<int>(std::max(widest, sum));
}

// A newline at the end counts as starting another line, so "A" with a newline is two lines high.
int lines(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Expects cleared bits and an even width, as rows are width / 2 bytes long. The pen may start
// outside the bitmap, even at negative positions; pixels that fall outside are dropped one by one.
void drawtext(const FontSlot& f, int slot, int penx, int peny, std::string_view text, std::uint8_t* bits,
              int width, int rows) {
  const int bytesperrow = width / 2;
  const int startx = penx;
  const int screen = SYS_screenwidth();
  const int advance = widthof(f, ' ');
  int prevchar = -1;
  for (const char ch : text) {
    const int c = static_cast<unsigned char>(ch);
    const int code = c - 32;
    if (c == '\n') {
      penx = startx;
      peny += f.height;
      prevchar = c;
      continue;
    }
    if (c != ' ') {
      if (g_kerning && !isdigit(prevchar) && !isdigit(c)) penx -= kerning(f, slot, prevchar - 32, code);
      const int cell = cellof(f, code);
      // Never wider than the cell, as further columns would belong to the next glyph in the strip.
      const int cols = std::min(widthof(f, c), static_cast<int>(f.cellwidth));
      // A character without a glyph draws nothing, but the pen still moves on below.
      for (int r = 0; cell >= 0 && r < f.height; r++) {
        const int y = peny + r;
        if (y < 0 || y >= rows) continue;
        for (int k = 0; k < cols; k++) {
          const int x = penx + k;
          if (x < 0 || x >= width) continue;
          const int p = glyphpixel(f, cell, r, k);
          std::uint8_t& b = bits[static_cast<std::size_t>(y) * bytesperrow + x / 2];
          // The left pixel goes into the high nibble, the reverse of the glyph strip: x = 5 is the
          // low nibble of byte 2. Pixels are combined with OR because kerned glyphs may overlap,
          // and storing would wipe out the neighbour's ink.
          b = static_cast<std::uint8_t>(b | ((x & 1) ? p : p << 4));
        }
      }
    }
    penx += f.proportional == 1 ? widthof(f, c) : advance;
    prevchar = c;
    // Reaching the screen's width ends the whole call, later lines included.
    if (penx >= screen) break;
  }
}

}  // namespace

// The kerning switch keeps its setting.
void FONT_resetslots() {
  for (FontSlot& s : g_slots) s = FontSlot{};
  g_current = 0;
}

// Builds the font in a local slot and moves it out only at the end, so a refused entry leaves *out
// untouched. The kerning table is not made here; FONT_loaddata adds it.
bool FONT_readdata(std::span<const std::uint8_t> data, std::uint16_t entry, FontSlot* out) {
  if (!out) return false;
  if (data.size() < FONT_MINSIZE) {
    errorf("FONT_load - ENTRY %u TOO SHORT (%zu BYTES)\n", entry, data.size());
    return false;
  }
  FontSlot f{};
  f.glyphcount = i16at(data, 2);
  f.proportional = i16at(data, 4);
  f.height = i16at(data, 6);
  f.cellwidth = i16at(data, 8);
  f.spare = i16at(data, 10);
  // Negative values have to go before the casts to size_t below, which would turn them into huge
  // sizes.
  if (f.glyphcount < 0 || f.height < 0 || f.cellwidth < 0 || f.height > FONT_MAXCELL ||
      f.cellwidth > FONT_MAXCELL) {
    errorf("FONT_load - ENTRY %u HAS CELLS OF %d x %d\n", entry, f.cellwidth, f.height);
    return false;
  }
  for (int i = 0; i < 96; i++) f.widths[i] = i16at(data, 12 + 2 * static_cast<std::size_t>(i));
  f.stripbytes = static_cast<std::size_t>(f.glyphcount) * static_cast<std::size_t>(f.cellwidth) / 2;
  // Added in 64 bits, so that a large offset from the data cannot wrap and pass the length test.
  const std::uint64_t glyphs = FONT_COLOURSAT + static_cast<std::uint64_t>(u32at(data, 212));
  if (glyphs + static_cast<std::uint64_t>(f.height) * f.stripbytes > data.size()) {
    errorf("FONT_load - ENTRY %u GLYPH STRIP PAST ITS END\n", entry);
    return false;
  }
  f.glyphs = static_cast<std::size_t>(glyphs);
  // Red and blue change places and every colour but the first of each
  // group of 16 becomes opaque.
  for (int i = 0; i < 256; i++) {
    const std::uint16_t c = u16at(data, FONT_COLOURSAT + 2 * static_cast<std::size_t>(i));
    // The colour has 5 bits per component. Entry 1 with 0x001F becomes 0x8000 + 0x7C00 = 0xFC00;
    // entry 0 with the same value becomes 0x7C00.
    const auto t = static_cast<std::uint16_t>(((i % 16) ? 0x8000u : 0u) | ((c & 0x1Fu) << 10) | (c & 0x03E0u) |
                                              ((c >> 10) & 0x1Fu));
    f.table[i] = t;
    // table keeps this fixed layout, which FONT_expand reads; colours holds the form for the
    // display.
    f.colours[i] = screendepth == 16 ? PAL_displaycolour(t) : t;
  }
  // A copy, so the caller may release the entry. Being shared, it lives until the last slot using
  // it, clones included, is freed.
  f.data = std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
  f.entry = entry;
  f.flags = FONT_INUSE;
  *out = std::move(f);
  return true;
}

int FONT_loaddata(std::span<const std::uint8_t> data, std::uint16_t entry) {
  const int slot = freeslot();
  if (slot < 0) {
    errorf("FONT_load - NO FREE FONT SLOT\n");
    return -1;
  }
  FontSlot f{};
  if (!FONT_readdata(data, entry, &f)) return -1;
  f.kerning = kerningtable(f);
  // The slot is filled last: a refused entry leaves it free.
  g_slots[slot] = std::move(f);
  return slot;
}

// Columns run over the full cell, which may be wider than the character.
int FONT_glyphpixel(const FontSlot& font, int character, int row, int column) {
  if (!font.data || row < 0 || row >= font.height || column < 0 || column >= font.cellwidth) return 0;
  const int cell = cellof(font, character - 32);
  return cell < 0 ? 0 : glyphpixel(font, cell, row, column);
}

int FONT_advance(const FontSlot& font, int character) {
  return font.proportional == 1 ? widthof(font, character) : widthof(font, ' ');
}

void FONT_free(int slot) {
  if (slot < 0 || slot >= FONT_SLOTS || !(g_slots[slot].flags & FONT_INUSE)) return;
  g_slots[slot] = FontSlot{};
}

void FONT_freeall() {
  for (int i = 0; i < FONT_SLOTS; i++) FONT_free(i);
}

// The copy shares glyph data and kerning with its source and differs in colours, given as 256
// 16-bit values. Either of the two may be freed first. Failure is 0xFFFF, not the -1 of
// FONT_loaddata.
std::uint16_t FONT_clone(int slot, std::span<const std::uint8_t> colours) {
  const FontSlot* src = used(slot, "FONT_clone");
  if (!src) return 0xFFFF;
  if (colours.size() < 512) {
    errorf("FONT_clone - COLOUR BLOCK OF %zu BYTES\n", colours.size());
    return 0xFFFF;
  }
  const int n = freeslot();
  if (n < 0) {
    errorf("FONT_clone - NO FREE FONT SLOT\n");
    return 0xFFFF;
  }
  FontSlot f = *src;
  for (int i = 0; i < 256; i++) f.colours[i] = u16at(colours, 2 * static_cast<std::size_t>(i));
  // Flags start afresh, so a FONT_STRICTBLANK on the source has to be set on the clone again.
  f.flags = FONT_INUSE | FONT_SHARED;
  g_slots[n] = std::move(f);
  return static_cast<std::uint16_t>(n);
}

// Bits are only added; none can be cleared through this call.
void FONT_setflags(int slot, std::uint16_t bits) {
  if (FontSlot* f = used(slot, "FONT_setflags")) f->flags |= bits;
}

// Like used, but silent, for callers that only want to know whether the slot is filled.
const FontSlot* FONT_getslot(int slot) {
  if (slot < 0 || slot >= FONT_SLOTS || !(g_slots[slot].flags & FONT_INUSE)) return nullptr;
  return &g_slots[slot];
}

std::int16_t FONT_height(int slot) {
  const FontSlot* f = used(slot, "FONT_height");
  return f ? f->height : 0;
}

std::int16_t FONT_charwidth(int slot, int character) {
  const FontSlot* f = used(slot, "FONT_charwidth");
  return f ? static_cast<std::int16_t>(widthof(*f, character)) : 0;
}

std::int16_t FONT_textwidth(int slot, std::string_view text) {
  const FontSlot* f = used(slot, "FONT_textwidth");
  return f ? clamp16(textwidth(*f, slot, text)) : 0;
}

std::int16_t FONT_textheight(int slot, std::string_view text) {
  const FontSlot* f = used(slot, "FONT_textheight");
  return f ? clamp16(static_cast<long>(f->height) * lines(text)) : 0;
}

std::int16_t FONT_minwidth(int slot) {
  const FontSlot* f = used(slot, "FONT_minwidth");
  if (!f) return 0;
  int best = 1000;
  // widths[0] belongs to the space, so that width takes part too. A font without glyphs gives the
  // starting value 1000.
  for (int i = 0; i < std::min<int>(f->glyphcount, 96); i++) best = std::min<int>(best, f->widths[i]);
  return static_cast<std::int16_t>(best);
}

std::int16_t FONT_maxwidth(int slot) {
  const FontSlot* f = used(slot, "FONT_maxwidth");
  if (!f) return 0;
  int best = 0;
  for (int i = 0; i < std::min<int>(f->glyphcount, 96); i++) best = std::max<int>(best, f->widths[i]);
  return static_cast<std::int16_t>(best);
}

std::int16_t FONT_kerning(int prevcode, int code, int slot) {
  if (prevcode <= 0 || code <= 0) return 0;
  const FontSlot* f = used(slot, "FONT_kerning");
  if (!f) return 0;
  const int lcell = cellof(*f, prevcode);
  const int rcell = cellof(*f, code);
  if (lcell < 0 || rcell < 0) {
    errorf("FONT_kerning - NO GLYPH FOR CODE %d\n", lcell < 0 ? prevcode : code);
    return 0;
  }
  const bool strict = (f->flags & FONT_STRICTBLANK) != 0;
  // FONT_setflags can change the flag later, so the half of the table is chosen at each call.
  if (f->kerning) return (*f->kerning)[kernat(strict, prevcode, code)];
  return scankerning(*f, lcell, rcell, prevcode, code, strict);
}

// For the first character of a line pass -1 or a newline as prev: anything up to 32 means no
// kerning.
int FONT_addwidth(int slot, int prev, int c) {
  const FontSlot* f = used(slot, "FONT_addwidth");
  return f ? addwidth(*f, slot, prev, static_cast<unsigned char>(c)) : 0;
}

void FONT_rendersize(int slot, std::string_view text, std::uint16_t* width, std::uint16_t* rows) {
  const FontSlot* f = used(slot, "FONT_rendertext");
  if (text.empty()) text = " ";
  // Kerning can push the sum below 0, which would wrap in the unsigned result.
  const int w = f ? std::max(0, static_cast<int>(FONT_textwidth(slot, text))) : 0;
  const int h = f ? std::max(0, static_cast<int>(FONT_textheight(slot, text))) : 0;
  // Rounded up to a multiple of 8 pixels, so each row is a whole number of 4-byte groups: 13
  // pixels become 16, or 8 bytes.
  if (width) *width = static_cast<std::uint16_t>((w + 7) & ~7);
  if (rows) *rows = static_cast<std::uint16_t>(h);
}

// The bitmap is sized by the text alone. A pen position other than 0, 0 moves the text inside it,
// and what no longer fits is cut off. An unloaded font or an oversized text gives an empty bitmap.
TextBitmap FONT_rendertext(int slot, std::int16_t penx, std::int16_t peny, std::string_view text) {
  TextBitmap bm;
  const FontSlot* f = used(slot, "FONT_rendertext");
  if (!f) return bm;
  if (text.empty()) text = " ";
  FONT_rendersize(slot, text, &bm.width, &bm.rows);
  if (bm.width > FONT_MAXBITMAP || bm.rows > FONT_MAXBITMAP) {
    errorf("FONT_rendertext - TEXT OF %u x %u PIXELS\n", bm.width, bm.rows);
    return TextBitmap{};
  }
  bm.bits.assign(static_cast<std::size_t>(bm.width / 2) * bm.rows, 0);
  drawtext(*f, slot, penx, peny, text, bm.bits.data(), bm.width, bm.rows);
  return bm;
}

// The needed size is that given by FONT_rendersize for the same text, in rows of width / 2 bytes.
// Only that part of the buffer is cleared and drawn; bytes behind it stay as they were.
int FONT_rendertextinto(int slot, std::int16_t penx, std::int16_t peny, std::string_view text,
                        std::span<std::uint8_t> buffer) {
  const FontSlot* f = used(slot, "FONT_rendertext");
  if (!f) return 0;
  if (text.empty()) text = " ";
  std::uint16_t w = 0, rows = 0;
  FONT_rendersize(slot, text, &w, &rows);
  const std::size_t need = static_cast<std::size_t>(w / 2) * rows;
  if (buffer.size() < need) {
    errorf("FONT_rendertext - BUFFER OF %zu BYTES, %zu NEEDED\n", buffer.size(), need);
    return 0;
  }
  std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(need), 0);
  drawtext(*f, slot, penx, peny, text, buffer.data(), w, rows);
  return 1;
}

int FONT_expand(std::span<const std::uint8_t> src, std::span<std::uint16_t> out, int slot, std::uint32_t width,
                std::uint32_t rows) {
  const FontSlot* f = used(slot, "FONT_expand");
  if (!f) return 0;
  if (rows == 0 || width == 0) return 1;
  const std::uint64_t srcneed = static_cast<std::uint64_t>(rows - 1) * width + width / 2;
  const std::uint64_t outneed = static_cast<std::uint64_t>(rows) * width;
  if (src.size() < srcneed || out.size() < outneed) {
    errorf("FONT_expand - BUFFER TOO SHORT\n");
    return 0;
  }
  // Index 0 always becomes 0x8000, whatever the table holds there. Indexes 1 to 15 use the first
  // group of 16 colours.
  const auto colour = [f](int p) { return p ? f->table[p] : std::uint16_t{0x8000}; };
  for (std::uint32_t y = 0; y < rows; y++) {
    const std::uint8_t* in = src.data() + static_cast<std::size_t>(y) * width;
    std::uint16_t* o = out.data() + static_cast<std::size_t>(y) * width;
    for (std::uint32_t i = 0; i < width / 2; i++) {
      // The high nibble is the left pixel, as drawtext stores it.
      o[2 * i] = colour(in[i] >> 4);
      o[2 * i + 1] = colour(in[i] & 0x0F);
    }
    // width / 2 bytes give an even number of pixels, so with an odd width the last one is filled
    // as index 0.
    if (width & 1) o[width - 1] = 0x8000;
  }
  return 1;
}

// Text widths that a caller has kept become out of date when this setting changes.
void FONT_kernon() { g_kerning = true; }
void FONT_kernoff() { g_kerning = false; }
// The number is stored without a check, so it may name an empty slot.
void FONT_setcurrent(std::uint16_t n) { g_current = n; }
std::uint16_t FONT_getcurrent() { return g_current; }
std::intptr_t FONT_nop(std::intptr_t x) { return x; }
