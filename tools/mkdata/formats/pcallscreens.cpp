// The play-call screen's layout items and pictures of the sample data.
#include "tools/mkdata/formats/pcallscreens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/mkdata/formats/imagewriters.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr ScreenRgb kTop{20, 56, 96}, kBottom{4, 14, 32}, kEdge{200, 208, 224}, kShade{0, 0, 0};
constexpr ScreenRgb kBar{232, 184, 40}, kBarDark{96, 64, 0};

// Text entries and object slots of the play-call table.
constexpr std::uint8_t kDefScore = 1, kOffScore = 2, kInstruction = 5, kCountDigit = 8, kPeriod = 11,
                       kGameClock = 12, kPlayClock = 13, kDown = 14, kDistance = 15, kYardLine = 16;
constexpr std::uint8_t kDefPlays = 49, kDefFormation = 58, kOffFormation = 59, kOffPlays = 74;
constexpr std::uint8_t kDefSlotLabels = 83, kOffSlotLabels = 86;
constexpr std::uint8_t kDefTeam = 34, kOffTeam = 35, kDefTimeouts = 38, kOffTimeouts = 41, kArrow = 44,
                       kArrowMirrored = 45, kFlip = 46;
constexpr std::uint8_t kDefThumbs = 60, kOffThumbs = 84, kOffMarkers = 63, kDefMarkers = 88, kOffLabels = 101,
                       kDefLabels = 112;

// The hot spots' sub-prims (second package, from MKSCR_PLAYCALLSUBPRIMS):
// one undrawn box per item 1-18 whose marker key is the item number (the
// click routine reads the item from the key), then the four arrows and the
// create-play panel's plate.
constexpr std::uint8_t kSubUp = MKSCR_PLAYCALLSUBPRIMS + 18, kSubDown = kSubUp + 1, kSubLeft = kSubUp + 2,
                       kSubRight = kSubUp + 3, kSubPlate = kSubUp + 4, kSubTrackV = kSubUp + 5,
                       kSubTrackH = kSubUp + 6, kSubKnob = kSubUp + 7;
// Undrawn spots of other screens (marker key 0): a thumbnail's 128 x 78
// and a button's 48 x 20.
constexpr std::uint8_t kSubThumbSpot = kSubUp + 8, kSubButtonSpot = kSubUp + 9;
// The sliders: the list slider's track and knob on the formation panels,
// the page slider's on the play panels (the knob placed at the last end).
constexpr std::uint8_t kRefListTrack = 40, kRefListKnob = 41, kRefPageTrack = 42, kRefPageKnob = 43;
constexpr int kTrackLength = 84, kPageTrackLength = 128, kKnob = 12;
constexpr std::uint8_t subbox(int item) { return static_cast<std::uint8_t>(MKSCR_PLAYCALLSUBPRIMS + item - 1); }
// Sizes of the item boxes by item number.
struct BoxSize {
  int w, h;
};
constexpr BoxSize kBoxes[18] = {
    {128, 16}, {128, 16}, {128, 16}, {128, 16}, {128, 16}, {128, 16}, {128, 16}, {128, 16}, {128, 16},  // 1-9
    {44, 14},  // 10 the defense's time-outs
    {48, 20},  // 11 the flip on the header
    {300, 18}, // 12 the formation name
    {44, 14},  // 13 the offense's time-outs
    {56, 16},  // 14 back on the play panel
    {128, 80}, {128, 80}, {128, 80},  // 15-17 thumbnails
    {56, 16},  // 18 back on the formation panel
};
// Arrow references: up and down on the formation panels, left and right
// on the play panels (24 and 25 the defense's, 28 and 29 the offense's).
constexpr std::uint8_t kRefUp = 0, kRefDown = 1;
std::uint8_t refleft(bool offense) { return offense ? 28 : 24; }

