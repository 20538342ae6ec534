/*
 * Encodes screen drawings as byte lists, wraps them with position markers and packs them into
 * front-end, match and sub-prim packages. A ScreenList gathers commands and counts; bytes() puts
 * the counts in front and closes the list, MKSCR_item() adds markers, and MKSCR_package() writes
 * the directory. The package builders collect {id, item} pairs from here and from the other screen
 * writers, and assemble() turns ids into positions. Parallel functions describe the ids in words,
 * so a new item touches both sides. Command order matters twice: it decides what covers what, and
 * an omitted colour reuses an earlier one.
 */
#include "tools/mkdata/formats/screenwriters.h"

#include "tools/mkdata/formats/cfgscreens.h"
#include "tools/mkdata/formats/ctrlscreens.h"
#include "tools/mkdata/formats/matchboards.h"
#include "tools/mkdata/formats/filescreens.h"
#include "tools/mkdata/formats/foffscreens.h"
#include "tools/mkdata/formats/seasonhub.h"
#include "tools/mkdata/formats/tournscreens.h"
#include "tools/mkdata/formats/fantscreens.h"
#include "tools/mkdata/formats/fruiitems.h"
#include "tools/mkdata/formats/recscreens.h"
#include "tools/mkdata/formats/vlibscreens.h"
#include "tools/mkdata/formats/lobbyscreens.h"
#include "tools/mkdata/formats/optscreens.h"
#include "tools/mkdata/formats/multiscreens.h"
#include "tools/mkdata/formats/pcallscreens.h"
#include "tools/mkdata/formats/shellscreens.h"
#include "tools/mkdata/formats/ctitems.h"
#include "tools/mkdata/formats/rostitems.h"

#include <algorithm>
#include <string>

namespace {

// Appends the low 16 bits, low byte first. Negative coordinates come out as two's complement: the
// -4 of the button cursor is FC FF.
void put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes that already exist, unlike put32(), which appends; MKSCR_package() uses it
// to fill a directory reserved beforehand.
void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putrgb(std::vector<std::uint8_t>& out, ScreenRgb c) {
  out.push_back(c.r);
  out.push_back(c.g);
  out.push_back(c.b);
}

// quad() sets bit 0x10, so 16 and 21 are the four-corner counterparts of rectangle kinds 0 and 5.
// Together with fourcolour() this decides how many colour bytes shape() writes; a kind in neither
// list takes two colours.
bool onecolour(int kind) { return kind == 0 || kind == 5 || kind == 16 || kind == 21; }
bool fourcolour(int kind) { return kind == 10 || kind == 29 || kind == 11 || kind == 26; }

}  // namespace

ScreenList::ScreenList() = default;

// A shape command's kind byte and its colours: a colour left out takes the
// list's current one (flag 0x40 for the first, 0x20 for the second).
void ScreenList::shape(int k, std::optional<ScreenRgb> r1, std::optional<ScreenRgb> r2, ScreenRgb r3, ScreenRgb r4) {
  // Kind 0 with its colour starts 00 and three colour bytes, without it just 40. One-colour kinds
  // leave 0x20 clear although r2 is missing, and four-colour kinds write r3 and r4 whatever the
  // flags say, so only the first two colours can be inherited.
  std::uint8_t c = static_cast<std::uint8_t>(k);
  if (!r1) c |= 0x40;
  if (!onecolour(k) && !r2) c |= 0x20;
  body_.push_back(c);
  if (r1) putrgb(body_, *r1);
  if (!onecolour(k) && r2) putrgb(body_, *r2);
  if (fourcolour(k)) {
    putrgb(body_, r3);
    putrgb(body_, r4);
  }
}

ScreenList& ScreenList::rect(std::uint8_t kind, int x0, int y0, int x1, int y1, std::optional<ScreenRgb> r1,
                             std::optional<ScreenRgb> r2, ScreenRgb r3, ScreenRgb r4) {
  // Only the low four bits survive. 12, 13 and 15 are the codes that subprim(), nothing() and
  // picture() write, so they cannot serve as rectangle kinds. A flat rectangle with its own colour
  // takes 1 + 3 + 8 = 12 bytes.
  const int k = kind & 0x0F;
  shape(k, r1, r2, r3, r4);
  put16(body_, x0);
  put16(body_, y0);
  put16(body_, x1);
  put16(body_, y1);
  // The first count is for one-colour shapes, the second for all other shapes and for texts, the
  // third for pictures.
  counts_[onecolour(k) ? 0 : 1]++;
  return *this;
}

ScreenList& ScreenList::quad(std::uint8_t kind, const std::array<std::array<int, 2>, 4>& corners,
                             std::optional<ScreenRgb> r1, std::optional<ScreenRgb> r2, ScreenRgb r3, ScreenRgb r4) {
  // Forces the kind into 16-31, so passing 0 or 16 gives the same command. Corners are written in
  // the order given; the squares in this file run clockwise from the top left.
  const int k = (kind & 0x1F) | 0x10;
  shape(k, r1, r2, r3, r4);
  for (const auto& p : corners) {
    put16(body_, p[0]);
    put16(body_, p[1]);
  }
  counts_[onecolour(k) ? 0 : 1]++;
  return *this;
}

ScreenList& ScreenList::subprim(std::uint8_t index, std::uint8_t reference, int x, int y) {
  // Takes seven bytes and touches no count. The index is the item's place in the sub-prim package;
  // the reference is the number a screen finds this instance by, so two instances of one sub-prim
  // in a list can be told apart.
  body_.push_back(12);
  body_.push_back(index);
  body_.push_back(reference);
  put16(body_, x);
  put16(body_, y);
  return *this;
}

ScreenList& ScreenList::picture(int x, int y, std::uint8_t index) {
  body_.push_back(15);
  put16(body_, x);
  put16(body_, y);
  body_.push_back(index);
  counts_[2]++;
  return *this;
}

ScreenList& ScreenList::nothing(std::uint8_t kind) {
  body_.push_back(kind);
  // The nine zeros belong to command 30 and keep the next command from being taken for its
  // operands.
  if (kind == 30) body_.insert(body_.end(), 9, 0);
  return *this;
}

