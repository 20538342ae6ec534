/*
 * Converts colours to 5-6-5 words, singly or over a whole rectangle in place. The palette calls do
 * nothing and report success.
 */
#include "core/seams/ddraw_seam.h"

namespace {
// A 5-6-5 screen: top bits of red, green and blue, and the key colour
// (1-5-5-5 0xD417 in that format).
constexpr int kRedTop = 15, kGreenTop = 10, kBlueTop = 4;
constexpr std::uint16_t kKey = 0xA817;
}  // namespace

int winSetPaletteEntries(int, int, const std::uint8_t*) { return 0; }
void winRestorePalette() {}

std::uint16_t winPixelFrom1555(std::uint16_t c) {
  if (!(c & 0x8000)) return kKey;
  const unsigned r = (c >> 10) & 0x1F, g = (c >> 5) & 0x1F, b = c & 0x1F;
  // Green gains a sixth bit that stays 0, so full green 31 becomes 62 of 63, while red and blue
  // keep their values.
  return static_cast<std::uint16_t>((r << (kRedTop - 4)) | (g << (kGreenTop - 4)) | (b << (kBlueTop - 4)));
}

std::uint16_t winPixelFromRgb(std::uint32_t rgb) {
  const unsigned r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  // The masks cut each 8-bit channel to its top 5, 6 or 5 bits: pure red 0x0000FF gives 0xF800.
  return static_cast<std::uint16_t>(((r << (kRedTop - 7)) & 0xF800) | ((g << (kGreenTop - 7)) & 0x07E0) |
                                    ((b >> (7 - kBlueTop)) & 0x001F));
}

void winConvert1555Rect(std::uint8_t* pixels, std::size_t bytes, int width, int height, int pitch) {
  if (!pixels || width <= 0 || height <= 0 || pitch < 2 * width) return;
  // The last row needs no padding: width 4, height 2 and pitch 16 need 16 + 8 = 24 bytes.
  if (static_cast<std::size_t>(height - 1) * pitch + 2u * width > bytes) return;
  for (int y = 0; y < height; y++) {
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < width; x++) {
      const auto c = static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
      const std::uint16_t p = winPixelFrom1555(c);
      row[2 * x] = static_cast<std::uint8_t>(p);
      row[2 * x + 1] = static_cast<std::uint8_t>(p >> 8);
    }
  }
}
