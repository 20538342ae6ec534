// The image writers' output read back by the game's own readers.
#include "tools/mkdata/formats/imagewriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/random.h"
#include "render/images/flic.h"
#include "render/images/font.h"
#include "render/images/picture.h"
#include "tests/render/images/image_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

PictureImage image(std::uint16_t w, std::uint16_t h, std::uint16_t depth, unsigned seed) {
  PictureImage img;
  img.width = w;
  img.height = h;
  img.depth = depth;
  img.pixels.resize(static_cast<std::size_t>(w) * depth / 8 * h);
  std::mt19937 rng(seed);
  // Runs and noise, so that packing has something to find.
  for (std::size_t i = 0; i < img.pixels.size(); i++)
    img.pixels[i] = static_cast<std::uint8_t>((i / 37) % 3 ? (i / 37) * 11 : rng());
  if (depth != 16) {
    img.palette.resize(depth == 4 ? 16 : 256);
    for (std::size_t i = 0; i < img.palette.size(); i++)
      img.palette[i] = static_cast<std::uint16_t>((i ? 0x8000 : 0) | (i * 131 % 0x8000));
  }
  return img;
}

void expectsame(const PictureRecord& r, const PictureImage& img) {
  EXPECT_EQ(r.width, img.width);
  EXPECT_EQ(r.height, img.height);
  EXPECT_EQ(r.depth, img.depth);
  EXPECT_EQ(Bytes(r.pixels.begin(), r.pixels.end()), img.pixels);
  ASSERT_EQ(r.palette.size(), img.palette.size() * 2);
  for (std::size_t i = 0; i < img.palette.size(); i++)
    ASSERT_EQ(r.palette[2 * i] | (r.palette[2 * i + 1] << 8), img.palette[i]) << i;
}

TEST(ImageWriters, PicturesOfEveryDepthReadBack) {
  for (std::uint16_t depth : {4, 8, 16}) {
    const PictureImage img = image(300, 20, depth, depth);
    const Bytes plain = MKIMG_picture(img);
    ASSERT_FALSE(plain.empty());
    std::vector<std::uint8_t> scratch;
    PictureRecord r{};
    ASSERT_EQ(PIC_readrecord(plain, PIC_MAYPACK, scratch, &r), 1) << depth;
    EXPECT_FALSE(r.packed);
    expectsame(r, img);

    const Bytes bank = MKIMG_packedpicture(img, PackedFor::bank);
    ASSERT_EQ(PIC_readrecord(bank, PIC_MAYPACK, scratch, &r), 1) << depth;
    EXPECT_TRUE(r.packed);
    expectsame(r, img);
    EXPECT_LT(bank.size(), plain.size()) << "the test image packs";
  }
}

TEST(ImageWriters, PackedPicturesFitTheReadersBuffers) {
  // All one colour: the stream is tiny and must be padded for a bank.
  PictureImage flat = image(64, 64, 8, 1);
  std::fill(flat.pixels.begin(), flat.pixels.end(), 3);
  const Bytes bank = MKIMG_packedpicture(flat, PackedFor::bank);
  EXPECT_GE(2 * ((bank.size() + 3) / 4 * 4), 10 + 4096 + 512u);
  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  ASSERT_EQ(PIC_readrecord(bank, PIC_KEEPENTRY, scratch, &r), 1);
  expectsame(r, flat);

  const PictureImage small = image(40, 40, 4, 2);
  const Bytes memory = MKIMG_packedpicture(small, PackedFor::memory);
  ASSERT_EQ(PIC_readrecord(memory, PIC_FROMMEMORY, scratch, &r), 1);
  expectsame(r, small);
  std::string why;
  EXPECT_TRUE(MKIMG_packedpicture(image(100, 100, 8, 3), PackedFor::memory, &why).empty());
  EXPECT_FALSE(why.empty());
}

