/*
 * Builds the screen items of the tournament and fantasy draft screens. The grids differ only in
 * captions, headings and measures, so they share tourngrid, while tree works out its bracket from
 * the number of participants. Both put their contents into a ScreenList first and finish through
 * tournframed, which adds the frame and wraps the bytes as an item. The item table and the table
 * of descriptions use the same constants and must be kept in step.
 */
#include "tools/mkdata/formats/tournscreens.h"

namespace {

constexpr std::uint8_t kTournRowMark = 14;  // the second package's row marker
constexpr int kTournRows = 8;
constexpr ScreenRgb kTournBox{16, 24, 64}, kTournEdge{224, 200, 96};

// Call it last: it takes the list's bytes as they are after the frame is added. The marker, key 0,
// covers exactly the frame's box.
std::vector<std::uint8_t> tournframed(ScreenList& l, int x, int y, int w, int h, const char* caption) {
  MKSCR_frontframe(l, x, y, w, h, caption);
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// `rows` rows of `columns` cells, the row markers beside them.
std::vector<std::uint8_t> tourngrid(const char* caption, int columns, const int* xs, const char* const* headings,
                                    int rows = kTournRows, int x = 80, int y = 90, int w = 480, int pitch = 30) {
  ScreenList l;
  const int top = y + 100;
  // Reads `columns` entries from both xs and headings, so the arrays must be at least that long.
  // The xs are offsets from the frame's left edge.
  for (int c = 0; c < columns; c++) l.text(0, 0, -1, x + xs[c], y + 70, headings[c]);
  for (int r = 0; r < rows; r++) {
    const int ry = top + pitch * r;
    // Cells are numbered down each column, not along the row. With 8 rows, column 1 of row 2 has
    // index 1 * 8 + 2 = 10, which is cell 11.
    for (int c = 0; c < columns; c++)
      l.tabletext(0, 0, -1, x + xs[c], ry, false, static_cast<std::uint8_t>(c * rows + r));
    l.subprim(kTournRowMark, static_cast<std::uint8_t>(21 + r), x + 8, ry - 18);
  }
  // Allows 100 above the first row for caption and headings and 20 beyond the last pitch: 8 rows
  // of 30 give 360.
  return tournframed(l, x, y, w, rows * pitch + 120, caption);
}

std::vector<std::uint8_t> fantnames() {
  const int xs[3] = {24, 80, 320};
  const char* const headings[3] = {"NO.", "NAME", "PLAYER"};
  return tourngrid("FANTASY DRAFT PLAYERS", 3, xs, headings);
}

std::vector<std::uint8_t> fantteams() {
  const int xs[3] = {24, 80, 260};
  const char* const headings[3] = {"NO.", "NAME", "TEAM"};
  return tourngrid("FANTASY TEAMS", 3, xs, headings);
}

std::vector<std::uint8_t> fantlist() {
  const int xs[3] = {24, 290, 360};
  const char* const headings[3] = {"PLAYER", "POS", "RTG"};
  // The only grid here with its own measures: 10 rows at pitch 24, in a 420-wide frame at (10,
  // 150).
  return tourngrid("AVAILABLE PLAYERS", 3, xs, headings, 10, 10, 150, 420, 24);
}

std::vector<std::uint8_t> namesgrid() {
  const int xs[2] = {24, 80};
  const char* const headings[2] = {"NO.", "NAME"};
  return tourngrid("TOURNAMENT PLAYERS", 2, xs, headings);
}

std::vector<std::uint8_t> teamsgrid() {
  const int xs[3] = {24, 80, 260};
  const char* const headings[3] = {"NO.", "NAME", "TEAM"};
  return tourngrid("TOURNAMENT TEAMS", 3, xs, headings);
}

// A bracket of `clubs` participants: round 0 at the outer columns, the final
// in the middle; each game a box with the two sides' names and scores.
std::vector<std::uint8_t> tree(int clubs) {
  // Only 8 and 16 are handled; any other count would be laid out with three rounds.
  const int rounds = clubs == 16 ? 4 : 3;
  // Each round but the final has a column on both sides, so 8 clubs need 5 columns and 16 need 7.
  // The widths are 8 + 126 * 5 = 638 and 8 + 126 * 7 = 890.
  const int columns = 2 * rounds - 1, pitch = 126, boxw = 118, top = 110, height = 340;
  const int width = 8 + pitch * columns;
  ScreenList l;
  std::vector<std::array<int, 2>> boxes;
  int game = 0;
  for (int r = 0; r < rounds; r++) {
    // Halves each round: 16 clubs play 8, 4, 2 and 1 games. The game number runs on across rounds,
    // so with 8 clubs the final is game 6.
    const int games = clubs >> (r + 1);
    for (int k = 0; k < games; k++, game++) {
      // These starting values are the final's place; it has no pair to split between the sides.
      int column = rounds - 1, cy = top + height / 2;
      if (games > 1) {
        const int half = games / 2, j = k % half;
        // The first half of a round goes on the left, the rest mirrored on the right: with 7
        // columns, round 1 uses columns 1 and 5.
        column = k < half ? r : columns - 1 - r;
        // Centres the games in equal shares of the height, so each sits midway between the two
        // before it. With 16 clubs, round 0 starts at 152 and 237 and round 1 at 195.
        cy = top + height * (2 * j + 1) / (2 * half);
      }
      const int x = 8 + pitch * column;
      // Text indexes count from 0, one below the texts' names. The largest, 4 * 14 + 3 = 59 with
      // 16 clubs, fits the byte.
      const auto t = static_cast<std::uint8_t>(4 * game);
      l.tabletext(0, 0, -1, x + 6, cy - 4, false, t);
      l.tabletext(0, 0, -1, x + 6, cy + 18, false, static_cast<std::uint8_t>(t + 1));
      l.tabletext(2, 0, -1, x + boxw - 6, cy - 4, false, static_cast<std::uint8_t>(t + 2));
      l.tabletext(2, 0, -1, x + boxw - 6, cy + 18, false, static_cast<std::uint8_t>(t + 3));
      boxes.push_back({x, cy});
    }
  }
  // Each box reaches from 24 above its centre to 26 below, enclosing both text lines at cy - 4 and
  // cy + 18.
  for (const auto& b : boxes) {
    l.rect(0, b[0], b[1] - 24, b[0] + boxw, b[1] - 22, kTournEdge);
    l.rect(0, b[0], b[1] + 24, b[0] + boxw, b[1] + 26, kTournEdge);
    l.rect(0, b[0], b[1] - 24, b[0] + boxw, b[1] + 26, kTournBox);
  }
  return tournframed(l, 0, 60, width, 410, "TOURNAMENT TREE");
}

}  // namespace

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_tournitems() {
  return {
      {MKSCR_TOURNMENU, MKSCR_optionsmenu("TOURNAMENT", 3, 160, 40, 330, 0)},
      {MKSCR_TOURNNAMES, namesgrid()},
      {MKSCR_TOURNTEAMS, teamsgrid()},
      {MKSCR_TOURNTREE8, tree(8)},
      {MKSCR_TOURNTREE16, tree(16)},
      {MKSCR_FANTNAMES, fantnames()},
      {MKSCR_FANTTEAMS, fantteams()},
      {MKSCR_FANTMENU, MKSCR_optionsmenu("FANTASY DRAFT", 2, 120, 30, 200, 0)},
      {MKSCR_FANTLIST, fantlist()},
  };
}

const std::vector<ScreenItemInfo>& MKSCR_tournitemnames() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_TOURNMENU, "TOURNAMENTmenu menu (3 rows: labels 1-3, values 4-6, row markers 21-23)"},
      {MKSCR_TOURNNAMES, "TOURNEYnames grid (8 rows of 2 columns: cells 1-16, row markers 21-28)"},
      {MKSCR_TOURNTEAMS, "TOURNEYteams grid (8 rows of 3 columns: cells 1-24, row markers 21-28)"},
      {MKSCR_TOURNTREE8, "TOURNEYtree of 8 (game g: names 4g+1, 4g+2, scores 4g+3, 4g+4)"},
      {MKSCR_TOURNTREE16, "TOURNEYtree of 16 (game g: names 4g+1, 4g+2, scores 4g+3, 4g+4; 890 wide)"},
      {MKSCR_FANTNAMES, "FANTASYname entry grid (8 rows of 3 columns: cells 1-24, row markers 21-28)"},
      {MKSCR_FANTTEAMS, "FANTASYteam select grid (8 rows of 3 columns: cells 1-24, row markers 21-28)"},
      {MKSCR_FANTMENU, "FANTASYdraft menu (2 rows: labels 1-2, values 3-4, row markers 21-22)"},
      {MKSCR_FANTLIST, "FANTASYdraft player list (10 rows of 3 columns: cells 1-30, row markers 21-30)"},
  };
  return names;
}
