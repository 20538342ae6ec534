/*
 * Builds the configuration screens' items as pairs of id and bytes, with a parallel table of
 * descriptions under the same ids. Three items come from the shared options-menu writer; the
 * playbook list is laid out here, row by row, then framed and packed with a marker that repeats
 * the frame's rectangle.
 */
#include "tools/mkdata/formats/cfgscreens.h"

namespace {

// PLAYBOOKselect in the front end: a list of 12 rows (texts 1-12, row
// markers 21-32) in a frame of its own, in the middle of the screen.
std::vector<std::uint8_t> playbooklist() {
  ScreenList l;
  const int x = 170, y = 50, w = 300, pitch = 28, top = 96;
  // Text indices count from 0, so index 0 is local text 1. The last row lies at 96 + 28 x 11 =
  // 404, inside the frame's bottom edge at 50 + 396 = 446.
  for (int i = 0; i < 12; i++) {
    l.tabletext(0, 0, -1, x + 26, top + pitch * i, false, static_cast<std::uint8_t>(i));
    l.subprim(14, static_cast<std::uint8_t>(21 + i), x + 16, top + pitch * i - 18);
  }
  MKSCR_frontframe(l, x, y, w, 12 * pitch + 60, "PLAYBOOKS");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w),
                                             static_cast<std::int16_t>(y + 12 * pitch + 60)}});
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_configitems() {
  return {
      {2600, MKSCR_optionsmenu("KEYBOARD", 15, 70, 25, 330, 0)},
      {2608, MKSCR_optionsmenu("CONTROLLER", 12, 90, 28, 330, 0)},
      {2616, MKSCR_optionsmenu("PRACTICE", 7, 150, 32, 330, 0)},
      {2624, playbooklist()},
  };
}

// The ids and row counts repeat those of MKSCR_configitems by hand, so change both together.
const std::vector<ScreenItemInfo>& MKSCR_configitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {2600, "KEYBOARDconfigure menu (15 rows: labels 1-15, values 16-30, row markers 21-35)"},
      {2608, "CONTROLLERconfig menu (12 rows: labels 1-12, values 13-24, row markers 21-32)"},
      {2616, "PRACTICEmenu menu (7 rows: labels 1-7, values 8-14, row markers 21-27)"},
      {2624, "PLAYBOOKselect list (12 rows: names 1-12, row markers 21-32)"},
  };
  return names;
}
