// The help pop-up of the screens.
//
// A help text is a message template of up to three variants separated by
// '@': 0 for the keyboard, 1 for the mouse, 2 for joysticks and game pads.
// '|' breaks lines. It holds two kinds of tokens: numbered phrase tokens
// ("~0" to "~14"), replaced here by stock phrases, and lettered icon tokens
// ("~A" to "~L"), which the message formatter replaces by single characters
// of the help font that draw arrows and buttons.
//
// The pop-up is item 8 of the front end's screen package, with the
// formatted lines as its local text table, in the screen manager's own
// layer. While it is up, node slots 24, 25, 18 and 19 hold the front end's
// default objects so that it draws with the standard look.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/control.h"

struct ScreenManager;

// The buffer a variant is resolved into (with its terminating zero).
inline constexpr std::size_t HELP_TEXTSIZE = 500;
inline constexpr int HELP_PHRASES = 15;
inline constexpr int HELP_VARIANTS = 3;
// The pop-up's package item, its depth base, the width of its lines in
// pixels and the font they are measured in.
inline constexpr std::uint16_t HELP_ITEM = 8;
inline constexpr std::uint16_t HELP_PRIORITY = 2;
inline constexpr std::int16_t HELP_WIDTH = 500;
inline constexpr std::int16_t HELP_FONT = 0;
// The sound of showing and hiding it.
inline constexpr int HELP_EFFECT = 39;
inline constexpr int HELP_VOLUME = 105;
inline constexpr int HELP_PAN = 16;
// The node slots it saves and fills, in the order they are saved.
inline constexpr int HELP_SLOTS[4] = {24, 25, 18, 19};

// The stock phrases ("~0".."~14") and the icon table: entry k (1-12) is
// the help-font character of the k-th letter token; entry 0 is not read.
const char* HELP_phrase(int n);  // null outside 0..14
std::span<const char* const> HELP_icons();

// Writes variant `variant` of `text` into `target` (room for `size` bytes,
// always terminated) with its phrase tokens resolved; icon tokens stay.
// Returns the length written. A variant the text does not have gives
// variant 0; a phrase number outside 0..14 gives nothing; a text that does
// not fit is cut.
std::size_t HELP_pickvariant(char* target, std::size_t size, const char* text, int variant);

// Shows `text` (icon tokens only) as the help pop-up; sets the manager's
// helpup when it is shown.
void HELP_show(ScreenManager* manager, const char* text);
// Resolves variant 0, 1 or 2 of a help text into a HELP_TEXTSIZE buffer
// and shows it.
void HELP_showvariant(ScreenManager* manager, const char* text, int variant);
// Removes the pop-up and puts the saved node slots back.
void HELP_hide(ScreenManager* manager);
// 18 while the help button is held, 19 once it is released (a raw poll of
// all controller slots).
EventCode HELP_waitrelease();
