// The designs of the field text's boxes: what each layout number (72-272,
// in steps of 8) looks like on the 640 x 480 frame. The game draws a box
// from these records and the sample-data builder paints the box pictures
// from them, so the two always agree on sizes.
//
// Settled here:
// - The field text's 33 picture objects come from pix01.dat: one box body
//   per layout (entries 200-225, layout 72 + 8 i in entry 200 + i), the
//   tenths timer's box (141), two emblems per side (home 226 and 227, away
//   228 and 229: the "team's two banner pictures", drawn at the box's top
//   corners), the portrait frame (230) and the side marker's plate (231).
// - A box's lines go into its cells in order; lines beyond the cells are
//   not drawn. Layout 208 is the penalty menu's selection bar: its body is
//   an open frame that follows the menu's bar position.
// - A portrait spot of kind PORTRAIT_OWN shows the banner picture only when
//   it is the box's own picture; PORTRAIT_BUFFER shows whatever portrait
//   the buffer holds (the result sentence asks for its player's portrait
//   after the box is up).
// - The boards of the match package are boxes too: the intro's title board
//   (item 288) in layout 240, its teams board (600) in 248 and the scoring
//   summary (624) in 256 (FTXT_boardlayout). Their headings ("VS",
//   "SCORING DRIVE", ...) are labels of the design, not lines of the slot,
//   so the lines stay exactly what the intro and the summary write.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

inline constexpr int FTXT_FIRSTLAYOUT = 72;
inline constexpr int FTXT_LASTLAYOUT = 272;
inline constexpr int FTXT_LAYOUTCOUNT = (FTXT_LASTLAYOUT - FTXT_FIRSTLAYOUT) / 8 + 1;  // 26

// Entries of pix01.dat.
inline constexpr std::uint32_t FTXT_FIRSTBOXPICTURE = 200;
inline constexpr std::uint32_t FTXT_EMBLEMPICTURE = 226;  // home left, home right, away left, away right
inline constexpr std::uint32_t FTXT_FRAMEPICTURE = 230;
inline constexpr std::uint32_t FTXT_MARKERPICTURE = 231;
inline constexpr int FTXT_EMBLEMSIZE = 16;
inline constexpr int FTXT_PORTRAITW = 40, FTXT_PORTRAITH = 48;
inline constexpr int FTXT_MARKERW = 56, FTXT_MARKERH = 20;

// Indexes of the 33 picture objects.
inline constexpr int FTXT_OBJTIMER = 26;
inline constexpr int FTXT_OBJEMBLEMS = 27;  // 27-30
inline constexpr int FTXT_OBJFRAME = 31;
inline constexpr int FTXT_OBJMARKER = 32;

enum BoxAlign : std::uint8_t { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };
enum BoxEmblems : std::uint8_t { EMBLEMS_NONE = 0, EMBLEMS_TEAM = 1, EMBLEMS_BOTH = 2 };
enum BoxPortrait : std::uint8_t { PORTRAIT_NONE = 0, PORTRAIT_OWN = 1, PORTRAIT_BUFFER = 2 };
// Fonts of a cell: indexes into the match's fonts (0 large, 2 white, 3 yellow).
// A cell in FONT_UNDRAWN holds a line that the box does not show (the
// scoring summary's unused lines keep their places in the line table).
inline constexpr std::uint8_t FONT_LARGE = 0, FONT_WHITE = 2, FONT_YELLOW = 3, FONT_UNDRAWN = 0xFF;

struct BoxCell {
  std::int16_t x = 0, y = 0;  // the text's top edge; x by the alignment
  BoxAlign align = ALIGN_LEFT;
  std::uint8_t font = FONT_WHITE;
};

// A fixed caption painted over a box body with its lines (a board's
// headings), in the cell's font and alignment.
struct BoxLabel {
  const char* text = nullptr;
  BoxCell at{};
};

struct BoxDesign {
  std::int16_t layout = 0;
  std::int16_t x = 0, y = 0, w = 0, h = 0;  // the body on the 640 x 480 frame
  // Body colours (1-5-5-5): fill, edge and the stripe along the top.
  std::uint16_t fill = 0, edge = 0, stripe = 0;
  BoxEmblems emblems = EMBLEMS_NONE;
  BoxPortrait portrait = PORTRAIT_NONE;
  std::int16_t portraitx = 0, portraity = 0;
  std::uint8_t cellcount = 0;
  std::array<BoxCell, 16> cells{};
  std::uint8_t labelcount = 0;
  std::array<BoxLabel, 6> labels{};
};

