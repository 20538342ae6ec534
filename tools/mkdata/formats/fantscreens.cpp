/*
 * Supplies the fantasy season's single menu item through the shared options-menu writer, with a
 * description listed under the same id.
 */
#include "tools/mkdata/formats/fantscreens.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_fantitems() {
  return {{MKSCR_FANTMAIN, MKSCR_optionsmenu("FANTASY LEAGUE", 7, 130, 36, 330, 0)}};
}

const std::vector<ScreenItemInfo>& MKSCR_fantitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_FANTMAIN, "FANTASYmain menu menu (7 rows: labels 1-7, values 8-14, row markers 21-27)"},
  };
  return names;
}
