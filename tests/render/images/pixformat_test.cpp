/*
 * Checks pixel format records from parsing through to use: names are turned into masks, formats
 * are compared and ranked by cost, and pixels are converted or resampled between them.
 * Direct-colour tests build their formats from names, while palettised ones first create a palette
 * and put its id into the last field of the format record. Inputs and expected outputs are
 * little-endian bytes worked out by hand. Where a call should refuse, several tests prefill the
 * output with a marker value and check that it survives. Palette tests share a fixture that owns
 * the colour bytes behind each palette.
 */
#include "render/images/pixformat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "image_fixture.h"
#include "render/images/palobject.h"

namespace {

// ---- Format names ------------------------------------------------------

struct NameCase {
  // The mask defaults of 0 let a rejected name be listed with its text and result alone.
  const char* name;
  int ok;
  std::uint32_t bits = 0, red = 0, green = 0, blue = 0, alpha = 0;
};

class FormatNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FormatNames, BuildTheMasksFromTheTopBitsDown) {
  const NameCase& c = GetParam();
  PixelFormat f{};
  f.key = 77;  // kept by a good name, and everything by a bad one
  // No row of the table expects 99 bits, so finding it after a refusal shows that the parser did
  // not store a partial result.
  f.bits = 99;
  ASSERT_EQ(PIXF_fromname(&f, c.name), c.ok) << c.name;
  if (!c.ok) {
    EXPECT_EQ(f.bits, 99u) << "a bad name leaves the record unchanged";
    return;
  }
  // The bit count is the sum of the channel widths, not a rounded storage size: "b5 g5 r5" gives
  // 15.
  EXPECT_EQ(f.bits, c.bits);
  EXPECT_EQ(f.flags, PIXF_DIRECT);
  EXPECT_EQ(f.redmask, c.red);
  EXPECT_EQ(f.greenmask, c.green);
  EXPECT_EQ(f.bluemask, c.blue);
  EXPECT_EQ(f.alphamask, c.alpha);
  EXPECT_EQ(f.palette, -1);
  EXPECT_EQ(f.key, 77u);
}

