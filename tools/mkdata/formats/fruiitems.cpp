#include "tools/mkdata/formats/fruiitems.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKFRUI_items() {
  return {
      {MKFRUI_YEARMENU, MKSCR_optionsmenu("FRANCHISE", 9, 110, 32, 330, 0)},
      {MKFRUI_ENDMENU, MKSCR_optionsmenu("SEASON END", 7, 130, 34, 330, 0)},
      {MKFRUI_OFFICEMENU, MKSCR_optionsmenu("FRONT OFFICE", 5, 160, 40, 330, 0)},
      {MKFRUI_PICKMENU, MKSCR_optionsmenu("FRANCHISE TEAM", 2, 200, 40, 250, 0)},
      {MKFRUI_NAMEMENU, MKSCR_optionsmenu("HEAD COACH", 1, 220, 40, 250, 0)},
  };
}

const std::vector<ScreenItemInfo>& MKFRUI_itemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKFRUI_YEARMENU, "FRANCHISEyear menu (9 rows: labels 1-9, values 10-18, row markers 21-29)"},
      {MKFRUI_ENDMENU, "SEASONend menu (7 rows: labels 1-7, values 8-14, row markers 21-27)"},
      {MKFRUI_OFFICEMENU, "franchise FRONToffice menu (5 rows: labels 1-5, values 6-10, row markers 21-25)"},
      {MKFRUI_PICKMENU, "franchise TEAMselect menu (2 rows: labels 1-2, values 3-4, row markers 21-22)"},
      {MKFRUI_NAMEMENU, "COACHname menu (1 row: label 1, value 2, row marker 21)"},
  };
  return names;
}