TEST(ImageWriters, PicturesThatCannotBeWrittenAreRefused) {
  std::string why;
  EXPECT_TRUE(MKIMG_picture(image(256, 256, 8, 4), &why).empty()) << "65536 pixel bytes read as the packed marker";
  EXPECT_NE(why.find("packed"), std::string::npos);
  std::vector<std::uint8_t> scratch;
  PictureRecord r{};
  const PictureImage big = image(256, 256, 8, 4);
  const Bytes packed = MKIMG_packedpicture(big, PackedFor::bank);
  ASSERT_EQ(PIC_readrecord(packed, PIC_MAYPACK, scratch, &r), 1);
  expectsame(r, big);
  PictureImage bad = image(4, 4, 8, 5);
  bad.palette.pop_back();
  EXPECT_TRUE(MKIMG_picture(bad).empty());
  bad = image(3, 4, 4, 5);
  EXPECT_TRUE(MKIMG_picture(bad).empty()) << "odd width at 4 bits";
  bad = image(4, 4, 8, 5);
  bad.depth = 5;
  EXPECT_TRUE(MKIMG_picture(bad).empty());
}

TEST(ImageWriters, RunLengthStreamsDecode) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 20; trial++) {
    Bytes data(rng() % 3000);
    for (std::size_t i = 0; i < data.size(); i++)
      data[i] = static_cast<std::uint8_t>(trial % 2 ? rng() % 4 : (i % 300 < 200 ? 9 : rng()));
    const Bytes stream = MKIMG_rleencode(data);
    Bytes out(data.size());
    ASSERT_EQ(SYS_rledecode(stream, out), static_cast<std::int64_t>(data.size())) << trial;
    EXPECT_EQ(out, data);
  }
}

class FontWriter : public GameHeapTest {
 protected:
  void SetUp() override {
    GameHeapTest::SetUp();
    FONT_resetslots();
  }
  void TearDown() override {
    FONT_freeall();
    GameHeapTest::TearDown();
  }
};