// The last channel named takes the lowest bits. For "r5 g6 b5", blue gets bits 0 to 4 (0x001F),
// green the next six (0x07E0) and red the top five (0xF800). Case and spaces make no difference,
// even between a letter and its width. The refused rows cover an unknown letter, a missing width,
// an empty or blank name, a width of 40 and trailing junk.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatNames,
    ::testing::Values(NameCase{"a1 r5 g5 b5", 1, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
                      NameCase{"r5 g6 b5", 1, 16, 0xF800, 0x07E0, 0x001F, 0},
                      NameCase{"r5g6b5", 1, 16, 0xF800, 0x07E0, 0x001F, 0},
                      NameCase{"  R5 G6 B5  ", 1, 16, 0xF800, 0x07E0, 0x001F, 0},
                      NameCase{"r 5 g 6 b 5", 1, 16, 0xF800, 0x07E0, 0x001F, 0},
                      NameCase{"a4 r4 g4 b4", 1, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
                      NameCase{"b5 g5 r5", 1, 15, 0x001F, 0x03E0, 0x7C00, 0},
                      NameCase{"A8R8G8B8", 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                      NameCase{"r8 g8 b8", 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
                      NameCase{"x5 r5", 0}, NameCase{"r g5", 0}, NameCase{"r5 g", 0}, NameCase{"", 0},
                      NameCase{"   ", 0}, NameCase{"r40", 0}, NameCase{"r5 g6 b5 ?", 0}));

TEST(PixelFormats, EqualityLooksAtBitsKindAndMasks) {
  PixelFormat a{}, b{};
  ASSERT_TRUE(PIXF_fromname(&a, "r5 g6 b5"));
  ASSERT_TRUE(PIXF_fromname(&b, "r5g6b5"));
  b.key = 5;  // not compared
  EXPECT_EQ(PIXF_equal(&a, &b), 1);
  ASSERT_TRUE(PIXF_fromname(&b, "a1 r5 g5 b5"));
  EXPECT_EQ(PIXF_equal(&a, &b), 0);
  // The two records differ in all four masks and in the palette id (3 against 9), yet must compare
  // equal: equal format does not mean same palette, so code that depends on the colours has to
  // compare ids itself.
  const PixelFormat p1{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, 3};
  const PixelFormat p2{8, PIXF_PALETTISED, 0, 0, 0, 1, 2, 3, 4, 9};
  EXPECT_EQ(PIXF_equal(&p1, &p2), 1) << "palettised formats have no masks to compare";
  EXPECT_EQ(PIXF_equal(&p1, nullptr), 0);
}

TEST(PixelFormats, HighBitAndMaskWidth) {
  // Zero and 1 both give 0, so the high bit alone cannot tell an empty mask from one holding just
  // bit 0; the mask width, 0 against 1, can.
  EXPECT_EQ(PIXF_highbit(0), 0u);
  EXPECT_EQ(PIXF_highbit(1), 0u);
  EXPECT_EQ(PIXF_highbit(0x7C00), 14u);
  EXPECT_EQ(PIXF_highbit(0x80000000u), 31u);
  EXPECT_EQ(PIXF_maskwidth(0), 0u);
  EXPECT_EQ(PIXF_maskwidth(0x07E0), 6u);
  EXPECT_EQ(PIXF_maskwidth(0x8000), 1u);
}

// ---- Direct-colour conversions ----------------------------------------

struct PixelCase {
  const char* from;
  // Pixel value as a number; the test body splits it into bytes, lowest first.
  std::uint32_t value;
  const char* to;
  std::uint32_t expected;
};

class DirectConversions : public ::testing::TestWithParam<PixelCase> {};

TEST_P(DirectConversions, ExpandWithZeroLowBitsAndTruncate) {
  const PixelCase& c = GetParam();
  PixelFormat sf{}, df{};
  ASSERT_TRUE(PIXF_fromname(&sf, c.from));
  ASSERT_TRUE(PIXF_fromname(&df, c.to));
  std::array<std::uint8_t, 4> in{}, out{};
  // Bytes go in lowest first, as many as the source depth has, so a 24-bit value fills three bytes
  // and the fourth stays 0.
  for (std::uint32_t i = 0; i < sf.bits / 8; i++) in[i] = static_cast<std::uint8_t>(c.value >> (8 * i));
  // Both formats are passed by name here, so this also covers the parsing inside the conversion;
  // the records made above serve just for their byte counts.
  ASSERT_EQ(PIXF_convertnamed(in, c.from, out, c.to, 1), 1);
  std::uint32_t got = 0;
  for (std::uint32_t i = 0; i < df.bits / 8; i++) got |= static_cast<std::uint32_t>(out[i]) << (8 * i);
  EXPECT_EQ(got, c.expected) << c.from << " " << std::hex << c.value << " -> " << c.to;
}

// Channels pass through eight bits. 0x1234 in 5-6-5 is red 2, green 17, blue 20; with red and blue
// exchanged that is 20 << 11 | 17 << 5 | 2 = 0xA222. Narrowing drops low bits: 0x80123456 becomes
// alpha 1, red 0x12 >> 3 = 2, green 6, blue 10, which is 0x88CA. A single set alpha bit widens to
// 0x80, not 255, hence the leading 8 in 0x8FFF.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectConversions,
    ::testing::Values(
        // 5-6-5 white: alpha 255, red and blue 0xF8, green 0xFC.
        PixelCase{"r5 g6 b5", 0xFFFF, "a8 r8 g8 b8", 0xFFF8FCF8},
        // A clear alpha bit stays clear; absent alpha reads as 255.
        PixelCase{"a1 r5 g5 b5", 0x7C00, "a8 r8 g8 b8", 0x00F80000},
        PixelCase{"r5 g6 b5", 0x0000, "a1 r5 g5 b5", 0x8000},
        PixelCase{"a1 r5 g5 b5", 0x7C00, "r5 g6 b5", 0xF800},
        PixelCase{"a8 r8 g8 b8", 0x80123456, "a1 r5 g5 b5", 0x88CA},
        PixelCase{"a4 r4 g4 b4", 0x0F00, "a8 r8 g8 b8", 0x00F00000},
        PixelCase{"r8 g8 b8", 0x102030, "r5 g6 b5", 0x1106},
        PixelCase{"r5 g6 b5", 0x1234, "b5 g6 r5", 0xA222},
        PixelCase{"a1 r5 g5 b5", 0xFFFF, "a4 r4 g4 b4", 0x8FFF}));

TEST(PixelFormats, OddDepthsAreNotConverted) {
  std::array<std::uint8_t, 4> in{1, 2, 3, 4}, out{};
  // This name parses, as the format name table shows; it is the conversion that turns down a depth
  // of 15 bits.
  EXPECT_EQ(PIXF_convertnamed(in, "b5 g5 r5", out, "r5 g6 b5", 1), 0) << "15 bits";
  EXPECT_EQ(PIXF_convertnamed(in, "r5 g6 b5", out, "nonsense", 1), 0);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{}));
}

