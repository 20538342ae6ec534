#include "tools/mkdata/formats/cfgscreens.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_configitems() {
  return {
      {2600, MKSCR_optionsmenu("KEYBOARD", 15, 70, 25, 330, 0)},
      {2608, MKSCR_optionsmenu("CONTROLLER", 12, 90, 28, 330, 0)},
      {2616, MKSCR_optionsmenu("PRACTICE", 7, 150, 32, 330, 0)},
  };
}

const std::vector<ScreenItemInfo>& MKSCR_configitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {2600, "KEYBOARDconfigure menu (15 rows: labels 1-15, values 16-30, row markers 21-35)"},
      {2608, "CONTROLLERconfig menu (12 rows: labels 1-12, values 13-24, row markers 21-32)"},
      {2616, "PRACTICEmenu menu (7 rows: labels 1-7, values 8-14, row markers 21-27)"},
  };
  return names;
}
