// The message formatter: fills a message template's lettered placeholders
// ("~A" for the first argument, "~B" for the second, up to "~Z") with
// argument strings and breaks the result into display lines that fit a
// pixel width in a font, at blanks and at '|' (a forced break). "| |" makes
// a line holding one blank; "||" makes no empty line.
//
// The line array is a text table: word 0 the number of line slots n, words
// 1..n the lines (each a string of game heap 0 that the formatter owns, or
// 0). It can be handed to a screen object as its local text table.
#pragma once

#include <cstdint>
#include <span>

#include "render/2d/prm.h"

// The longest text, also after substitution.
inline constexpr std::size_t MSGFMT_MAXTEXT = 65535;

// args[k] is the argument of the k-th letter (args[1] for "~A"); args[0] is
// never read. A placeholder whose argument is null, or past the end of the
// table, yields nothing. Slots not filled are 0.
void MSGFMT_format(const char* text, std::span<const char* const> args, PrmText* lines, std::int16_t width,
                   std::int16_t font);
// Frees every line of the array and sets its slot to 0; the array stays.
void MSGFMT_free(PrmText* lines);
