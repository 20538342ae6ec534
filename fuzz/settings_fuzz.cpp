// A settings file of any bytes loaded as start-up loads one, then the
// settings block read from it, applied, saved back and read again: what
// one load took, a second load takes unchanged. Each input is tried as it
// is and once more with its sums made right.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/save/bram.h"
#include "frontend/pak.h"
#include "frontend/settings.h"
#include "fuzz/fuzz_setup.h"

namespace {

void setup() {
  static const bool done = [] {
    fuzzsetup::heap();
    static const std::uint8_t signature[5] = {'T', 'F', '9', '8', 0};
    BRAM_init(signature);
    return true;
  }();
  (void)done;
}

std::uint32_t rd32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void wr32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The same bytes with every chunk's sum and the header's sum made right
// (as far as the chunk sizes can be walked), so that mutated bodies reach
// the settings block's own checks instead of failing the store's.
std::vector<std::uint8_t> withsums(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(data, data + size);
  if (size < BRAM_HEADER) return image;
  for (std::size_t at = BRAM_HEADER; size - at >= BRAM_HEADER;) {
    const std::uint32_t chunk = rd32(&image[at + 4]);
    if (chunk < BRAM_HEADER || chunk > size - at) break;
    std::uint32_t sum = 0;
    for (std::size_t i = at + BRAM_HEADER; i < at + chunk; i++) sum += image[i];
    wr32(&image[at + 8], sum);
    at += chunk;
  }
  std::uint32_t sum = 0;
  for (std::size_t i = BRAM_HEADER; i < size; i++) sum += image[i];
  wr32(&image[8], sum);
  return image;
}

// Loads an image as start-up does; when it is taken, the block is read,
// applied and saved, and a second load must take it unchanged.
void loadsettings(std::span<const std::uint8_t> image, int slot) {
  if (BRAM_loadimage(image, slot, &storelayout_settings, BRAM_LOADFREEONFAIL | 1) != BRAM_OK) {
    // A failed load frees the store: a fresh one for the next try.
    if (!BRAM_block(slot) && BRAM_create(&storelayout_settings) != slot) std::abort();
    return;
  }
  FE_loadsettings();
  FE_applysettings();
  FE_savesettings();
  const UserSettings first = usersettings;
  FE_loadsettings();
  if (!(usersettings == first)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  if (size > (1u << 16)) return 0;
  const int slot = BRAM_create(&storelayout_settings);
  if (slot < 0) std::abort();
  storeslots[STORE_SETTINGS] = static_cast<std::uint16_t>(slot);
  loadsettings({data, size}, slot);
  const std::vector<std::uint8_t> fixed = withsums(data, size);
  loadsettings(fixed, slot);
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
