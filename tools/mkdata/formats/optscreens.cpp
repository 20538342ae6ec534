/*
 * Builds two options-menu items from one shared writer and describes them under the same ids.
 */
#include "tools/mkdata/formats/optscreens.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_optscreenitems() {
  // The last rows' text lines fall at 150 + 4 x 34 = 286 and 110 + 8 x 30 = 350.
  return {{MKSCR_PROFILEMENU, MKSCR_optionsmenu("PLAYBOOK PROFILE", 5, 150, 34, 330, 0)},
          {MKSCR_DETAILMENU, MKSCR_optionsmenu("DETAIL SETTINGS", MKSCR_DETAILROWS, 110, 30, 340, 0)}};
}

const std::vector<ScreenItemInfo>& MKSCR_optscreenitemnames() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_PROFILEMENU, "profile screens' menu (5 rows: labels 1-5, values 6-10, row markers 21-25)"},
      {MKSCR_DETAILMENU, "detail settings' menu (9 rows: labels 1-9, values 10-18, row markers 21-29)"},
  };
  return names;
}