TEST(PixelFormats, DirectColourKeyBecomesTransparent) {
  PixelFormat src{}, dst{};
  ASSERT_TRUE(PIXF_fromname(&src, "r5 g6 b5"));
  src.flags |= PIXF_KEYED;
  // 0xA817 is red 21, green 0, blue 23, so in 1-5-5-5 it becomes 21 << 10 | 23 = 0x5417. Without
  // the key flag the absent alpha would read as 255 and set the top bit, giving 0xD417.
  src.key = 0xA817;
  ASSERT_TRUE(PIXF_fromname(&dst, "a1 r5 g5 b5"));
  const std::uint8_t in[4] = {0x17, 0xA8, 0xFF, 0xFF};
  std::uint8_t out[4] = {};
  ASSERT_EQ(PIXF_convertpixels(in, &src, out, &dst, 2), 1);
  EXPECT_EQ(out[0] | (out[1] << 8), 0x5417) << "the key keeps its colour but loses the opaque bit";
  EXPECT_EQ(out[2] | (out[3] << 8), 0xFFFF);
}

TEST(PixelFormats, RowsThatDoNotFitTheirPixelsAreRefused) {
  PixelFormat f{};
  ASSERT_TRUE(PIXF_fromname(&f, "r5 g6 b5"));
  // Four pixels of two bytes on two rows need 16 bytes, and the source has 15. The 0xEE fill shows
  // that the size is checked before the first row is written, not when the short row is reached.
  std::vector<std::uint8_t> src(4 * 2 * 2 - 1), dst(4 * 2 * 2, 0xEE);
  const ImageDesc s = PIXF_constimage(4, 2, 8, &f, src);
  const ImageDesc d{4, 2, 8, &f, dst};
  EXPECT_EQ(PIXF_convertimage(&s, &d), 0);
  EXPECT_EQ(dst, std::vector<std::uint8_t>(16, 0xEE));
  // An empty pixel span with valid dimensions is refused like a short one, and a null descriptor
  // is refused as well.
  const ImageDesc none{4, 2, 8, &f, {}};
  EXPECT_EQ(PIXF_convertimage(&none, &d), 0);
  EXPECT_EQ(PIXF_convertimage(nullptr, &d), 0);
}

TEST(PixelFormats, ConvertsTheOverlappingRectangle) {
  PixelFormat f16{}, f32{};
  ASSERT_TRUE(PIXF_fromname(&f16, "a1 r5 g5 b5"));
  ASSERT_TRUE(PIXF_fromname(&f32, "a8 r8 g8 b8"));
  std::vector<std::uint8_t> src(3 * 3 * 2, 0xFF), dst(2 * 4 * 4, 0);
  const ImageDesc s = PIXF_constimage(3, 3, 6, &f16, src);
  const ImageDesc d{2, 4, 8, &f32, dst};
  // The sizes differ in both directions: 3 x 3 into 2 x 4 leaves an overlap of 2 x 3. The last
  // destination row lies outside it and must keep its zeros, which is a clip and not a scale.
  ASSERT_EQ(PIXF_convertimage(&s, &d), 1);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 2; x++)
      EXPECT_EQ(dst[y * 8 + x * 4 + 3], y < 3 ? 0x80 : 0) << x << "," << y;  // one alpha bit reads as 0x80
}

// ---- Palettised conversions -------------------------------------------

class PalettisedConversions : public GameHeapTest {
 protected:
  // A palette from "a1 r5 g5 b5" colours.
  std::int32_t palette(std::vector<std::uint16_t> colours) {
    // The bytes are appended before the table is built, because the table views them and a growing
    // vector may move its storage.
    bytes_.emplace_back();
    for (std::uint16_t c : colours) le16(bytes_.back(), c);
    // The fields are the red, green, blue and alpha masks, the colour count, the bits per colour
    // and the colour bytes.
    const ColourTable t{0x7C00, 0x03E0, 0x001F, 0x8000, static_cast<std::uint32_t>(colours.size()), 16, bytes_.back()};
    return PIXF_palettefromformat(&t);
  }
  // One buffer per palette, kept until the test ends so that the views in the colour tables stay
  // valid. Adding another buffer moves the outer elements but not the bytes they own.
  std::vector<std::vector<std::uint8_t>> bytes_;
};

