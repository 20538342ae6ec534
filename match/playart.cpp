/*
 * Draws a play as a small 4-bit picture: a formation art record gives each of eleven slots a
 * place, a pen class and a symbol code, and a play art record adds routes and marks the ball
 * carrier or receivers. PART_setglyphs has to take a checked glyph block first; without one each
 * glyph is empty and the blits draw nothing. Both public draw calls end in drawart, which decodes
 * the records into slots and labels, blits a shadow pass and a colour pass, and places the labels
 * last. The block, label switch and receiver symbols persist between drawings.
 */
#include "match/playart.h"

#include <array>

#include "core/debug.h"
#include "match/blockbytes.h"
#include "render/2d/prm.h"

namespace {

// The art record stores the receiver codes in this order of the play's
// receiver list: label k shows the symbol of list place kReadOrder[k].
constexpr std::array<int, 5> kReadOrder = {3, 0, 1, 2, 4};
constexpr std::array<std::uint8_t, 5> kDefaultSymbols = {0, 1, 2, 3, 4};

// Tables of the shared block.
constexpr int kDigits = 0;
constexpr int kDefenseFilled = 1, kOffenseFilled = 2, kDefenseOpen = 3;
constexpr int kDefenseRoutes = 4, kOffenseOpen = 5, kOffenseRoutes = 6;

// Pens (the blitter inks pen + 1).
constexpr std::uint8_t kShadowPen = 0, kMarkedPen = 3, kLabelPen = 3;

// Label placement: the three column and row offsets, and the cell of each
// try (column, row), in the order the cells are tried.
constexpr std::array<std::array<int, 2>, 9> kCells = {{
    {1, 2}, {2, 1}, {0, 1}, {1, 0}, {0, 2}, {2, 2}, {0, 0}, {2, 0}, {1, 1},
}};
// Index of {1, 1} in kCells. It is also the fallback of PART_placelabel, so it has to move with
// that cell.
constexpr int kCentre = 8;
// The search in PART_placelabel starts from this value and takes only smaller counts, so a
// rejected cell cannot win.
constexpr int kRejected = 1000;
// Columns this close to the right edge (4 bytes of a row) and rows this
// close to the bottom are not used by labels.
constexpr int kRightMargin = 8, kBottomMargin = 8;

// Holds only a block that passed PART_checkblock, which is why PART_glyph follows its offsets
// without testing them again.
std::span<const std::uint8_t> glyphblock;
std::uint8_t labelson = 1;
std::array<std::uint8_t, 5> receiversymbols = kDefaultSymbols;

// The whole glyph at `offset` when it lies inside the block, else empty.
std::span<const std::uint8_t> glyphat(std::span<const std::uint8_t> block, std::uint64_t offset) {
  // The sums are taken in 64 bits, so a 32-bit offset near its maximum cannot wrap round to a
  // small number and pass.
  if (offset + 4 > block.size()) return {};
  // A glyph 12 wide and 10 high has 2 bytes a row and takes 4 + 20 = 24 bytes.
  const std::uint64_t rows = block[offset + 3], rowbytes = (block[offset + 2] + 7u) / 8u;
  const std::uint64_t size = 4 + rows * rowbytes;
  if (offset + size > block.size()) return {};
  return block.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

struct Slot {
  std::int32_t x = 0, y = 0;  // drawing position (x mirrored when asked)
  std::uint8_t penclass = 0;
  std::uint8_t symbol = 0;  // symbol code 0-3
  std::uint8_t mark = 0;    // 0 plain, 1 ball carrier, 2 receiver
};
constexpr std::uint8_t kCarrier = 1, kReceiver = 2;

struct Recorded {
  bool used = false;
  std::int32_t x = 0, y = 0;
};

void blit(const PartBitmap& bm, std::int32_t x, std::int32_t y, std::span<const std::uint8_t> glyph, bool mirrored,
          std::uint8_t pen) {
  if (glyph.empty()) return;
  // This is a global of the 2D code and stays changed afterwards; drawart saves and restores it
  // around its blits.
  prmInkColour = pen;
  if (mirrored)
    prmBlitGlyphs4b(x, y, bm.width, bm.height, bm.pixels, glyph);
  else
    prmBlitGlyphs4(x, y, bm.width, bm.height, bm.pixels, glyph);
}

// Left column of a label's glyph: a mirrored label covers the columns a
// mirrored blit would (its x offset subtracted, drawn leftward).
std::int32_t labelleft(std::int32_t x, std::span<const std::uint8_t> glyph, bool mirrored) {
  // With x 50, x offset 2 and width 5, the plain box starts at column 52; the mirrored one starts
  // at 44 and ends at 48, which is 50 - 2.
  const std::int32_t xo = static_cast<std::int8_t>(glyph[0]), w = glyph[2];
  return mirrored ? x - xo - w + 1 : x + xo;
}

int pixelat(const PartBitmap& bm, std::int32_t px, std::int32_t py) {
  // Anything outside the bitmap or its span reads as 0, the same as an empty pixel.
  if (px < 0 || py < 0 || px >= bm.width || py >= bm.height) return 0;
  const std::size_t at =
      static_cast<std::size_t>(py) * static_cast<std::size_t>(bm.width / 2) + static_cast<std::size_t>(px / 2);
  if (at >= bm.pixels.size()) return 0;
  return (px & 1) ? bm.pixels[at] & 0x0F : bm.pixels[at] >> 4;
}

// Overlaps of a label glyph whose box starts at (left, top), or kRejected
// when the box leaves the usable part of the bitmap.
int overlaps(const PartBitmap& bm, std::int32_t left, std::int32_t top, std::span<const std::uint8_t> glyph) {
  const std::int32_t w = glyph[2], h = glyph[3], rowbytes = (w + 7) / 8;
  // On a bitmap of 128 x 80 a label's box has to end by column 120 and row 72.
  if (left < 0 || top < 0 || left + w > bm.width - kRightMargin || top + h > bm.height - kBottomMargin)
    return kRejected;
  int count = 0;
  for (std::int32_t r = 0; r < h; r++)
    for (std::int32_t c = 0; c < w; c++)
      if ((glyph[4 + static_cast<std::size_t>(r * rowbytes + c / 8)] & (0x80 >> (c & 7))) &&
          pixelat(bm, left + c, top + r) != 0)
        count++;
  return count;
}

void drawart(const PartBitmap& bm, std::span<const std::uint8_t> fa, std::span<const std::uint8_t> pa, int side,
             bool mirrored) {
  if (side != 0 && side != 1) return;
  if (fa.size() < 25) {
    errorf("PART_draw - formation art of %zu bytes, 25 needed", fa.size());
    return;
  }
  // A formation without art ends the drawing quietly, before the play art is even measured.
  if (fa[24] == PART_NOART) return;
  if (pa.size() < 12) {
    errorf("PART_draw - play art of %zu bytes, 12 needed", pa.size());
    return;
  }

  std::array<Slot, PART_SLOTS> slots{};
  for (int s = 0; s < PART_SLOTS; s++) {
    const std::int32_t x = fa[2 * static_cast<std::size_t>(s)];
    const std::uint8_t yb = fa[2 * static_cast<std::size_t>(s) + 1];
    slots[s].x = mirrored ? 120 - x : x;
    slots[s].y = (yb & 0x3F) * 2;
    slots[s].penclass = yb >> 6;
    // Slot 5 takes byte 23 shifted right by 2, which is its bits 2-3.
    const std::uint8_t codes = s < 4 ? fa[24] : s < 8 ? fa[23] : fa[22];
    slots[s].symbol = (codes >> (2 * (s % 4))) & 3;
  }

  std::uint8_t onepen = 0;
  std::array<Recorded, 5> labels{};
  const std::uint8_t kind = pa[11];
  // 0x90 also has bit 7 set, so this case must be tested ahead of the carrier case.
  if (!mirrored && kind == PART_ONEPEN) {
    if (pa.size() < 15) {
      errorf("PART_draw - one-pen play art of %zu bytes, 15 needed", pa.size());
      return;
    }
    // The pen is 1 to 4, which leaves 0 free to mean that the slots use their own pen classes.
    onepen = static_cast<std::uint8_t>((pa[14] & 3) + 1);
  } else if (kind & 0x80) {
    const int carrier = kind & 0x0F;
    if (carrier < PART_SLOTS) slots[carrier].mark = kCarrier;
  } else if (kind != 0) {
    if (pa.size() < 13) {
      errorf("PART_draw - play art of %zu bytes has no receiver mask", pa.size());
      return;
    }
    // The mask alone decides how many codes are read; byte 11 only has to be nonzero. Mask 0x14
    // has bits 4 and 2 set, so codes are read at bytes 13 and 15, 17 bytes are needed, and labels
    // 0 and 2 are filled.
    const std::uint8_t mask = pa[12] & 0x1F;
    int announced = 0;
    for (int bit = 4; bit >= 0; bit--) announced += (mask >> bit) & 1;
    if (pa.size() < 13 + 2 * static_cast<std::size_t>(announced)) {
      errorf("PART_draw - play art of %zu bytes announces %d receiver codes", pa.size(), announced);
      return;
    }
    std::size_t at = 13;
    for (int bit = 4; bit >= 0; bit--) {
      if (!((mask >> bit) & 1)) continue;
      const std::uint16_t code = blockbytes::le16(pa, at);
      at += 2;
      const int slot = code >> 12;
      if (slot == PART_NORECEIVER || slot >= PART_SLOTS) continue;
      slots[slot].mark = kReceiver;
      // The label index comes from the mask bit and not from the number of codes read, so a
      // skipped receiver does not shift the digits of the others.
      if (labelson) labels[4 - bit] = {true, slots[slot].x - 1, slots[slot].y + 4};
    }
  }

  const int routes = side == 0 ? kOffenseRoutes : kDefenseRoutes;
  const auto symbolof = [&](const Slot& s) {
    if (side == 0) return PART_glyph(s.mark == kCarrier ? kOffenseFilled : kOffenseOpen, 0);
    return PART_glyph(s.mark == kCarrier ? kDefenseFilled : kDefenseOpen, s.symbol);
  };
  // 0xFF has to be caught here, because PART_glyph would turn an index past the table's count into
  // item 0.
  const auto routeof = [&](int s) {
    return pa[static_cast<std::size_t>(s)] == PART_NOROUTE ? std::span<const std::uint8_t>{}
                                                            : PART_glyph(routes, pa[static_cast<std::size_t>(s)]);
  };

  const std::uint8_t saved = prmInkColour;
  // Shadow, then the colours two pixels up and left of it.
  for (int s = 0; s < PART_SLOTS; s++) {
    // Shadows for all slots come in a pass of their own, so one slot's shadow cannot cover
    // another's colours.
    blit(bm, slots[s].x, slots[s].y + 2, routeof(s), mirrored, kShadowPen);
    blit(bm, slots[s].x, slots[s].y + 2, symbolof(slots[s]), mirrored, kShadowPen);
  }
  for (int s = 0; s < PART_SLOTS; s++) {
    // A marked slot's pen beats the single pen, which in turn beats the slot's pen class.
    std::uint8_t pen = onepen ? onepen : static_cast<std::uint8_t>(slots[s].penclass + 1);
    if (slots[s].mark) pen = kMarkedPen;
    blit(bm, slots[s].x - 2, slots[s].y, routeof(s), mirrored, pen);
    blit(bm, slots[s].x - 2, slots[s].y, symbolof(slots[s]), mirrored, pen);
  }
  // Labels wait until the slots are drawn, because PART_placelabel looks for free pixels in the
  // bitmap itself. Each label is drawn before the next is placed, so they keep clear of each other
  // too.
  for (int k = 0; k < 5; k++) {
    if (!labels[k].used) continue;
    PartLabel label{labels[k].x, labels[k].y, PART_glyph(kDigits, receiversymbols[kReadOrder[k]])};
    if (label.glyph.empty()) continue;
    PART_placelabel(label, bm, mirrored);
    const std::int32_t xo = static_cast<std::int8_t>(label.glyph[0]);
    // labelleft already includes the glyph's x offset and the blit applies it again, so it is
    // taken off here.
    blit(bm, labelleft(label.x, label.glyph, mirrored) - xo, label.y, label.glyph, false, kLabelPen);
  }
  prmInkColour = saved;
}

}  // namespace

bool PART_checkblock(std::span<const std::uint8_t> block, std::string* why) {
  const auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (block.size() < 4 + 4 * PART_TABLES) return fail("shorter than its header");
  for (int t = 0; t < PART_TABLES; t++) {
    const std::uint64_t table = blockbytes::le32(block, 4 + 4 * static_cast<std::size_t>(t));
    if (table + 4 > block.size()) return fail("table " + std::to_string(t) + " lies outside");
    const std::uint64_t count = blockbytes::le32(block, static_cast<std::size_t>(table));
    if (table + 4 + 4 * count > block.size())
      return fail("table " + std::to_string(t) + " holds more items than the block");
    for (std::uint64_t i = 0; i < count; i++) {
      const std::uint64_t item = blockbytes::le32(block, static_cast<std::size_t>(table + 4 + 4 * i));
      if (glyphat(block, item).empty())
        return fail("glyph " + std::to_string(i) + " of table " + std::to_string(t) + " lies outside");
    }
  }
  return true;
}

bool PART_setglyphs(std::span<const std::uint8_t> block) {
  // Dropped before the check, so a refused block does not leave the previous one in use.
  glyphblock = {};
  if (block.empty()) return true;
  std::string why;
  if (!PART_checkblock(block, &why)) {
    errorf("PART_setglyphs - play-art block refused: %s", why.c_str());
    return false;
  }
  glyphblock = block;
  return true;
}

std::span<const std::uint8_t> PART_glyph(int table, std::uint32_t item) {
  if (glyphblock.empty() || table < 0 || table >= PART_TABLES) return {};
  const std::uint32_t at = blockbytes::le32(glyphblock, 4 + 4 * static_cast<std::size_t>(table));
  const std::uint32_t count = blockbytes::le32(glyphblock, at);
  if (count == 0) return {};
  if (item >= count) item = 0;
  return glyphat(glyphblock, blockbytes::le32(glyphblock, at + 4 + 4 * static_cast<std::size_t>(item)));
}

void PART_draw(const PartBitmap& bitmap, std::span<const std::uint8_t> formationart,
               std::span<const std::uint8_t> playart, int side) {
  drawart(bitmap, formationart, playart, side, false);
}

void PART_drawflipped(const PartBitmap& bitmap, std::span<const std::uint8_t> formationart,
                      std::span<const std::uint8_t> playart, int side) {
  drawart(bitmap, formationart, playart, side, true);
}

void PART_setsymbol(int i, std::uint8_t glyph) {
  if (i >= 0 && i < static_cast<int>(receiversymbols.size())) receiversymbols[static_cast<std::size_t>(i)] = glyph;
}

void PART_setlabels(int on) { labelson = on ? 1 : 0; }

int PART_labels() { return labelson; }

void PART_placelabel(PartLabel& label, const PartBitmap& bitmap, bool mirrored) {
  if (label.glyph.size() < 4) return;
  const std::int32_t w = label.glyph[2], h = label.glyph[3], yo = static_cast<std::int8_t>(label.glyph[1]);
  // overlaps reads the glyph's rows without a bounds test and relies on this one.
  if (label.glyph.size() < 4 + static_cast<std::size_t>(h * ((w + 7) / 8))) return;  // rows cut short
  // For a glyph 5 wide and 7 high the column offsets are -11, -2 and 7 and the row offsets -15, -6
  // and 3. The first cell tried, {1, 2}, therefore moves the anchor by (-2, 3).
  const std::array<std::int32_t, 3> dx = {-(w + 4) - 2, -2, w + 2};
  const std::array<std::int32_t, 3> dy = {-(h + 2) - 6, -6, h - 4};
  int best = kCentre, fewest = kRejected;
  for (int n = 0; n < static_cast<int>(kCells.size()); n++) {
    const std::int32_t ox = dx[static_cast<std::size_t>(kCells[n][0])], oy = dy[static_cast<std::size_t>(kCells[n][1])];
    const int count = overlaps(bitmap, labelleft(label.x + ox, label.glyph, mirrored), label.y + oy + yo, label.glyph);
    // The strict comparison keeps the earlier cell on a tie, so the order of kCells is also the
    // order of preference.
    if (count < fewest) {
      fewest = count;
      best = n;
      if (count == 0) break;
    }
  }
  label.x += dx[static_cast<std::size_t>(kCells[best][0])];
  label.y += dy[static_cast<std::size_t>(kCells[best][1])];
}

void PART_reset() {
  glyphblock = {};
  labelson = 1;
  receiversymbols = kDefaultSymbols;
}
