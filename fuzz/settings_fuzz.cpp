// A settings file of any bytes loaded as start-up loads one, then the
// settings block read from it, applied, saved back and read again: what
// one load took, a second load takes unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/save/bram.h"
#include "frontend/pak.h"
#include "frontend/settings.h"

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
  if (size > (1u << 16)) return 0;
  const int slot = BRAM_create(&storelayout_settings);
  if (slot < 0) std::abort();
  storeslots[STORE_SETTINGS] = static_cast<std::uint16_t>(slot);
  if (BRAM_loadimage({data, size}, slot, &storelayout_settings, BRAM_LOADFREEONFAIL | 1) == BRAM_OK) {
    FE_loadsettings();
    FE_applysettings();
    FE_savesettings();
    const UserSettings first = usersettings;
    FE_loadsettings();
    if (!(usersettings == first)) std::abort();
  }
  // The block's reader on the bytes themselves.
  if (size >= USERSETTINGS_BYTES) {
    UserSettings s{};
    FE_readsettings(std::span<const std::uint8_t, USERSETTINGS_BYTES>(data, USERSETTINGS_BYTES), s);
    std::vector<std::uint8_t> back(USERSETTINGS_BYTES);
    FE_writesettings(s, std::span<std::uint8_t, USERSETTINGS_BYTES>(back.data(), USERSETTINGS_BYTES));
    UserSettings again{};
    if (FE_readsettings(std::span<const std::uint8_t, USERSETTINGS_BYTES>(back.data(), USERSETTINGS_BYTES), again) != 0 ||
        !(again == s))
      std::abort();
  }
  BRAM_close(slot);
  FE_resetsettings();
  return 0;
}