TEST_F(PalettisedConversions, KeyedSourceIntoDirectColourKeepsTheKeyTransparent) {
  // Entry 0 is the key and entry 4 is not, but both have a clear alpha bit, so the test covers
  // transparency by key and by palette entry.
  const std::int32_t id = palette({0x7FFF, 0x801F, 0xFC00, 0x83E0, 0x0123});
  const PixelFormat src{4, PIXF_PALETTISED | PIXF_KEYED, 0, 0, 0, 0, 0, 0, 0, id};
  const std::uint8_t in[3] = {0x01, 0x23, 0x40};  // indexes 0 1 2 3 4 0
  std::uint8_t out[12] = {};
  ASSERT_EQ(PIXF_convertpixels(in, &src, out, &PIXF_format1555(), 6), 1);
  const auto at = [&](int i) { return out[2 * i] | (out[2 * i + 1] << 8); };
  EXPECT_EQ(at(0), 0x7FFF) << "the colour of entry 0, alpha bit clear";
  EXPECT_EQ(at(1), 0x801F);
  EXPECT_EQ(at(2), 0xFC00);
  EXPECT_EQ(at(3), 0x83E0);
  EXPECT_EQ(at(4), 0x0123) << "an entry without the opaque bit stays transparent";
  EXPECT_EQ(at(5), 0x7FFF);
}

TEST_F(PalettisedConversions, EverythingTransparentBecomesTheDestinationKey) {
  const std::int32_t dpal = palette({0x8000, 0xFFFF, 0xFC00, 0x0000});
  // The key is index 3. Transparent pixels get it whatever their colour, so transparent white does
  // not match the opaque white at index 1.
  const PixelFormat dst{8, PIXF_PALETTISED | PIXF_KEYED, 3, 0, 0, 0, 0, 0, 0, dpal};
  // Transparent white, opaque white, transparent red, opaque red.
  const std::uint8_t in[8] = {0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x7C, 0x00, 0xFC};
  std::uint8_t out[4] = {};
  ASSERT_EQ(PIXF_convertpixels(in, &PIXF_format1555(), out, &dst, 4), 1);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(out[3], 2);
}

TEST_F(PalettisedConversions, IndexTableMatchesIntoTheRangeAndMapsKeyToKey) {
  const std::int32_t spal = palette({0x8000, 0xFC00, 0x83E0, 0x801F});
  std::vector<std::uint16_t> page(32, 0x8000);
  page[16] = 0xFFFF;  // the key entry: white, and opaque, but only the key may find it
  page[17] = 0x83E0;
  page[18] = 0x801F;
  page[19] = 0xFC00;
  // This red comes before the one at index 19, so a search over the whole page would find it first
  // and give 3 instead of 19.
  page[3] = 0xFC00;  // outside the range: never chosen
  const std::int32_t dpal = palette(page);
  const PixelFormat src{8, PIXF_PALETTISED | PIXF_KEYED, 0, 0, 0, 0, 0, 0, 0, spal};
  // The three 16s are the key, the start of the range and its length, so matching is confined to
  // entries 16 to 31. The key lies inside that range and still must not be picked for an ordinary
  // colour.
  const PixelFormat dst{8, PIXF_PALETTISED | PIXF_KEYED | PIXF_RANGE, 16, 16, 16, 0, 0, 0, 0, dpal};
  const std::uint8_t in[4] = {0, 1, 2, 3};
  std::uint8_t out[4] = {};
  ASSERT_EQ(PIXF_convertpixels(in, &src, out, &dst, 4), 1);
  EXPECT_EQ(out[0], 16);
  EXPECT_EQ(out[1], 19);
  EXPECT_EQ(out[2], 17);
  EXPECT_EQ(out[3], 18);
  // Palette entries take four bytes with alpha last, so this reads the alpha of entry 16. It
  // guards against a conversion that leaves the shared palette altered after keeping the key out
  // of the match.
  EXPECT_EQ(PIXF_getpalette(dpal)->entries[16 * 4 + 3], 0x80) << "the key entry is put back (one alpha bit reads as 0x80)";
}

