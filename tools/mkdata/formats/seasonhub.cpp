/*
 * Builds the season screens as package items: three framed grids, a team selection list and two
 * options menus. Each grid function fills a fresh list with fixed headings, numbered table texts
 * and a row marker per row, then hands it to seasonframed, which adds the frame and packs the list
 * into an item. The table numbers passed to tabletext are the contract with whoever fills the
 * texts: cells come first, column by column, and titles and totals follow. MKSCR_seasonitems pairs
 * the items with their ids, and MKSCR_seasonitemnames describes the same ids in words.
 */
#include "tools/mkdata/formats/seasonhub.h"

namespace {

constexpr std::uint8_t kSeasonRowMark = 14;  // the second package's row marker
// The schedule and the standings write their extra texts from number 80, just past 10 columns of 8
// rows, so changing this count means renumbering those literals too.
constexpr int kSeasonRows = 8;

// Eight rows of ten cells at the given x offsets, the row markers beside them.
void seasongrid(ScreenList& l, int x, int top, int pitch, const int (&columns)[10]) {
  for (int r = 0; r < kSeasonRows; r++) {
    const int ry = top + pitch * r;
    // Numbers run down a column before moving right: row 2 of column 3 is 3 * 8 + 2 = 26, and the
    // last cell is 79.
    for (int c = 0; c < 10; c++)
      l.tabletext(0, 0, -1, x + columns[c], ry, false, static_cast<std::uint8_t>(c * kSeasonRows + r));
    l.subprim(kSeasonRowMark, static_cast<std::uint8_t>(21 + r), x + 8, ry - 18);
  }
}

// Appends the frame to the caller's list, so it must come once, after the contents; bytes() is
// read only after that, or the item would lack its frame.
std::vector<std::uint8_t> seasonframed(ScreenList& l, int x, int y, int w, int h, const char* caption) {
  MKSCR_frontframe(l, x, y, w, h, caption);
  // Marker 0 covers the whole frame with exclusive far edges: x 20 and w 600 give left 20 and
  // right 620.
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

std::vector<std::uint8_t> schedulegrid() {
  ScreenList l;
  const int x = 20, y = 90, w = 600, pitch = 26, top = y + 130;
  // Week, site, opponent, his wins, losses and ties, result, score and the
  // two separators between the record's numbers.
  const int columns[10] = {24, 64, 114, 330, 362, 394, 446, 546, 346, 378};
  l.text(0, 0, -1, x + 24, y + 54, "RECORD");
  // Numbers 80 to 82 hold the team's record, 83 to 85 the opponents' and 86 the right-aligned
  // name.
  l.tabletext(0, 0, -1, x + 200, y + 54, false, 80);
  l.text(0, 0, -1, x + 224, y + 54, "-");
  l.tabletext(0, 0, -1, x + 240, y + 54, false, 81);
  l.text(0, 0, -1, x + 264, y + 54, "-");
  l.tabletext(0, 0, -1, x + 280, y + 54, false, 82);
  l.tabletext(2, 0, -1, x + w - 24, y + 54, false, 86);
  l.text(0, 0, -1, x + 24, y + 80, "OPPONENTS");
  l.tabletext(0, 0, -1, x + 200, y + 80, false, 83);
  l.text(0, 0, -1, x + 224, y + 80, "-");
  l.tabletext(0, 0, -1, x + 240, y + 80, false, 84);
  l.text(0, 0, -1, x + 264, y + 80, "-");
  l.tabletext(0, 0, -1, x + 280, y + 80, false, 85);
  l.text(0, 0, -1, x + 24, y + 106, "WK");
  l.text(0, 0, -1, x + 114, y + 106, "OPPONENT");
  l.text(0, 0, -1, x + 330, y + 106, "RECORD");
  l.text(0, 0, -1, x + 450, y + 106, "RESULT");
  // The separators are the last two columns by number (64 to 79) although they stand between the
  // wins, losses and ties.
  seasongrid(l, x, top, pitch, columns);
  // The rows start 130 below the frame's top, so 150 leaves 20 under the last row's pitch.
  return seasonframed(l, x, y, w, kSeasonRows * pitch + 150, "TEAM SCHEDULE");
}

std::vector<std::uint8_t> standingsgrid() {
  ScreenList l;
  const int x = 20, y = 90, w = 600, pitch = 26, top = y + 100;
  // Rank, name, wins, "-", losses, "-", ties, points for and against, percentage.
  const int columns[10] = {24, 64, 326, 342, 356, 372, 386, 450, 500, 550};
  l.tabletext(1, 0, -1, x + w / 2, y + 50, false, 80);
  l.text(0, 0, -1, x + 64, y + 76, "TEAM");
  l.text(0, 0, -1, x + 326, y + 76, "W-L-T");
  l.text(0, 0, -1, x + 450, y + 76, "PF");
  l.text(0, 0, -1, x + 500, y + 76, "PA");
  l.text(0, 0, -1, x + 550, y + 76, "PCT");
  seasongrid(l, x, top, pitch, columns);
  return seasonframed(l, x, y, w, kSeasonRows * pitch + 120, "TEAM STANDINGS");
}

std::vector<std::uint8_t> rankingsgrid() {
  ScreenList l;
  constexpr int kRankRows = 11;
  const int x = 60, y = 80, w = 520, pitch = 26, top = y + 110;
  const int columns[3] = {24, 330, 420};
  l.tabletext(1, 0, -1, x + w / 2, y + 50, false, 33);
  l.text(0, 0, -1, x + 24, y + 80, "CATEGORY");
  l.text(0, 0, -1, x + 330, y + 80, "LEAGUE");
  l.text(0, 0, -1, x + 420, y + 80, "DIVISION");
  // Same numbering as seasongrid but with 11 rows to a column: the last cell is 2 * 11 + 10 = 32,
  // which leaves 33 for the team's name.
  for (int r = 0; r < kRankRows; r++) {
    const int ry = top + pitch * r;
    for (int c = 0; c < 3; c++)
      l.tabletext(0, 0, -1, x + columns[c], ry, false, static_cast<std::uint8_t>(c * kRankRows + r));
    l.subprim(kSeasonRowMark, static_cast<std::uint8_t>(21 + r), x + 8, ry - 18);
  }
  return seasonframed(l, x, y, w, kRankRows * pitch + 124, "TEAM RANKINGS");
}

std::vector<std::uint8_t> teamselectgrid() {
  ScreenList l;
  constexpr int kSelectRows = 10;
  const int x = 110, y = 60, w = 420, pitch = 28, top = y + 110;
  l.tabletext(1, 0, -1, x + w / 2, y + 50, false, 20);
  l.text(0, 0, -1, x + 24, y + 80, "TEAM");
  for (int r = 0; r < kSelectRows; r++) {
    const int ry = top + pitch * r;
    l.tabletext(0, 0, -1, x + 24, ry, false, static_cast<std::uint8_t>(r));
    // The second column continues at 10 to 19, so the title above takes 20.
    l.tabletext(0, 0, -1, x + 290, ry, false, static_cast<std::uint8_t>(kSelectRows + r));
    l.subprim(kSeasonRowMark, static_cast<std::uint8_t>(21 + r), x + 8, ry - 18);
  }
  return seasonframed(l, x, y, w, kSelectRows * pitch + 124, "TEAM SELECT");
}

}  // namespace

// An item's bytes don't hold its id, so each is returned paired with it.
std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_seasonitems() {
  return {
      {MKSCR_WEEKMENU, MKSCR_optionsmenu("SEASON", kSeasonRows, 120, 34, 330, 0)},
      {MKSCR_TEAMSCHEDULE, schedulegrid()},
      {MKSCR_TEAMSTANDINGS, standingsgrid()},
      {MKSCR_TEAMRANKINGS, rankingsgrid()},
      {MKSCR_TEAMSELECT, teamselectgrid()},
      {MKSCR_CUSTOMSEASON, MKSCR_optionsmenu("CUSTOM SEASON", 6, 140, 40, 300, 0)},
  };
}

// The cell numbers in these descriptions count from 1, one above the tabletext arguments: the
// standings title is 80 in the code and 81 here. They are plain text, so a changed grid needs its
// description edited by hand. The list is built on the first call and the reference stays valid
// afterwards.
const std::vector<ScreenItemInfo>& MKSCR_seasonitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_WEEKMENU, "WEEK ! menu (8 rows: labels 1-8, values 9-16, row markers 21-28)"},
      {MKSCR_TEAMSCHEDULE, "TEAMschedule grid (8 rows of 10 columns: cells 1-80, row markers 21-28; the team's "
                           "record 81-83, the opponents' 84-86, the team's name 87)"},
      {MKSCR_TEAMSTANDINGS, "TEAMstandings grid (8 rows of 10 columns: cells 1-80, row markers 21-28; title 81)"},
      {MKSCR_TEAMRANKINGS, "TEAMrankings grid (11 rows of 3 columns: cells 1-33, row markers 21-31; the team's name 34)"},
      {MKSCR_TEAMSELECT, "TEAMselect grid (10 rows of 2 columns: cells 1-20, row markers 21-30; the cursor team's name 21)"},
      {MKSCR_CUSTOMSEASON, "CUSTOMseason menu (6 rows: labels 1-6, values 7-12, row markers 21-26)"},
  };
  return names;
}
