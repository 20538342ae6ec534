/*
 * Encodes the panels of the records, scouting, injury, award and penalty screens as item bytes. A
 * builder fills a ScreenList with numbered text cells, sub-objects or pictures, adds the captioned
 * frame, and passes the bytes to MKSCR_item with one marker holding the panel's rectangle.
 * MKSCR_recorditems pairs the results with their item numbers, and MKSCR_recordsubprims supplies
 * the label spot and arrows that are addressed by index. The name tables are written by hand
 * beside them, so a change to a layout or its numbering has to be repeated there.
 */
#include "tools/mkdata/formats/recscreens.h"

#include <array>
#include <initializer_list>

namespace {

constexpr std::uint8_t kRecordRowMark = 14;  // the second package's row marker

std::vector<std::uint8_t> recordlist() {
  ScreenList l;
  const int x = 20, y = 20, w = 600, top = 68, pitch = 18;
  const int columns[4] = {x + 24, x + 290, x + 320, x + 400};
  const int align[4] = {0, 2, 0, 0};
  for (int r = 0; r < MKSCR_RECORDROWS; r++) {
    const int ry = top + pitch * r;
    // Cells are numbered down a column before moving right, from 0: row 3 of column 2 is 2 * 14 +
    // 3 = 31, which the header, counting from 1, calls text 32.
    for (int c = 0; c < 4; c++)
      l.tabletext(align[c], 0, -1, columns[c], ry, false, static_cast<std::uint8_t>(c * MKSCR_RECORDROWS + r));
    l.subprim(kRecordRowMark, static_cast<std::uint8_t>(21 + r), x + 14, ry - 16);
  }
  // The frame grows with the row count: 14 * 18 + 56 = 308, so it runs from y 20 to 328, while the
  // last row sits at 68 + 13 * 18 = 302.
  const int h = MKSCR_RECORDROWS * pitch + 56;
  MKSCR_frontframe(l, x, y, w, h, "ALL - TIME RECORDS");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

std::vector<std::uint8_t> scoutgrid() {
  ScreenList l;
  const int x = 40, y = 170, w = 560, top = 222, pitch = 24;
  // The centres fall at 150, 320 and 490, so the two value columns lie 170 to either side of the
  // label column.
  const int columns[3] = {x + 110, x + w / 2, x + w - 110};
  for (int r = 0; r < MKSCR_SCOUTROWS; r++) {
    const int ry = top + pitch * r;
    for (int c = 0; c < 3; c++)
      l.tabletext(1, 0, -1, columns[c], ry, false, static_cast<std::uint8_t>(c * MKSCR_SCOUTROWS + r));
    l.subprim(kRecordRowMark, static_cast<std::uint8_t>(21 + r), x + 14, ry - 18);
  }
  const int h = MKSCR_SCOUTROWS * pitch + 56;
  MKSCR_frontframe(l, x, y, w, h, "AWAY          SCOUTING REPORT          HOME");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

std::vector<std::uint8_t> injurylist() {
  ScreenList l;
  const int x = 20, y = 120, w = 600, top = 236, pitch = 26;
  const int columns[4] = {x + 24, x + 190, x + 420, x + 470};
  for (int r = 0; r < 4; r++) {
    const int ry = top + pitch * r;
    // The 4 is the row count, not the column count. The cells take indices 0-15, and the three
    // texts of the player strip below continue at 16.
    for (int c = 0; c < 4; c++) l.tabletext(0, 0, -1, columns[c], ry, false, static_cast<std::uint8_t>(c * 4 + r));
    l.subprim(kRecordRowMark, static_cast<std::uint8_t>(21 + r), x + 14, ry - 18);
  }
  // The face of the player under the cursor (portrait slot 0), then his
  // jersey and name; the team on the right.
  l.picture(x + 24, y + 32, 34);
  l.tabletext(0, 0, -1, x + 80, y + 62, false, 16);
  l.tabletext(0, 0, -1, x + 136, y + 62, false, 17);
  l.tabletext(2, 0, -1, x + w - 24, y + 62, false, 18);
  // The 140 leaves room for the player strip between the caption and the first row: the frame runs
  // from y 120 to 364 and the rows from 236 to 314.
  const int h = 4 * pitch + 140;
  MKSCR_frontframe(l, x, y, w, h, "INJURY REPORT");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// A frame with pictures of node entries at their places: {x, y, entry}.
std::vector<std::uint8_t> awardspanel(const char* caption, std::initializer_list<std::array<int, 3>> pictures) {
  ScreenList l;
  const int x = 20, y = 92, w = 600, h = 360;
  MKSCR_frontframe(l, x, y, w, h, caption);
  for (const auto& p : pictures) l.picture(p[0], p[1], static_cast<std::uint8_t>(p[2]));
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// The penalty levels panel. Row r's label is written at (52, 86 + 18 r),
// its label spot over it; the row's arrows belong to its slider item
// (1432 + 8 r), drawn in front of the slider column.
constexpr std::uint8_t kPenSubSpot = MKSCR_RECORDSUBPRIMS;
// These indices must follow the order in which MKSCR_recordsubprims pushes its results: spot, left
// arrow, right arrow.
constexpr std::uint8_t kPenSubLeft = MKSCR_RECORDSUBPRIMS + 1;
constexpr std::uint8_t kPenSubRight = MKSCR_RECORDSUBPRIMS + 2;
constexpr int kPenArrowW = 10, kPenArrowH = 16;

std::vector<std::uint8_t> penaltypanel() {
  ScreenList l;
  const int x = 40, y = 40, w = 560, h = 400;
  for (int r = 0; r < 12; r++) {
    const int line = 86 + 18 * r;
    l.tabletext(0, 0, -1, x + 12, line, false, static_cast<std::uint8_t>(r));
    // A spot is as tall as the row pitch, so neighbouring spots meet without gap or overlap: row 0
    // covers y 72 to 90, row 1 covers 90 to 108.
    l.subprim(kPenSubSpot, static_cast<std::uint8_t>(21 + r), x + 6, line - 14);
  }
  MKSCR_frontframe(l, x, y, w, h, "PENALTY LEVELS");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

}  // namespace

std::vector<std::vector<std::uint8_t>> MKSCR_recordsubprims() {
  std::vector<std::vector<std::uint8_t>> out;
  {
    ScreenList l;
    // Nothing is drawn here; the marker's 230 x 18 rectangle is what gives the spot its extent.
    l.nothing(13);
    out.push_back(MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, 230, 18}}));
  }
  constexpr ScreenRgb kPenArrow{240, 208, 64};
  auto arrow = [&](std::array<std::array<int, 2>, 4> corners) {
    ScreenList l;
    // A triangle is made from a quad by giving the tip twice. The left arrow repeats (0, 8) and
    // the right one (10, 8), half way down the 16-high edge.
    l.quad(16, corners, kPenArrow);
    return MKSCR_item(l.bytes(), {ScreenMarker{1, 0, 0, kPenArrowW, kPenArrowH}});
  };
  out.push_back(arrow({{{kPenArrowW, 0}, {kPenArrowW, kPenArrowH}, {0, kPenArrowH / 2}, {0, kPenArrowH / 2}}}));
  out.push_back(arrow({{{0, 0}, {kPenArrowW, kPenArrowH / 2}, {kPenArrowW, kPenArrowH / 2}, {0, kPenArrowH}}}));
  return out;
}

// The key is the sub-prim's index times 8 with the top bit set; the shift binds tighter than the
// or. The table is static, so the returned reference stays valid.
const std::vector<ScreenItemInfo>& MKSCR_recordsubprimnames() {
  static const std::vector<ScreenItemInfo> names = {
      {static_cast<std::uint16_t>(0x8000 | kPenSubSpot << 3), "penalty levels label spot (230 x 18, nothing drawn)"},
      {static_cast<std::uint16_t>(0x8000 | kPenSubLeft << 3), "penalty levels arrow left"},
      {static_cast<std::uint16_t>(0x8000 | kPenSubRight << 3), "penalty levels arrow right"},
  };
  return names;
}

// The awards panel gives each player a 300-wide half, with portraits at x 40 and 340 and logos at
// 190 and 490. The MVP panel uses just the left half, so its logo is entry 35 instead of 36.
std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_recorditems() {
  return {{MKSCR_RECORDLIST, recordlist()},
          {MKSCR_SCOUTMENU, MKSCR_optionsmenu("SCOUTING REPORT", 2, 70, 28, 330, 0)},
          {MKSCR_SCOUTGRID, scoutgrid()},
          {MKSCR_INJURYLIST, injurylist()},
          {MKSCR_AWARDSPANEL, awardspanel("PLAYER AWARDS", {{{40, 168, 34}}, {{340, 168, 35}}, {{190, 168, 36}},
                                                            {{490, 168, 37}}})},
          {MKSCR_MVPPANEL, awardspanel("LEAGUE MVP", {{{40, 168, 34}}, {{190, 168, 35}}})},
          {MKSCR_PENALTYPANEL, penaltypanel()}};
}

// Text numbers in these descriptions count from 1, one more than the indices the builders pass,
// while the sub-object numbers are the same in both.
const std::vector<ScreenItemInfo>& MKSCR_recorditemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_RECORDLIST,
       "all-time records list (14 rows of 4 columns: cells 1-14, 15-28, 29-42, 43-56, row markers 21-34)"},
      {MKSCR_SCOUTMENU, "scouting report menu (2 rows: labels 1-2, values 3-4, row markers 21-22)"},
      {MKSCR_SCOUTGRID, "scouting report grid (8 rows of 3 columns: cells 1-8, 9-16, 17-24, row markers 21-28)"},
      {MKSCR_INJURYLIST, "injury report (4 rows of 4 columns: cells 1-16, row markers 21-24; portrait: node entry 34; jersey 17, name 18, "
                         "team 19)"},
      {MKSCR_AWARDSPANEL, "player awards panel (portraits: node entries 34, 35; logos 36, 37)"},
      {MKSCR_MVPPANEL, "league MVP panel (portrait: node entry 34; logo 35)"},
      {MKSCR_PENALTYPANEL, "penalty-levels screen panel (labels 1-12; label spots 21-32, arrows 41-52 and 61-72)"},
  };
  return names;
}