TEST_F(PalettisedConversions, RawIndexesAreCopiedUnmatched) {
  // The palettes hold the same colours in reverse order. Matching by colour would turn indexes 2,
  // 1, 0 into 0, 1, 2, that is 0x01 0x20; the raw flag keeps the numbers, giving 0x21 0x00.
  const std::int32_t spal = palette({0x8000, 0xFC00, 0x83E0});
  const std::int32_t dpal = palette({0x83E0, 0xFC00, 0x8000});
  const PixelFormat src{8, PIXF_PALETTISED | PIXF_RAWINDEX, 0, 0, 0, 0, 0, 0, 0, spal};
  const PixelFormat dst{4, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, dpal};
  const std::uint8_t in[3] = {2, 1, 0};
  std::uint8_t out[2] = {};
  ASSERT_EQ(PIXF_convertpixels(in, &src, out, &dst, 3), 1);
  EXPECT_EQ(out[0], 0x21);
  EXPECT_EQ(out[1], 0x00);
}

TEST_F(PalettisedConversions, SameFormatAndPaletteCopiesWholeBytesOfOddRows) {
  const std::int32_t id = palette({0x8000, 0xFFFF});
  const PixelFormat f{4, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, id};
  // 3 pixels a row: two bytes, the low nibble of the second is not a pixel
  // but is copied with its byte.
  const std::vector<std::uint8_t> src = {0x10, 0x1F, 0xAA, 0x01, 0x0E, 0xBB};
  // Each row is three bytes long but its pixels occupy two, so the third byte is padding and must
  // keep 0x55 instead of taking the source's 0xAA or 0xBB.
  std::vector<std::uint8_t> dst(6, 0x55);
  const ImageDesc s = PIXF_constimage(3, 2, 3, &f, src);
  const ImageDesc d{3, 2, 3, &f, dst};
  ASSERT_EQ(PIXF_convertimage(&s, &d), 1);
  EXPECT_EQ(dst, (std::vector<std::uint8_t>{0x10, 0x1F, 0x55, 0x01, 0x0E, 0x55}));
}

TEST_F(PalettisedConversions, FourBitRowsStartAtTheHighNibbleAndKeepTheOtherNibble) {
  const std::int32_t id = palette({0x8000, 0xFFFF, 0xFC00});
  const PixelFormat p4{4, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, id};
  PixelFormat f{};
  ASSERT_TRUE(PIXF_fromname(&f, "a1 r5 g5 b5"));
  const std::vector<std::uint8_t> src = {0x00, 0x80, 0xFF, 0xFF, 0x00, 0xFC,   // row 0: black, white, red
                                         0x00, 0xFC, 0x00, 0x80, 0xFF, 0xFF};  // row 1: red, black, white
  // The 0xD nibbles mark the half byte after the third pixel. Here pixels are written one by one,
  // so the marker survives (red gives 0x2D), unlike the copy between identical formats, which
  // overwrites that nibble.
  std::vector<std::uint8_t> dst = {0x00, 0x0D, 0x00, 0x0D};
  const ImageDesc s = PIXF_constimage(3, 2, 6, &f, src);
  const ImageDesc d{3, 2, 2, &p4, dst};
  ASSERT_EQ(PIXF_convertimage(&s, &d), 1);
  EXPECT_EQ(dst, (std::vector<std::uint8_t>{0x01, 0x2D, 0x20, 0x1D}));
}

