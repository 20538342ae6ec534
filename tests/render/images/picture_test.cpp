#include "render/images/picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "image_fixture.h"
#include "render/images/palobject.h"

namespace {

// A plain record written field by field: byte count, width, height, depth,
// the pixel bytes, the palette words.
std::vector<std::uint8_t> record(std::uint16_t w, std::uint16_t h, std::uint16_t depth,
                                 const std::vector<std::uint8_t>& pixels, const std::vector<std::uint16_t>& palette) {
  std::vector<std::uint8_t> r;
  le32(r, static_cast<std::uint32_t>(pixels.size()));
  le16(r, w);
  le16(r, h);
  le16(r, depth);
  r.insert(r.end(), pixels.begin(), pixels.end());
  for (std::uint16_t c : palette) le16(r, c);
  return r;
}

std::vector<std::uint16_t> palette16() {
  std::vector<std::uint16_t> p(16, 0x8000);
  p[0] = 0x7FFF;  // transparent white
  p[1] = 0xFC00;
  p[2] = 0x83E0;
  return p;
}

using Pictures = GameHeapTest;

TEST_F(Pictures, FourBitRecordsReadHighNibbleFirst) {
  // 4 x 2: row 0 = 0 1 2 0, row 1 = 2 2 1 1.
  const auto r = record(4, 2, 4, {0x01, 0x20, 0x22, 0x11}, palette16());
  ASSERT_EQ(r.size(), 10u + 4 + 32);
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  ASSERT_EQ(PIC_readrecord(r, 0, scratch, &pic), 1);
  EXPECT_EQ(pic.width, 4);
  EXPECT_EQ(pic.height, 2);
  EXPECT_EQ(pic.depth, 4);
  EXPECT_EQ(pic.rowbytes, 2u);
  EXPECT_FALSE(pic.packed);
  EXPECT_EQ(pic.pixels.data(), r.data() + 10);
  EXPECT_EQ(pic.palette.size(), 32u);
  EXPECT_EQ(pic.palette.data(), r.data() + 14);

  // Through its palette into 1-5-5-5: colour 0 is transparent (key 0).
  const std::int32_t id = PIC_makepalette(pic);
  ASSERT_GE(id, 0);
  EXPECT_EQ(PIXF_getpalette(id)->count, 16u);
  PixelFormat f{};
  ASSERT_EQ(PIC_format(pic, id, &f), 1);
  EXPECT_EQ(f.flags, PIXF_PALETTISED | PIXF_KEYED);
  EXPECT_EQ(f.key, 0u);
  std::vector<std::uint8_t> out(4 * 2 * 2);
  const ImageDesc src = PIXF_constimage(4, 2, pic.rowbytes, &f, pic.pixels);
  const ImageDesc dst{4, 2, 8, &PIXF_format1555(), out};
  ASSERT_EQ(PIXF_convertimage(&src, &dst), 1);
  const auto at = [&](int i) { return out[2 * i] | (out[2 * i + 1] << 8); };
  EXPECT_EQ(at(0), 0x7FFF);
  EXPECT_EQ(at(1), 0xFC00);
  EXPECT_EQ(at(2), 0x83E0);
  EXPECT_EQ(at(6), 0xFC00);
  EXPECT_EQ(PIXF_releasepalette(id), 1);
}

TEST_F(Pictures, EightBitRecordLikeTheHoldingBanner) {
  // 128 x 32 at 8 bits: 4096 pixel bytes, 4618 bytes in all.
  std::vector<std::uint8_t> pixels(128 * 32);
  for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint16_t> pal(256, 0x8000);
  pal[0] = 0x7FFF;
  const auto r = record(128, 32, 8, pixels, pal);
  ASSERT_EQ(r.size(), 4618u);
  EXPECT_EQ(r[0] | (r[1] << 8), 4096);
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  ASSERT_EQ(PIC_readrecord(r, PIC_MAYPACK, scratch, &pic), 1);
  EXPECT_EQ(pic.rowbytes, 128u);
  EXPECT_EQ(pic.pixels.size(), 4096u);
  EXPECT_EQ(pic.palette[0] | (pic.palette[1] << 8), 0x7FFF);
  const ColourTable t = PIC_palettetable(pic);
  EXPECT_EQ(t.count, 256u);
  EXPECT_EQ(t.alphamask, 0x8000u);
}

TEST_F(Pictures, SixteenBitRecordsHaveNoPalette) {
  const auto r = record(2, 2, 16, {0x00, 0x80, 0xFF, 0xFF, 0x1F, 0x00, 0x00, 0x7C}, {});
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  ASSERT_EQ(PIC_readrecord(r, 0, scratch, &pic), 1);
  EXPECT_EQ(pic.rowbytes, 4u);
  EXPECT_TRUE(pic.palette.empty());
  EXPECT_EQ(PIC_makepalette(pic), -1);
  PixelFormat f{};
  ASSERT_EQ(PIC_format(pic, -1, &f), 1);
  EXPECT_EQ(PIXF_equal(&f, &PIXF_format1555()), 1);
}

TEST_F(Pictures, RecordsThatDoNotFitAreRefused) {
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  struct Case {
    std::vector<std::uint8_t> data;
    const char* what;
  } cases[] = {
      {{0x10, 0, 0, 0, 4, 0, 4}, "header cut short"},
      {record(4, 4, 5, std::vector<std::uint8_t>(10), {}), "depth 5"},
      {record(4, 4, 8, std::vector<std::uint8_t>(16), std::vector<std::uint16_t>(255)), "palette one short"},
      {record(4, 4, 16, std::vector<std::uint8_t>(31), {}), "pixels one short"},
      {record(0xFFFF, 0xFFFF, 16, std::vector<std::uint8_t>(8), {}), "huge size"},
  };
  for (const Case& c : cases) EXPECT_EQ(PIC_readrecord(c.data, 0, scratch, &pic), 0) << c.what;
  EXPECT_TRUE(said("DEPTH 5"));
}

TEST_F(Pictures, OddFourBitWidthsReadTheByteOfTheirLastPixel) {
  // 3 x 2 at 4 bits: rows of one byte (3 x 4 / 8); a conversion of a row
  // reads two bytes, so the pixel bytes run into the palette's first byte.
  const auto r = record(3, 2, 4, {0x12, 0x34}, palette16());
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  ASSERT_EQ(PIC_readrecord(r, 0, scratch, &pic), 1);
  EXPECT_EQ(pic.rowbytes, 1u);
  EXPECT_EQ(pic.pixels.size(), 3u);
  EXPECT_EQ(pic.palette.data(), r.data() + 12);
}

// A packed 4 x 4 8-bit record, written from the byte form: literal runs
// 0x80 | n, matches {length, distance low, distance high}, end byte 0. It
// decodes into 10 + 16 + 512 = 538 bytes.
std::vector<std::uint8_t> packed4x4(std::size_t filler) {
  std::vector<std::uint8_t> s = {0x00, 0x00,  // marker: packed
                                 0x00};       // stream type 0
  // The header: byte count 16, 4 x 4, depth 8.
  const std::uint8_t header[10] = {16, 0, 0, 0, 4, 0, 4, 0, 8, 0};
  s.push_back(0x8A);
  s.insert(s.end(), header, header + 10);
  // 16 pixels of 5: one literal and 15 copies at distance 1.
  s.insert(s.end(), {0x81, 0x05, 0x0F, 0x01, 0x00});
  // 256 colours 0x8000 (bytes 00 80): one literal pair, then copies of it.
  s.insert(s.end(), {0x82, 0x00, 0x80});
  for (int i = 0; i < 4; i++) s.insert(s.end(), {0x7F, 0x02, 0x00});
  s.insert(s.end(), {0x82, 0x00, 0x80});
  s.insert(s.end(), filler, 0x80);  // empty literal runs
  s.push_back(0x00);
  return s;
}

TEST_F(Pictures, PackedRecordsDecodeIntoTheSameLayout) {
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  const auto small = packed4x4(0);
  ASSERT_EQ(PIC_readrecord(small, PIC_FROMMEMORY, scratch, &pic), 1);
  EXPECT_TRUE(pic.packed);
  EXPECT_EQ(pic.width, 4);
  EXPECT_EQ(pic.depth, 8);
  EXPECT_EQ(scratch.size(), 538u);
  EXPECT_EQ(pic.pixels.data(), scratch.data() + 10);
  EXPECT_EQ(std::vector<std::uint8_t>(pic.pixels.begin(), pic.pixels.end()), std::vector<std::uint8_t>(16, 5));
  EXPECT_EQ(pic.palette[510], 0x00);
  EXPECT_EQ(pic.palette[511], 0x80);

  // As a bank entry it has room for twice its size only: refused.
  EXPECT_EQ(PIC_readrecord(small, PIC_MAYPACK, scratch, &pic), 0);
  EXPECT_TRUE(said("PACKED RECORD REFUSED"));
  // With enough empty runs the entry is large enough.
  const auto padded = packed4x4(240);
  ASSERT_EQ(2 * ((padded.size() + 3) / 4 * 4) >= 538, true);
  EXPECT_EQ(PIC_readrecord(padded, PIC_MAYPACK, scratch, &pic), 1);
  EXPECT_EQ(PIC_readrecord(padded, PIC_KEEPENTRY, scratch, &pic), 1);
  // Not allowed to decode: the stream is read as a plain record (here the
  // stream's bytes say 16 x 0 at 4 bits).
  for (std::uint32_t flags : {0u, PIC_MAYPACK | PIC_ASSTORED}) {
    ASSERT_EQ(PIC_readrecord(padded, flags, scratch, &pic), 1);
    EXPECT_FALSE(pic.packed);
    EXPECT_EQ(pic.height, 0);
  }
  EXPECT_EQ(PIC_readrecord(padded, PIC_FROMMEMORY | PIC_ASSTORED, scratch, &pic), 1)
      << "as-stored applies to bank entries only";
}

TEST_F(Pictures, MalformedStreamsAreRefused) {
  std::vector<std::uint8_t> scratch;
  PictureRecord pic{};
  auto s = packed4x4(0);
  s.pop_back();  // no end byte
  EXPECT_EQ(PIC_readrecord(s, PIC_FROMMEMORY, scratch, &pic), 0);
  auto far = packed4x4(0);
  far[3 + 11 + 3] = 0x20;  // the pixel copy reaches back past the start
  EXPECT_EQ(PIC_readrecord(far, PIC_FROMMEMORY, scratch, &pic), 0);
  auto type = packed4x4(0);
  type[2] = 7;
  EXPECT_EQ(PIC_readrecord(type, PIC_FROMMEMORY, scratch, &pic), 0);
  // A record that decodes past 10240 bytes in memory.
  std::vector<std::uint8_t> big = {0x00, 0x00, 0x00, 0x8A, 0, 0, 0, 0, 100, 0, 100, 0, 16, 0, 0x81, 0x00};
  for (int i = 0; i < 200; i++) big.insert(big.end(), {0x7F, 0x01, 0x00});
  big.push_back(0x00);
  EXPECT_EQ(PIC_readrecord(big, PIC_FROMMEMORY, scratch, &pic), 0);
}

TEST(PictureTiles, LargePicturesAreCutIntoTilesOfAtMost256) {
  const auto eq = [](const std::vector<TileRect>& a, const std::vector<TileRect>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++)
      if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h) return false;
    return true;
  };
  EXPECT_TRUE(eq(PIC_tilelayout(300, 100), {{0, 0, 256, 100}, {256, 0, 44, 100}}));
  EXPECT_TRUE(eq(PIC_tilelayout(300, 300), {{0, 0, 256, 256}, {256, 0, 44, 256}, {0, 256, 256, 44}, {256, 256, 44, 44}}));
  EXPECT_TRUE(eq(PIC_tilelayout(256, 256), {{0, 0, 256, 256}}));
  EXPECT_TRUE(PIC_tilelayout(0, 10).empty());
}

