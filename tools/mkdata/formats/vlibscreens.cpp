#include "tools/mkdata/formats/vlibscreens.h"

namespace {

constexpr std::uint8_t kVideoRowMark = 14;  // the second package's row marker
constexpr ScreenRgb kVideoBar = {230, 180, 40};
constexpr ScreenRgb kVideoWindow = {0, 0, 0};
constexpr ScreenRgb kVideoEdge = {120, 120, 140};
constexpr ScreenRgb kVideoShade = {0, 0, 0};
// The second package's undrawn 48 x 20 button spot (marker key 0; the
// last of the play-call screens' hot spots, formats/pcallscreens.h).
constexpr std::uint8_t kVideoButtonSpot = MKSCR_PLAYCALLSUBPRIMS + 27;
// Node slots of the screen's pictures (frontend/videolib.h): the caption
// over the window, and the transport row's images by button 2-7 (the play
// button's two images share its place).
constexpr std::uint8_t kVideoCaptionSlot = 33;
constexpr std::uint8_t kVideoButtonSlots[6] = {39, 36, 37, 38, 40, 35};
constexpr std::uint8_t kVideoPlayingSlot = 41;
constexpr int kVideoButtonW = 48, kVideoButtonH = 20, kVideoButtonPitch = 54, kVideoButtonsX = 62,
              kVideoButtonsY = 418;

// The grid: ten titles down the right of the screen, and the video's window
// (320 x 240 at 62, 163) framed on the left so an empty window reads as one.
std::vector<std::uint8_t> videogrid() {
  ScreenList l;
  const int x = 396, y = 134, w = 232, top = 190, pitch = 24;
  l.rect(0, 56, 157, 388, 409, kVideoEdge);
  l.rect(0, 62, 163, 382, 403, kVideoWindow);
  l.picture(62, 129, kVideoCaptionSlot);
  // The transport row under the window: sub-prims 2-7 are the buttons'
  // hot spots, each image sits behind a half-bright shade of the frame's
  // and comes in front of it while the pointer is on its button.
  for (int b = 0; b < 6; b++) {
    const int bx = kVideoButtonsX + kVideoButtonPitch * b;
    l.rect(5, bx, kVideoButtonsY, bx + kVideoButtonW, kVideoButtonsY + kVideoButtonH, kVideoShade);
    l.subprim(kVideoButtonSpot, static_cast<std::uint8_t>(2 + b), bx, kVideoButtonsY);
    l.picture(bx, kVideoButtonsY, kVideoButtonSlots[b]);
    if (b == 4) l.picture(bx, kVideoButtonsY, kVideoPlayingSlot);
  }
  for (int r = 0; r < MKSCR_VIDEOROWS; r++) {
    const int ry = top + pitch * r;
    l.tabletext(0, 0, -1, x + 18, ry, false, static_cast<std::uint8_t>(r));
    l.subprim(kVideoRowMark, static_cast<std::uint8_t>(21 + r), x + 8, ry - 18);
  }
  const int h = MKSCR_VIDEOROWS * pitch + 66;
  MKSCR_frontframe(l, x, y, w, h, "VIDEOS");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// A one-row menu; `stacked` puts the value under the label (the second
// menu's labels are long).
std::vector<std::uint8_t> videomenu(int x, int w, const char* caption, bool stacked) {
  ScreenList l;
  const int y = 20, ry = 76, h = 100;
  l.tabletext(0, 0, -1, x + 24, ry, false, 0);
  l.tabletext(0, 0, -1, stacked ? x + 24 : x + 124, stacked ? ry + 24 : ry, false, 1);
  l.subprim(kVideoRowMark, 21, x + 14, ry - 18);
  MKSCR_frontframe(l, x, y, w, h, caption);
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

std::vector<std::uint8_t> videobar(int w) {
  ScreenList l;
  l.rect(5, 0, 0, w, 24, kVideoBar);
  return MKSCR_item(l.bytes());
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_videoitems() {
  return {{MKSCR_VIDEOGRID, videogrid()},
          {MKSCR_VIDEOMENU, videomenu(20, 340, "TOLVAR 101", false)},
          {MKSCR_VIDEOSECOND, videomenu(370, 250, "LISTS", true)},
          {MKSCR_VIDEOGRIDBAR, videobar(212)},
          {MKSCR_VIDEOMENUBAR, videobar(312)},
          {MKSCR_VIDEOSECONDBAR, videobar(222)}};
}

const std::vector<ScreenItemInfo>& MKSCR_videoitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_VIDEOGRID, "video library grid (10 rows: cells 1-10, row markers 21-30), the video window, its caption (node slot 33) and "
       "transport buttons (sub-prims 2-7, node slots 35-41)"},
      {MKSCR_VIDEOMENU, "video library category menu (1 row: label 1, value 2, row marker 21)"},
      {MKSCR_VIDEOSECOND, "video library second menu (1 row: label 1, value 2, row marker 21)"},
      {MKSCR_VIDEOGRIDBAR, "video library grid cursor bar"},
      {MKSCR_VIDEOMENUBAR, "video library category menu cursor bar"},
      {MKSCR_VIDEOSECONDBAR, "video library second menu cursor bar"},
  };
  return names;
}
