#include "tools/mkdata/formats/ctrlscreens.h"

namespace {

// Three columns of 190 x 300 from x 40; the icons are drawn at x 70, 270
// and 470 from y 150, one row of 30 per controller.
std::vector<std::uint8_t> columns() {
  ScreenList l;
  l.picture(100, 56, 40);
  l.picture(500, 56, 41);
  MKSCR_frontframe(l, 40, 110, 190, 300, "AWAY");
  MKSCR_frontframe(l, 240, 110, 190, 300, "NOT PLAYING");
  MKSCR_frontframe(l, 440, 110, 190, 300, "HOME");
  return MKSCR_item(l.bytes());
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_controlitems() {
  return {{984, columns()}};
}

const std::vector<ScreenItemInfo>& MKSCR_controlitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {984, "CONTROLLERselect columns (away, not playing, home; logos in node slots 40 and 41)"},
  };
  return names;
}
