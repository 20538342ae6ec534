// The text entry control (control type 2): a one-line field in which the
// user types a name. A keyboard types characters directly; a game pad edits
// one character at a time by cycling it through an allowed character set
// with up and down and moving the cursor with left and right. The field
// edits the caller's buffer and shows it in a text element of a prm screen
// object, with a caret object under the cursor.
//
// The caller fills a TextEntry (EditSpec) and hands it to CTL_create(2, ..);
// the control keeps its own copy as its state. The buffer belongs to the
// caller: after select it holds the result, after back the text it had at
// creation.
#pragma once

#include <cstdint>

#include "render/2d/textentry.h"
#include "ui/control.h"

struct DisplayObject;

// Text entry flags.
inline constexpr std::uint16_t EDITF_FORWARD = 0x02;    // every code also goes to the next control
inline constexpr std::uint16_t EDITF_CLOSES = 0x04;     // the field destroys itself on select or back
inline constexpr std::uint16_t EDITF_INPLACE = 0x10;    // the element's text is edited in place
inline constexpr std::uint16_t EDITF_KEEPTEXT = 0x20;   // with 0x10: the final text goes to the element's own text
inline constexpr std::uint16_t EDITF_BLURCLOSES = 0x40; // the field destroys itself when it loses the focus

inline constexpr int EDIT_MAXLENGTH = 127;
inline constexpr const char* EDIT_DEFAULTSET = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.";

using EditSpec = TextEntry;

// Class routines.
void EDIT_create(Control* control, void* desc);
void EDIT_destroy(Control* control);
EventCode EDIT_handler(Control* control, EventCode code);

int EDIT_strlen(const char* text);
// Pixel width of the first n characters of text in the font.
int EDIT_textwidth(const char* text, int font, int n, int flags);