namespace ftxtboxdetail {

inline constexpr std::uint16_t NAVY = 0x8000 | (3 << 10) | (5 << 5) | 14;
inline constexpr std::uint16_t SLATE = 0x8000 | (6 << 10) | (7 << 5) | 9;
inline constexpr std::uint16_t GOLD = 0x8000 | (31 << 10) | (25 << 5) | 4;
inline constexpr std::uint16_t WHITE = 0xFFFF;
inline constexpr std::uint16_t RED = 0x8000 | (22 << 10) | (3 << 5) | 3;
inline constexpr std::uint16_t GREEN = 0x8000 | (2 << 10) | (14 << 5) | 5;

constexpr BoxCell C(int x, int y, BoxAlign a = ALIGN_LEFT, std::uint8_t f = FONT_WHITE) {
  return BoxCell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), a, f};
}

constexpr BoxLabel L(const char* text, int x, int y, BoxAlign a = ALIGN_LEFT, std::uint8_t f = FONT_YELLOW) {
  return BoxLabel{text, C(x, y, a, f)};
}

constexpr BoxDesign box(int layout, int x, int y, int w, int h, std::uint16_t fill, std::uint16_t edge,
                        std::uint16_t stripe) {
  BoxDesign d;
  d.layout = static_cast<std::int16_t>(layout);
  d.x = static_cast<std::int16_t>(x);
  d.y = static_cast<std::int16_t>(y);
  d.w = static_cast<std::int16_t>(w);
  d.h = static_cast<std::int16_t>(h);
  d.fill = fill;
  d.edge = edge;
  d.stripe = stripe;
  return d;
}

constexpr void cells(BoxDesign& d, std::initializer_list<BoxCell> list) {
  d.cellcount = 0;
  for (const BoxCell& c : list) d.cells[d.cellcount++] = c;
}

constexpr void labels(BoxDesign& d, std::initializer_list<BoxLabel> list) {
  d.labelcount = 0;
  for (const BoxLabel& l : list) d.labels[d.labelcount++] = l;
}

// A plain box of up to three centred lines.
constexpr BoxDesign plain(int layout) {
  BoxDesign d = box(layout, 120, 396, 400, 48, NAVY, GOLD, SLATE);
  cells(d, {C(320, 404, ALIGN_CENTRE), C(320, 416, ALIGN_CENTRE), C(320, 428, ALIGN_CENTRE)});
  return d;
}