TEST_F(FontWriter, TheDrawnFontLoadsMeasuresAndDraws) {
  const Bytes data = MKIMG_font(FontStyle{});
  const int slot = FONT_loaddata(data, 1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(FONT_height(slot), 9);
  EXPECT_EQ(FONT_charwidth(slot, 'A'), 6);
  EXPECT_EQ(FONT_charwidth(slot, 'I'), 4);
  EXPECT_EQ(FONT_charwidth(slot, ' '), 3);
  EXPECT_EQ(FONT_textwidth(slot, "score"), FONT_textwidth(slot, "SCORE")) << "lower case draws as capitals";
  EXPECT_EQ(FONT_textwidth(slot, "10"), 10);
  // L's foot and T's stem are three columns apart on the bottom row.
  EXPECT_EQ(FONT_kerning('L' - 32, 'T' - 32, slot), 2);
  // 'A' drawn: its top row "+###+" is on row 1, the corners half-lit (8);
  // the left pixel of each bitmap byte is its high nibble.
  const TextBitmap bm = FONT_rendertext(slot, 0, 0, "A");
  ASSERT_EQ(bm.width, 8);
  EXPECT_EQ(bm.bits[0 * 4 + 0], 0x00);
  EXPECT_EQ(bm.bits[1 * 4 + 0], 0x8F);
  EXPECT_EQ(bm.bits[1 * 4 + 1], 0xFF);
  EXPECT_EQ(bm.bits[1 * 4 + 2], 0x80);
  EXPECT_EQ(bm.bits[2 * 4 + 0], 0xF0);
  EXPECT_EQ(bm.bits[2 * 4 + 2], 0xF0);
  // Every character 33-127 has a glyph cell.
  for (int c = 33; c < 128; c++) EXPECT_EQ(FONT_kerning(c - 32, 'A' - 32, slot) >= -1, true);
  EXPECT_FALSE(said("NO GLYPH"));
}

TEST_F(FontWriter, ScaledAndFixedFonts) {
  FontStyle big;
  big.scale = 2;
  big.proportional = false;
  big.ink = 0x7C00;
  big.rowinks[0] = 0x03E0;  // row 1 green; the others keep the ink
  const int slot = FONT_loaddata(MKIMG_font(big), 2);
  ASSERT_GE(slot, 0);
  const FontSlot* f = FONT_getslot(slot);
  EXPECT_EQ(f->height, 18);
  EXPECT_EQ(f->cellwidth, 16);
  EXPECT_EQ(FONT_charwidth(slot, 'I'), 12);
  EXPECT_EQ(f->table[15], 0xFC00) << "the ink colour, opaque";
  EXPECT_EQ(f->table[0], 0x0000);
  EXPECT_EQ(f->table[16 + 15], 0x83E0) << "row 1 in its own colour";
  EXPECT_EQ(f->table[16], 0x0000);
  EXPECT_EQ(f->table[32 + 15], 0xFC00) << "row 2 in the ink";
}

// Whether pixel (x, y) of a drawn text is lit; false outside the bitmap.
bool lit(const TextBitmap& bm, int x, int y) {
  if (x < 0 || y < 0 || x >= bm.width || y >= bm.rows) return false;
  const std::uint8_t b = bm.bits[static_cast<std::size_t>(y) * bm.width / 2 + static_cast<std::size_t>(x) / 2];
  return ((x & 1) ? b & 0x0F : b >> 4) != 0;
}

// The game kerns every pair until its closest row keeps one blank pixel.
// The sample fonts are drawn so that no two letters then touch, not even
// at a corner ("LIONS" once read "LIDNS"): in the small and the large
// font, with the faint-pixel blank test and with the strict one.
TEST_F(FontWriter, KernedLettersNeverTouch) {
  FONT_kernon();
  for (int scale : {1, 2}) {
    FontStyle style;
    style.scale = scale;
    const Bytes data = MKIMG_font(style);
    const int loose = FONT_loaddata(data, 1);
    const int strict = FONT_loaddata(data, 1);
    ASSERT_GE(loose, 0);
    ASSERT_GE(strict, 0);
    FONT_setflags(strict, FONT_STRICTBLANK);
    for (int slot : {loose, strict}) {
      std::string touching;
      for (char a = 'A'; a <= 'Z'; a++) {
        const TextBitmap left = FONT_rendertext(slot, 0, 0, std::string(1, a));
        for (char b = 'A'; b <= 'Z'; b++) {
          const std::string pair{a, b};
          const TextBitmap right = FONT_rendertext(slot, 0, 0, std::string(1, b));
          const TextBitmap both = FONT_rendertext(slot, 0, 0, pair);
          // Where the second letter starts: the pair's width less its own.
          const int at = FONT_textwidth(slot, pair) - FONT_charwidth(slot, b);
          bool touch = false;
          for (int y = 0; y < both.rows; y++)
            for (int x = 0; x < both.width; x++) {
              // The pair is the two letters drawn on their own, kerned.
              ASSERT_EQ(lit(both, x, y), lit(left, x, y) || lit(right, x - at, y)) << pair << " " << x << "," << y;
              if (!lit(left, x, y)) continue;
              for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) touch = touch || lit(right, x + dx - at, y + dy);
            }
          if (touch) touching += " " + pair;
        }
      }
      EXPECT_EQ(touching, "") << "scale " << scale << (slot == strict ? ", strict blank test" : "");
    }
    FONT_free(loose);
    FONT_free(strict);
  }
}

