// Stand-in: the UI toolkit (no control manager yet).
#pragma once

#include <cstdint>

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