constexpr BoxDesign design(int layout) {
  BoxDesign d = plain(layout);
  switch (layout) {
    case 72:  // the halftime banner, both teams' emblems over their scores
      d = box(layout, 170, 56, 300, 56, NAVY, GOLD, GOLD);
      d.emblems = EMBLEMS_BOTH;
      cells(d, {C(320, 64, ALIGN_CENTRE, FONT_LARGE), C(178, 92, ALIGN_LEFT, FONT_YELLOW),
                C(462, 92, ALIGN_RIGHT, FONT_YELLOW)});
      break;
    case 88:  // a score of the week's other games
      d = box(layout, 110, 418, 420, 28, SLATE, WHITE, NAVY);
      cells(d, {C(122, 428), C(250, 428, ALIGN_RIGHT, FONT_YELLOW), C(272, 428), C(400, 428, ALIGN_RIGHT, FONT_YELLOW),
                C(420, 428, ALIGN_LEFT, FONT_YELLOW)});
      break;
    case 136:  // a result sentence beside its player's portrait
    case 144:  // the same in the team's emblems
      d = box(layout, 90, 384, 460, 64, NAVY, GOLD, SLATE);
      if (layout == 136) {
        d.portrait = PORTRAIT_BUFFER;
        d.portraitx = 98;
        d.portraity = 392;
      } else {
        d.emblems = EMBLEMS_TEAM;
      }
      cells(d, {C(148, 392), C(148, 404), C(148, 416), C(148, 428)});
      break;
    case 160:  // a stat card of four items
    case 168:  // of three
    {
      d = box(layout, 110, 364, 420, 84, NAVY, GOLD, SLATE);
      d.portrait = PORTRAIT_OWN;
      d.portraitx = 118;
      d.portraity = 392;
      const int n = layout == 160 ? 4 : 3, step = layout == 160 ? 84 : 110;
      d.cellcount = 0;
      d.cells[d.cellcount++] = C(170, 372, ALIGN_LEFT, FONT_YELLOW);  // jersey
      d.cells[d.cellcount++] = C(206, 372);                           // name
      for (int i = 0; i < n; i++) {
        d.cells[d.cellcount++] = C(214 + step * i, 396, ALIGN_CENTRE, FONT_YELLOW);
        d.cells[d.cellcount++] = C(214 + step * i, 414, ALIGN_CENTRE);
      }
      d.cells[d.cellcount++] = C(520, 372, ALIGN_RIGHT, FONT_YELLOW);  // title
      break;
    }
    case 176:  // a new record: label, value, holder, old value, old holder
      d = box(layout, 90, 384, 460, 64, NAVY, GOLD, GOLD);
      d.emblems = EMBLEMS_TEAM;
      cells(d, {C(112, 392, ALIGN_LEFT, FONT_YELLOW), C(528, 392, ALIGN_RIGHT, FONT_YELLOW), C(112, 410),
                C(528, 428, ALIGN_RIGHT), C(112, 428)});
      break;
    case 184:  // the offense's team line: six values
      d = box(layout, 120, 404, 400, 32, SLATE, GOLD, NAVY);
      d.emblems = EMBLEMS_TEAM;
      d.cellcount = 0;
      for (int i = 0; i < 6; i++) d.cells[d.cellcount++] = C(160 + 64 * i, 416, ALIGN_CENTRE);
      break;
    case 192:  // event banners and the sync notice
      d = box(layout, 170, 200, 300, 32, NAVY, GOLD, SLATE);
      cells(d, {C(320, 209, ALIGN_CENTRE, FONT_LARGE)});
      break;
    case 200:  // the penalty menu
      d = box(layout, 150, 300, 340, 120, NAVY, GOLD, RED);
      d.emblems = EMBLEMS_TEAM;
      cells(d, {C(320, 310, ALIGN_CENTRE, FONT_YELLOW), C(320, 328, ALIGN_CENTRE), C(172, 378, ALIGN_LEFT, FONT_YELLOW),
                C(250, 378), C(172, 398, ALIGN_LEFT, FONT_YELLOW), C(250, 398)});
      break;
    case 208:  // the penalty menu's selection bar (its y follows the menu)
      d = box(layout, 160, 373, 320, 18, 0, WHITE, 0);
      d.cellcount = 0;
      break;
    case 216:  // the recap card
      d = box(layout, 110, 364, 420, 84, NAVY, GOLD, GREEN);
      d.portrait = PORTRAIT_OWN;
      d.portraitx = 118;
      d.portraity = 392;
      cells(d, {C(170, 372, ALIGN_LEFT, FONT_YELLOW), C(170, 392), C(170, 406), C(170, 420)});
      break;
    case 224:  // the match-up card: position, two players, three items
    {
      d = box(layout, 110, 348, 420, 100, NAVY, GOLD, SLATE);
      d.cellcount = 0;
      d.cells[d.cellcount++] = C(320, 356, ALIGN_CENTRE, FONT_YELLOW);
      d.cells[d.cellcount++] = C(124, 374);
      d.cells[d.cellcount++] = C(124, 388, ALIGN_LEFT, FONT_YELLOW);
      d.cells[d.cellcount++] = C(516, 374, ALIGN_RIGHT);
      d.cells[d.cellcount++] = C(516, 388, ALIGN_RIGHT, FONT_YELLOW);
      for (int i = 0; i < 3; i++) {
        d.cells[d.cellcount++] = C(320, 402 + 14 * i, ALIGN_CENTRE, FONT_YELLOW);
        d.cells[d.cellcount++] = C(200, 402 + 14 * i, ALIGN_CENTRE);
        d.cells[d.cellcount++] = C(440, 402 + 14 * i, ALIGN_CENTRE);
      }
      break;
    }
    case 232:  // the FINAL board: the word, the two teams and their scores
      d = box(layout, 170, 150, 300, 76, NAVY, GOLD, GOLD);
      d.emblems = EMBLEMS_BOTH;
      cells(d, {C(320, 158, ALIGN_CENTRE, FONT_LARGE), C(196, 184), C(444, 184, ALIGN_RIGHT, FONT_YELLOW),
                C(196, 202), C(444, 202, ALIGN_RIGHT, FONT_YELLOW)});
      break;
    case 240:  // the intro's title board: a blank line, the title, the three weather lines
      d = box(layout, 150, 172, 340, 100, NAVY, GOLD, GOLD);
      cells(d, {C(150, 172, ALIGN_LEFT, FONT_UNDRAWN), C(320, 184, ALIGN_CENTRE, FONT_LARGE),
                C(320, 214, ALIGN_CENTRE), C(320, 230, ALIGN_CENTRE), C(320, 246, ALIGN_CENTRE, FONT_YELLOW)});
      break;
    case 248:  // the intro's teams board: the home team over the visitors, both emblems
      d = box(layout, 120, 176, 400, 92, NAVY, GOLD, SLATE);
      d.emblems = EMBLEMS_BOTH;
      cells(d, {C(320, 194, ALIGN_CENTRE, FONT_LARGE), C(320, 238, ALIGN_CENTRE, FONT_LARGE)});
      labels(d, {L("VS", 320, 220, ALIGN_CENTRE)});
      break;
    case 256:  // the scoring summary: its fifteen lines, the drive's numbers under headings
    {
      d = box(layout, 110, 262, 420, 186, NAVY, GOLD, GOLD);
      d.emblems = EMBLEMS_TEAM;
      const BoxCell none = C(110, 262, ALIGN_LEFT, FONT_UNDRAWN);
      cells(d, {none, none, none, none,
                C(500, 330, ALIGN_RIGHT),                                              // 4 plays
                C(500, 344, ALIGN_RIGHT),                                              // 5 yards
                C(320, 376, ALIGN_CENTRE), C(320, 390, ALIGN_CENTRE), C(320, 404, ALIGN_CENTRE),  // 6-8 tallies
                C(500, 358, ALIGN_RIGHT),                                              // 9 drive time
                C(320, 286, ALIGN_CENTRE), C(320, 300, ALIGN_CENTRE), C(320, 314, ALIGN_CENTRE),  // 10-12 sentence
                none, none});
      labels(d, {L("SCORING DRIVE", 320, 270, ALIGN_CENTRE), L("PLAYS", 140, 330), L("YARDS", 140, 344),
                 L("TIME OF DRIVE", 140, 358)});
      break;
    }
    case 264:  // the end of a period: its banner over both teams' scores
      d = box(layout, 170, 200, 300, 50, NAVY, GOLD, SLATE);
      cells(d, {C(320, 208, ALIGN_CENTRE, FONT_LARGE), C(182, 232, ALIGN_LEFT, FONT_YELLOW),
                C(458, 232, ALIGN_RIGHT, FONT_YELLOW)});
      break;
    case 272:  // the quarter box: the period between the home and away scores
      d = box(layout, 392, 8, 240, 22, NAVY, GOLD, NAVY);
      cells(d, {C(512, 15, ALIGN_CENTRE), C(400, 15, ALIGN_LEFT, FONT_YELLOW), C(624, 15, ALIGN_RIGHT, FONT_YELLOW)});
      break;
    default:
      break;
  }
  return d;
}

