// The play-call screen worked with the mouse: one side at a time is served
// by the pointer; clicks on its windows' items become the button words a
// controller gives (`pcallpointerbuttons`, read by the screen's input for
// the pointer side, or for either side in practice), and four sliders
// scroll the windows' group lists and play pages.
//
// Settled here:
// - The two time-out items call a time-out only when a person's time-out
//   button could: not in practice, not with a penalty pending, not while
//   the play may not be interrupted (`playflags` bit 16), and only when
//   the flow allows the team one.
// - A slider's value is clamped to its range before it moves a cursor.
// - The hot spots' registration with the pointer layer is the drawing
//   side's (match/pcalldraw.h); the callbacks here are what a click does.
// - The pointer takes the play-call mode from the end of the slide-in to
//   the close, and the pointer side is cleared at the close.
#pragma once

#include <cstdint>

extern std::int8_t pcallpointerside;        // the side the pointer serves, -1 none
extern std::uint32_t pcallpointerbuttons;   // the buttons the hot spots gave this frame

// The side the pointer serves: 0, 1 or 255.
int PCALL_choosepointerside();
// Click callbacks: an arrow (kind 0 up, 1 down, 24/28 left, 25/29 right)
// and an item (1-18) of `side`'s windows; each clears the word first and
// returns 1.
int PCALL_arrowspot(int kind, int side);
int PCALL_itemspot(int item, int side);
// The pointer image over a hot spot (1) and after (0).
void PCALL_spotenter();
void PCALL_spotleave();

// The four sliders: 0 the defense's group list, 1 the offense's, 2 the
// defense's page, 3 the offense's.
inline constexpr int PCALL_SLIDERS = 4;
void PCALL_makesliders();
bool PCALL_sliderenabled(int slider);
void PCALL_setslider(int slider, int value);  // as a drag does, then the callback
void PCALL_slidermoved(int slider);

void PCALL_resetpointer();
