/*
 * Builds the network lobby's screen items as byte blocks. The helpers work out a panel's
 * rectangle, append texts, pictures and a frame to a local ScreenList, and pass its bytes to
 * MKSCR_item, with one marker holding the rectangle except for the cursor bar and the chat lamp.
 * MKSCR_lobbyitems pairs each result with its item number, and MKSCR_lobbyitemnames describes the
 * same numbers in a separate table, so a changed item or layout needs an edit in both.
 */
#include "tools/mkdata/formats/lobbyscreens.h"

namespace {

constexpr std::uint8_t kLobbyButton = 0;    // the second package's button plate
constexpr std::uint8_t kLobbyRowMark = 14;  // its row marker
constexpr std::uint8_t kLobbyFirstRow = 21;

// Marker 0 stores two corners, not a size: x 80, y 80, w 480, h 272 becomes 80, 80, 560, 352.
std::vector<std::uint8_t> lobbymarked(const ScreenList& l, int x, int y, int w, int h) {
  return MKSCR_item(l.bytes(), {ScreenMarker{0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)}});
}

// A menu panel: `rows` labels (local texts 0..rows-1), values after them
// when `valuex` is set, the title as local text 2 * rows, row markers.
struct LobbyMenuLayout {
  // `valuex` is a screen position like `x`, not an offset into the panel, so moving a panel means
  // changing both. `top` is the y of the first row's text, not of the frame.
  int x, w, top, pitch, rows, valuex;
};
std::vector<std::uint8_t> lobbymenu(const LobbyMenuLayout& m) {
  // The 60 above the first row leave room for the title. With top 140, pitch 32 and 6 rows, y is
  // 80 and h is 272, so the frame ends at 352.
  const int y = m.top - 60, h = m.pitch * m.rows + 80;
  ScreenList l;
  // The title keeps index 2 * rows even without a value column; 5 rows give title 10 either way.
  l.tabletext(1, 0, 2, m.x + m.w / 2, y + 19, false, static_cast<std::uint8_t>(2 * m.rows));
  for (int i = 0; i < m.rows; i++) {
    const int ry = m.top + m.pitch * i;
    l.tabletext(0, 0, -1, m.x + 30, ry, false, static_cast<std::uint8_t>(i));
    if (m.valuex) l.tabletext(0, 0, -1, m.valuex, ry, false, static_cast<std::uint8_t>(m.rows + i));
    l.subprim(kLobbyRowMark, static_cast<std::uint8_t>(kLobbyFirstRow + i), m.x + 20, ry - 18);
  }
  MKSCR_frontframe(l, m.x, y, m.w, h, "");
  return lobbymarked(l, m.x, y, m.w, h);
}

// A panel of text rows only (local texts 0..rows-1), with a caption.
std::vector<std::uint8_t> lobbytextpanel(int x, int w, int top, int pitch, int rows, const char* caption) {
  // Without a title row the margins are smaller than lobbymenu's: top 70, pitch 22 and 9 rows give
  // y 20 and h 258.
  const int y = top - 50, h = pitch * rows + 60;
  ScreenList l;
  for (int i = 0; i < rows; i++) l.tabletext(0, 0, -1, x + 14, top + pitch * i, false, static_cast<std::uint8_t>(i));
  MKSCR_frontframe(l, x, y, w, h, caption);
  return lobbymarked(l, x, y, w, h);
}

// The QUIT pop-up: three plates in the top right corner (BACK, QUIT,
// START: local texts 0-2 on sub-pictures 24-26).
std::vector<std::uint8_t> lobbyquitbar() {
  // This gives x 288, so the plates start at 288, 404 and 520 and the marker ends at 636, 4 short
  // of the right edge.
  const int x = 640 - 3 * 116 - 4, y = 4;
  ScreenList l;
  for (int i = 0; i < 3; i++) {
    l.tabletext(1, 0, 0, x + 116 * i + 56, y + 17, false, static_cast<std::uint8_t>(i));
    l.subprim(kLobbyButton, static_cast<std::uint8_t>(24 + i), x + 116 * i, y);
  }
  return lobbymarked(l, x, y, 3 * 116, 24);
}

// The in-game CHAT window: one plate in the bottom right corner, its
// title local text 0 on hot zone 24; the new-line picture a lit lamp to
// the plate's left.
constexpr int kLobbyChatX = 640 - 116 - 8, kLobbyChatY = 480 - 24 - 8;
std::vector<std::uint8_t> lobbychatwindow() {
  ScreenList l;
  l.tabletext(1, 0, 0, kLobbyChatX + 56, kLobbyChatY + 17, false, 0);
  l.subprim(kLobbyButton, 24, kLobbyChatX, kLobbyChatY);
  return lobbymarked(l, kLobbyChatX, kLobbyChatY, 116, 24);
}
// A 16 x 16 square from 494, 452 to 510, 468. It is placed from the plate's constants, so it moves
// along with the plate.
std::vector<std::uint8_t> lobbychatlamp() {
  ScreenList l;
  l.rect(0, kLobbyChatX - 22, kLobbyChatY + 4, kLobbyChatX - 6, kLobbyChatY + 20, ScreenRgb{96, 224, 96});
  return MKSCR_item(l.bytes());
}