constexpr std::array<BoxDesign, FTXT_LAYOUTCOUNT> all() {
  std::array<BoxDesign, FTXT_LAYOUTCOUNT> a{};
  for (int i = 0; i < FTXT_LAYOUTCOUNT; i++) a[static_cast<std::size_t>(i)] = design(FTXT_FIRSTLAYOUT + 8 * i);
  return a;
}

}  // namespace ftxtboxdetail

inline constexpr std::array<BoxDesign, FTXT_LAYOUTCOUNT> FTXT_BOXES = ftxtboxdetail::all();

// The design of a layout; null when the number is none of 72-272 in steps of 8.
constexpr const BoxDesign* FTXT_boxdesign(int layout) {
  if (layout < FTXT_FIRSTLAYOUT || layout > FTXT_LASTLAYOUT || (layout - FTXT_FIRSTLAYOUT) % 8) return nullptr;
  return &FTXT_BOXES[static_cast<std::size_t>((layout - FTXT_FIRSTLAYOUT) / 8)];
}

// The box design of a board of the match package (the intro's title and
// teams boards, the scoring summary); 0 for any other kind.
constexpr int FTXT_boardlayout(int item) {
  switch (item) {
    case 288: return 240;
    case 600: return 248;
    case 624: return 256;
    default: return 0;
  }
}

// Every box fits the frame and its cells lie inside it.
constexpr bool FTXT_boxesfit() {
  for (const BoxDesign& d : FTXT_BOXES) {
    if (d.x < 0 || d.y < 0 || d.w <= 0 || d.h <= 0 || d.x + d.w > 640 || d.y + d.h > 480 || d.w % 2) return false;
    for (int i = 0; i < d.cellcount; i++) {
      const BoxCell& c = d.cells[static_cast<std::size_t>(i)];
      if (c.x < d.x || c.x > d.x + d.w || c.y < d.y || c.y > d.y + d.h) return false;
    }
    for (int i = 0; i < d.labelcount; i++) {
      const BoxCell& c = d.labels[static_cast<std::size_t>(i)].at;
      if (c.x < d.x || c.x > d.x + d.w || c.y < d.y || c.y > d.y + d.h) return false;
    }
  }
  return true;
}
static_assert(FTXT_boxesfit(), "a field-text box leaves the frame");