// An item box of the list, placed at (x, y).
void hotbox(ScreenList& l, int item, int x, int y) { l.subprim(subbox(item), static_cast<std::uint8_t>(item), x, y); }
// A labelled button: the plate and its word drawn by the panel, the box
// over it.
void button(ScreenList& l, int item, int x, int y, std::string_view word) {
  hotbox(l, item, x, y);
  // A text's position is the foot of its letters.
  l.text(1, 0, 2, x + kBoxes[item - 1].w / 2, y + kBoxes[item - 1].h / 2 + 4, word);
  l.rect(0, x, y, x + kBoxes[item - 1].w, y + kBoxes[item - 1].h, ScreenRgb{60, 90, 150});
}

// A panel's body: caption, edges, body and shadow (packets of one depth
// are drawn last-inserted first, so the frame goes after its contents).
void body(ScreenList& l, int x, int y, int w, int h, std::string_view caption) {
  if (!caption.empty()) l.text(0, 0, 2, x + 8, y + 4, caption);
  l.rect(0, x, y, x + w, y + 2, kEdge);
  l.rect(0, x, y + h - 2, x + w, y + h, kShade);
  l.rect(7, x, y, x + w, y + 18, kBar, kBarDark);
  l.rect(6, x, y, x + w, y + h, kTop, kBottom);
  l.rect(5, x + 5, y + 5, x + w + 5, y + h + 5, kShade);
}

