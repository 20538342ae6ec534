// The coin toss on the screen: the text panel sliding in from below with
// its caption, the coin thrown in the middle of the view, the column of
// choices with the cursor on the highlighted one, and on the winner's
// screen the wind arrow. The pictures come from ctpix.dat (entry 0 the
// panel, 1 the row behind a choice, 2 the cursor, the coin animations and
// the wind arrows by their numbers); the texts are drawn with a font of the
// caller. The view only reads what the toss shows (gamemenus/cointoss.h):
// it opens with the toss's scene and closes with it, and each frame brings
// its objects up to date.
//
// Settled here:
// - Layout on the 640 x 480 screen: the panel (400 x 84) at x 120, its top
//   at y 388 plus the panel offset; the caption 14 units inside it; the
//   coin (48 x 96) at x 296, y 96; the choices in a column from y 136, 36
//   units apart, their rows' left edge at the choices' x (100 or 412) less
//   44; the wind arrow (32 x 32) above the column.
// - The coin's FLIC is stepped by the view to the frame the toss counts,
//   never by its own clock, so the picture and the "past frame 15" report
//   agree.
// - Without ctpix.dat the view draws the texts alone (a diagnostic says
//   so); without a layer it draws nothing.
#pragma once

struct DisplayLayer;

inline constexpr int TOSSVIEW_PANELX = 120;
inline constexpr int TOSSVIEW_PANELY = 388;
inline constexpr int TOSSVIEW_COINX = 296;
inline constexpr int TOSSVIEW_COINY = 96;
inline constexpr int TOSSVIEW_CHOICEY = 136;
inline constexpr int TOSSVIEW_CHOICESTEP = 36;

// The layer and the font slot the view draws with; a null layer turns the
// view off (and closes it when open).
void TOSSVIEW_setlayer(DisplayLayer* layer, int font);
// Brings the view up to date with the toss: opens it when the toss's scene
// is up, closes it when the scene has closed. Called once a frame.
void TOSSVIEW_update();
// Closes the view now (its objects freed, the picture bank restored).
void TOSSVIEW_close();
// For tests: whether the view is open, and how many pictures of ctpix.dat
// it shows now (panel, rows, cursor, coin, arrow).
int TOSSVIEW_isopen();
int TOSSVIEW_pictures();