TEST_F(PalettisedConversions, FastPathAgreesWithThePixelByPixelPath) {
  std::vector<std::uint16_t> colours(200);
  // Every third entry, starting with 0, has a clear alpha bit. The largest product, 199 x 163 =
  // 32437, fits in 15 bits, so all 200 colours differ and a wrong index shows up in the output.
  for (int i = 0; i < 200; i++) colours[i] = static_cast<std::uint16_t>((i % 3 ? 0x8000 : 0) | ((i * 163) & 0x7FFF));
  const std::int32_t id = palette(colours);
  const PixelFormat src{8, PIXF_PALETTISED | PIXF_KEYED, 0, 0, 0, 0, 0, 0, 0, id};
  PixelFormat dst{};
  ASSERT_TRUE(PIXF_fromname(&dst, "r5 g6 b5"));
  dst.flags |= PIXF_KEYED;
  // 5-6-5 has no alpha channel, so a transparent pixel can be expressed just by this key.
  dst.key = 0x1234;
  // 32 x 32 takes the table; the same indexes 16 at a time (16 pixels each)
  // take the pixel path. Indexes past the palette are included.
  std::vector<std::uint8_t> in(32 * 32);
  // Since 7 is odd, the steps run through all 256 byte values, each four times in 1024 pixels; 200
  // to 255 are the ones past the palette.
  for (std::size_t i = 0; i < in.size(); i++) in[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> fast(in.size() * 2), slow(in.size() * 2);
  const ImageDesc s = PIXF_constimage(32, 32, 32, &src, in);
  const ImageDesc d{32, 32, 64, &dst, fast};
  ASSERT_EQ(PIXF_convertimage(&s, &d), 1);
  for (std::size_t i = 0; i < in.size(); i += 16)
    ASSERT_EQ(PIXF_convertpixels(std::span(in).subspan(i, 16), &src, std::span(slow).subspan(2 * i, 32), &dst, 16), 1);
  EXPECT_EQ(fast, slow);
  EXPECT_EQ(fast[0] | (fast[1] << 8), 0x1234) << "index 0 is the key";
}

TEST_F(PalettisedConversions, MissingPalettesRefuseBeforeWriting) {
  // One valid palette lets the last call below fail on the destination alone, after the source has
  // been found.
  const std::int32_t id = palette({0x8000});
  const PixelFormat gone{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, 55};
  const PixelFormat none{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, -1};
  const PixelFormat good{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, id};
  const std::uint8_t in[2] = {0, 0};
  std::uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(PIXF_convertpixels(in, &gone, out, &PIXF_format1555(), 2), 0);
  EXPECT_EQ(PIXF_convertpixels(in, &none, out, &PIXF_format1555(), 2), 0);
  EXPECT_EQ(PIXF_convertpixels(in, &PIXF_format1555(), out, &gone, 1), 0);
  EXPECT_EQ(PIXF_convertpixels(in, &good, out, &gone, 2), 0);
  EXPECT_EQ(out[0], 9);
  // The report carries the id that was looked up, which ties the refusal to the missing palette
  // and not to a size check.
  EXPECT_TRUE(said("NO SOURCE PALETTE 55"));
}

// ---- Format costs ------------------------------------------------------

class FormatCosts : public PalettisedConversions {};

TEST_F(FormatCosts, Table) {
  PixelFormat f1555{}, f565{}, argb{}, rgb24{}, a8r2g3b3{}, r3g3b2{};
  ASSERT_TRUE(PIXF_fromname(&f1555, "a1 r5 g5 b5"));
  ASSERT_TRUE(PIXF_fromname(&f565, "r5 g6 b5"));
  ASSERT_TRUE(PIXF_fromname(&argb, "a8 r8 g8 b8"));
  ASSERT_TRUE(PIXF_fromname(&rgb24, "r8 g8 b8"));
  ASSERT_TRUE(PIXF_fromname(&a8r2g3b3, "a8 r2 g3 b3"));
  ASSERT_TRUE(PIXF_fromname(&r3g3b2, "r3 g3 b2"));
  // Full red (255, which five bits cannot hold) and blue, from 32-bit colours.
  bytes_.push_back({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF});
  const ColourTable argbtable{0xFF0000, 0xFF00, 0xFF, 0xFF000000, 1, 32, bytes_.back()};
  const std::int32_t red = PIXF_palettefromformat(&argbtable);
  // Skips the four bytes of the red entry, so this palette holds the single blue colour.
  const ColourTable bluetable{0xFF0000, 0xFF00, 0xFF, 0xFF000000, 1, 32, std::span(bytes_.back()).subspan(4)};
  const std::int32_t other = PIXF_palettefromformat(&bluetable);
  const PixelFormat pal8{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, red};
  const PixelFormat pal8b{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, other};
  // The variants copy a base format and add one flag, so a different cost in the table comes from
  // that flag and not from the masks or the palette.
  PixelFormat pal8keyed = pal8;
  pal8keyed.flags |= PIXF_KEYED;
  PixelFormat pal8alpha = pal8;
  pal8alpha.flags |= PIXF_WANTALPHA;
  PixelFormat f565alpha = f565;
  f565alpha.flags |= PIXF_WANTALPHA;
  const PixelFormat missing{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, 99};

  // Marks a candidate that cannot be used; being the largest 32-bit value, it loses to any real
  // cost when the lowest is chosen.
  constexpr std::uint32_t X = 0xFFFFFFFFu;
  // The expected costs are the colour error times 65536, cut to a whole number, plus 256 times
  // candidate bits over wanted bits. One green bit lost: 4.6087 x 65536 = 302034, plus 256 is
  // 302290. Red from an 8-bit palette in 16 bits: 7.6681 x 65536 = 502537, plus 512 is 503049.
  // Identical formats cost 0, without the depth part.
  struct Case {
    const PixelFormat* wanted;
    const PixelFormat* candidate;
    std::uint32_t cost;
    const char* what;
  } cases[] = {
      {&f1555, &f1555, 0, "identical"},
      {&f1555, &rgb24, X, "more than 16 bits"},
      {&argb, &f1555, X, "fewer bits than wanted"},
      // Green loses a bit: loss (2^4 - 1) & 0xFC = 12; 0.5 sqrt(0.59 x 144).
      {&f565, &f1555, 302290, "one green bit lost"},
      // The missing alpha bit costs 255 & 0x80: 0.5 sqrt(128 x 128) = 64.
      {&f1555, &f565, 4194560, "alpha lost"},
      {&f565, &f565, 0, "identical"},
      {&pal8, &pal8, 0, "same palette"},
      {&pal8, &pal8b, 256, "two palettes: no colour error"},
      {&pal8alpha, &pal8b, X, "alpha wanted from a palette"},
      {&pal8keyed, &f565, X, "a key needs an alpha channel"},
      {&pal8keyed, &f1555, 503049, "a keyed palette into 1-5-5-5"},
      // Red 255 loses 7 in five bits: sqrt(0.3 x 49), twice for 16/8 bits.
      {&pal8, &f1555, 503049, "palette colours measured in the candidate"},
      {&missing, &f1555, X, "palette missing"},
      {&r3g3b2, &pal8, 65792, "direct into a palette"},
      {&r3g3b2, &a8r2g3b3, X, "mostly alpha, not wanted"},
      {&f565alpha, &a8r2g3b3, 256, "mostly alpha is usable when alpha is wanted"},
  };
  for (const Case& c : cases) EXPECT_EQ(PIXF_formatcost(c.wanted, c.candidate), c.cost) << c.what;
}

// ---- Resampling --------------------------------------------------------

TEST_F(PalettisedConversions, HalvingAPowerOfTwoImageTruncatesEveryStep) {
  const PixelFormat& argb = PIXF_formatargb();
  // One 2 x 2 block per destination pixel; channel values 1, 2, 3, 4 give
  // ((0 + 1) / 2 + (1 + 2) / 2) = 1, where the exact mean is 2.5.
  std::vector<std::uint8_t> src(4 * 4 * 4, 0);
  // Each value is halved before it is added: 1 and 2 become 0 and 1, whose sum halves to 0; 3 and
  // 4 become 1 and 2, whose sum halves to 1. The total is 1, and averaging with a single division
  // would break this result.
  const std::uint8_t v[4] = {1, 2, 3, 4};
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) src[y * 16 + x * 4] = v[y * 2 + x];
  std::vector<std::uint8_t> dst(2 * 2 * 4, 0xEE);
  const ImageDesc s = PIXF_constimage(4, 4, 16, &argb, src);
  const ImageDesc d{2, 2, 8, &argb, dst};
  PIXF_resampleimage(&s, &d);
  EXPECT_EQ(dst[0], 1);
  // The neighbouring block is all zero, so a 0 here instead of the 0xEE fill proves that the pixel
  // was written and took nothing from the first block.
  EXPECT_EQ(dst[4], 0);
}

