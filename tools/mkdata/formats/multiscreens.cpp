/*
 * Pairs the network set-up menu's single item with its id, and describes it under that id.
 */
#include "tools/mkdata/formats/multiscreens.h"

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_multiitems() {
  // The tenth row's text line falls at 110 + 9 x 28 = 362.
  return {{MKSCR_MULTIMENU, MKSCR_optionsmenu("NETWORK GAME", MKSCR_MULTIROWS, MKSCR_MULTITOP, MKSCR_MULTIPITCH,
                                               MKSCR_MULTIVALUEX, 0)}};
}

const std::vector<ScreenItemInfo>& MKSCR_multiitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_MULTIMENU, "MULTIsetup menu (10 rows: labels 1-10, values 11-20, row markers 21-30)"},
  };
  return names;
}