void ScreenList::textcommand(int align, int source, int slot, int row, int x, int y) {
  // Bit 7 marks a text, bits 5-6 hold the alignment, bit 4 says that a row byte follows, bits 2-3
  // the source and bits 0-1 the slot. A local text with align 0, slot 0 and no row is 88; a global
  // one with align 2 and row 1 is D4 followed by 01. Alignments 0-2, the ones used here, keep the
  // byte clear of FF, which ends a list.
  std::uint8_t c = static_cast<std::uint8_t>(0x80 | (align & 3) << 5 | (source & 3) << 2 | (slot & 3));
  if (row >= 0) c |= 0x10;
  body_.push_back(c);
  if (row >= 0) body_.push_back(static_cast<std::uint8_t>(row));
  put16(body_, x);
  put16(body_, y);
  // Counted for every source, even for notext(), which writes nothing after the position.
  counts_[1]++;
}

ScreenList& ScreenList::text(int align, int slot, int row, int x, int y, std::string_view inlinetext) {
  textcommand(align, 0, slot, row, x, y);
  // The length has one byte, so longer text is cut to 255 characters; no terminator follows.
  const std::size_t n = std::min<std::size_t>(inlinetext.size(), 255);
  body_.push_back(static_cast<std::uint8_t>(n));
  body_.insert(body_.end(), inlinetext.begin(), inlinetext.begin() + static_cast<std::ptrdiff_t>(n));
  return *this;
}

ScreenList& ScreenList::tabletext(int align, int slot, int row, int x, int y, bool global, std::uint8_t k) {
  // The number `k` starts at 0, whereas the item descriptions count texts from 1: text 4 of a
  // panel is written as 3.
  textcommand(align, global ? 1 : 2, slot, row, x, y);
  body_.push_back(k);
  return *this;
}

ScreenList& ScreenList::notext(int align, int slot, int row, int x, int y) {
  textcommand(align, 3, slot, row, x, y);
  return *this;
}

std::vector<std::uint8_t> ScreenList::bytes() const {
  // An empty list is 02 00 00 00 FF. The 10-row roster grid has counts 5, 91 and 0: five flat
  // rectangles of its frame, then 80 cells, 8 headings, the caption and two shaded rectangles. The
  // list itself is left unchanged, so more commands may be added afterwards.
  std::vector<std::uint8_t> out{2, counts_[0], counts_[1], counts_[2]};
  out.insert(out.end(), body_.begin(), body_.end());
  out.push_back(0xFF);
  return out;
}

// Without markers the item is the bare list and starts with 2, whereas one with markers starts
// with 'P'; the first byte tells the two forms apart.
std::vector<std::uint8_t> MKSCR_item(const std::vector<std::uint8_t>& list) { return list; }

std::vector<std::uint8_t> MKSCR_item(const std::vector<std::uint8_t>& list, const std::vector<ScreenMarker>& markers) {
  std::vector<std::uint8_t> out{'P', 'C', 'G', 'P'};
  const std::uint32_t markat = 12;
  // The tag and two offsets fill 12 bytes, the marker block has 6 bytes of heading and 10 per
  // marker. One marker therefore puts the list at 12 + 6 + 10 = 28. Both offsets count from the
  // start of the item, and the list's offset is written first although the list comes last.
  const std::uint32_t listat = markat + 6 + static_cast<std::uint32_t>(markers.size()) * 10;
  put32(out, listat);
  put32(out, markat);
  out.insert(out.end(), {'M', 'B', 'O', 'X'});
  put16(out, static_cast<int>(markers.size()));
  for (const ScreenMarker& m : markers) {
    put16(out, m.key);
    put16(out, m.left);
    put16(out, m.top);
    put16(out, m.right);
    put16(out, m.bottom);
  }
  out.insert(out.end(), list.begin(), list.end());
  return out;
}

std::vector<std::uint8_t> MKSCR_package(const std::vector<std::vector<std::uint8_t>>& items) {
  // Each directory entry is an offset from the package start and a size. Two items of 5 and 28
  // bytes have a 16-byte directory and start at 16 and 21. An item's position in `items` is its
  // number, so order must be kept and gaps must be filled.
  std::vector<std::uint8_t> out(items.size() * 8, 0);
  std::uint32_t at = static_cast<std::uint32_t>(out.size());
  for (std::size_t n = 0; n < items.size(); n++) {
    set32(out, 8 * n, at);
    set32(out, 8 * n + 4, static_cast<std::uint32_t>(items[n].size()));
    at += static_cast<std::uint32_t>(items[n].size());
  }
  for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
  return out;
}

// ---- The sample packages -----------------------------------------------

