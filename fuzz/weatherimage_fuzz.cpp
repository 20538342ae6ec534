// Weather effect images from outside bytes: the check, and for an accepted
// image its palette made and every pixel converted through it, as the
// texture upload reads them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/gmem.h"
#include "render/3d/weather.h"
#include "render/images/palobject.h"
#include "render/images/pixformat.h"
#include "fuzz/fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    fuzzsetup::heap();
    PIXF_initpalettes();
    return true;
  }();
  (void)once;
  EffectImage image{};
  if (!GRIDFX_readimage(std::span(data, size), &image)) return 0;
  std::int32_t palette = -1;
  PixelFormat format = PIXF_format1555();
  if (image.depth == 8) {
    const ColourTable table{0x7C00, 0x03E0, 0x001F, 0, 256, 16, image.palette.first(512)};
    palette = PIXF_palettefromformat(&table);
    if (palette < 0) return 0;
    format = PixelFormat{8, PIXF_PALETTISED | PIXF_KEYED, image.pixels[0], 0, 0, 0, 0, 0, 0, palette};
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(image.width) * image.height * 2);
  const ImageDesc src = PIXF_constimage(image.width, image.height, image.pitch, &format, image.pixels);
  const ImageDesc dst{image.width, image.height, image.width * 2u, &PIXF_format1555(), out};
  PIXF_convertimage(&src, &dst);
  if (palette >= 0) PIXF_releasepalette(palette);
  return 0;
}
