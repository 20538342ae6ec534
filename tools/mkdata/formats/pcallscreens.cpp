// The play-call screen's layout items and pictures of the sample data.
#include "tools/mkdata/formats/pcallscreens.h"

#include <algorithm>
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
    l.picture(x, y + 38, static_cast<std::uint8_t>((offense ? kOffThumbs : kDefThumbs) + k));
    for (int r = 0; r < 3; r++)
      l.tabletext(1, 0, r == 1 ? -1 : 3, x + 64, y + 122 + 16 * r, true,
                  static_cast<std::uint8_t>((offense ? kOffPlays : kDefPlays) + 3 * k + r));
  }
  if (offense) l.picture(kPanelX + kPanelW - 24, y + 2, kFlip);
}

// A side's panel: the formation name, then the play slots and the lineup
// as asked, the instruction lines on the defense's.
Bytes sidepanel(bool offense, bool withplays, bool withlineup, std::string_view caption) {
  ScreenList l;
  formationname(l, offense);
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
  };
  return names;
}

std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> MKSCR_playcallpictures() {
  return {{64, flipindicator(true)}, {65, flipindicator(false)}, {67, fieldarrow()},
          {69, marker(false)},       {70, marker(true)}};
}
