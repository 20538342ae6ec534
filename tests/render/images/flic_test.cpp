/*
 * Checks the FLIC decoder against small animations built in memory, so that every expected pixel
 * can be worked out by hand. Chunks are nested into frames and frames into a file, which FLIC_open
 * reads up to its first frame; FLIC_advance then decodes one further frame per call into the same
 * pixel buffer. Because delta frames change only part of that buffer, the tests for them start
 * from a filled first frame. Later tests cover the end of an animation, looping, continuing in a
 * second buffer, refusal of malformed data, and the palette and strip helpers.
 */
#include "render/images/flic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Chunks, frames and files written field by field from the format's
// tables: chunk {u32 size, u16 type, data}; frame {u32 size, u16 type,
// u16 chunk count, 8 reserved bytes, chunks}; file header of 128 bytes.
Bytes chunk(std::uint16_t type, const Bytes& data) {
  Bytes c;
  // The size counts the chunk's own 6 header bytes, so a chunk without data says 6.
  le32(c, static_cast<std::uint32_t>(6 + data.size()));
  le16(c, type);
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

Bytes frame(const std::vector<Bytes>& chunks, const char* marker = nullptr) {
  Bytes f;
  // The 16 header bytes are part of the frame's size: 4 size, 2 type, 2 chunk count, 8 reserved.
  std::size_t size = 16;
  for (const Bytes& c : chunks) size += c.size();
  le32(f, static_cast<std::uint32_t>(size));
  le16(f, 0xF1FA);
  le16(f, static_cast<std::uint32_t>(chunks.size()));
  char reserved[8] = {};
  // Exactly 8 characters are copied, without a terminator, so a marker must be at least that long.
  if (marker) std::memcpy(reserved, marker, 8);
  f.insert(f.end(), reserved, reserved + 8);
  for (const Bytes& c : chunks) f.insert(f.end(), c.begin(), c.end());
  return f;
}

Bytes file(std::uint16_t w, std::uint16_t h, const std::vector<Bytes>& frames) {
  Bytes out(128, 0);
  // Only the low byte of the frame count is written, which limits these files to 255 frames.
  out[6] = static_cast<std::uint8_t>(frames.size());
  out[8] = static_cast<std::uint8_t>(w);
  out[9] = static_cast<std::uint8_t>(w >> 8);
  out[10] = static_cast<std::uint8_t>(h);
  out[11] = static_cast<std::uint8_t>(h >> 8);
  // Offset of the first frame, straight after the 128-byte header; the upper bytes stay 0.
  out[80] = 128;
  for (std::size_t i = 0; i < frames.size(); i++) {
    // Taken before the second frame is appended, so the current size is that frame's offset. It
    // goes to bytes 84-87, low byte first, and stays 0 in a file of one frame.
    if (i == 1) {
      const auto at = static_cast<std::uint32_t>(out.size());
      for (int k = 0; k < 4; k++) out[84 + k] = static_cast<std::uint8_t>(at >> (8 * k));
    }
    out.insert(out.end(), frames[i].begin(), frames[i].end());
  }
  return out;
}

// A byte-run image of 4 x 3: each line one run of its line number + 1.
Bytes byterun4x3() {
  // Each line is a leading byte, a run count of 4 and the value to repeat. The leading byte is 0
  // although one run follows: the decoder ends a line by its width, not by that count.
  return chunk(FLIC_BYTERUN, {0, 4, 1, 0, 4, 2, 0, 4, 3});
}

Bytes fill(std::uint8_t v) {
  return chunk(FLIC_BYTERUN, {0, 4, v, 0, 4, v, 0, 4, v});
}

using Flics = GameHeapTest;

TEST_F(Flics, OpenReadsTheHeaderAndDecodesTheFirstFrame) {
  // Colour chunk: two packets, entries 0-1 then (skipping 8) entry 10.
  const Bytes colours = chunk(FLIC_COLOUR256, {2, 0, 0, 2, 10, 20, 30, 40, 50, 60, 8, 1, 7, 8, 9});
  // The skip of 8 counts from the entry after the last one written: entries 0 and 1 are set, 2 + 8
  // = 10, and entry 10 starts at palette byte 30. Byte 6, in a skipped entry, stays 0.
  const Bytes data = file(4, 3, {frame({colours, byterun4x3()})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  EXPECT_EQ(s.framecount, 1);
  EXPECT_EQ(s.reader.width, 4);
  EXPECT_EQ(s.reader.height, 3);
  EXPECT_EQ(s.frame, 0);
  EXPECT_EQ(s.pixels, (Bytes{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
  EXPECT_EQ(s.palette[0], 10);
  EXPECT_EQ(s.palette[5], 60);
  EXPECT_EQ(s.palette[30], 7);
  EXPECT_EQ(s.palette[32], 9);
  EXPECT_EQ(s.palette[6], 0);
  EXPECT_EQ(s.flags & (FLIC_PIXELSCHANGED | FLIC_PALETTECHANGED), FLIC_PIXELSCHANGED | FLIC_PALETTECHANGED);
}

TEST_F(Flics, ColourCountZeroMeans256Or64) {
  Bytes all = {1, 0, 0, 0, 0};
  all.resize(2 + 2 + 768, 0x11);
  Bytes some = {1, 0, 0, 0};
  some.resize(2 + 2 + 192, 0x22);
  // The 256-entry chunk comes first so that the 64-entry one overwrites only its own 64 * 3 = 192
  // bytes; byte 192 must still show the first chunk's value.
  const Bytes data = file(4, 3, {frame({chunk(FLIC_COLOUR256, all), chunk(FLIC_COLOUR64, some)})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  EXPECT_EQ(s.palette[191], 0x22) << "64 entries, values as they are";
  EXPECT_EQ(s.palette[192], 0x11) << "not 256";
  EXPECT_EQ(s.palette[767], 0x11);
}

TEST_F(Flics, ByteRunsRepeatOrCopy) {
  // Line 0: 2 x 7, then 2 literal bytes; lines 1 and 2 alike as literals.
  const Bytes run = chunk(FLIC_BYTERUN, {9, 2, 7, 0xFE, 5, 6, 0, 0xFC, 1, 2, 3, 4, 0, 0xFC, 4, 3, 2, 1});
  const Bytes data = file(4, 3, {frame({run})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  EXPECT_EQ(s.pixels, (Bytes{7, 7, 5, 6, 1, 2, 3, 4, 4, 3, 2, 1}));
}

TEST_F(Flics, BlackAndCopyChunks) {
  const Bytes copy = chunk(FLIC_COPY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const Bytes data = file(4, 3, {frame({copy}), frame({chunk(FLIC_BLACK, {})})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  EXPECT_EQ(s.pixels[11], 12);
  EXPECT_EQ(FLIC_advance(&s), 0);
  EXPECT_EQ(s.pixels, Bytes(12, 0));
  EXPECT_TRUE(s.flags & FLIC_PIXELSCHANGED);
}

TEST_F(Flics, ByteDeltasStartAtTheirFirstLine) {
  // From line 1, two lines: line 1 skips 1 and copies 2 bytes; line 2
  // repeats 9 three times from column 0, then a packet with count 0.
  const Bytes delta = chunk(FLIC_DELTABYTE, {1, 0, 2, 0,  //
                                             1, 1, 2, 0xAA, 0xBB,  //
                                             2, 0, 0xFD, 9, 0, 0, 5});
  const Bytes data = file(4, 3, {frame({fill(1)}), frame({delta})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  ASSERT_EQ(FLIC_advance(&s), 0);
  EXPECT_EQ(s.pixels, (Bytes{1, 1, 1, 1, 1, 0xAA, 0xBB, 1, 9, 9, 9, 1}));
}

TEST_F(Flics, WordDeltasSkipLinesSetLastPixelsAndCopyPairs) {
  // 5 x 3 (odd width). Words: skip 1 line (0xFFFF = -1); last pixel of the
  // line = 0x44; an ignored word; two packets: skip 0 copy one pair, skip 0
  // repeat pair (8, 9) once. Then line 2: no packets.
  const Bytes delta = chunk(FLIC_DELTAWORD, {2, 0,           // two lines
                                             0xFF, 0xFF,     // skip one line
                                             0x44, 0x80,     // last pixel 0x44
                                             0x00, 0x40,     // ignored
                                             2, 0,           // two packets
                                             0, 1, 6, 7,     // copy (6, 7)
                                             0, 0xFF, 8, 9,  // repeat (8, 9) once
                                             0, 0});         // line 2: none
  const Bytes run = chunk(FLIC_BYTERUN, {0, 5, 1, 0, 5, 1, 0, 5, 1});
  const Bytes data = file(5, 3, {frame({run}), frame({delta})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  ASSERT_EQ(FLIC_advance(&s), 0);
  EXPECT_EQ(s.pixels, (Bytes{1, 1, 1, 1, 1, 6, 7, 8, 9, 0x44, 1, 1, 1, 1, 1}));
}

TEST_F(Flics, UnknownChunksAreSkippedByTheirSize) {
  // The skip goes by the size field: 6 + 3 bytes for type 18, and the bare 6 for type 99, which
  // ends exactly at the frame's end.
  const Bytes data = file(4, 3, {frame({chunk(18, {1, 2, 3}), fill(6), chunk(99, {})})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  EXPECT_EQ(s.pixels, Bytes(12, 6));
}

TEST_F(Flics, KnownChunksContinueWhereTheirDecodingStopped) {
  // The run's size field says 100, but the next header follows its data.
  Bytes run = fill(3);
  run[0] = 100;
  Bytes copy = chunk(FLIC_COPY, Bytes(12, 8));
  // frame() adds up the real lengths, 16 + 15 + 18 = 49, so only the run's own size field is
  // wrong. Skipping by it would leave the frame and never reach the copy chunk.
  Bytes f = frame({run, copy});
  const Bytes data = file(4, 3, {f});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  EXPECT_EQ(s.pixels, Bytes(12, 8));
}

TEST_F(Flics, MarkersAreReported) {
  // The third marker differs only in its eighth character, so all 8 must match. Flags describe the
  // current frame alone and are cleared again when the next one has no marker.
  const Bytes data = file(4, 3, {frame({fill(1)}, "LOADNEXT"), frame({fill(2)}, "LOADLAST"), frame({fill(3)}, "LOADNEX!")});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  EXPECT_TRUE(s.flags & FLIC_LOADNEXT);
  EXPECT_EQ(FLIC_advance(&s), FLIC_LOADLAST);
  EXPECT_FALSE(s.flags & FLIC_LOADNEXT);
  EXPECT_TRUE(s.flags & FLIC_LOADLAST);
  EXPECT_EQ(FLIC_advance(&s), 0);
  EXPECT_FALSE(s.flags & (FLIC_LOADNEXT | FLIC_LOADLAST));
}

TEST_F(Flics, ANonLoopingFlicStopsOnItsLastFrame) {
  const Bytes data = file(4, 3, {frame({fill(1)}), frame({fill(2)}), frame({fill(3)})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  FLIC_advance(&s);
  FLIC_advance(&s);
  EXPECT_EQ(s.frame, 2);
  EXPECT_EQ(s.pixels[0], 3);
  // The call after the last frame decodes nothing: it marks the animation finished, clears the
  // changed flag and keeps the picture. Further calls leave that state alone.
  EXPECT_EQ(FLIC_advance(&s), 0);
  EXPECT_EQ(s.frame, FLIC_FINISHED);
  EXPECT_EQ(s.pixels[0], 3) << "the last frame stays";
  EXPECT_FALSE(s.flags & FLIC_PIXELSCHANGED);
  EXPECT_EQ(FLIC_advance(&s), 0);
  EXPECT_EQ(s.frame, FLIC_FINISHED);
}

TEST_F(Flics, ALoopingFlicRestartsAtTheSecondFrame) {
  const Bytes data = file(4, 3, {frame({fill(1)}), frame({fill(2)}), frame({fill(3)})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  s.flags |= FLIC_LOOP;
  FLIC_advance(&s);
  FLIC_advance(&s);
  // Frame 2 is the last, so this third call goes to frame 1, the one whose offset file() stored at
  // byte 84, and not back to frame 0.
  FLIC_advance(&s);
  EXPECT_EQ(s.frame, 1);
  EXPECT_EQ(s.pixels[0], 2);
  FLIC_advance(&s);
  EXPECT_EQ(s.pixels[0], 3);
}

TEST_F(Flics, StreamingRestartsAtTheOtherBuffer) {
  const Bytes first = file(4, 3, {frame({fill(1)}, "LOADLAST")});
  // The second buffer holds bare frames with no file header, so decoding starts at its first byte.
  Bytes second = frame({fill(5)});
  const Bytes more = frame({fill(6)});
  second.insert(second.end(), more.begin(), more.end());
  FlicState s;
  ASSERT_EQ(FLIC_open(first, &s), 1);
  // The first file announces one frame; the count is raised by hand so that frames 1 and 2 from
  // the other buffer still belong to the animation.
  s.framecount = 3;
  EXPECT_EQ(FLIC_restart(&s, second), 0);
  EXPECT_EQ(s.frame, 1);
  EXPECT_EQ(s.pixels[0], 5);
  EXPECT_EQ(FLIC_advance(&s), 0);
  EXPECT_EQ(s.frame, 2);
  EXPECT_EQ(s.pixels[0], 6);
}

TEST_F(Flics, BadDataIsRefused) {
  struct Case {
    Bytes data;
    const char* what;
  } cases[] = {
      {Bytes(100, 0), "header cut short"},
      {file(0, 3, {frame({fill(1)})}), "width 0"},
      {file(2000, 3, {frame({fill(1)})}), "wider than the limit"},
      {file(4, 3, {frame({chunk(FLIC_COPY, Bytes(11, 1))})}), "copy past its frame"},
      {file(4, 3, {frame({chunk(FLIC_BYTERUN, {0, 4, 1, 0, 4, 2, 0, 4})})}), "run past its frame"},
      {file(4, 3, {frame({chunk(FLIC_BYTERUN, {0, 4, 1, 0, 4, 2, 0, 5, 3})})}), "run past the frame buffer"},
      {file(4, 3, {frame({chunk(FLIC_COLOUR256, {1, 0, 255, 2, 1, 2, 3, 4, 5, 6})})}), "colours past entry 255"},
      {file(4, 3, {frame({chunk(FLIC_DELTABYTE, {3, 0, 1, 0, 1, 0, 1, 9})})}), "byte delta past the buffer"},
      {file(4, 3, {frame({chunk(FLIC_DELTAWORD, {1, 0, 0xFD, 0xFF, 0x44, 0x80})})}), "last pixel past the last line"},
      {file(4, 3, {frame({chunk(FLIC_DELTAWORD, {1, 0, 1, 0, 11, 1, 1, 2})})}), "word delta past the buffer"},
  };
  for (Case& c : cases) {
    FlicState s;
    EXPECT_EQ(FLIC_open(c.data, &s), 0) << c.what;
    EXPECT_TRUE(s.pixels.empty()) << c.what;
  }
  // An unknown chunk whose size runs past its frame, and one that says less
  // than its own 6 bytes (it would never move on).
  for (std::uint8_t size : {50, 0}) {
    Bytes bad = file(4, 3, {frame({chunk(40, {})})});
    // Low byte of the chunk's size, behind the 128-byte file header and the 16-byte frame header.
    // Only 6 bytes of the frame remain there, so 50 is too many.
    bad[128 + 16] = size;
    FlicState s;
    EXPECT_EQ(FLIC_open(bad, &s), 0) << int{size};
  }
  FlicState s;
  // A frame size past the data.
  Bytes big = file(4, 3, {frame({fill(1)})});
  // Low byte of the frame's size: 255 claimed where the frame has 16 + 15 = 31 bytes.
  big[128] = 0xFF;
  EXPECT_EQ(FLIC_open(big, &s), 0);
  EXPECT_TRUE(said("DOES NOT FIT"));
}

TEST_F(Flics, ARefusedFrameFinishesTheAnimation) {
  Bytes bad = frame({fill(2)});
  bad[16 + 6 + 1] = 0x7F;  // the first line's run of 127 overruns the frame buffer
  const Bytes data = file(4, 3, {frame({fill(1)}), bad});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  // The failure is reported once as -1; after that the animation counts as finished and advancing
  // returns 0.
  EXPECT_EQ(FLIC_advance(&s), -1);
  EXPECT_EQ(s.frame, FLIC_FINISHED);
  EXPECT_EQ(FLIC_advance(&s), 0);
}

TEST_F(Flics, PaletteObjectFromTheColours) {
  const Bytes colours = chunk(FLIC_COLOUR256, {1, 0, 0, 2, 10, 20, 30, 40, 50, 60});
  const Bytes data = file(4, 3, {frame({colours})});
  FlicState s;
  ASSERT_EQ(FLIC_open(data, &s), 1);
  const std::int32_t id = FLIC_makepalette(&s);
  ASSERT_GE(id, 0);
  const ColourTable* t = PIXF_getpalette(id);
  EXPECT_EQ(t->count, 256u);
  // The chunk stores red, green, blue; the palette object holds four bytes per entry in the order
  // blue, green, red, alpha, with alpha 255. It has 256 entries though the chunk set only two.
  EXPECT_EQ((Bytes{t->entries[0], t->entries[1], t->entries[2], t->entries[3]}), (Bytes{30, 20, 10, 255}));
  EXPECT_EQ(PIXF_releasepalette(id), 1);
}

TEST(FlicStrips, FramesOfAStripStayInsideIt) {
  // Five frames of 4 x 3 bytes, 60 in all. Frame 4 covers bytes 48-59 and frame 5 would begin at
  // the end. At 4 bits a frame takes 6 bytes, so frame 9 starts at 54 and is the last that fits. A
  // depth of 16 gives an empty result even for frame 0, whose 24 bytes would fit.
  const Bytes strip(4 * 3 * 5, 0);
  EXPECT_EQ(FLIC_stripframe(strip, 4, 4, 3, 8, 4).size(), 12u);
  EXPECT_EQ(FLIC_stripframe(strip, 4, 4, 3, 8, 4).data(), strip.data() + 48);
  EXPECT_TRUE(FLIC_stripframe(strip, 5, 4, 3, 8, 4).empty());
  EXPECT_EQ(FLIC_stripframe(strip, 9, 4, 3, 4, 2).data(), strip.data() + 54) << "half at 4 bits";
  EXPECT_TRUE(FLIC_stripframe(strip, 0, 4, 3, 16, 8).empty());
}

}  // namespace
