/*
 * Builds the custom team editor's items: three option menus from the shared writer and two lists
 * from ctitemlist, which takes its geometry and column offsets as arguments. Each item is paired
 * with its id, and a second table describes the same ids for the reader.
 */
#include "tools/mkdata/formats/ctitems.h"

#include <string>

namespace {

constexpr std::uint8_t kCtItemRowMark = 14;  // the second package's row marker

// A list of `rows` rows whose columns start at the given x offsets.
std::vector<std::uint8_t> ctitemlist(const char* caption, int x, int y, int w, int rows, int pitch,
                                     const std::vector<int>& columns) {
  ScreenList l;
  const int top = y + 44;
  const int n = static_cast<int>(columns.size());
  for (int r = 0; r < rows; r++) {
    const int ry = top + pitch * r;
    // Cells are numbered down each column, so column 3, row 2 of a 12-row list has index 38, local
    // text 39. The index is cast to a byte, so rows x columns must not exceed 256; the player list
    // uses 96.
    for (int c = 0; c < n; c++)
      l.tabletext(0, 0, -1, x + columns[static_cast<std::size_t>(c)], ry, false, static_cast<std::uint8_t>(c * rows + r));
    l.subprim(kCtItemRowMark, static_cast<std::uint8_t>(21 + r), x + 6, ry - 18);
  }
  // The rows start 44 below the frame's top, so the extra 50 leaves the last row a full pitch plus
  // 6 above the bottom edge.
  const int h = rows * pitch + 50;
  MKSCR_frontframe(l, x, y, w, h, caption);
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_ctitems() {
  return {
      {MKSCR_CTMENU, MKSCR_optionsmenu("CUSTOM TEAMS", 8, 110, 32, 330, 0)},
      {MKSCR_CTCHOOSE, ctitemlist("CHOOSE A UNIFORM", 20, 40, 320, 12, 26, {20})},
      {MKSCR_CTFILTER, MKSCR_optionsmenu("REORDER ROSTER", 1, 70, 30, 300, 0)},
      {MKSCR_CTLIST, ctitemlist("PLAYERS", 20, 120, 600, 12, 22, {20, 70, 250, 320, 380, 440, 500, 560})},
      {MKSCR_CTUNIFORM, MKSCR_optionsmenu("TEAM UNIFORM", 8, 110, 32, 200, 0)},
  };
}

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<ScreenItemInfo>& MKSCR_ctitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_CTMENU, "CUSTOMteam menu (8 rows: labels 1-8, values 9-16, row markers 21-28)"},
      {MKSCR_CTCHOOSE, "CHOOSEteam team list (12 rows of 1 column: cells 1-12, row markers 21-32)"},
      {MKSCR_CTFILTER, "custom REORDERroster position filter (1 row: label 1, value 2, row marker 21)"},
      {MKSCR_CTLIST, "custom REORDERroster players (12 rows of 8 columns: cells 1-96, row markers 21-32)"},
      {MKSCR_CTUNIFORM, "TEAMuniform menu (8 rows: labels 1-8, values 9-16, row markers 21-28)"},
  };
  return names;
}