TEST_F(PalettisedConversions, ResamplingWeighsTheSharedArea) {
  const PixelFormat& argb = PIXF_formatargb();
  // Three pixels into two: the first covers source 0 twice and source 1
  // once (sub-cells), the second source 1 once and source 2 twice.
  const std::vector<std::uint8_t> src = {0, 0, 0, 255, 90, 0, 0, 255, 200, 0, 0, 255};
  std::vector<std::uint8_t> dst(8, 0);
  // On a common grid of six cells each source pixel spans two and each destination pixel three,
  // which is where the weights 2 and 1 come from.
  const ImageDesc s = PIXF_constimage(3, 1, 12, &argb, src);
  const ImageDesc d{2, 1, 8, &argb, dst};
  PIXF_resampleimage(&s, &d);
  EXPECT_EQ(dst[0], 30);   // (0 x 2 + 90) / 3
  EXPECT_EQ(dst[4], 163);  // (90 + 400) / 3 = 163.3
  EXPECT_EQ(dst[3], 255);
  // Enlarging repeats source pixels.
  std::vector<std::uint8_t> big(6 * 4, 0);
  const ImageDesc b{6, 1, 24, &argb, big};
  PIXF_resampleimage(&s, &b);
  // Each source pixel appears twice, so byte 8 starts destination pixel 2 (source 1) and byte 20
  // starts pixel 5 (source 2).
  EXPECT_EQ(big[0], 0);
  EXPECT_EQ(big[8], 90);
  EXPECT_EQ(big[20], 200);
}

}  // namespace

