/*
 * Builds the screen items of the front office menus and player lists as bytes, and the table of
 * descriptions that goes with them. Menus come whole from MKSCR_optionsmenu, while fofflist lays
 * out the tables itself: cell texts, a marker per row, then the frame. Both public functions use
 * the same item numbers, and the descriptions repeat the row and column counts as text, so a
 * changed layout needs both edited.
 */
#include "tools/mkdata/formats/foffscreens.h"

#include <string>

namespace {

constexpr std::uint8_t kFoffRowMark = 14;  // the second package's row marker

// A list of `rows` rows whose columns start at the given x offsets.
std::vector<std::uint8_t> fofflist(const char* caption, int y, int rows, int pitch, const std::vector<int>& columns) {
  ScreenList l;
  const int x = 20, w = 600, top = y + 44;
  const int n = static_cast<int>(columns.size());
  for (int r = 0; r < rows; r++) {
    const int ry = top + pitch * r;
    // Cells are numbered down each column, from 0 here and from 1 in the descriptions: with 12
    // rows, the top of column 1 gets 12, listed as cell 13. The largest list ends at 6 x 12 + 11 =
    // 83, inside the byte.
    for (int c = 0; c < n; c++)
      l.tabletext(0, 0, -1, x + columns[static_cast<std::size_t>(c)], ry, false, static_cast<std::uint8_t>(c * rows + r));
    l.subprim(kFoffRowMark, static_cast<std::uint8_t>(21 + r), x + 6, ry - 18);
  }
  const int h = rows * pitch + 50;
  MKSCR_frontframe(l, x, y, w, h, caption);
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_foffitems() {
  const std::vector<int> seven = {20, 60, 200, 270, 350, 430, 510};
  // Shared by the depth chart and the other players, so their columns line up. The chart's frame
  // ends at 140 + 4 x 22 + 50 = 278, just above the other's top at 285.
  const std::vector<int> six = {20, 70, 250, 330, 410, 490};
  return {
      {MKSCR_FOFFMENU, MKSCR_optionsmenu("FRONT OFFICE", 7, 130, 36, 330, 0)},
      {MKSCR_FOFFCREATE, MKSCR_optionsmenu("CREATE PLAYER", 9, 110, 32, 300, 0)},
      {MKSCR_FOFFRATINGS, MKSCR_optionsmenu("RATINGS", 5, 130, 30, 300, 0)},
      {MKSCR_FOFFOTHERS, fofflist("OTHER RATINGS", 320, 4, 22, {20, 100, 300, 380})},
      {MKSCR_FOFFLIST, fofflist("PLAYERS", 30, 12, 22, seven)},
      {MKSCR_FOFFCHART, fofflist("DEPTH CHART", 140, 4, 22, six)},
      {MKSCR_FOFFFITS, fofflist("OTHER PLAYERS", 285, 6, 20, six)},
      {MKSCR_FOFFPOSITION, MKSCR_optionsmenu("REORDER ROSTER", 1, 80, 30, 300, 0)},
  };
}

const std::vector<ScreenItemInfo>& MKSCR_foffitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_FOFFMENU, "FRONToffice menu (7 rows: labels 1-7, values 8-14, row markers 21-27)"},
      {MKSCR_FOFFCREATE, "first CREATEplayer menu (9 rows: labels 1-9, values 10-18, row markers 21-29)"},
      {MKSCR_FOFFRATINGS, "second CREATEplayer ratings (5 rows: labels 1-5, values 6-10, row markers 21-25)"},
      {MKSCR_FOFFOTHERS, "second CREATEplayer other ratings (4 rows of 4 columns: cells 1-16, row markers 21-24)"},
      {MKSCR_FOFFLIST, "SIGNplayer, RELEASEplayer and DELETEplayer list (12 rows of 7 columns: cells 1-84, row markers 21-32)"},
      {MKSCR_FOFFCHART, "REORDERroster depth chart (4 rows of 6 columns: cells 1-24, row markers 21-24)"},
      {MKSCR_FOFFFITS, "REORDERroster other players (6 rows of 6 columns: cells 1-36, row markers 21-26)"},
      {MKSCR_FOFFPOSITION, "REORDERroster position (1 row: label 1, value 2, row marker 21)"},
  };
  return names;
}
