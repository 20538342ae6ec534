// Packed data files on any bytes: the index, plain, compressed and nested
// entries, loaded at once and asynchronously, and each loaded entry decoded
// again in place.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/fatal.h"
#include "core/files/pack.h"
#include "fuzz/fuzz_setup.h"
#include "platform/msgbox.h"

namespace {

struct Stop {};

const std::string& setup() {
  static const std::string root = [] {
    const std::string r = fuzzsetup::folder(true);
    FATAL_sethandler([](std::string_view) { throw Stop{}; });
    plat::set_message_box_handler([](const plat::MsgBox&) { return plat::MsgAnswer::Cancel; });
    PACK_init(0);
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = setup();
  if (size < 1) return 0;
  // The first byte gives the index length (1 to 64 entries); the rest is
  // the file.
  const std::uint32_t n = 1 + data[0] % 64;
  {
    std::ofstream out(root + "/fuzz.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  try {
    const std::uint16_t h = PACK_open("fuzz.dat", n * 12);
    if (h == PACK_NONE) return 0;
    for (std::uint32_t i = 0; i < n; i++) {
      if (PACK_getentry(h, i)) PACK_decodeentry(h, i);
      const std::uint16_t nested = PACK_opennested(h, i);
      if (nested != PACK_NONE) {
        const std::uint32_t count = PACK_entrycount(nested);
        for (std::uint32_t k = 0; k < count && k < 64; k++) PACK_getentry(nested, k);
        PACK_close(nested);
      }
      PACK_freeentry(h, i);
      PACK_getentryasync(h, i);
    }
    PACK_waitloads(0);
    PACK_close(h);
  } catch (const Stop&) {
    PACK_init(0);
  }
  return 0;
}
