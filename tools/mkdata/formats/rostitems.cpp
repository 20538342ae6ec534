/*
 * Builds the screen items for roster editing as pairs of package id and bytes, which the front-end
 * package builder in screenwriters.cpp collects and places at entry id / 8. Menus come from the
 * shared options-menu writer, player grids from the local grid builder. A second table describes
 * the same ids in words, so an id added to one needs its entry in the other.
 */
#include "tools/mkdata/formats/rostitems.h"

namespace {

// Equals SP_ROWMARK, whose enum is private to screenwriters.cpp; a sub-prim inserted before it
// there changes this number too.
constexpr std::uint8_t kReditRowMark = 14;  // the second package's row marker
constexpr int kReditColumns = 8;

// A grid of `rows` rows of eight columns under a line of headings.
std::vector<std::uint8_t> redititemgrid(const char* caption, int y, int rows, int pitch) {
  static const int columns[kReditColumns] = {20, 60, 230, 290, 350, 410, 470, 530};
  ScreenList l;
  const int x = 20, w = 600, headings = y + 44, top = headings + 22;
  // Text numbers start at 0 in the code: with 9 rows the cells take 0-71 and the headings 72-79.
  for (int c = 0; c < kReditColumns; c++)
    l.tabletext(0, 0, -1, x + columns[c], headings, false, static_cast<std::uint8_t>(kReditColumns * rows + c));
  for (int r = 0; r < rows; r++) {
    const int ry = top + pitch * r;
    // Cells are numbered down each column: with 9 rows, column 2 of row 3 is text 2 x 9 + 3 = 21.
    for (int c = 0; c < kReditColumns; c++)
      l.tabletext(0, 0, -1, x + columns[c], ry, false, static_cast<std::uint8_t>(c * rows + r));
    l.subprim(kReditRowMark, static_cast<std::uint8_t>(21 + r), x + 6, ry - 18);
  }
  // Title and headings take 66 pixels, with 6 spare below the rows: 9 rows at pitch 21 give 261,
  // so a grid at y 206 ends at 467.
  const int h = top - y + rows * pitch + 6;
  MKSCR_frontframe(l, x, y, w, h, caption);
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_redititems() {
  return {
      {MKSCR_REDITFOFF, MKSCR_optionsmenu("ROSTER EDIT", 4, 150, 36, 330, 0)},
      {MKSCR_REDITMENU, MKSCR_optionsmenu("ROSTER EDIT", 3, 84, 28, 330, 0)},
      {MKSCR_REDITCUSTOM, MKSCR_optionsmenu("CUSTOM ROSTER", 5, 70, 22, 330, 0)},
      {MKSCR_REDITGRID, redititemgrid("PLAYERS", 206, 9, 21)},
      {MKSCR_REDITADDMENU, MKSCR_optionsmenu("ADD EXISTING PLAYER", 4, 62, 22, 300, 0)},
      {MKSCR_REDITADDGRID, redititemgrid("PLAYERS", 192, 10, 20)},
      {MKSCR_REDITPLAYER, MKSCR_optionsmenu("EDIT PLAYER", 9, 110, 32, 300, 0)},
      {MKSCR_REDITEDITORPLAYER, MKSCR_optionsmenu("EDIT PLAYER", 8, 110, 32, 300, 0)},
  };
}

const std::vector<ScreenItemInfo>& MKSCR_redititemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_REDITFOFF, "roster editor's FRONToffice menu (4 rows: labels 1-4, values 5-8, row markers 21-24)"},
      {MKSCR_REDITMENU, "ROSTERedit menu (3 rows: labels 1-3, values 4-6, row markers 21-23)"},
      {MKSCR_REDITCUSTOM, "CUSTOMroster menu (5 rows: labels 1-5, values 6-10, row markers 21-25)"},
      {MKSCR_REDITGRID, "ROSTERedit and CUSTOMroster players (9 rows of 8 columns: cells 1-72, headings 73-80, row markers 21-29)"},
      {MKSCR_REDITADDMENU, "ADDexisting menu (4 rows: labels 1-4, values 5-8, row markers 21-24)"},
      {MKSCR_REDITADDGRID, "ADDexisting players (10 rows of 8 columns: cells 1-80, headings 81-88, row markers 21-30)"},
      {MKSCR_REDITPLAYER, "EDITplayer menu (9 rows: labels 1-9, values 10-18, row markers 21-29)"},
      {MKSCR_REDITEDITORPLAYER, "the roster editor's EDITplayer menu (8 rows: labels 1-8, values 9-16, row markers 21-28)"},
  };
  return names;
}
