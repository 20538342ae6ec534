// The play-call font as the lineup labels draw with it: a font in the
// labels' 4-bit glyph layout from outside (holding.dat entry 69), read by
// the play-call screen's checked reader, and texts of every kind of
// character.
// Every glyph read stays inside the font's bytes and every pixel inside the
// 32 x 32 label bitmap.
//
// Input: byte 0 the box's x, byte 1 its y, byte 2 the text length (up to
// 15), then the text, then the font.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "match/pcallbar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t length = std::min<std::size_t>({static_cast<std::size_t>(data[2] & 15), size - 3});
  const std::string text(reinterpret_cast<const char*>(data + 3), length);
  // A copy of just the font's size, so that a read past it would show.
  const std::vector<std::uint8_t> font(data + 3 + length, data + size);
  PCALL_setfont(font);
  std::vector<std::uint8_t> bits(PCALL_LABELBYTES);
  const int x = static_cast<std::int8_t>(data[0]), y = static_cast<std::int8_t>(data[1]);
  (void)PCALL_drawtext({x, y, 32, 32}, bits, 32, 32, text.c_str());
  (void)PCALL_drawtext({x, 14, 32, 24}, std::span<std::uint8_t>(bits).subspan(128), 32, 24, text.c_str());
  (void)PCALL_textwidth(text.c_str());
  PCALL_setfont({});
  return 0;
}
