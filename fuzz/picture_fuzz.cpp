// Picture records from outside bytes: the first byte chooses where the
// record comes from (bank entry or memory, packed or as stored); every tile
// of an accepted record is converted through its palette.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/gmem.h"
#include "render/images/palobject.h"
#include "render/images/picture.h"

namespace {
bool ready() {
  static HeapDesc desc = gmemheap0;
  GMEM_init(&desc);
  PIXF_initpalettes();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = ready();
  (void)once;
  if (size < 1) return 0;
  static constexpr std::uint32_t kFlags[4] = {0, PIC_MAYPACK, PIC_FROMMEMORY, PIC_MAYPACK | PIC_ASSTORED};
  const std::uint32_t flags = kFlags[data[0] & 3];
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  if (!PIC_readrecord(std::span(data + 1, size - 1), flags, scratch, &pic)) return 0;
  const std::int32_t id = PIC_makepalette(pic);
  PixelFormat format{};
  if (!PIC_format(pic, id, &format)) return 0;
  std::vector<std::uint8_t> out;
  for (const TileRect& t : PIC_tilelayout(pic.width, pic.height)) {
    out.assign(static_cast<std::size_t>(t.w) * t.h * 2, 0);
    const ImageDesc src = PIXF_constimage(t.w, t.h, pic.rowbytes, &format, PIC_tilepixels(pic, t));
    const ImageDesc dst{t.w, t.h, t.w * 2u, &PIXF_format1555(), out};
    PIXF_convertimage(&src, &dst);
  }
  if (id >= 0) PIXF_releasepalette(id);
  return 0;
}