// The help text shows the arrow keys with the codes '[' (up), ']' (down),
// '\' (left) and '^' (right): each holds an arrow whose ink leans toward
// its point and is centred across it.
TEST_F(FontWriter, TheArrowKeyCodesHoldArrows) {
  const int slot = FONT_loaddata(MKIMG_font(FontStyle{}), 1);
  ASSERT_GE(slot, 0);
  struct Arrow {
    char c;
    int dx, dy;  // where it points
  };
  for (const Arrow& arrow : {Arrow{'[', 0, -1}, Arrow{']', 0, 1}, Arrow{'\\', -1, 0}, Arrow{'^', 1, 0}}) {
    SCOPED_TRACE(arrow.c);
    const TextBitmap bm = FONT_rendertext(slot, 0, 0, std::string(1, arrow.c));
    int count = 0, sumx = 0, sumy = 0, left = bm.width, right = -1, top = bm.rows, bottom = -1;
    for (int y = 0; y < bm.rows; y++)
      for (int x = 0; x < bm.width; x++) {
        if (!lit(bm, x, y)) continue;
        count++;
        sumx += x;
        sumy += y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    ASSERT_GT(count, 0);
    // Twice the centre of the ink against twice the middle of its box.
    const double cx = 2.0 * sumx / count - (left + right), cy = 2.0 * sumy / count - (top + bottom);
    if (arrow.dx != 0) {
      EXPECT_GT(cx * arrow.dx, 0.1);
      EXPECT_NEAR(cy, 0.0, 1e-9);
    } else {
      EXPECT_GT(cy * arrow.dy, 0.1);
      EXPECT_NEAR(cx, 0.0, 1e-9);
    }
  }
}

// Frames of w x h with a moving block, stripes and a changing last column.
std::vector<Bytes> frames(int w, int h, int count) {
  std::vector<Bytes> out;
  for (int n = 0; n < count; n++) {
    Bytes f(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        std::uint8_t v = static_cast<std::uint8_t>((y / 3) * 4);
        if (x >= n * 3 && x < n * 3 + 5 && y >= n && y < n + 4) v = static_cast<std::uint8_t>(200 + n);
        if (x == w - 1) v = static_cast<std::uint8_t>(n * 7 + y);
        f[static_cast<std::size_t>(y) * w + x] = v;
      }
    out.push_back(std::move(f));
  }
  return out;
}

std::array<std::uint8_t, 768> ramp() {
  std::array<std::uint8_t, 768> p{};
  for (int i = 0; i < 768; i++) p[i] = static_cast<std::uint8_t>(i / 3);
  return p;
}

TEST(FlicWriter, EveryFramePlaysBackAndTheLoopRestartsAtTheSecond) {
  for (int width : {20, 21, 600}) {
    const std::vector<Bytes> fr = frames(width, 12, 6);
    const Bytes data = MKIMG_flic(static_cast<std::uint16_t>(width), 12, fr, ramp());
    FlicState s;
    ASSERT_EQ(FLIC_open(data, &s), 1) << width;
    EXPECT_EQ(s.framecount, 6);
    EXPECT_EQ(s.palette, ramp());
    EXPECT_EQ(s.pixels, fr[0]);
    for (int n = 1; n < 6; n++) {
      ASSERT_GE(FLIC_advance(&s), 0);
      EXPECT_EQ(s.pixels, fr[n]) << "width " << width << " frame " << n;
    }
    s.flags |= FLIC_LOOP;
    FLIC_advance(&s);
    EXPECT_EQ(s.frame, 1);
    EXPECT_EQ(s.pixels, fr[1]);
    FLIC_advance(&s);
    EXPECT_EQ(s.pixels, fr[2]);
  }
}

TEST(FlicWriter, StreamedPartsCarryTheirMarkers) {
  const std::vector<Bytes> fr = frames(16, 8, 7);
  const auto parts = MKIMG_flicstream(16, 8, fr, ramp(), 3);
  ASSERT_EQ(parts.size(), 3u);
  FlicState s;
  ASSERT_EQ(FLIC_open(parts[0], &s), 1);
  EXPECT_EQ(s.framecount, 7);
  std::size_t next = 1;
  for (int n = 1; n < 7; n++) {
    if (s.flags & (FLIC_LOADNEXT | FLIC_LOADLAST)) {
      ASSERT_LT(next, parts.size());
      EXPECT_EQ(!!(s.flags & FLIC_LOADLAST), next + 1 == parts.size()) << n;
      FLIC_restart(&s, parts[next++]);
    } else {
      FLIC_advance(&s);
    }
    EXPECT_EQ(s.frame, n);
    EXPECT_EQ(s.pixels, fr[n]) << n;
  }
  EXPECT_EQ(next, parts.size());
  EXPECT_EQ(FLIC_advance(&s), 0);
  EXPECT_EQ(s.frame, FLIC_FINISHED);
}

}  // namespace
