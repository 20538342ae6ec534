// A save file image of any bytes loaded into a store, then its chunks read,
// written, resized and deleted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/save/bram.h"

namespace {

void setup() {
  static const bool done = [] {
    static HeapDesc heap = gmemheap0;
    GMEM_init(&heap);
    DEBUG_setsink(nullptr);
    static const std::uint8_t signature[5] = {'T', 'F', '9', '8', 0};
    BRAM_init(signature);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  if (size > (1u << 20)) return 0;
  // A store exactly as large as the image, so that its contents are parsed.
  const std::uint32_t body = size >= 24 ? static_cast<std::uint32_t>(size - 24) : 0;
  const BramItem items[] = {{"DATA", body, 0, nullptr, nullptr, nullptr, 0}};
  const BramLayout layout{0, 1, nullptr, nullptr, items};
  for (int flags : {0, BRAM_LOADREPAIRSUM, BRAM_LOADNOCHECKS, BRAM_LOADANYSIGNATURE | BRAM_LOADREPAIRSUM}) {
    const int slot = BRAM_create(&layout);
    if (slot < 0) __builtin_trap();
    if (BRAM_loadimage({data, size}, slot, &layout, flags) == BRAM_OK) {
      for (const char* tag : {"DATA", "FREE", "SVGM", "TF98"}) {
        const std::uint32_t n = BRAM_chunksize(tag, slot);
        std::vector<std::uint8_t> buf(n);
        if (n > size) __builtin_trap();
        BRAM_readchunk(tag, buf.data(), slot);
        BRAM_writechunk(tag, buf.data(), slot);
        BRAM_resizechunk(tag, n / 2, slot);
      }
      BRAM_deletechunk("DATA", slot);
      BRAM_addchunk("NEW!", 16, slot);
    }
    BRAM_close(slot);
  }
  return 0;
}
