// Sprite banks written from the format's table, for the tests of the bank
// check, the frame-list player and the sprite objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/2d/sprite.h"
#include "render/2d/spritebank.h"
#include "render/objects.h"

#include "tests/support/putbytes.h"

namespace spritetest {

using Bytes = std::vector<std::uint8_t>;

using putbytes::put16;
using putbytes::put32;

struct Row {
  std::uint32_t info;  // row number | set << 16
  std::uint8_t duration, sync;
  std::vector<std::uint16_t> words;
};
struct Frame {
  std::uint16_t anchorx, anchory;
  std::uint8_t unit, height, flags;
  Bytes data;
};
struct BankSpec {
  std::vector<Row> rows;
  std::vector<std::uint16_t> directions;
  std::vector<Frame> frames;
  std::uint32_t largest = 64;
};

// "rpST", flags 0, the largest frame, the five offsets, the data area; the
// row directory and frame lists, a word for the table at 16, the direction
// table, the frame table, the relocation range (all frames), the frame data.
inline Bytes spritebank(const BankSpec& s) {
  Bytes b = {'r', 'p', 'S', 'T'};
  b.resize(36, 0);
  put32(b, 8, s.largest);
  auto at = [&] { return static_cast<std::uint32_t>(b.size()); };
  const std::uint32_t rows = at();
  put32(b, 12, rows);
  put32(b, rows, static_cast<std::uint32_t>(s.rows.size()));
  b.resize(rows + 4 + 8 * s.rows.size(), 0);
  for (std::size_t r = 0; r < s.rows.size(); r++) {
    put32(b, rows + 4 + 8 * r, s.rows[r].info);
    const std::uint32_t list = at();
    put32(b, rows + 8 + 8 * r, list);
    b.push_back(s.rows[r].duration);
    b.push_back(s.rows[r].sync);
    for (std::uint16_t w : s.rows[r].words) put16(b, b.size(), w);
    while (b.size() % 4) b.push_back(0);
  }
  put32(b, 16, at());
  put32(b, at(), 0);
  const std::uint32_t dirs = at();
  put32(b, 20, dirs);
  for (std::uint16_t w : s.directions) put16(b, b.size(), w);
  while (b.size() % 4) b.push_back(0);
  const std::uint32_t frames = at();
  put32(b, 24, frames);
  put32(b, frames, static_cast<std::uint32_t>(s.frames.size()));
  b.resize(frames + 4 + 16 * s.frames.size(), 0);
  const std::uint32_t reloc = at();
  put32(b, 28, reloc);
  put16(b, reloc + 4, 0);
  put16(b, reloc + 6, static_cast<std::uint16_t>(s.frames.size()));
  const std::uint32_t area = at();
  put32(b, 32, area);
  for (std::size_t f = 0; f < s.frames.size(); f++) {
    const Frame& x = s.frames[f];
    const std::size_t r = frames + 4 + 16 * f;
    put16(b, r, x.anchorx);
    put16(b, r + 2, x.anchory);
    b[r + 4] = x.unit;
    b[r + 5] = x.height;
    b[r + 6] = x.flags;
    put32(b, r + 8, at() - area);
    b.insert(b.end(), x.data.begin(), x.data.end());
    while (b.size() % 4) b.push_back(0);
  }
  return b;
}

// An animated sprite outside any display pool, on a bank of one row (row
// number 0) that shows poses 1, 2 and 3 for 5 ticks each and stops. Pose
// p's frame word is 0x10 + p in every direction: a frame the bank does not
// hold, so that choosing it never makes a texture.
struct StubSprite {
  StubSprite() {
    BankSpec s;
    s.rows = {{0, 5, 0, {1, 2, 3, 0xBF00}}};
    for (std::uint16_t pose = 0; pose < 4; pose++)
      for (int d = 0; d < 8; d++) s.directions.push_back(static_cast<std::uint16_t>(0x10 + pose));
    s.frames = {{0, 0, 1, 1, 0, Bytes(2, 1)}};
    bytes = spritebank(s);
    std::string why;
    valid = SPRB_check(bytes, &bank, &why);
    object.instance = &instance;
    object.classid = 6;
    instance.player.list = -1;
    instance.player.bank = &bank;
  }
  StubSprite(const StubSprite&) = delete;
  StubSprite& operator=(const StubSprite&) = delete;
  // Plays the row and runs it on for `ticks` ticks.
  void run(std::int32_t ticks) {
    SPRB_playbank(&object, &bank, 0, 0);
    SPRB_advance(&object, ticks);
  }
  Bytes bytes;
  SpriteBank bank;
  bool valid = false;
  SpriteInstance instance{};
  DisplayObject object{};
};

}  // namespace spritetest
