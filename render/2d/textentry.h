// The record of one text entry field: the text object it edits, its caret,
// the caller's buffer and the cursor. The field control (ui/edit.h) keeps
// it as its state; the front-end text drawer (render/2d/fetext.h) reads and
// moves it, so the record lives at the drawer's level.
#pragma once

#include <cstdint>

struct DisplayObject;

struct TextEntry {
  DisplayObject* prm;        // the text object
  DisplayObject* cursor;     // the caret, shown under the cursor while the field has the focus
  DisplayObject* label;      // hidden while the field exists; may be null
  std::uint16_t entry;       // the text element; the prm's entry is this + 1
  std::uintptr_t* visible;   // the word holding the element's text pointer (set by create)
  std::uintptr_t saved;      // the element's previous text (EDITF_INPLACE | EDITF_KEEPTEXT)
  char* edit;                // the caller's buffer
  std::uint16_t editsize;    // its bytes; 0: maximum length + 1
  char* value;               // the undo copy (made by create)
  std::uint16_t maxlength;   // at most 127
  std::uint16_t cursorpos;
  std::uint16_t scroll;      // cleared whenever the cursor returns to 0
  const char* charset;       // null: EDIT_DEFAULTSET
  std::uint8_t font;         // font of the caret measurement
  std::uint16_t left;        // caret base: x of the text's left edge
  std::uint16_t flags;
  std::uint16_t width;       // field width in pixels (in-place editing)
  char* copy;                // the visible copy of in-place editing (made by create)
  std::uint16_t copysize;
};
