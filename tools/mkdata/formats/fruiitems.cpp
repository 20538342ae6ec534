/*
 * Builds the franchise menus and the boards' logo panels as screen items, and the table that
 * describes them. Menus differ only in title, row count and placement, while mkfruilogopanel draws
 * a panel for one or more logo entries. The row ranges and entry numbers in the descriptions are
 * plain text and must follow changes to the items.
 */
#include "tools/mkdata/formats/fruiitems.h"

#include <initializer_list>

namespace {

// A logo panel: the logos of the node entries at the top right, above the
// boards' first text line, each 48 x 40 in a grey well (a dark helmet stands out on it).
std::vector<std::uint8_t> mkfruilogopanel(std::initializer_list<std::uint8_t> entries) {
  ScreenList l;
  // The last logo stays at x 584 and the row grows leftwards: one logo starts at 584, two at 526
  // and 584.
  int x = 584 - 58 * (static_cast<int>(entries.size()) - 1);
  const int left = x - 4, top = 2;
  for (const std::uint8_t entry : entries) {
    // The well's corners lie 4 pixels outside the picture, and the step of 58 leaves 2 pixels
    // between neighbouring wells.
    l.rect(0, x - 4, top, x + 52, top + 48, ScreenRgb{150, 158, 176}, std::nullopt);
    l.picture(x, top + 4, entry);
    x += 58;
  }
  // x now stands one step past the last logo, so x - 2 is 640 for one entry or several, 4 beyond
  // the last well's edge at 636.
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(left), top, static_cast<std::int16_t>(x - 2),
                                             static_cast<std::int16_t>(top + 48)}});
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKFRUI_items() {
  return {
      {MKFRUI_YEARMENU, MKSCR_optionsmenu("FRANCHISE", 9, 110, 32, 330, 0)},
      {MKFRUI_ENDMENU, MKSCR_optionsmenu("SEASON END", 7, 130, 34, 330, 0)},
      {MKFRUI_OFFICEMENU, MKSCR_optionsmenu("FRONT OFFICE", 5, 160, 40, 330, 0)},
      {MKFRUI_PICKMENU, MKSCR_optionsmenu("FRANCHISE TEAM", 2, 200, 40, 250, 0)},
      {MKFRUI_NAMEMENU, MKSCR_optionsmenu("HEAD COACH", 1, 220, 40, 250, 0)},
      {MKFRUI_DRAFTPANEL, mkfruilogopanel({36})},
      {MKFRUI_TRADEPANEL, mkfruilogopanel({36})},
      {MKFRUI_PROPOSEDPANEL, mkfruilogopanel({36, 37})},
  };
}

const std::vector<ScreenItemInfo>& MKFRUI_itemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKFRUI_YEARMENU, "FRANCHISEyear menu (9 rows: labels 1-9, values 10-18, row markers 21-29)"},
      {MKFRUI_ENDMENU, "SEASONend menu (7 rows: labels 1-7, values 8-14, row markers 21-27)"},
      {MKFRUI_OFFICEMENU, "franchise FRONToffice menu (5 rows: labels 1-5, values 6-10, row markers 21-25)"},
      {MKFRUI_PICKMENU, "franchise TEAMselect menu (2 rows: labels 1-2, values 3-4, row markers 21-22)"},
      {MKFRUI_NAMEMENU, "COACHname menu (1 row: label 1, value 2, row marker 21)"},
      {MKFRUI_DRAFTPANEL, "ZGRdraft logo panel (the picking team's logo: node entry 36)"},
      {MKFRUI_TRADEPANEL, "TRADEplayer logo panel (the shown team's logo: node entry 36)"},
      {MKFRUI_PROPOSEDPANEL, "PROPOSEDtrades logo panel (the proposing team's logo: node entry 36; the franchise team's 37)"},
  };
  return names;
}
