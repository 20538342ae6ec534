/*
 * Builds the front end's menu, list and panel items as byte blocks, each paired with its item
 * number. The hand-drawn ones fill a ScreenList with texts, sub-prims or pictures, add their
 * frames last and pass the bytes to MKSCR_item; the plain menus come ready from MKSCR_optionsmenu.
 * A second table describes the same numbers in words, so the two must change together.
 */
#include "tools/mkdata/formats/shellscreens.h"

namespace {

// STADIUMselect: a list of 12 rows on the left (texts 1-12, row markers
// 21-32) and the description's panel on the right.
std::vector<std::uint8_t> stadiumlist() {
  ScreenList l;
  const int x = 30, y = 50, w = 300, pitch = 28, top = 96;
  for (int i = 0; i < 12; i++) {
    // The text index counts from 0 while the texts are named from 1: row 0 is text 1, beside row
    // marker 21.
    l.tabletext(0, 0, -1, x + 26, top + pitch * i, false, static_cast<std::uint8_t>(i));
    l.subprim(14, static_cast<std::uint8_t>(21 + i), x + 16, top + pitch * i - 18);
  }
  MKSCR_frontframe(l, 340, y, 270, 230, "STADIUM");
  MKSCR_frontframe(l, x, y, w, 12 * pitch + 60, "STADIUMS");
  // The marker's box is the list's own frame, 12 * 28 + 60 = 396 high, so it runs from (30, 50) to
  // (330, 446).
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w),
                                             static_cast<std::int16_t>(y + 12 * pitch + 60)}});
}

// GAMEsetup's sides: the two team panels under the menu with the
// pictures of node slots 40-48 (the helmets in 40 and 41, then the set-up
// screen's pictures).
std::vector<std::uint8_t> setupsides() {
  ScreenList l;
  l.picture(240, 296, 40);
  l.picture(540, 296, 41);
  // Entry i of both arrays places node slot 42 + i, so seven pairs cover slots 42-48.
  const int px[7] = {8, 616, 190, 490, 8, 616, 308};
  const int py[7] = {300, 300, 440, 440, 448, 448, 452};
  for (int i = 0; i < 7; i++) l.picture(px[i], py[i], static_cast<std::uint8_t>(42 + i));
  MKSCR_frontframe(l, 340, 286, 270, 186, "HOME");
  MKSCR_frontframe(l, 40, 286, 270, 186, "AWAY");
  return MKSCR_item(l.bytes());
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_shellitems() {
  return {
      {944, MKSCR_optionsmenu("MAIN MENU", 14, 96, 25, 330, 0)},
      {952, MKSCR_optionsmenu("SYSTEM SETTINGS", 3, 200, 40, 330, 0)},
      {960, MKSCR_optionsmenu("EXHIBITION", 8, 88, 20, 330, 0)},
      {968, stadiumlist()},
      {976, setupsides()},
  };
}

const std::vector<ScreenItemInfo>& MKSCR_shellitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {944, "MAINmenu menu (14 rows: labels 1-14, values 15-28, row markers 21-34)"},
      {952, "SYSTEMoptions menu (3 rows: labels 1-3, values 4-6, row markers 21-23)"},
      {960, "GAMEsetup menu (8 rows: labels 1-8, values 9-16, row markers 21-28)"},
      {968, "STADIUMselect list (12 rows: names 1-12, row markers 21-32) and description panel"},
      {976, "GAMEsetup team panels (pictures of node slots 40-48)"},
  };
  return names;
}
