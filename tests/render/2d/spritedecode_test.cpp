// The two run-length codings of sprite data, against streams written by
// hand from the codings' rules.
#include "render/2d/spritedecode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Sprite4BitCoding, TheWorkedExampleDropsTheUnpairedPixel) {
  const Bytes in = {0x52, 0x0C};  // units 2, 5, 12, 0: a run of 5 fives, then the end
  Bytes out = {0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(SPR_decode4(in, out, 8), 4);
  EXPECT_EQ(out, (Bytes{0x55, 0x55, 0xAA, 0xAA})) << "the fifth pixel waits for a partner and is not written";
}

TEST(Sprite4BitCoding, RunsLiteralsAndTransparentRuns) {
  struct Case {
    Bytes in;
    std::uint32_t pixels;
    std::int64_t result;
    Bytes out;
  } cases[] = {
      // K 0x83: three literals 1, 2, 3; end.
      {{0x38, 0x21, 0xC3, 0x00}, 4, 2, {0x12, 0xEE}},
      // K 0xC4: four transparent pixels; K 0x71: ten ones; end.
      {{0x4C, 0x17, 0x0C}, 14, 14, {0x00, 0x00, 0x11, 0x11, 0x11, 0x11, 0x11}},
      // K 0x80: no literal at all, then the end.
      {{0x08, 0x0C}, 2, 0, {0xEE}},
      // A run of ten into a frame of eight pixels is refused.
      {{0x17, 0x0C}, 8, -1, {}},
      // The stream ends without its end command.
      {{0x52}, 8, -1, {}},
      // A literal run past the end of the stream.
      {{0x38, 0x21}, 8, -1, {}},
  };
  for (const Case& c : cases) {
    Bytes out(8, 0xEE);
    EXPECT_EQ(SPR_decode4(c.in, out, c.pixels), c.result) << c.pixels;
    if (c.result >= 0) {
      EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.out.size())), c.out);
    }
  }
  Bytes tiny(1);
  EXPECT_EQ(SPR_decode4(Bytes{0x52, 0x0C}, tiny, 8), -1) << "an output smaller than the frame";
}

TEST(SpriteByteCoding, LiteralsBackReferencesAndTheirLimits) {
  struct Case {
    Bytes in;
    std::size_t room;
    std::int64_t result;
    Bytes out;
  } cases[] = {
      // Four literals, then eight bytes from offset 0 (two chunks of four).
      {{0x03, 'a', 'b', 'c', 'd', 0x87, 0, 0, 0x80}, 16, 12, {'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'}},
      // Six from offset 2 once six are written: a chunk of four, then two
      // singles reading bytes written by the chunk.
      {{0x05, '1', '2', '3', '4', '5', '6', 0x85, 2, 0, 0x80}, 16, 12,
       {'1', '2', '3', '4', '5', '6', '3', '4', '5', '6', '3', '4'}},
      // Five from offset 0 with one byte written: the chunk would read
      // bytes not written yet.
      {{0x00, 'a', 0x84, 0, 0, 0x80}, 16, -1, {}},
      {{0x01, 'a', 'b', 0x81, 7, 0, 0x80}, 16, -1, {}},  // beyond what is written
      {{0x03, 'a', 'b', 'c', 'd', 0x80}, 3, -1, {}},     // the output is too small
      {{0x03, 'a', 'b'}, 16, -1, {}},                     // the literals run past the input
      {{0x00, 'a', 0x83, 0}, 16, -1, {}},                 // a cut back-reference
      {{0x00, 'a'}, 16, -1, {}},                          // no end byte
  };
  for (const Case& c : cases) {
    Bytes out(c.room, 0);
    EXPECT_EQ(SPR_unpackrle(out, c.in), c.result);
    if (c.result > 0) {
      EXPECT_EQ(Bytes(out.begin(), out.begin() + c.result), c.out);
    }
  }
}

}  // namespace
