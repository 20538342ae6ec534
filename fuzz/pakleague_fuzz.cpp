// League saves (season, franchise, fantasy draft, tournament) loaded from
// the save folder as the file screens load them, from any bytes: the
// device's state and check are read, the file is found by its kind and
// loaded; a load that fails leaves fresh stores behind.
//
// Input: the first byte picks the kind (0 season, 1 franchise, 2 fantasy
// draft, 3 tournament); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/save/bram.h"
#include "core/save/bramdisk.h"
#include "frontend/pak.h"
#include "fuzz/fuzz_setup.h"
#include "platform/msgbox.h"

namespace {

const std::string& setup() {
  static const std::string root = [] {
    const std::string r = fuzzsetup::folder(false);
    static const std::uint8_t signature[5] = {'T', 'F', '9', '8', 0};
    BRAM_init(signature);
    plat::set_message_box_handler([](const plat::MsgBox&) { return plat::MsgAnswer::Cancel; });
    for (int store : {STORE_SEASON, STORE_SETTINGS, STORE_SAVEDGAME, STORE_REPLAY, STORE_CUSTOMTEAM}) {
      const BramLayout* layouts[] = {&storelayout_season, &storelayout_settings, &storelayout_savedgame,
                                     &storelayout_replay, &storelayout_customteam};
      const int slot = BRAM_create(layouts[store]);
      storeslots[store] = static_cast<std::uint16_t>(slot < 0 ? STORE_NONE : slot);
    }
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = setup();
  if (size < 1 || size > (1u << 18)) return 0;
  static const char* const tags[] = {"SEA0", "FRA0", "DFT0", "TRN0"};
  const int kind = data[0] % 4;
  const std::string folder = root + "/save";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  std::ofstream(folder + "/FUZZ." + tags[kind], std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  SaveDevice d{};
  PAK_open(&d, 0);
  PAK_readstate(&d);
  PAK_readcheck(&d);
  const int index = PAK_findkind(&d, kind, 0);
  if (index >= 0) PAK_load(&d, index);
  PAK_close(&d);
  PAK_resetstate();
  return 0;
}