// The index table between two palettes is kept between conversions, and
// dropped when either palette changes, also by a copy of entries (which
// tells nobody) and when a palette is freed and its id taken again.
TEST_F(PalettisedConversions, AKeptIndexTableFollowsEveryChangeOfEitherPalette) {
  const std::int32_t spal = palette({0x8000, 0xFC00, 0x83E0, 0x801F});
  const std::int32_t dpal = palette({0x8000, 0xFC00, 0x83E0, 0x801F, 0xFFFF});
  // Holds the first four destination colours in reverse order; copying them over turns every match
  // around, so a stale table cannot pass unnoticed.
  const std::int32_t other = palette({0x801F, 0x83E0, 0xFC00, 0x8000, 0xFFFF});
  const PixelFormat src{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, spal};
  const PixelFormat dst{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, dpal};
  std::vector<std::uint8_t> in(600), out(600);
  for (std::size_t i = 0; i < in.size(); i++) in[i] = static_cast<std::uint8_t>(i % 5);  // 4: past the palette
  // Returns the first five output bytes, which are the matches for source indexes 0 to 4 in order,
  // so each expected list below reads as the index table itself.
  auto convert = [&](const PixelFormat& d) {
    const ImageDesc s = PIXF_constimage(30, 20, 30, &src, in);
    const ImageDesc o{30, 20, 30, &d, out};
    EXPECT_EQ(PIXF_convertimage(&s, &o), 1);
    return std::vector<std::uint8_t>(out.begin(), out.begin() + 5);
  };
  EXPECT_EQ(convert(dst), (std::vector<std::uint8_t>{0, 1, 2, 3, 0})) << "past the palette: opaque black";
  EXPECT_EQ(convert(dst), (std::vector<std::uint8_t>{0, 1, 2, 3, 0})) << "kept";
  // Entries of the destination rearranged by a copy: red now at 3.
  ASSERT_EQ(PIXF_copypaletteentries(other, dpal, 0, 0, 4), 1);
  // The destination now starts blue, green, red, black. Source black goes to 3, red to 2, green to
  // 1 and blue to 0; index 4 counts as opaque black and follows it to 3.
  EXPECT_EQ(convert(dst), (std::vector<std::uint8_t>{3, 2, 1, 0, 3}));
  // The source changed through the notifying routine.
  std::vector<std::uint8_t> blue;
  le16(blue, 0x801F);
  const ColourTable t{0x7C00, 0x03E0, 0x001F, 0x8000, 1, 16, blue};
  // Source entry 1 turns from red to blue, so its match moves from 2 to 0 while the other four
  // stay.
  ASSERT_EQ(PIXF_setpaletteentries(spal, 1, 1, &t), 1);
  EXPECT_EQ(convert(dst), (std::vector<std::uint8_t>{3, 0, 1, 0, 3}));
  // A palette freed and made again under the same id with other colours.
  ASSERT_EQ(PIXF_releasepalette(dpal), 1);
  // Getting the same id back is part of the check: a table remembered by id alone would still look
  // valid. The new order is blue, black, red, green, so black matches 1, both blues 0 and green 3.
  EXPECT_EQ(palette({0x801F, 0x8000, 0xFC00, 0x83E0}), dpal);
  EXPECT_EQ(convert(dst), (std::vector<std::uint8_t>{1, 0, 3, 0, 1}));
}
