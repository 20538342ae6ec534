// Small number and text formatters used by screens, field text and
// statistics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Room FONT_itoa needs: "-2,147,483,648" and the NUL.
inline constexpr std::size_t FONT_ITOABUFFER = 15;

// Decimal text of a value, NUL-terminated. Values of a million or more are
// grouped in threes with commas ("1,234,567"); smaller ones are written
// plain ("123456"). Returns the position of the last digit, or null (and
// writes nothing) when the buffer is shorter than FONT_ITOABUFFER.
char* FONT_itoa(std::int32_t value, std::span<char> buffer);
// An optional leading '-', then every character up to the end (or a NUL)
// taken as a digit (character - '0'), the last being the units; other
// characters are not rejected.
std::int32_t FONT_atoi(std::string_view text);
// Two upper-case hexadecimal digits per byte, high nibble first, then a
// NUL; returns count, or 0 (nothing written) when the buffer is short.
std::size_t FONT_bytestohex(std::span<const std::uint8_t> bytes, std::span<char> buffer, std::size_t count);
// `count` bytes from pairs of hexadecimal digits; a digit is c - 48 below
// ':' and c - 55 otherwise, so only '0'-'9' and 'A'-'F' are understood.
// Nothing is written when the text or the buffer is short.
void FONT_hextobytes(std::string_view text, std::span<std::uint8_t> bytes, std::size_t count);
