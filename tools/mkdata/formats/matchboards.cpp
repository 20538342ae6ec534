#include "tools/mkdata/formats/matchboards.h"

namespace {

constexpr ScreenRgb kFrame{200, 168, 64};
constexpr ScreenRgb kTop{24, 40, 112};
constexpr ScreenRgb kBottom{8, 12, 48};
constexpr ScreenRgb kShadow{0, 0, 0};

std::vector<std::uint8_t> marked(const ScreenList& l, int x, int y, int w, int h) {
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// A panel with a gold frame, a blue body and a drop shadow.
void panel(ScreenList& l, int x, int y, int w, int h) {
  l.rect(10, x, y, x + w, y + h, kFrame, kTop, kBottom, kShadow);
  l.rect(5, x + 6, y + 6, x + w + 6, y + h + 6, kShadow);
}

// "FINAL" (local text 0) over the two team names (1, 2) and their scores
// (global texts 0 and 1 of the score overlay).
std::vector<std::uint8_t> finalboard() {
  ScreenList l;
  const int x = 160, y = 150, w = 320, h = 150;
  l.tabletext(1, 1, -1, x + w / 2, y + 28, false, 0);
  for (int t = 0; t < 2; t++) {
    l.tabletext(0, 0, -1, x + 24, y + 72 + 32 * t, false, static_cast<std::uint8_t>(1 + t));
    l.tabletext(2, 0, -1, x + w - 24, y + 72 + 32 * t, true, static_cast<std::uint8_t>(t));
  }
  panel(l, x, y, w, h);
  return marked(l, x, y, w, h);
}

// The summary's 15 lines (local texts 0-14; 4-9 the drive's numbers in a
// column, 10-12 the sentence across), the two stadium pictures (picture
// table 0, 1) and the scoring team's two logos (2, 3).
std::vector<std::uint8_t> summaryboard() {
  ScreenList l;
  const int x = 80, y = 96, w = 480, h = 288;
  for (int i = 0; i < 15; i++) {
    const bool sentence = i >= 10 && i <= 12;
    const int tx = sentence ? x + w / 2 : x + 176;
    const int ty = sentence ? y + 200 + 22 * (i - 10) : y + 24 + 20 * i - (i >= 13 ? 40 : 0);
    l.tabletext(sentence ? 1 : 0, i == 0 ? 1 : 0, -1, tx, ty, false, static_cast<std::uint8_t>(i));
  }
  l.picture(x + 16, y + 16, 0);
  l.picture(x + w - 80, y + 16, 1);
  l.picture(x + 16, y + 96, 2);
  l.picture(x + w - 80, y + 96, 3);
  panel(l, x, y, w, h);
  return marked(l, x, y, w, h);
}

// The demo match's banner across the top of the 640-wide frame.
std::vector<std::uint8_t> demobanner() {
  ScreenList l;
  const int x = 4, y = 8, w = 632, h = 32;
  l.text(1, 1, -1, x + w / 2, y + 20, "DEMO GAME - PRESS A BUTTON TO PLAY");
  panel(l, x, y, w, h);
  return marked(l, x, y, w, h);
}

void le16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void le32(std::vector<std::uint8_t>& b, std::int64_t v) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
}
void step(std::vector<std::uint8_t>& b, int frame, int op, int value) {
  b.push_back(static_cast<std::uint8_t>(frame));
  b.push_back(static_cast<std::uint8_t>(op));
  le16(b, value);
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKBOARD_items() {
  return {{MKBOARD_FINAL, finalboard()}, {MKBOARD_SUMMARY, summaryboard()}, {MKBOARD_DEMO, demobanner()}};
}

const std::vector<ScreenItemInfo>& MKBOARD_itemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKBOARD_FINAL, "final score board (FINAL, team names, scores)"},
      {MKBOARD_SUMMARY, "scoring summary board (15 lines, stadium pictures, team logos)"},
      {MKBOARD_DEMO, "demo match banner"},
  };
  return names;
}

int MKBOARD_pathframes(std::uint32_t entry) {
  if (entry < MKBOARD_FIRSTPATH || entry > MKBOARD_LASTPATH) return -1;
  return 160 + 40 * static_cast<int>((entry - MKBOARD_FIRSTPATH) % 3);
}

// Each set flies in from behind one end zone (first path), sweeps along a
// sideline (second) and settles high over midfield (third); the sets differ
// by side and height.
std::vector<std::uint8_t> MKBOARD_flightpath(std::uint32_t entry) {
  const int frames = MKBOARD_pathframes(entry);
  if (frames < 0) return {};
  const int i = static_cast<int>(entry - MKBOARD_FIRSTPATH);
  const int set = i / 3, part = i % 3;
  const int side = set == 1 ? -1 : 1;
  std::vector<std::uint8_t> b;
  const int startx = side * (part == 1 ? 600 : 120);
  const int starty = part == 0 ? -1300 : part == 1 ? -700 : -300;
  const int startz = 80 + 40 * set + (part == 2 ? 200 : 0);
  le32(b, static_cast<std::int64_t>(startx) * 65536);
  le32(b, static_cast<std::int64_t>(starty) * 65536);
  le32(b, static_cast<std::int64_t>(startz) * 65536);
  le32(b, 0);
  le16(b, part == 2 ? 3500 : 3800);         // pitch: looking down
  le16(b, 0);                               // roll
  le16(b, set == 1 ? 2048 + 256 * part : 256 * part);  // yaw
  le16(b, 0);
  // Every 10 frames the eye moves on along the field and turns a little.
  for (int f = 10; f < frames; f += 10) {
    step(b, f, 1, part == 2 ? 1024 : 3072);
    if (part == 1) step(b, f, 0, -side * 512);
    if (part == 2) step(b, f, 2, 512);
    step(b, f, 5, (set == 1 ? 2048 : 0) + 256 * part + 8 * f);
  }
  step(b, frames, 7, 0);
  return b;
}
