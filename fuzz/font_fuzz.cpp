// Font data from outside bytes: loaded, then every character measured,
// kerned against its neighbours and drawn.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "render/images/font.h"

// Each input starts from reset slots and ends with all fonts freed, so a font loaded or cloned for
// one input is not left for the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FONT_resetslots();
  const int slot = FONT_loaddata(std::span(data, size), 1);
  if (slot < 0) return 0;
  std::string all;
  for (int c = 1; c < 256; c++) all.push_back(static_cast<char>(c));
  FONT_textwidth(slot, all);
  FONT_minwidth(slot);
  FONT_maxwidth(slot);
  // Code -1 pairs with -7, so both codes go negative; 0 to 96 meet each partner once, 14 with 98 %
  // 97 = 1.
  for (int code = -1; code < 97; code++) FONT_kerning(code, (code * 7) % 97, slot);
  FONT_rendertext(slot, 3, 1, "TOLVAR 1999: 24-17!\nQ4 0:42 [3RD & 7]");
  FONT_rendertext(slot, -5, -2, all);
  const std::uint16_t clone = FONT_clone(slot, std::span(data, size).subspan(0, size >= 512 ? 512 : 0));
  if (clone != 0xFFFF) FONT_rendertext(clone, 0, 0, "AB");
  FONT_freeall();
  return 0;
}
