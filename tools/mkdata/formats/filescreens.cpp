/*
 * Lays out the two items of the file screens: an action menu and, below it, the file list. Both
 * follow one pattern, adding each row's texts and marker, then the frame, then packing the bytes
 * with a marker that holds the frame's rectangle. Their positions are fixed separately, so the two
 * layouts must be kept from overlapping by hand.
 */
#include "tools/mkdata/formats/filescreens.h"

namespace {

constexpr std::uint8_t kFileRowMark = 14;  // the second package's row marker

// The menu: five rows on the left half of a panel, the device panel's
// texts are drawn by the screen on the right half.
std::vector<std::uint8_t> filemenu() {
  ScreenList l;
  const int x = 40, y = 40, w = 560, top = 96, pitch = 28;
  for (int i = 0; i < 5; i++) {
    const int ry = top + pitch * i;
    l.tabletext(0, 0, -1, x + 30, ry, false, static_cast<std::uint8_t>(i));
    l.tabletext(0, 0, -1, x + 200, ry, false, static_cast<std::uint8_t>(5 + i));
    l.subprim(kFileRowMark, static_cast<std::uint8_t>(21 + i), x + 20, ry - 18);
  }
  // The frame is 5 x 28 + 60 = 200 high and ends at y 240, 10 above the list's frame; another row
  // would run into it.
  MKSCR_frontframe(l, x, y, w, 5 * pitch + 60, "SAVE / LOAD");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w),
                                             static_cast<std::int16_t>(y + 5 * pitch + 60)}});
}

// The list: title, kind and size columns.
std::vector<std::uint8_t> filelist() {
  ScreenList l;
  const int x = 40, y = 250, w = 560, top = 300, pitch = 22;
  const int columns[3] = {x + 30, x + 360, x + 540};
  // The row count also sets the cell numbering: column 2, row 3 has index 2 x 8 + 3 = 19, local
  // text 20. Changing it moves the later columns' texts and makes the counts in
  // MKSCR_fileitemnames wrong.
  for (int r = 0; r < MKSCR_FILEROWS; r++) {
    const int ry = top + pitch * r;
    for (int c = 0; c < 3; c++)
      l.tabletext(c == 2 ? 2 : 0, 0, -1, columns[c], ry,
                  false, static_cast<std::uint8_t>(c * MKSCR_FILEROWS + r));
    l.subprim(kFileRowMark, static_cast<std::uint8_t>(21 + r), x + 20, ry - 18);
  }
  MKSCR_frontframe(l, x, y, w, MKSCR_FILEROWS * pitch + 50, "FILES");
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w),
                                             static_cast<std::int16_t>(y + MKSCR_FILEROWS * pitch + 50)}});
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_fileitems() {
  return {{MKSCR_FILEMENU, filemenu()}, {MKSCR_FILELIST, filelist()}};
}

const std::vector<ScreenItemInfo>& MKSCR_fileitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_FILEMENU, "file screens' menu (5 rows: labels 1-5, values 6-10, row markers 21-25)"},
      {MKSCR_FILELIST, "file screens' list (8 rows of 3 columns: cells 1-8, 9-16, 17-24, row markers 21-28)"},
  };
  return names;
}
