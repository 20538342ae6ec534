// FLIC strips of any bytes drawn into picture objects: a picture of the
// size and depth the input chooses takes frame after frame of the strip
// (and frames past its end), and is drawn after each; the strip frame
// reader is also asked directly. Checked: a frame is found only when the
// strip holds it whole, and the game heap stays whole.
//
// Input: u8 width less one, u8 height less one, u8 depth (bit 0: 8 bits,
// else 4), frame step and row padding, then the strip.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_screen.h"
#include "render/images/flic.h"
#include "render/images/flicobject.h"
#include "render/images/picobject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzscreen::Screen& screen = fuzzscreen::up();
  if (size < 3) return 0;
  const std::uint32_t width = 1 + data[0] % 64, height = 1 + data[1] % 64;
  const std::uint32_t depth = (data[2] & 1) ? 8 : 4;
  const std::uint32_t step = 1 + (data[2] >> 1) % 4;
  const std::uint32_t rowbytes = (width * depth + 7) / 8;
  const std::uint32_t pitch = rowbytes + (data[2] >> 3) % 3;
  // A blank picture record of that size: {u32 pixel bytes, u16 width, u16
  // height, u16 depth, pixels, palette}, all opaque black.
  std::vector<std::uint8_t> record(10 + rowbytes * height, 0);
  const std::uint32_t pixelbytes = rowbytes * height;
  for (int i = 0; i < 4; i++) record[i] = static_cast<std::uint8_t>(pixelbytes >> (8 * i));
  record[4] = static_cast<std::uint8_t>(width);
  record[6] = static_cast<std::uint8_t>(height);
  record[8] = static_cast<std::uint8_t>(depth);
  for (std::uint32_t c = 0; c < (depth == 8 ? 256u : 16u); c++) {
    record.push_back(0x00);
    record.push_back(0x80);
  }
  const std::span<const std::uint8_t> strip(data + 3, size - 3);

  PictureSpec desc{};
  desc.flags = PIC_FROMMEMORY;
  desc.data = record.data();
  desc.datasize = record.size();
  DisplayObject* o = OBJ_create(screen.layer, 0, &desc);
  if (!o) return 0;
  PIC_show(o);
  for (std::uint32_t n = 0; n < 40; n += step) {
    if (FLIC_drawframe(strip, o, n)) fuzzscreen::draw(screen);
    // The frame the reader finds lies whole inside the strip.
    const std::span<const std::uint8_t> frame = FLIC_stripframe(strip, n, width, height, depth, pitch);
    if (!frame.empty() &&
        (frame.data() < strip.data() || frame.data() + frame.size() > strip.data() + strip.size() ||
         frame.size() != static_cast<std::size_t>(pitch) * (height - 1) + rowbytes))
      __builtin_trap();
  }
  OBJ_destroy(screen.layer, o);
  GMEM_flushdeferred();
  std::string why;
  if (!GMEM_verify(0, &why)) __builtin_trap();
  return 0;
}
