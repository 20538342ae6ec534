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
// The pointer module's hot spots on screen objects: for every hot spot of
// prm stack index `index`, newindex -1 removes it (calling its release
// routine), any other value renumbers it to newindex.
void PTR_removehotspot(std::int32_t index, std::int32_t newindex);
// The stand-in keeps the calls, oldest first, for tests.
struct PtrSeamCall {
  std::int32_t index, newindex;
};
const PtrSeamCall* PTRSEAM_calls(int* count);
void PTRSEAM_reset();

struct DisplayObject;

// The text-entry control's record: the fields the text-entry display reads
// and writes. The edit and copy buffers carry their sizes, so that no edit
// writes past them.
struct TextEntry {
  DisplayObject* prm;        // prm whose local text table shows the field
  DisplayObject* cursor;     // cursor object
  std::uint16_t entry;       // local text entry number; the prm's entry is this + 1
  std::uintptr_t* visible;   // the word holding the address of the visible text
  char* edit;                // NUL-terminated, ending in one blank
  std::uint16_t editsize;    // bytes of the edit buffer
  char* value;               // the field's stored text
  std::uint16_t maxlength;
  std::uint16_t cursorpos;
  std::uint16_t scroll;      // index of the first visible character
  std::uint16_t width;       // field width in pixels
  std::uint8_t font;
  std::uint16_t left;        // x of the text's left edge
  std::uint16_t flags;       // bit 4: the field scrolls
  char* copy;                // the copy of the edit buffer the visible text is a window into
  std::uint16_t copysize;
};
