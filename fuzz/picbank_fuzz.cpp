// Picture objects made from the entries of a picture bank of any bytes:
// each entry becomes a picture (loaded as stored, unpacked, kept or as a
// copy of another), is cut into tiles, uploaded and drawn, then freed.
// Checked: the game heap stays whole.
//
// Input: u8 entry count less one (1 to 8 entries), u8 how each entry is
// asked for (2 bits each, entries 0-3; then again), then the bank file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "fuzz/fuzz_screen.h"
#include "fuzz/fuzz_setup.h"
#include "platform/msgbox.h"
#include "render/images/picobject.h"

namespace {

struct Stop {};

const std::string& setup() {
  static const std::string root = [] {
    const std::string r = fuzzsetup::folder(true);
    fuzzscreen::up();
    FATAL_sethandler([](std::string_view) { throw Stop{}; });
    plat::set_message_box_handler([](const plat::MsgBox&) { return plat::MsgAnswer::Cancel; });
    if (IO_init(30, 1, 12, 12) != 0) __builtin_trap();
    const int group = IO_creategroup(30);
    for (const char* folder : datafolders)
      IO_addtogroup(group, IO_addpath((std::string(IO_datafolder()) + folder).c_str()));
    PACK_init(32);
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = setup();
  fuzzscreen::Screen& screen = fuzzscreen::up();
  if (size < 2) return 0;
  const std::uint32_t n = 1 + data[0] % 8;
  const std::uint8_t how = data[1];
  {
    std::ofstream out(root + "/bank.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  }
  try {
    if (PIC_openbank(0, "bank.dat", n * PACK_ENTRYBYTES) == PACK_NONE) return 0;
    static constexpr std::uint32_t kFlags[4] = {0, PIC_MAYPACK, PIC_KEEPENTRY, PIC_MAYPACK | PIC_ASSTORED};
    std::vector<DisplayObject*> made;
    for (std::uint32_t i = 0; i < n; i++) {
      PictureSpec desc{};
      desc.entry = i;
      desc.x = static_cast<std::int16_t>(i * 40);
      desc.y = static_cast<std::int16_t>(i * 30);
      desc.flags = kFlags[(how >> (2 * (i % 4))) & 3];
      if (i == 4 && !made.empty()) {
        desc.flags = PIC_COPY;
        desc.source = made.front();
      }
      if (DisplayObject* o = OBJ_create(screen.layer, 0, &desc)) {
        PIC_show(o);
        made.push_back(o);
      }
    }
    fuzzscreen::draw(screen);
    for (auto it = made.rbegin(); it != made.rend(); ++it) OBJ_destroy(screen.layer, *it);
    GMEM_flushdeferred();
    PIC_closebank();
  } catch (const Stop&) {
    PACK_init(32);
  }
  std::string why;
  if (!GMEM_verify(0, &why)) __builtin_trap();
  return 0;
}