TEST(PictureTiles, TilePixelsStartAtTheTilesFirstPixel) {
  std::vector<std::uint8_t> bytes(300 * 300);
  PictureRecord pic{300, 300, 8, 300, bytes, {}, false};
  EXPECT_EQ(PIC_tilepixels(pic, {256, 0, 44, 256}).data(), bytes.data() + 256);
  EXPECT_EQ(PIC_tilepixels(pic, {256, 256, 44, 44}).data(), bytes.data() + 256 * 300 + 256);
  PictureRecord pic4{300, 300, 4, 150, std::span(bytes).first(150 * 300), {}, false};
  EXPECT_EQ(PIC_tilepixels(pic4, {256, 256, 44, 44}).data(), bytes.data() + 256 * 150 + 128);
}

TEST(PictureTiles, QuadsScaleAndFlippingOnlyExchangesTextureRows) {
  const TileRect tile{256, 0, 44, 100};
  const TileQuad q = PIC_tilequad(10, 20, 1, 2, tile, 0x10000, 0x10000, 16, 300, false);
  EXPECT_EQ(q.x[0], (11 + 256) << 16);
  EXPECT_EQ(q.y[0], 22 << 16);
  EXPECT_EQ(q.x[2], (11 + 300) << 16);
  EXPECT_EQ(q.y[2], 122 << 16);
  EXPECT_EQ(q.u[0], 16);
  EXPECT_EQ(q.u[1], 60);
  EXPECT_EQ(q.v[0], 44) << "300 taken modulo 256";
  EXPECT_EQ(q.v[3], 144);
  const TileQuad f = PIC_tilequad(10, 20, 1, 2, tile, 0x10000, 0x10000, 16, 300, true);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(f.x[i], q.x[i]);
    EXPECT_EQ(f.y[i], q.y[i]);
    EXPECT_EQ(f.u[i], q.u[i]);
  }
  EXPECT_EQ(f.v[0], 144);
  EXPECT_EQ(f.v[1], 144);
  EXPECT_EQ(f.v[2], 44);
  EXPECT_EQ(f.v[3], 44);
  const TileQuad s = PIC_tilequad(0, 0, 0, 0, tile, 0x20000, 0x8000, 0, 0, false);
  EXPECT_EQ(s.x[0], 512 << 16);
  EXPECT_EQ(s.x[1], 600 << 16);
  EXPECT_EQ(s.y[2], 50 << 16);
}

}  // namespace