namespace {

// Colours for frame(): `light` and `dark` for the edges, `bar1` and `bar2` for the title bar,
// `top` and `bottom` for the body.
struct Theme {
  ScreenRgb top, bottom, light, dark, bar1, bar2;
};
constexpr Theme kFront{{32, 48, 112}, {8, 12, 40}, {224, 200, 96}, {56, 40, 8}, {176, 128, 24}, {64, 32, 0}};
constexpr Theme kMatch{{24, 80, 36}, {6, 26, 10}, {232, 232, 232}, {24, 24, 24}, {24, 120, 48}, {0, 40, 12}};
constexpr ScreenRgb kBlack{0, 0, 0};
constexpr ScreenRgb kGold{240, 208, 64};

// Sub-prims of the second package, by index.
enum : std::uint8_t {
  // The order is part of the data: a value is both the index subprim() writes and the slot filled
  // in MKSCR_subprimpackage(). A new entry moves SP_COUNT and must agree with
  // MKSCR_PLAYCALLSUBPRIMS. SP_ROWMARK is also held as a plain 14 in rostitems.cpp.
  SP_BUTTON, SP_WIDEBUTTON, SP_ROWBAR, SP_ARROWUP, SP_ARROWDOWN, SP_CHECK, SP_KNOB, SP_TRACK,
  SP_DIVIDER, SP_TITLEPLATE, SP_POINTER, SP_CELL, SP_GLOW, SP_BADGE, SP_ROWMARK, SP_COUNT
};
static_assert(SP_COUNT == MKSCR_PLAYCALLSUBPRIMS, "the play-call sub-prims follow the shared ones");
// Sub-prim references the screens look for.
constexpr std::uint8_t kFirstButtonRef = 21;

// A panel: caption, edges (the left and right edges keep the colour of the
// edge before them), title bar, body and shadow. Packets of one depth are
// drawn last-inserted first, so a list names what lies on top first: a
// frame goes after everything drawn on it.
void frame(ScreenList& l, const Theme& t, int x, int y, int w, int h, std::string_view caption) {
  // An empty caption leaves out only the text; the title bar is still drawn.
  if (!caption.empty()) l.text(1, 0, 2, x + w / 2, y + 19, caption);
  l.rect(0, x, y, x + w, y + 2, t.light);
  l.rect(0, x, y, x + 2, y + h, std::nullopt);
  l.rect(0, x, y + h - 2, x + w, y + h, t.dark);
  l.rect(0, x + w - 2, y, x + w, y + h, std::nullopt);
  // The bar overlaps the body, so it has to be listed first or the body would cover it.
  l.rect(7, x, y, x + w, y + 24, t.bar1, t.bar2);
  l.rect(6, x, y, x + w, y + h, t.top, t.bottom);
  l.rect(5, x + 6, y + 6, x + w + 6, y + h + 6, kBlack);
}

std::vector<std::uint8_t> withmarker(const ScreenList& l, int x, int y, int w, int h) {
  // Key 0 marks the panel's outer rectangle, while the sub-prims further down give their markers
  // other keys. Markers hold corners, not a size, in signed 16-bit numbers.
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// A generic panel: a frame with its caption, local texts down the left,
// global texts down the right, pictures of the picture table along the
// title bar, and optionally scroll arrows and a row bar as sub-prims.
struct Panel {
  // `local`, `global` and `pictures` are counts, and panelitem() numbers each group from 0. `what`
  // goes only into the description list, never into the package.
  std::uint16_t id;
  const char* caption;
  int x, y, w, h;
  int local, global, pictures;
  bool arrows;
  const char* what;
};

std::vector<std::uint8_t> panelitem(const Panel& p, const Theme& t) {
  ScreenList l;
  // The row bar gets reference 20 and the arrows 1 and 2, the same in each panel that has them.
  if (p.arrows) {
    l.subprim(SP_ROWBAR, 20, p.x + 8, p.y + 30);
    l.subprim(SP_ARROWUP, 1, p.x + p.w - 22, p.y + 28);
    l.subprim(SP_ARROWDOWN, 2, p.x + p.w - 22, p.y + p.h - 22);
  }
  for (int i = 0; i < p.local; i++)
    l.tabletext(0, 0, -1, p.x + 12, p.y + 46 + 18 * i, false, static_cast<std::uint8_t>(i));
  // Global texts are placed 12 pixels in from the right edge, or 28 in panels with arrows, whose
  // 16-pixel shapes take the strip from 22 to 6 pixels in.
  for (int i = 0; i < p.global; i++)
    l.tabletext(2, 0, 1, p.x + p.w - (p.arrows ? 28 : 12), p.y + 46 + 18 * i, true, static_cast<std::uint8_t>(i));
  for (int i = 0; i < p.pictures; i++) l.picture(p.x + 4 + 18 * i, p.y + 4, static_cast<std::uint8_t>(i));
  frame(l, t, p.x, p.y, p.w, p.h, p.caption);
  return withmarker(l, p.x, p.y, p.w, p.h);
}

// Message-box panels: three centred lines (texts 1-3), up to three buttons
// (texts 4-6) on button plates with references 21 + i.
std::vector<std::uint8_t> boxpanel(int buttons, bool wide) {
  // backing() repeats this rectangle, so change both together or the glow no longer meets the
  // panel.
  const int w = wide ? 520 : 360, x = 320 - w / 2, y = 150, h = 180;
  ScreenList l;
  for (int i = 0; i < 3; i++) l.tabletext(1, 0, 0, 320, 196 + 22 * i, false, static_cast<std::uint8_t>(i));
  for (int i = 0; i < buttons; i++) {
    // Centres the plates in equal shares of the width. Two buttons in the narrow box (x 140, w
    // 360) are centred at 230 and 410; three at 200, 320 and 440, which leaves 8 pixels between
    // the 112-wide plates. With no button the loop never runs, so nothing is divided by zero.
    const int cx = x + w * (2 * i + 1) / (2 * buttons);
    l.subprim(SP_BUTTON, static_cast<std::uint8_t>(kFirstButtonRef + i), cx - 56, 286);
    l.tabletext(1, 0, 0, cx, 305, false, static_cast<std::uint8_t>(3 + i));
  }
  frame(l, kFront, x, y, w, h, "");
  return withmarker(l, x, y, w, h);
}

// The quit panel: four centred lines (texts 1-4) and the QUIT and CANCEL
// buttons (texts 5 and 6) on plates 21 and 22; it fits the wide backing.
std::vector<std::uint8_t> quitpanel() {
  // Has the same rectangle as the wide boxpanel(). Its lines start 8 pixels higher, so the fourth
  // stands at 254, above the plates at 286.
  const int w = 520, x = 320 - w / 2, y = 150, h = 180;
  ScreenList l;
  for (int i = 0; i < 4; i++) l.tabletext(1, 0, 0, 320, 188 + 22 * i, false, static_cast<std::uint8_t>(i));
  for (int i = 0; i < 2; i++) {
    const int cx = x + w * (2 * i + 1) / 4;
    l.subprim(SP_BUTTON, static_cast<std::uint8_t>(kFirstButtonRef + i), cx - 56, 286);
    l.tabletext(1, 0, 0, cx, 305, false, static_cast<std::uint8_t>(4 + i));
  }
  frame(l, kFront, x, y, w, h, "");
  return withmarker(l, x, y, w, h);
}

// The option screens' menus: a label (local texts from 0) and a value
// (local texts from `rows`) per row, a row marker (sub-object 21 + row)
// for the pointer and, on slider rows, a track (81 + row) and a knob
// (101 + row) at the track's end.
constexpr int kOptionsX = 80, kOptionsW = 480, kOptionsRowW = 440, kOptionsRowH = 24;
std::vector<std::uint8_t> optionsmenu(const char* caption, int rows, int top, int pitch, int valuex, int sliders) {
  // `top` is the y of the first row's texts; the frame starts 60 pixels above it and is 90 taller
  // than the rows. Eleven rows at pitch 28 from 110 give a frame from 50 to 448.
  const int y = top - 60, h = pitch * rows + 90;
  ScreenList l;
  for (int i = 0; i < rows; i++) {
    const int ry = top + pitch * i;
    l.tabletext(0, 0, -1, kOptionsX + 30, ry, false, static_cast<std::uint8_t>(i));
    l.tabletext(0, 0, -1, valuex, ry, false, static_cast<std::uint8_t>(rows + i));
    // References step by one per row, which is how a screen gets from a marker to its row; the
    // marker starts 18 pixels above the text position.
    l.subprim(SP_ROWMARK, static_cast<std::uint8_t>(kFirstButtonRef + i), kOptionsX + 20, ry - 18);
    // Only the first `sliders` rows get a track. With valuex 280 the 180-wide track runs from 340
    // to 520 and the 12-wide knob starts at 508, flush with its right end. The knob comes first so
    // that it lies over the track.
    if (i < sliders) {
      l.subprim(SP_KNOB, static_cast<std::uint8_t>(101 + i), valuex + 60 + 180 - 12, ry - 17);
      l.subprim(SP_TRACK, static_cast<std::uint8_t>(81 + i), valuex + 60, ry - 10);
    }
  }
  frame(l, kFront, kOptionsX, y, kOptionsW, h, caption);
  return withmarker(l, kOptionsX, y, kOptionsW, h);
}

// The options menus' cursor: a see-through bar over a row's marker.
std::vector<std::uint8_t> optionscursor() {
  ScreenList l;
  // Starts at the origin and has the size of the SP_ROWMARK marker, so placing it at a marker's
  // corner covers the row exactly; both take their size from the same constants.
  l.rect(5, 0, 0, kOptionsRowW, kOptionsRowH, kGold);
  return MKSCR_item(l.bytes());
}

// A backing: the screen dimmed behind the panel and a glow around it.
std::vector<std::uint8_t> backing(bool wide) {
  // The button count plays no part, so backings of one width are byte for byte the same under
  // their different ids. Four strips 10 pixels wide surround the box, and the full-screen shade
  // comes last so that it stays beneath them.
  const int w = wide ? 520 : 360, x = 320 - w / 2, y = 150, h = 180;
  ScreenList l;
  l.rect(3, x - 10, y - 10, x, y + h + 10, kGold, kBlack);
  l.rect(2, x + w, y - 10, x + w + 10, y + h + 10, kGold, kBlack);
  l.rect(4, x, y - 10, x + w, y, kGold, kBlack);
  l.rect(1, x, y + h, x + w, y + h + 10, kGold, kBlack);
  l.rect(5, 0, 0, 640, 480, kBlack);
  return MKSCR_item(l.bytes());
}

// The text-entry panel: three centred lines (texts 1-3), the field's text
// (text 4, the buffer of the text being edited) from x 267 over the field
// frame placed at y 270, and two buttons (texts 5 and 6) on plates 21 and
// 22. It fits the one-button-wide backing.
std::vector<std::uint8_t> entrypanel() {
  const int w = 360, x = 320 - w / 2, y = 150, h = 180;
  ScreenList l;
  for (int i = 0; i < 3; i++) l.tabletext(1, 0, 0, 320, 182 + 20 * i, false, static_cast<std::uint8_t>(i));
  // The y agrees with fieldframe(), whose own text stands 19 below its top: 270 + 19 = 289.
  l.tabletext(0, 0, 0, 267, 289, false, 3);
  for (int i = 0; i < 2; i++) {
    const int cx = x + w * (2 * i + 1) / 4;
    l.subprim(SP_BUTTON, static_cast<std::uint8_t>(kFirstButtonRef + i), cx - 56, 298);
    l.tabletext(1, 0, 0, cx, 317, false, static_cast<std::uint8_t>(4 + i));
  }
  frame(l, kFront, x, y, w, h, "");
  return withmarker(l, x, y, w, h);
}

// The option pop-up panel: six rows (plates 21-26 with texts 1-6, 24
// pixels apart), the scroll-up marker (sub-prim 0) above them, the frame's
// upper edge (1) and its lower edge pieces (9 and 13) under the last row.
// The pop-up moves the panel to the owner's row and fits the edge pieces
// to the rows it shows.
constexpr int kOptionRows = 6;
std::vector<std::uint8_t> optionpanel() {
  const int x = 180, y = 100, pitch = 24;
  ScreenList l;
  // All texts come before the row bars, so that the bars lie beneath them.
  for (int i = 0; i < kOptionRows; i++)
    l.tabletext(0, 0, 0, x + 10, y + 15 + pitch * i, false, static_cast<std::uint8_t>(i));
  for (int i = 0; i < kOptionRows; i++)
    l.subprim(SP_ROWBAR, static_cast<std::uint8_t>(kFirstButtonRef + i), x, y + pitch * i);
  l.subprim(SP_ARROWUP, 0, x + 132, y - 18);
  l.subprim(SP_DIVIDER, 1, x - 10, y - 4);
  // Six rows of 24 from y 100 end at 244; these two pieces stand at 242 and 245, inside the
  // marker's lower edge at 248.
  l.subprim(SP_DIVIDER, 9, x - 10, y + pitch * kOptionRows - 2);
  l.subprim(SP_DIVIDER, 13, x - 10, y + pitch * kOptionRows + 1);
  return withmarker(l, x - 10, y - 20, 300, pitch * kOptionRows + 24);
}

std::vector<std::uint8_t> helpitem() {
  ScreenList l;
  const int x = 60, y = 40, w = 520, h = 240;
  l.text(1, 0, 2, x + w / 2, y + 19, "HELP");
  for (int i = 0; i < 11; i++) l.tabletext(0, 0, -1, x + 16, y + 44 + 17 * i, false, static_cast<std::uint8_t>(i));
  l.picture(x + 4, y + 4, 24);
  l.picture(x + w - 20, y + 4, 25);
  l.picture(x + 4, y + h - 20, 18);
  l.picture(x + w - 20, y + h - 20, 19);
  // These add no shape. The first is a single byte and the second carries its nine zeros, so a
  // reader of this item has to skip both forms correctly.
  l.nothing(13);
  l.nothing(30);
  l.rect(7, x, y, x + w, y + 24, kFront.bar1, kFront.bar2);
  // Gives the body a colour for each corner, which frame() cannot do; that is why the title bar
  // and shadow are written out here, again with the shadow last.
  l.rect(10, x, y, x + w, y + h, ScreenRgb{40, 56, 120}, ScreenRgb{24, 32, 96}, ScreenRgb{8, 8, 32},
         ScreenRgb{16, 16, 64});
  l.rect(5, x + 6, y + 6, x + w + 6, y + h + 6, kBlack);
  return withmarker(l, x, y, w, h);
}

std::vector<std::uint8_t> cursoritem() {
  ScreenList l;
  // A hollow box 4 pixels outside a 112 x 24 button plate whose corner is at the origin, hence -4
  // to 116 and -4 to 28. This edge sets the gold that the other three inherit, so it must stay
  // first.
  l.rect(0, -4, -4, 116, -2, kGold);
  l.rect(0, -4, 26, 116, 28, std::nullopt);
  l.rect(0, -4, -4, -2, 28, std::nullopt);
  l.rect(0, 114, -4, 116, 28, std::nullopt);
  return MKSCR_item(l.bytes());
}

std::vector<std::uint8_t> fieldframe() {
  ScreenList l;
  l.tabletext(0, 0, 0, 176, 19, false, 0);
  l.rect(0, 170, 0, 470, 1, kFront.light);
  l.rect(0, 170, 23, 470, 24, std::nullopt);
  // The fill covers the whole field and so follows the text and both edges.
  l.rect(0, 170, 0, 470, 24, ScreenRgb{0, 0, 48});
  return withmarker(l, 170, 0, 300, 24);
}

std::vector<std::uint8_t> dimmer() {
  ScreenList l;
  // The same shade that ends backing(), here without a glow; it serves ids 904 and 2040.
  l.rect(5, 0, 0, 640, 480, kBlack);
  return MKSCR_item(l.bytes());
}

std::vector<std::uint8_t> busypanel() {
  ScreenList l;
  l.text(1, 0, 0, 320, 258, "WORKING");
  frame(l, kFront, 200, 200, 240, 80, "PLEASE WAIT");
  return withmarker(l, 200, 200, 240, 80);
}

std::vector<std::uint8_t> rowcursor() {
  ScreenList l;
  // Coordinates are relative to the row it is placed on. The pointer is 12 wide and 16 high, so at
  // -14, 3 it ends 2 pixels left of the bar and is centred on its 22-pixel height.
  l.subprim(SP_POINTER, 1, -14, 3);
  l.rect(5, 0, 0, 520, 22, kGold);
  return MKSCR_item(l.bytes());
}

// A penalty-levels slider: knob, track and the arrows at the track's ends
// (41 + row left, 61 + row right: the pointer's steps of the level).
std::vector<std::uint8_t> slider(int row) {
  ScreenList l;
  // Rows are 26 pixels apart, from y 92 for row 0 to 378 for row 11. The knob starts at the
  // track's left end, unlike in optionsmenu(), and both are centred on y + 10. The arrows come
  // from the records screens' sub-prims, addressed relative to MKSCR_RECORDSUBPRIMS, so their
  // order there matters. The marker covers the 12 x 20 knob only.
  const int y = 92 + 26 * row;
  l.subprim(SP_KNOB, 2, 300, y);
  l.subprim(SP_TRACK, 1, 300, y + 7);
  l.subprim(MKSCR_RECORDSUBPRIMS + 1, static_cast<std::uint8_t>(41 + row), 300 - 16, y + 2);
  l.subprim(MKSCR_RECORDSUBPRIMS + 2, static_cast<std::uint8_t>(61 + row), 480 + 6, y + 2);
  return withmarker(l, 300, y, 12, 20);
}

std::vector<std::uint8_t> backdropframe() {
  ScreenList l;
  // Four 8-pixel strips round a 640 x 480 screen; the first sets the colour for the rest.
  l.rect(0, 0, 0, 640, 8, kMatch.dark);
  l.rect(0, 0, 472, 640, 480, std::nullopt);
  l.rect(0, 0, 0, 8, 480, std::nullopt);
  l.rect(0, 632, 0, 640, 480, std::nullopt);
  return MKSCR_item(l.bytes());
}

std::vector<std::uint8_t> sidefill() {
  ScreenList l;
  l.rect(1, 0, 0, 112, 480, kMatch.top, kBlack);
  return MKSCR_item(l.bytes());
}

std::vector<std::uint8_t> titleboard(bool teams) {
  ScreenList l;
  const int x = 120, y = teams ? 240 : 80, w = 400, h = teams ? 100 : 140;
  const int lines = teams ? 2 : 4;
  for (int i = 0; i < lines; i++)
    l.tabletext(1, i == 0 ? 1 : 0, -1, x + w / 2, y + 32 + 24 * i, false, static_cast<std::uint8_t>(i));
  l.subprim(SP_DIVIDER, 1, x + 50, y + 40);
  l.rect(10, x, y, x + w, y + h, kMatch.bar1, kMatch.top, kMatch.bottom, kBlack);
  l.rect(5, x + 6, y + 6, x + w + 6, y + h + 6, kBlack);
  return withmarker(l, x, y, w, h);
}

// An item no screen uses: an empty list.
std::vector<std::uint8_t> unused() { return MKSCR_item(ScreenList().bytes()); }

// One table feeds both the package and the descriptions, so a row added here reaches both. Its id
// must be a multiple of 8 that no other front-end item uses.
const std::vector<Panel>& frontpanels() {
  static const std::vector<Panel> panels = {
      {1008, "RECORD", 20, 330, 600, 140, 5, 0, 0, false, "record details panel of the records screens"},
      {1416, "LEVEL", 290, 64, 300, 366, 0, 0, 0, false, "penalty-levels slider column"},
      {3000, "FORMATIONS", 176, 190, 416, 155, 2, 1, 0, true, "playbook editor formation panel"},
      {3008, "SOURCE PLAYS", 40, 211, 560, 100, 3, 1, 0, true, "playbook editor source row"},
      {3016, "CUSTOM PLAYS", 40, 342, 560, 100, 3, 1, 0, true, "playbook editor custom row"},
  };
  return panels;
}

// The match package's counterpart, drawn in kMatch. The captions are empty, so frame() writes no
// caption text for these panels.
const std::vector<Panel>& matchpanels() {
  static const std::vector<Panel> panels = {
      {72, "", 120, 320, 400, 60, 2, 0, 2, false, "event banner with both teams' banner pictures"},
      {88, "", 10, 440, 620, 32, 4, 0, 0, false, "scores ticker"},
      {136, "", 100, 330, 440, 110, 5, 0, 1, false, "message box of the field text"},
      {144, "", 100, 330, 440, 110, 5, 0, 2, false, "text box with the team's banner pictures"},
      {152, "", 20, 20, 120, 30, 1, 0, 1, false, "side marker"},
      {160, "", 380, 240, 240, 150, 6, 0, 1, false, "stat card (passer)"},
      {168, "", 380, 240, 240, 150, 6, 0, 1, false, "stat card (rusher, receiver, defender)"},
      {176, "", 100, 300, 440, 130, 5, 0, 2, false, "five-string box with banner pictures"},
      {184, "", 100, 380, 440, 60, 3, 0, 1, false, "team line"},
      {192, "", 120, 200, 400, 48, 1, 0, 0, false, "event banner, notices"},
      {200, "", 160, 180, 320, 160, 6, 0, 2, false, "penalty decision menu box"},
      {208, "", 170, 210, 300, 22, 1, 0, 0, false, "penalty menu selection bar"},
      {216, "", 100, 300, 440, 130, 4, 0, 1, false, "recap card"},
      {272, "", 220, 8, 200, 40, 2, 0, 0, false, "period and clock banner"},
      {608, "", 170, 400, 300, 56, 2, 0, 0, false, "formation and play caption"},
  };
  return panels;
}

std::vector<ScreenItemInfo> infos(std::initializer_list<ScreenItemInfo> fixed, const std::vector<Panel>& panels) {
  std::vector<ScreenItemInfo> out(fixed);
  for (const Panel& p : panels) out.push_back({p.id, p.what});
  // Puts the fixed entries and the panels into one ascending order; MKSCR_matchitems() appends
  // more and sorts again.
  std::sort(out.begin(), out.end(), [](const ScreenItemInfo& a, const ScreenItemInfo& b) { return a.id < b.id; });
  return out;
}

// A package whose entry id / 8 holds the item made for each id; entries no
// screen uses hold an empty list.
std::vector<std::uint8_t> assemble(const std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>>& made) {
  // The highest id sets the number of entries: 7536, for example, is entry 942 and needs 943 of
  // them. Ids that share the same id / 8 would share an entry, and the one later in `made` would
  // win without notice.
  std::uint16_t last = 0;
  for (const auto& m : made) last = std::max(last, m.first);
  std::vector<std::vector<std::uint8_t>> items(last / 8 + 1u);
  // Gives gaps a valid five-byte list; an entry left alone would have size 0.
  for (auto& item : items) item = unused();
  for (const auto& m : made) items[m.first / 8u] = m.second;
  return MKSCR_package(items);
}

}  // namespace

const std::vector<ScreenItemInfo>& MKSCR_frontenditems() {
  // Built once, on the first call, and returned by reference from then on.
  static const std::vector<ScreenItemInfo> list = [] {
    std::vector<ScreenItemInfo> fixed = {
        {8, "help pop-up (11 lines; pictures of node slots 24, 25, 18, 19)"},
        {760, "message box, wide, 3 buttons"}, {768, "message box, wide, 2 buttons"},
        {776, "message box, wide, no button"}, {784, "message box, 1 button"},
        {792, "message box, 3 buttons"}, {800, "message box, 2 buttons"},
        {808, "message box, no button"}, {816, "message box, 1 button (pop-up panel table)"},
        {824, "backing, 1 button"}, {832, "backing, wide, no button"}, {840, "backing, wide, 2 buttons"},
        {848, "backing, wide, 3 buttons"}, {856, "backing, 1 button (pop-up panel table)"},
        {864, "backing, no button"}, {872, "backing, 2 buttons"}, {880, "backing, 3 buttons"},
        {888, "button cursor"}, {896, "busy overlay panel"}, {904, "busy overlay shade"},
        {912, "quit panel (four lines, QUIT and CANCEL; the wide backing 840)"},
        {920, "GAMEoptions menu (11 rows: labels 1-11, values 12-22, row markers 21-31)"},
        {928, "SOUNDoptions menu (5 rows: labels 1-5, values 6-10, row markers 21-25, sliders 81-84 / 101-104)"},
        {936, "options menus' cursor bar"},
        {1200, "option pop-up panel (6 rows; the menus' MENU_setpopup id)"},
        {1424, "penalty-levels row cursor"}, {1624, "text-entry panel"}, {1632, "text-entry backing"},
        {1904, "text field frame"}, {2040, "in-game menu backdrop shade"},
        {3144, "in-game menu backdrop frame"}, {3152, "in-game menu backdrop side fill (wide screens)"},
    };
    // Ids 1432 to 1520 in steps of 8, one for each slider(r) that MKSCR_frontendpackage() makes.
    for (int r = 0; r < 12; r++) fixed.push_back({static_cast<std::uint16_t>(1432 + 8 * r), "penalty-levels slider"});
    std::vector<ScreenItemInfo> out = fixed;
    for (const Panel& p : frontpanels()) out.push_back({p.id, p.what});
    for (const ScreenItemInfo& i : MKSCR_shellitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_controlitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_configitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_multiitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_fileitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_foffitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_recorditemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_seasonitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_tournitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_lobbyitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKFRUI_itemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_optscreenitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_videoitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_fantitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_ctitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_redititemnames()) out.push_back(i);
    // The lists were appended writer by writer, so their ids are interleaved until this sort.
    std::sort(out.begin(), out.end(), [](const ScreenItemInfo& a, const ScreenItemInfo& b) { return a.id < b.id; });
    return out;
  }();
  return list;
}

const std::vector<ScreenItemInfo>& MKSCR_matchitems() {
  // Holds the ids that MKSCR_matchpackage() fills: two boards, the panel table, the play-call
  // items and the match boards. A change to one function needs the same change in the other.
  static const std::vector<ScreenItemInfo> list = [] {
    std::vector<ScreenItemInfo> out = infos({{288, "title board"}, {600, "teams board"}}, matchpanels());
    for (const ScreenItemInfo& i : MKSCR_playcallitemnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKBOARD_itemnames()) out.push_back(i);
    std::sort(out.begin(), out.end(), [](const ScreenItemInfo& a, const ScreenItemInfo& b) { return a.id < b.id; });
    return out;
  }();
  return list;
}

// Sub-prim ids are 0x8000 plus eight times the index, so SP_ROWMARK, 14, is 0x8070. The high bit
// keeps them apart from the screen item ids, which also step by 8.
const std::vector<ScreenItemInfo>& MKSCR_subprimitems() {
  static const std::vector<ScreenItemInfo> list = {
      {0x8000 | SP_BUTTON << 3, "button plate"}, {0x8000 | SP_WIDEBUTTON << 3, "wide button plate"},
      {0x8000 | SP_ROWBAR << 3, "row bar"}, {0x8000 | SP_ARROWUP << 3, "scroll arrow up"},
      {0x8000 | SP_ARROWDOWN << 3, "scroll arrow down"}, {0x8000 | SP_CHECK << 3, "check box"},
      {0x8000 | SP_KNOB << 3, "slider knob"}, {0x8000 | SP_TRACK << 3, "slider track"},
      {0x8000 | SP_DIVIDER << 3, "divider"}, {0x8000 | SP_TITLEPLATE << 3, "title plate"},
      {0x8000 | SP_POINTER << 3, "row pointer"}, {0x8000 | SP_CELL << 3, "cell frame"},
      {0x8000 | SP_GLOW << 3, "glow"}, {0x8000 | SP_BADGE << 3, "badge"},
      {0x8000 | SP_ROWMARK << 3, "row marker (nothing drawn; a menu row's hot spot)"},
  };
  // Starts from the shared names and appends the play-call and then the records names, the order
  // in which MKSCR_subprimpackage() adds the items themselves.
  static const std::vector<ScreenItemInfo> all = [] {
    std::vector<ScreenItemInfo> out = list;
    for (const ScreenItemInfo& i : MKSCR_playcallsubprimnames()) out.push_back(i);
    for (const ScreenItemInfo& i : MKSCR_recordsubprimnames()) out.push_back(i);
    return out;
  }();
  return all;
}

// Lets other screen writers draw the front-end frame, since frame() and kFront are private to this
// file. Call it after everything that should appear on the panel.
void MKSCR_frontframe(ScreenList& list, int x, int y, int w, int h, std::string_view caption) {
  frame(list, kFront, x, y, w, h, caption);
}

std::vector<std::uint8_t> MKSCR_optionsmenu(const char* caption, int rows, int top, int pitch, int valuex,
                                            int sliders) {
  return optionsmenu(caption, rows, top, pitch, valuex, sliders);
}

std::vector<std::uint8_t> MKSCR_frontendpackage() {
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> made;
  // Moving items out of the returned vector is sound because the loop keeps that temporary alive
  // until it ends.
  for (auto& item : MKSCR_shellitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_controlitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_configitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_multiitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_fileitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_foffitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_recorditems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_seasonitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_tournitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_lobbyitems()) made.push_back(std::move(item));
  for (auto& item : MKFRUI_items()) made.push_back(std::move(item));
  for (auto& item : MKSCR_optscreenitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_videoitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_fantitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_ctitems()) made.push_back(std::move(item));
  for (auto& item : MKSCR_redititems()) made.push_back(std::move(item));
  made.push_back({8, helpitem()});
  // Each message box is paired with the backing that goes behind it, and the width flag goes to
  // both, so that the glow fits: 768 is the wide two-button box and 840 its backing.
  const struct {
    std::uint16_t panel, back;
    int buttons;
    bool wide;
  } boxes[] = {{808, 864, 0, false}, {816, 856, 1, false}, {800, 872, 2, false}, {792, 880, 3, false},
               {776, 832, 0, true},  {784, 824, 1, true},  {768, 840, 2, true},  {760, 848, 3, true}};
  for (const auto& b : boxes) {
    made.push_back({b.panel, boxpanel(b.buttons, b.wide)});
    made.push_back({b.back, backing(b.wide)});
  }
  made.push_back({888, cursoritem()});
  made.push_back({896, busypanel()});
  made.push_back({904, dimmer()});
  made.push_back({912, quitpanel()});
  made.push_back({920, optionsmenu("GAME OPTIONS", 11, 110, 28, 330, 0)});
  made.push_back({928, optionsmenu("SOUND OPTIONS", 5, 170, 40, 280, 4)});
  made.push_back({936, optionscursor()});
  made.push_back({1424, rowcursor()});
  for (int r = 0; r < 12; r++) made.push_back({static_cast<std::uint16_t>(1432 + 8 * r), slider(r)});
  made.push_back({1200, optionpanel()});
  made.push_back({1624, entrypanel()});
  made.push_back({1632, backing(false)});
  made.push_back({1904, fieldframe()});
  made.push_back({2040, dimmer()});
  made.push_back({3144, backdropframe()});
  made.push_back({3152, sidefill()});
  // Makes the panels from the table that MKSCR_frontenditems() describes; assemble() then orders
  // them all by id, so the order of these pushes matters only if two ids clash.
  for (const Panel& p : frontpanels()) made.push_back({p.id, panelitem(p, kFront)});
  return assemble(made);
}

std::vector<std::uint8_t> MKSCR_matchpackage() {
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> made;
  made.push_back({288, titleboard(false)});
  made.push_back({600, titleboard(true)});
  for (const Panel& p : matchpanels()) made.push_back({p.id, panelitem(p, kMatch)});
  // The pair is taken apart and built anew, with the id copied and the bytes moved.
  for (auto& [id, item] : MKSCR_playcallitems()) made.push_back({id, std::move(item)});
  for (auto& board : MKBOARD_items()) made.push_back(std::move(board));
  return assemble(made);
}

std::vector<std::uint8_t> MKSCR_subprimpackage() {
  // Sized up front so that each shared item can be stored at its enum value; the later push_back
  // calls then continue from SP_COUNT. All of these slots must be assigned, as a missed one would
  // become an entry of size 0.
  std::vector<std::vector<std::uint8_t>> items(SP_COUNT);
  // Both plates differ only in width. The bright and dark edge lines come before the shaded face
  // so that they stay visible, and marker 1 covers the whole plate.
  auto plate = [](int w) {
    ScreenList l;
    l.rect(0, 0, 0, w, 1, ScreenRgb{160, 184, 255});
    l.rect(0, 0, 23, w, 24, ScreenRgb{8, 8, 24});
    l.rect(9, 0, 0, w, 24, ScreenRgb{80, 112, 200}, ScreenRgb{16, 24, 72});
    return MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, static_cast<std::int16_t>(w), 24}});
  };
  items[SP_BUTTON] = plate(112);
  items[SP_WIDEBUTTON] = plate(160);
  {
    ScreenList l;
    l.rect(5, 0, 0, 280, 20, kGold);
    items[SP_ROWBAR] = MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, 280, 20}});
  }
  {
    ScreenList l;
    // Repeating a corner turns the four-corner shape into a triangle: here the two upper corners
    // meet at 8, 0.
    l.quad(16, {{{8, 0}, {8, 0}, {16, 16}, {0, 16}}}, kGold);
    items[SP_ARROWUP] = MKSCR_item(l.bytes(), {ScreenMarker{2, 0, 0, 16, 16}});
  }
  {
    ScreenList l;
    l.quad(16, {{{0, 0}, {16, 0}, {8, 16}, {8, 16}}}, kGold);
    items[SP_ARROWDOWN] = MKSCR_item(l.bytes(), {ScreenMarker{3, 0, 0, 16, 16}});
  }
  {
    ScreenList l;
    // The 10 x 10 inner square comes first and so lies on the 14 x 14 one, leaving a 2-pixel rim.
    l.quad(21, {{{2, 2}, {12, 2}, {12, 12}, {2, 12}}}, ScreenRgb{0, 0, 0});
    l.rect(0, 0, 0, 14, 14, ScreenRgb{200, 200, 200});
    items[SP_CHECK] = MKSCR_item(l.bytes(), {ScreenMarker{100, 0, 0, 14, 14}});
  }
  {
    ScreenList l;
    l.rect(8, 0, 0, 12, 20, ScreenRgb{255, 255, 255}, ScreenRgb{96, 96, 96});
    items[SP_KNOB] = MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, 12, 20}});
  }
  {
    ScreenList l;
    l.rect(0, 0, 0, 180, 6, ScreenRgb{64, 64, 96});
    // Has no marker, so it is stored as a bare list; divider, title plate, pointer, glow and badge
    // are stored likewise.
    items[SP_TRACK] = MKSCR_item(l.bytes());
  }
  {
    ScreenList l;
    l.rect(3, 0, 0, 300, 2, kGold, kBlack);
    items[SP_DIVIDER] = MKSCR_item(l.bytes());
  }
  {
    ScreenList l;
    l.rect(4, 0, 0, 300, 26, kBlack, kFront.bar1);
    items[SP_TITLEPLATE] = MKSCR_item(l.bytes());
  }
  {
    ScreenList l;
    // The two right-hand corners coincide at 12, 8, which gives a triangle pointing right.
    l.quad(16, {{{0, 0}, {12, 8}, {12, 8}, {0, 16}}}, kGold);
    items[SP_POINTER] = MKSCR_item(l.bytes());
  }
  {
    ScreenList l;
    l.rect(0, 0, 0, 128, 2, ScreenRgb{255, 255, 255});
    // Inherits the white of the top edge, as do the two sides after it.
    l.rect(0, 0, 76, 128, 78, std::nullopt);
    l.rect(0, 0, 0, 2, 78, std::nullopt);
    l.rect(0, 126, 0, 128, 78, std::nullopt);
    items[SP_CELL] = MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, 128, 78}});
  }
  {
    ScreenList l;
    // A four-colour kind, with the colours in the order of the corners: gold at the top left and
    // bottom left, black on the right.
    l.quad(26, {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}}, kGold, kBlack, kBlack, kGold);
    items[SP_GLOW] = MKSCR_item(l.bytes());
  }
  {
    ScreenList l;
    // Corners at the middle of each side of a 20 x 20 square make a diamond, with a different
    // colour at each point.
    l.quad(29, {{{10, 0}, {20, 10}, {10, 20}, {0, 10}}}, ScreenRgb{255, 0, 0}, ScreenRgb{0, 255, 0},
           ScreenRgb{0, 0, 255}, ScreenRgb{255, 255, 255});
    items[SP_BADGE] = MKSCR_item(l.bytes());
  }
  {
    ScreenList l;
    // The list puts nothing on the screen, but the item still needs its marker, which gives the
    // row its area; optionsmenu() and the roster grids place one for each row.
    l.nothing(13);
    items[SP_ROWMARK] = MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, kOptionsRowW, kOptionsRowH}});
  }
  // Play-call sub-prims must come before the records ones: slider() reaches the latter as
  // MKSCR_RECORDSUBPRIMS + n, which holds only if exactly that many items precede them. Otherwise
  // the result is an empty vector, not a partly filled package.
  for (auto& item : MKSCR_playcallsubprims()) items.push_back(std::move(item));
  if (items.size() != MKSCR_RECORDSUBPRIMS) return {};  // the records screens' sub-prims would be misnumbered
  for (auto& item : MKSCR_recordsubprims()) items.push_back(std::move(item));
  return MKSCR_package(items);
}
