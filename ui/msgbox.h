// The message box: the one modal question-and-answer panel of the user
// interface. A MessageBox names up to three text lines and up to three
// button labels; MSGBOX_show puts the panel up over the current screen,
// runs its own frame loop (poll the controllers, run the per-frame
// processes, render a frame, take an event) until the user answers, and
// returns the button chosen. The module also has a key-wait panel without
// buttons and a non-modal wait panel that stays up while the caller works.
//
// The panels are items of the front end's screen package: the panel's text
// items 1-3 are the lines and 4-6 the buttons, which sit on the panel's
// sub-objects 21-23.
#pragma once

#include <cstdint>

#include "ui/control.h"

struct MessageBox {
  const char* lines[3];    // null: an empty line
  const char* buttons[3];  // the number of buttons is the number of labels
  std::uint8_t options;
  std::uint8_t spare[3];   // cleared with the options
  std::uint16_t panel;     // with MSGBOX_CUSTOM: the panel's package item
  std::uint16_t cursor;    // with MSGBOX_CUSTOM: the button cursor's item
};

// Options.
inline constexpr std::uint8_t MSGBOX_DEFAULT = 0x03;  // the button the cursor starts on
inline constexpr std::uint8_t MSGBOX_SILENT = 0x04;   // no move or select sounds
inline constexpr std::uint8_t MSGBOX_CURSOR = 0x08;   // the cursor's button is returned however the box ends
inline constexpr std::uint8_t MSGBOX_RAWKEY = 0x10;   // MSGBOX_waitkey: wait for a key of the keyboard
inline constexpr std::uint8_t MSGBOX_CUSTOM = 0x40;   // the caller's panel and cursor, no backing

// A line this long or longer takes the wide panel.
inline constexpr int MSGBOX_WIDE = 30;
inline constexpr std::uint16_t MSGBOX_CURSORITEM = 888;
inline constexpr int MSGBOX_FIRSTBUTTON = 21;

// The panel a box takes.
struct MsgBoxLayout {
  std::uint16_t panel;
  std::uint16_t backing;  // 0: none
  std::uint16_t cursor;   // 0: none (no buttons)
  int buttons;
  int labels;             // entries of the label table
  bool wide;
};
MsgBoxLayout MSGBOX_layout(const MessageBox* box);

void MSGBOX_clear(MessageBox* box);
// The index of the chosen button (0-2), or -1.
int MSGBOX_show(MessageBox* box);
// The event that ended it, or with MSGBOX_RAWKEY the key code; 0 at once
// outside the front end.
int MSGBOX_waitkey(MessageBox* box);
void MSGBOX_openwait(MessageBox* box);
void MSGBOX_closewait();
// Whether a wait panel is up.
bool MSGBOX_waiting();

// The button the cursor of the modal box now running is on (0-2), or -1
// while none with buttons runs. Screens that show a box their own way (the
// in-game menus' box on the field) read it every frame.
int MSGBOX_currentbutton();

// Replaces the modal loops' frame step (controllers, processes, a drawn
// frame, the next event) by a routine that gives the next event; null
// puts the real step back. For tests.
using MsgBoxFrame = EventCode (*)();
void MSGBOX_setframehook(MsgBoxFrame hook);