// A see-through cursor bar over a row's marker.
std::vector<std::uint8_t> lobbybar(int w) {
  ScreenList l;
  // The bar is drawn from 0, 0, so the item holds no screen position of its own.
  l.rect(5, 0, 0, w, 24, ScreenRgb{240, 208, 64});
  return MKSCR_item(l.bytes());
}

}  // namespace

// Panels are stacked by hand, so check the neighbours when rows or pitch change: the IPX menu ends
// at y 270 and its games list starts at 290.
std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> MKSCR_lobbyitems() {
  return {
      {MKSCR_LOBBYQUIT, lobbyquitbar()},
      {MKSCR_LOBBYTCP, lobbymenu({80, 480, 140, 32, 6, 300})},
      {MKSCR_LOBBYIPX, lobbymenu({80, 480, 110, 28, 5, 300})},
      {MKSCR_LOBBYIPXGAMES, lobbymenu({80, 480, 350, 22, 5, 0})},
      {MKSCR_LOBBYMODEM, lobbymenu({80, 480, 100, 30, 8, 300})},
      {MKSCR_LOBBYSERIAL, lobbymenu({80, 480, 160, 36, 4, 300})},
      {MKSCR_LOBBYBOOK, lobbymenu({20, 290, 110, 26, 3, 0})},
      {MKSCR_LOBBYBOOKLIST, lobbymenu({20, 290, 290, 20, 8, 0})},
      {MKSCR_LOBBYBOOKDETAIL, lobbymenu({330, 290, 110, 30, 6, 440})},
      {MKSCR_LOBBYCHATMENU, lobbymenu({20, 600, 350, 24, 4, 170})},
      {MKSCR_LOBBYCHATPLAYERS, lobbytextpanel(20, 200, 70, 22, 8, "PLAYERS")},
      {MKSCR_LOBBYCHATLINES, lobbytextpanel(230, 390, 70, 22, 9, "MESSAGES")},
      {MKSCR_LOBBYWAIT, lobbymenu({200, 240, 210, 30, 3, 0})},
      {MKSCR_LOBBYNARROWBAR, lobbybar(250)},
      {MKSCR_LOBBYCHATWINDOW, lobbychatwindow()},
      {MKSCR_LOBBYCHATNEWLINE, lobbychatlamp()},
  };
}

// The descriptions count local texts from 1 while the layout code counts from 0: a 6-row menu's
// title is index 12 in lobbymenu and 13 here.
const std::vector<ScreenItemInfo>& MKSCR_lobbyitemnames() {
  static const std::vector<ScreenItemInfo> names = {
      {MKSCR_LOBBYQUIT, "lobby QUIT pop-up (texts 1-3 on zones 24-26)"},
      {MKSCR_LOBBYTCP, "TCP/IPconnect menu (6 rows: labels 1-6, values 7-12, title 13, row markers 21-26)"},
      {MKSCR_LOBBYIPX, "IPXconnect menu (5 rows: labels 1-5, values 6-10, title 11, row markers 21-25)"},
      {MKSCR_LOBBYIPXGAMES, "IPXconnect found games (5 rows, title 11, row markers 21-25)"},
      {MKSCR_LOBBYMODEM, "MODEMconnect menu (8 rows: labels 1-8, values 9-16, title 17, row markers 21-28)"},
      {MKSCR_LOBBYSERIAL, "SERIALconnect menu (4 rows: labels 1-4, values 5-8, title 9, row markers 21-24)"},
      {MKSCR_LOBBYBOOK, "ADDRESSbook menu (3 rows, title 7, row markers 21-23)"},
      {MKSCR_LOBBYBOOKLIST, "ADDRESSbook entries (8 rows, title 17, row markers 21-28)"},
      {MKSCR_LOBBYBOOKDETAIL, "ADDRESSbook detail (6 rows: labels 1-6, values 7-12, title 13, row markers 21-26)"},
      {MKSCR_LOBBYCHATMENU, "CHAT menu (4 rows: labels 1-4, values 5-8, title 9, row markers 21-24)"},
      {MKSCR_LOBBYCHATPLAYERS, "CHAT players (8 rows)"},
      {MKSCR_LOBBYCHATLINES, "CHAT lines (9 rows)"},
      {MKSCR_LOBBYWAIT, "waiting menu of a network match (3 rows, title 7, row markers 21-23)"},
      {MKSCR_LOBBYNARROWBAR, "the lobby's narrow cursor bar (the address book's panels)"},
      {MKSCR_LOBBYCHATWINDOW, "in-game CHAT window (text 1 on zone 24)"},
      {MKSCR_LOBBYCHATNEWLINE, "in-game CHAT window's new-line picture"},
  };
  return names;
}