Bytes item(const ScreenList& l, int x, int y, int w, int h) {
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// The side panels share their place: x 162, width 424; the defense's at
// y 40, the offense's at y 265.
constexpr int kPanelX = 162, kPanelW = 424, kPanelH = 180;
int panely(bool offense) { return offense ? 265 : 40; }

// The formation view's hot spots: the name's box (item 12), the arrows
// that step it, the back button (item 18) on the title bar and the list
// slider down the right edge. A practice panel holds these and the play
// view's at once, so no two of them overlap.
void formationspots(ScreenList& l, bool offense) {
  const int y = panely(offense);
  hotbox(l, 12, kPanelX + kPanelW / 2 - 150, y + 20);
  l.subprim(kSubUp, kRefUp, kPanelX + kPanelW / 2 + 156, y + 20);
  l.subprim(kSubDown, kRefDown, kPanelX + kPanelW / 2 - 172, y + 20);
  button(l, 18, kPanelX + kPanelW - 150, y + 2, "BACK");
  l.subprim(kSubKnob, kRefListKnob, kPanelX + kPanelW - 8, y + 44 + kTrackLength - kKnob);
  l.subprim(kSubTrackV, kRefListTrack, kPanelX + kPanelW - 8, y + 44);
}

// Formation name centred under the title bar.
void formationname(ScreenList& l, bool offense) {
  l.tabletext(1, 0, -1, kPanelX + kPanelW / 2, panely(offense) + 22, true, offense ? kOffFormation : kDefFormation);
}

// The instruction lines of the play-editing practice kinds (defense panels).
void instructions(ScreenList& l) {
  for (int i = 0; i < 3; i++)
    l.tabletext(1, 0, -1, kPanelX + kPanelW / 2, panely(false) + 130 + 14 * i, true,
                static_cast<std::uint8_t>(kInstruction + i));
}

// The lineup: the eleven markers and the eleven labels, placed at the
// layout's origin: each is drawn at its own lineup spot in the 640 x 480
// frame, moved with the panel.
void lineup(ScreenList& l, bool offense) {
  for (int k = 0; k < 11; k++) {
    l.picture(0, 0, static_cast<std::uint8_t>((offense ? kOffMarkers : kDefMarkers) + k));
    l.picture(0, 0, static_cast<std::uint8_t>((offense ? kOffLabels : kDefLabels) + k));
  }
}

// The play slots: three thumbnails in the slot frames, the slot labels
// above, the nine names below in three rows (previous, current, next
// page); entry first + 3 k + r.
void plays(ScreenList& l, bool offense) {
  const int y = panely(offense);
  for (int k = 0; k < 3; k++) {
    const int x = kPanelX + 10 + 138 * k;
    l.tabletext(1, 0, -1, x + 64, y + 24, true, static_cast<std::uint8_t>((offense ? kOffSlotLabels : kDefSlotLabels) + k));
    hotbox(l, 15 + k, x, y + 38);
    l.picture(x, y + 38, static_cast<std::uint8_t>((offense ? kOffThumbs : kDefThumbs) + k));
    for (int r = 0; r < 3; r++) {
      hotbox(l, 3 * k + r + 1, x, y + 114 + 16 * r);
      l.tabletext(1, 0, r == 1 ? -1 : 3, x + 64, y + 122 + 16 * r, true,
                  static_cast<std::uint8_t>((offense ? kOffPlays : kDefPlays) + 3 * k + r));
    }
  }
  l.subprim(kSubLeft, refleft(offense), kPanelX + 2, y + 136);
  l.subprim(kSubRight, static_cast<std::uint8_t>(refleft(offense) + 1), kPanelX + kPanelW - 8, y + 136);
  button(l, 14, kPanelX + kPanelW - 90, y + 2, "BACK");
  l.subprim(kSubKnob, kRefPageKnob, kPanelX + 130 + kPageTrackLength - kKnob, y + 3);
  l.subprim(kSubTrackH, kRefPageTrack, kPanelX + 130, y + 3);
  if (offense) l.picture(kPanelX + kPanelW - 24, y + 2, kFlip);
}

// A side's panel: the formation name, then the play slots and the lineup
// as asked, the instruction lines on the defense's.
Bytes sidepanel(bool offense, bool withplays, bool withlineup, std::string_view caption) {
  ScreenList l;
  formationname(l, offense);
  if (withlineup) formationspots(l, offense);
  if (withplays) plays(l, offense);
  if (withlineup) lineup(l, offense);
  if (!offense) instructions(l);
  body(l, kPanelX, panely(offense), kPanelW, kPanelH, caption);
  return item(l, kPanelX, panely(offense), kPanelW, kPanelH);
}
Bytes formationpanel(bool offense) { return sidepanel(offense, false, true, offense ? "OFFENSE" : "DEFENSE"); }
Bytes playpanel(bool offense) {
  return sidepanel(offense, true, false, offense ? "OFFENSE PLAYS" : "DEFENSE PLAYS");
}
// Practice panels of one side: formation and plays in one.
Bytes practicepanel(bool offense) { return sidepanel(offense, true, true, offense ? "OFFENSE" : "DEFENSE"); }

Bytes header(std::string_view caption, bool pictures) {
  ScreenList l;
  l.text(1, 0, 2, 320, 14, caption);
  if (pictures) {
    l.picture(20, 10, 36);
    l.picture(60, 10, 37);
    l.picture(556, 10, 47);
    l.picture(596, 10, 48);
    button(l, 11, 470, 12, "FLIP");
  }
  body(l, 10, 4, 620, 34, "");
  return item(l, 10, 4, 620, 34);
}

Bytes situation() {
  ScreenList l;
  const int y = 446;
  struct Field {
    const char* label;
    int x;
    std::uint8_t entry;
  };
  for (const Field& f : {Field{"QTR", 170, kPeriod}, Field{"TIME", 220, kGameClock}, Field{"PLAY", 280, kPlayClock},
                         Field{"DOWN", 330, kDown}, Field{"TO GO", 380, kDistance}, Field{"BALL ON", 440, kYardLine}}) {
    l.text(1, 0, 2, f.x, y - 16, f.label);
    l.tabletext(1, 0, -1, f.x, y, true, f.entry);
  }
  l.tabletext(1, 1, -1, 110, y - 6, true, kDefScore);
  l.tabletext(1, 1, -1, 530, y - 6, true, kOffScore);
  l.picture(20, 430, kDefTeam);
  l.picture(588, 430, kOffTeam);
  hotbox(l, 10, 76, 458);
  hotbox(l, 13, 520, 458);
  for (int i = 0; i < 3; i++) {
    l.picture(80 + 12 * i, 462, static_cast<std::uint8_t>(kDefTimeouts + i));
    l.picture(524 + 12 * i, 462, static_cast<std::uint8_t>(kOffTimeouts + i));
  }
  l.picture(470, y - 4, kArrow);
  l.picture(410, y - 4, kArrowMirrored);
  body(l, 10, 424, 620, 52, "");
  return item(l, 10, 424, 620, 52);
}

Bytes waiting(bool offense) {
  ScreenList l;
  const int y = offense ? 320 : 100;
  l.text(1, 0, 0, 320, y + 14, offense ? "DEFENSE IS CHOOSING" : "OFFENSE IS CHOOSING");
  if (offense) l.tabletext(1, 1, -1, 320, y + 34, true, kCountDigit);
  body(l, 170, y, 300, 60, "");
  return item(l, 170, y, 300, 60);
}

// The create-play panel (584): a frame at the bottom of the screen with
// the panel items 1-8 as sub-prims: 1 and 2 the category's arrows, 3 and 4
// the variant's, 5 and 6 the mode tabs, 7 and 8 the previous and next
// player. The caption object (576) moves over it between its two rows.
Bytes createpanel() {
  ScreenList l;
  constexpr int x = 150, y = 330, w = 340, h = 140;
  l.subprim(kSubLeft, 1, x + 10, 386);
  l.subprim(kSubRight, 2, x + w - 18, 386);
  l.subprim(kSubLeft, 3, x + 10, 425);
  l.subprim(kSubRight, 4, x + w - 18, 425);
  const char* words[4] = {"CATEGORY", "VARIANT", "PREV", "NEXT"};
  for (int i = 0; i < 4; i++) {
    const int bx = x + 20 + 80 * i;
    l.subprim(kSubPlate, static_cast<std::uint8_t>(5 + i), bx, y + h - 22);
    l.text(1, 0, 2, bx + 30, y + h - 10, words[i]);
  }
  body(l, x, y, w, h, "CREATE PLAY");
  return item(l, x, y, w, h);
}

// The create-play caption (576), placed at y 360 (category) or 383
// (variant): position, jersey and name (local texts 0-2) on its top line,
// the variant number (3) and the two caption lines (5, 6) below.
Bytes createcaption() {
  ScreenList l;
  l.tabletext(0, 0, -1, 180, 4, false, 0);
  l.tabletext(0, 0, -1, 220, 4, false, 1);
  l.tabletext(0, 0, -1, 260, 4, false, 2);
  l.tabletext(0, 0, -1, 180, 40, false, 3);
  l.tabletext(1, 0, -1, 320, 24, false, 5);
  l.tabletext(1, 0, -1, 320, 40, false, 6);
  l.rect(6, 170, 0, 470, 58, ScreenRgb{40, 70, 120}, ScreenRgb{10, 20, 50});
  return MKSCR_item(l.bytes());
}

// The audibles screen (SETaudibles), a full panel: the title (local text
// 10), the audible slots' key labels (1-3) over their thumbnails at
// (182 + 138 k, 177) and their names (4-6) under them, the formation
// caption (0), the page plays' thumbnails at (182 + 138 k, 329) and names
// (7-9), the flip button (sub-prim 10) with its state (11), and the hot
// spots: 4-6 the audible slots, 7-9 the page plays, the list slider's
// track 40 and knob 41 down the right, the page slider's 42 and 43 under
// the page.
Bytes audiblespanel() {
  ScreenList l;
  constexpr int x = 20, y = 20, w = 600, h = 440;
  l.tabletext(1, 1, -1, 320, y + 14, false, 10);
  for (int k = 0; k < 3; k++) {
    const int cx = 182 + 138 * k;
    l.tabletext(1, 0, 3, cx + 64, 172, false, static_cast<std::uint8_t>(1 + k));
    l.tabletext(1, 0, -1, cx + 64, 272, false, static_cast<std::uint8_t>(4 + k));
    l.tabletext(1, 0, -1, cx + 64, 424, false, static_cast<std::uint8_t>(7 + k));
    l.subprim(kSubThumbSpot, static_cast<std::uint8_t>(4 + k), cx, 177);
    l.subprim(kSubThumbSpot, static_cast<std::uint8_t>(7 + k), cx, 329);
    l.rect(0, cx, 177, cx + 128, 255, ScreenRgb{8, 16, 40});
    l.rect(0, cx, 329, cx + 128, 407, ScreenRgb{8, 16, 40});
  }
  l.tabletext(1, 0, -1, 384, 304, false, 0);
  l.text(0, 0, 2, 40, 172, "AUDIBLES");
  l.text(0, 0, 2, 40, 354, "PLAYS");
  l.subprim(kSubButtonSpot, 10, 40, 380);
  l.text(1, 0, 2, 64, 394, "FLIP");
  l.rect(0, 40, 380, 88, 400, ScreenRgb{60, 90, 150});
  l.tabletext(0, 0, 3, 40, 416, false, 11);
  l.subprim(kSubKnob, kRefListKnob, 596, 177 + kTrackLength - kKnob);
  l.subprim(kSubTrackV, kRefListTrack, 596, 177);
  l.subprim(kSubKnob, kRefPageKnob, 320 + kPageTrackLength - kKnob, 440);
  l.subprim(kSubTrackH, kRefPageTrack, 320, 440);
  body(l, x, y, w, h, "");
  return item(l, x, y, w, h);
}

// The frames of the audibles screen's boxes, placed by the screen: the
// selection box (404 x 143) and a slot box (128 x 78), two pixels wide.
Bytes outlinebox(int w, int h) {
  ScreenList l;
  constexpr ScreenRgb kGlow{255, 224, 64};
  l.rect(0, 0, 0, w, 2, kGlow);
  l.rect(0, 0, h - 2, w, h, kGlow);
  l.rect(0, 0, 0, 2, h, kGlow);
  l.rect(0, w - 2, 0, w, h, kGlow);
  return MKSCR_item(l.bytes());
}

// ---- Pictures ----

std::uint16_t rgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint16_t>(0x8000 | (r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

// A picture drawn by a pixel function (values 0-15 at 4 bits, 0-255 at 8).
template <typename F>
Bytes drawn(int w, int h, std::uint16_t depth, std::vector<std::uint16_t> palette, F pixel) {
  PictureImage img;
  img.width = static_cast<std::uint16_t>(w);
  img.height = static_cast<std::uint16_t>(h);
  img.depth = depth;
  img.palette = std::move(palette);
  img.palette.resize(depth == 4 ? 16 : 256, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int v = pixel(x, y);
      if (depth == 8) img.pixels.push_back(static_cast<std::uint8_t>(v));
      else if (x % 2 == 0) img.pixels.push_back(static_cast<std::uint8_t>((v & 15) << 4));
      else img.pixels.back() = static_cast<std::uint8_t>(img.pixels.back() | (v & 15));
    }
  std::string why;
  Bytes b = MKIMG_picture(img, &why);
  if (b.empty()) {
    std::fprintf(stderr, "mkdata: play-call picture refused: %s\n", why.c_str());
    std::abort();
  }
  return b;
}

std::vector<std::uint16_t> smallpalette() {
  return {0x0000,          rgb(31, 31, 31), rgb(0, 0, 0),    rgb(31, 25, 4), rgb(28, 4, 4),  rgb(4, 10, 28),
          rgb(6, 22, 6),   rgb(20, 20, 20), rgb(12, 12, 12), rgb(31, 16, 0), rgb(16, 0, 24), rgb(0, 24, 24),
          rgb(24, 24, 0),  rgb(31, 20, 20), rgb(10, 6, 2),   rgb(26, 26, 30)};
}

Bytes flipindicator(bool shown) {
  return drawn(16, 16, 4, smallpalette(), [shown](int x, int y) {
    // An arrow pointing right (shown) or left.
    const int ax = shown ? x : 15 - x;
    const bool shaft = y >= 6 && y <= 9 && ax < 10;
    const bool head = ax >= 10 && std::abs(y - 8) <= 15 - ax;
    return shaft || head ? (shown ? 3 : 7) : 0;
  });
}

Bytes fieldarrow() {
  std::vector<std::uint16_t> palette(256, 0);
  for (int i = 1; i < 256; i++) palette[static_cast<std::size_t>(i)] = rgb(31, static_cast<unsigned>(i / 8), 0);
  return drawn(32, 16, 8, palette, [](int x, int y) {
    return (y >= 6 && y <= 9 && x < 22) || (x >= 22 && std::abs(y - 8) <= 31 - x) ? 1 + x * 7 : 0;
  });
}

// A lineup marker in the middle of a 32 x 32 frame: a cross for the
// defense, a disc for the offense.
Bytes marker(bool offense) {
  return drawn(32, 32, 4, smallpalette(), [offense](int x, int y) {
    const int dx = 2 * (x - 12) - 7, dy = 2 * (y - 4) - 7;
    if (x < 12 || x >= 20 || y < 4 || y >= 12) return 0;
    if (offense) return dx * dx + dy * dy <= 49 ? 5 : 0;
    return std::abs(dx) == std::abs(dy) ? 4 : 0;
  });
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_playcallitems() {
  std::vector<std::pair<std::uint16_t, Bytes>> items;
  items.push_back({352, header("PLAY CALL", true)});
  for (std::uint16_t id : {360, 376}) items.push_back({id, playpanel(false)});
  for (std::uint16_t id : {368, 384}) items.push_back({id, playpanel(true)});
  items.push_back({392, situation()});
  for (std::uint16_t id : {400, 416}) items.push_back({id, formationpanel(true)});
  for (std::uint16_t id : {408, 424}) items.push_back({id, formationpanel(false)});
  items.push_back({432, waiting(true)});
  items.push_back({440, waiting(false)});
  items.push_back({472, header("CREATE A PLAY", false)});
  items.push_back({520, audiblespanel()});
  items.push_back({528, outlinebox(404, 143)});
  items.push_back({536, outlinebox(128, 78)});
  items.push_back({576, createcaption()});
  items.push_back({584, createpanel()});
  for (std::uint16_t id : {480, 512}) items.push_back({id, practicepanel(true)});
  items.push_back({488, header("PRACTICE A PLAY", false)});
  for (std::uint16_t id : {496, 504}) items.push_back({id, practicepanel(false)});
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return items;
}

const std::vector<ScreenItemInfo>& MKSCR_playcallitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {352, "play-call header panel"},
      {360, "defense play panel"},
      {368, "offense play panel"},
      {376, "defense play panel (software program)"},
      {384, "offense play panel (software program)"},
      {392, "situation panel"},
      {400, "offense formation panel"},
      {408, "defense formation panel"},
      {416, "offense formation panel (software program)"},
      {424, "defense formation panel (software program)"},
      {432, "offense waiting panel (defense countdown digit)"},
      {440, "defense waiting panel"},
      {472, "practice header, set A"},
      {480, "practice offense formation and play panel, set B"},
      {488, "practice header, set B"},
      {496, "practice defense panel, set A"},
      {504, "practice defense panel, set A (software program)"},
      {512, "practice offense panel, set B (software program)"},
      {520, "audibles screen (texts 0-11; slots 4-6, page plays 7-9, flip 10, sliders 40-43)"},
      {528, "audibles selection box (404 x 143)"},
      {536, "audibles slot box (128 x 78)"},
      {576, "create-play caption (placed at y 360 or 383; texts 0-3, 5, 6)"},
      {584, "create-play panel (items 1-8 as sub-prims)"},
  };
  return names;
}

std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> MKSCR_playcallpictures() {
  return {{64, flipindicator(true)}, {65, flipindicator(false)}, {67, fieldarrow()},
          {69, marker(false)},       {70, marker(true)}};
}

std::vector<std::vector<std::uint8_t>> MKSCR_playcallsubprims() {
  std::vector<Bytes> out;
  for (int item = 1; item <= 18; item++) {
    ScreenList l;
    l.nothing(13);
    const BoxSize b = kBoxes[item - 1];
    out.push_back(MKSCR_item(l.bytes(), {ScreenMarker{static_cast<std::uint16_t>(item), 0, 0,
                                                      static_cast<std::int16_t>(b.w), static_cast<std::int16_t>(b.h)}}));
  }
  constexpr ScreenRgb kArrow{240, 208, 64};
  auto arrow = [&](std::array<std::array<int, 2>, 4> corners, int w, int h) {
    ScreenList l;
    l.quad(16, corners, kArrow);
    return MKSCR_item(l.bytes(), {ScreenMarker{0, 0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)}});
  };
  out.push_back(arrow({{{8, 0}, {8, 0}, {16, 16}, {0, 16}}}, 16, 16));  // up
  out.push_back(arrow({{{0, 0}, {16, 0}, {8, 16}, {8, 16}}}, 16, 16));  // down
  out.push_back(arrow({{{8, 0}, {8, 16}, {0, 8}, {0, 8}}}, 8, 16));     // left
  out.push_back(arrow({{{0, 0}, {8, 8}, {8, 8}, {0, 16}}}, 8, 16));     // right
  {
    ScreenList l;
    l.rect(0, 0, 0, 60, 16, ScreenRgb{60, 90, 150});
    out.push_back(MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, 60, 16}}));
  }
  {
    ScreenList l;
    l.rect(0, 5, 0, 7, kTrackLength, ScreenRgb{120, 140, 180});
    out.push_back(MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, kKnob, kTrackLength}}));
  }
  {
    ScreenList l;
    l.rect(0, 0, 5, kPageTrackLength, 7, ScreenRgb{120, 140, 180});
    out.push_back(MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, kPageTrackLength, kKnob}}));
  }
  {
    ScreenList l;
    l.rect(0, 1, 1, kKnob - 1, kKnob - 1, kArrow);
    out.push_back(MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, kKnob, kKnob}}));
  }
  for (const BoxSize b : {BoxSize{128, 78}, BoxSize{48, 20}}) {
    ScreenList l;
    l.nothing(13);
    out.push_back(MKSCR_item(l.bytes(), {ScreenMarker{0, 0, 0, static_cast<std::int16_t>(b.w),
                                                      static_cast<std::int16_t>(b.h)}}));
  }
  return out;
}

const std::vector<ScreenItemInfo>& MKSCR_playcallsubprimnames() {
  static const std::vector<ScreenItemInfo> names = [] {
    std::vector<ScreenItemInfo> out;
    for (int item = 1; item <= 18; item++)
      out.push_back({static_cast<std::uint16_t>(0x8000 | subbox(item) << 3), "play-call item box (marker key = item)"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubUp << 3), "play-call arrow up"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubDown << 3), "play-call arrow down"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubLeft << 3), "play-call arrow left"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubRight << 3), "play-call arrow right"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubPlate << 3), "create-play panel plate"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubTrackV << 3), "play-call list slider track"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubTrackH << 3), "play-call page slider track"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubKnob << 3), "play-call slider knob"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubThumbSpot << 3), "thumbnail spot (128 x 78, nothing drawn)"});
    out.push_back({static_cast<std::uint16_t>(0x8000 | kSubButtonSpot << 3), "button spot (48 x 20, nothing drawn)"});
    return out;
  }();
  return names;
}
