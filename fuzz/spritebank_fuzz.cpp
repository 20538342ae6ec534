// Sprite banks from outside bytes: the check, and for an accepted bank
// every frame and direction read back and every row played for a while.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/2d/sprite.h"
#include "render/2d/spritebank.h"
#include "render/objects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  SpriteBank bank;
  if (!SPRB_check(bytes, &bank, nullptr)) return 0;
  std::uint32_t sum = 0;
  for (std::uint32_t f = 0; f < bank.framecount; f++) {
    const SpriteFrame x = SPRB_frame(&bank, f);
    if (x.valid) sum += bank.bytes[x.data];
  }
  for (std::uint32_t i = 0; i < bank.directionwords; i++) sum += SPRB_direction(&bank, i / 8, i % 8);
  for (std::uint32_t r = 0; r < bank.rowcount && r < 256; r++) {
    SpriteInstance inst{};
    DisplayObject o{};
    o.instance = &inst;
    o.classid = 6;
    SPRB_playbank(&o, &bank, static_cast<std::uint16_t>(0x300 | r), 0);
    for (int t = 0; t < 20; t++) SPRB_advance(&o, t * 7);
    sum += static_cast<std::uint32_t>(o.value);
  }
  return static_cast<int>(sum & 0);
}
