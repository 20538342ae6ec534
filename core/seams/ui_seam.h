// Stand-in: the screen framework and the UI toolkit.
#pragma once

#include <cstdint>

struct ScreenDesc {
  int standin;
};

// The descriptor of the running screen, null when no screen manager runs.
ScreenDesc* SCR_current();

void MENU_setstyle(int bits);

// The toolkit's message-box record.
struct MessageBox {
  const char* lines[3];
  const char* buttons[3];
  std::uint8_t defaultbutton;
  std::uint8_t flags;
};

// Nonzero when a UI control manager exists.
int CTL_present();
void MSGBOX_clear(MessageBox* box);
// The 0-based index of the button chosen, or -1.
int MSGBOX_show(MessageBox* box);

// The mouse pointer. One step, called by every controller poll: reads the
// mouse, moves the pointer and clears the word of the slot that drives it.
void PTR_update();
// The controller slot that drives the pointer; -1 detaches it.
void PTR_setslot(int slot);
int PTR_slot();
// How far the pointer lies beyond the screen's scroll margins (signed, in
// the units of the mouse axes).
void PTR_edgescroll(int* x, int* y);
