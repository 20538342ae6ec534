// Picture objects drawn through the whole pipeline on the software 3D
// device: pictures from memory and from a picture bank, text pictures and
// FLIC pictures, read back from the device's back buffer.
#include "render/images/picobject.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "platform/device3d/device3d.h"
#include "render/batch.h"
#include "render/d3d/d3ddriver.h"
#include "render/images/flic.h"
#include "render/images/flicobject.h"
#include "render/images/font.h"
#include "render/images/palette.h"
#include "render/images/palobject.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "render/textures/texman.h"
#include "render/views.h"
#include "tests/support/files_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/formats/imagewriters.h"
#include "ui/screen.h"

namespace {

namespace dev = plat::dev3d;
using tgatest::Image;

using Screen = screentest::Screen;

// Reads one pixel from an image stored row after row. There is no bounds check, so callers keep x
// and y inside the size they drew.
std::uint16_t at(const Image& img, int x, int y) {
  return img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)];
}

// A test image: random pixels over a palette whose colours are all
// different and opaque (colour 0 is the transparent one); at 16 bits a few
// pixels are transparent (bit 15 clear).
PictureImage testimage(std::uint16_t w, std::uint16_t h, std::uint16_t depth, unsigned seed) {
  // The seed fixes the content, so a failing pixel can be found again. The row length below is a
  // whole number of bytes, so a 4-bit image needs an even width.
  PictureImage img;
  img.width = w;
  img.height = h;
  img.depth = depth;
  std::mt19937 rng(seed);
  const std::uint32_t colours = depth == 4 ? 16 : 256;
  // Multiplying by a large odd constant and keeping the top 15 bits scatters neighbouring indices:
  // entry 1 is 0x9E3779B1 >> 17 = 0x4F1B, stored as 0xCF1B with the opaque bit. Entry 0 has that
  // bit clear.
  if (depth != 16)
    for (std::uint32_t i = 0; i < colours; i++)
      img.palette.push_back(static_cast<std::uint16_t>(i == 0 ? 0x7C1F : 0x8000 | ((i * 2654435761u) >> 17 & 0x7FFF)));
  const std::size_t rowbytes = static_cast<std::size_t>(w) * depth / 8;
  img.pixels.assign(rowbytes * h, 0);
  for (std::size_t i = 0; i < img.pixels.size(); i++) img.pixels[i] = static_cast<std::uint8_t>(rng());
  // Odd bytes are the high halves of the 16-bit pixels. Eight in nine get the opaque bit; the rest
  // keep a random top bit, so about one pixel in eighteen ends up transparent.
  if (depth == 16)
    for (std::size_t i = 1; i < img.pixels.size(); i += 2)
      if (rng() % 9) img.pixels[i] |= 0x80;
  return img;
}

// The colour pixel (x, y) of an image shows on a black screen (1-5-5-5).
std::uint16_t shown(const PictureImage& img, int x, int y) {
  // Works out the expected colour from the image alone, without the drawing code. A transparent
  // pixel lets the black background through, which reads back as 0x8000 because the screen's
  // pixels carry bit 15.
  const std::size_t rowbytes = static_cast<std::size_t>(img.width) * img.depth / 8;
  const std::uint8_t* row = img.pixels.data() + static_cast<std::size_t>(y) * rowbytes;
  if (img.depth == 16) {
    const std::uint16_t v = static_cast<std::uint16_t>(row[2 * x] | row[2 * x + 1] << 8);
    return (v & 0x8000) ? v : 0x8000;
  }
  // At 4 bits the left pixel is the high half of the byte: 0x3A holds 3 at even x and 10 at odd x.
  const int index = img.depth == 8 ? row[x] : ((x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4);
  return index == 0 ? 0x8000 : img.palette[static_cast<std::size_t>(index)];
}

// How many pixels of the picture placed at (px, py) differ from the image,
// the first one named in *first.
int mismatches(const Image& screen, const PictureImage& img, int px, int py, bool flipped, std::string* first) {
  int bad = 0;
  for (int y = 0; y < img.height; y++)
    for (int x = 0; x < img.width; x++) {
      // With 17 rows, screen row 0 of a flipped picture must show image row 16.
      const std::uint16_t want = shown(img, x, flipped ? img.height - 1 - y : y);
      const std::uint16_t got = at(screen, px + x, py + y);
      // The count goes up before `first` is tested, so a null `first` still gives the right total.
      // When nothing differs, *first keeps its old text.
      if (want != got && bad++ == 0 && first)
        *first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): want " + std::to_string(want) + " got " +
                 std::to_string(got);
    }
  return bad;
}

// Describes a picture whose data is already in memory. The spec points into `record` and copies
// nothing, so the caller's vector must outlive it; passing a temporary would leave the pointer
// dangling.
PictureSpec memorydesc(const std::vector<std::uint8_t>& record, std::int16_t x, std::int16_t y,
                       std::uint32_t flags = 0) {
  PictureSpec s{};
  s.flags = PIC_FROMMEMORY | flags;
  s.x = x;
  s.y = y;
  s.data = record.data();
  s.datasize = record.size();
  return s;
}

// Runs picture tests with a heap, the palette table and a screen. Setup goes from the heap up to
// the screen and teardown in reverse, so that the heap is verified after the screen and the
// palettes have given their blocks back.
class PictureObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = gmemheap0;
    GMEM_init(&heap_);
    PIXF_initpalettes();
    DEBUG_setsink([this](std::string_view text) { diagnostics_.emplace_back(text); });
    screen.up();
  }
  void TearDown() override {
    screen.down();
    // The sink captures this fixture, so it must be removed before the fixture is destroyed.
    DEBUG_setsink(nullptr);
    PIXF_freepalettes();
    std::string why;
    EXPECT_TRUE(GMEM_verify(0, &why)) << why;
    GMEM_shutdown();
  }
  bool said(const std::string& text) const {
    for (const std::string& d : diagnostics_)
      if (d.find(text) != std::string::npos) return true;
    return false;
  }
  // Makes objects, draws them and hands back the back buffer as an image. It is usable between
  // up() and down().
  Screen screen;
  HeapDesc heap_{};
  std::vector<std::string> diagnostics_;
};

TEST_F(PictureObjects, OneToOnePicturesReproduceTheirPixelsExactly) {
  struct Case {
    std::uint16_t depth;
    bool packed;
  } cases[] = {{4, false}, {8, false}, {16, false}, {4, true}, {8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << (c.packed ? " packed" : ""));
    // The seed depends on the depth, so the packed and plain runs of one depth draw from the same
    // random sequence.
    const PictureImage img = testimage(c.depth == 8 && c.packed ? 36 : 40, 24, c.depth, c.depth + 7u);
    const std::vector<std::uint8_t> record =
        c.packed ? MKIMG_packedpicture(img, PackedFor::memory) : MKIMG_picture(img);
    ASSERT_FALSE(record.empty());
    DisplayObject* o = screen.make(memorydesc(record, 10, 20));
    ASSERT_NE(o, nullptr);
    // A picture is made hidden; without this call the draw would leave the screen black.
    PIC_show(o);
    const Image shot = screen.draw(64, 64);
    std::string first;
    EXPECT_EQ(mismatches(shot, img, 10, 20, false, &first), 0) << first;
    // The columns just left and right of the picture must still be background, which catches a
    // quad that is one pixel too wide or shifted.
    EXPECT_EQ(at(shot, 9, 20), 0x8000) << "nothing outside the picture";
    EXPECT_EQ(at(shot, 10 + img.width, 20), 0x8000);
    if (c.depth == 8 && !c.packed) {
      EXPECT_EQ(tgatest::check_golden("picture_1to1_8bit", shot), "");
    }
    // Objects are destroyed inside the loop, so the next case starts on a free screen and the page
    // count after the loop can be 0.
    OBJ_destroy(screen.layer, o);
  }
  EXPECT_EQ(TEX_pagecount(), 0) << "destroyed pictures free their textures";
}

TEST_F(PictureObjects, AFlippedPictureCoversTheSameAreaUpsideDown) {
  const PictureImage img = testimage(30, 17, 8, 3);
  const std::vector<std::uint8_t> record = MKIMG_picture(img);
  DisplayObject* o = screen.make(memorydesc(record, 5, 6));
  PIC_show(o);
  PIC_setflip(o);
  std::string first;
  // The position is the same as for the upright picture: flipping swaps the rows inside the area
  // and must not move the area by a row.
  EXPECT_EQ(mismatches(screen.draw(64, 64), img, 5, 6, true, &first), 0) << first;
  PIC_clearflip(o);
  EXPECT_EQ(mismatches(screen.draw(64, 64), img, 5, 6, false, &first), 0) << first;
  // The object's position adds to the picture's.
  o->x = 7;
  o->y = 1;
  // The picture was placed at (5, 6) and the object now stands at (7, 1), so it appears at (12,
  // 7). The spec's position is kept, not replaced.
  EXPECT_EQ(mismatches(screen.draw(64, 64), img, 12, 7, false, &first), 0) << first;
}

TEST_F(PictureObjects, AHiddenPictureDrawsNothingButKeepsItsTextures) {
  const PictureImage img = testimage(20, 20, 16, 5);
  const std::vector<std::uint8_t> record = MKIMG_picture(img);
  DisplayObject* o = screen.make(memorydesc(record, 0, 0));
  const PictureObject* pic = PIC_instance(o);
  ASSERT_NE(pic->tiles, nullptr);
  EXPECT_EQ(pic->show, 0) << "made hidden";
  // The counter runs on over all draws, so the checks use the difference from this value.
  const std::uint64_t before = dev::test_triangles_drawn();
  const Image hidden = screen.draw(32, 32);
  EXPECT_EQ(dev::test_triangles_drawn(), before);
  for (std::uint16_t p : hidden.pixels) ASSERT_EQ(p, 0x8000);
  // Hiding skips the triangles but not the upload, so showing the picture later needs no reload.
  EXPECT_NE(pic->tiles->texture, nullptr);
  EXPECT_EQ(TEX_pagecount(), 1);
  PIC_show(o);
  std::string first;
  EXPECT_EQ(mismatches(screen.draw(32, 32), img, 0, 0, false, &first), 0) << first;
  // A 20 x 20 picture is one tile, drawn as two triangles.
  EXPECT_EQ(dev::test_triangles_drawn(), before + 2);
}

TEST_F(PictureObjects, AWidePictureIsCutIntoTilesOfAtMost256Columns) {
  const PictureImage img = testimage(300, 100, 16, 9);
  const std::vector<std::uint8_t> record = MKIMG_picture(img);
  DisplayObject* o = screen.make(memorydesc(record, 2, 3));
  PIC_show(o);
  const PictureObject* pic = PIC_instance(o);
  ASSERT_NE(pic->tiles, nullptr);
  ASSERT_NE(pic->tiles->next, nullptr);
  // 300 columns give one tile of 256 and one of 44. The second starts at x = 256 in the picture,
  // and the list ends there.
  EXPECT_EQ(pic->tiles->w, 256);
  EXPECT_EQ(pic->tiles->next->x, 256);
  EXPECT_EQ(pic->tiles->next->w, 44);
  EXPECT_EQ(pic->tiles->next->h, 100);
  EXPECT_EQ(pic->tiles->next->next, nullptr);
  std::string first;
  // Comparing the whole picture also covers the seam, where a wrong texture coordinate would
  // repeat or skip a column.
  EXPECT_EQ(mismatches(screen.draw(320, 120), img, 2, 3, false, &first), 0) << first;
}

TEST_F(PictureObjects, TheSmallerDepthIsDrawnOnTop) {
  PictureImage red, blue;
  for (PictureImage* p : {&red, &blue}) {
    p->width = p->height = 8;
    p->depth = 16;
    for (int i = 0; i < 64; i++) {
      // Solid red and solid blue, both with bit 15 set, so neither picture has transparent pixels
      // that would let the other through.
      const std::uint16_t v = p == &red ? 0xFC00 : 0x801F;
      p->pixels.push_back(static_cast<std::uint8_t>(v));
      p->pixels.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  const std::vector<std::uint8_t> r = MKIMG_picture(red), b = MKIMG_picture(blue);
  // Red covers 0 to 7 and blue 4 to 11 both ways, so the pixel at (5, 5) lies in both and shows
  // which is on top.
  PictureSpec rs = memorydesc(r, 0, 0), bs = memorydesc(b, 4, 4);
  rs.depth = 2;
  bs.depth = 3;
  DisplayObject* ro = screen.make(rs);
  DisplayObject* bo = screen.make(bs);
  PIC_show(ro);
  PIC_show(bo);
  EXPECT_EQ(at(screen.draw(16, 16), 5, 5), 0xFC00);
  // The objects are not made again, so the order must follow the depth at draw time and not the
  // order of creation.
  PIC_setdepth(ro, 10);
  EXPECT_EQ(PIC_getdepth(ro), 10);
  EXPECT_EQ(at(screen.draw(16, 16), 5, 5), 0x801F);
}

TEST_F(PictureObjects, ACopyDrawsTheSameTexturesAndFreeingItLeavesTheSource) {
  const PictureImage img = testimage(16, 12, 8, 11);
  const std::vector<std::uint8_t> record = MKIMG_picture(img);
  DisplayObject* source = screen.make(memorydesc(record, 0, 0));
  PIC_show(source);
  PictureSpec cs{};
  cs.flags = PIC_COPY;
  cs.source = source;
  cs.x = 30;
  cs.y = 2;
  DisplayObject* copy = screen.make(cs);
  ASSERT_NE(copy, nullptr);
  // The link has two meanings: in the copy -1 marks it as a copy, while the source holds the
  // address of the copy's instance.
  EXPECT_EQ(PIC_instance(copy)->copylink, -1);
  EXPECT_EQ(PIC_instance(source)->copylink, reinterpret_cast<std::intptr_t>(PIC_instance(copy)));
  // Taken while both objects exist. The count must be the same once the copy is gone, since the
  // textures belong to the source.
  const int pages = TEX_pagecount();
  std::string first;
  Image shot = screen.draw(64, 32);
  EXPECT_EQ(mismatches(shot, img, 0, 0, false, &first), 0) << first;
  EXPECT_EQ(mismatches(shot, img, 30, 2, false, &first), 0) << first;
  OBJ_destroy(screen.layer, copy);
  EXPECT_EQ(TEX_pagecount(), pages);
  EXPECT_EQ(mismatches(screen.draw(64, 32), img, 0, 0, false, &first), 0) << first;
  // The source goes last: the copy draws with its textures, and just this step may bring the page
  // count to 0.
  OBJ_destroy(screen.layer, source);
  EXPECT_EQ(TEX_pagecount(), 0);
}

TEST_F(PictureObjects, BadPictureDataIsRefusedAndDrawsNothing) {
  PictureImage img = testimage(8, 8, 8, 1);
  std::vector<std::uint8_t> deep = MKIMG_picture(img);
  // The record's header has the width at byte 4, the height at 6 and the depth at 8, low byte
  // first. Changing one byte makes the header disagree with the data behind it.
  deep[8] = 12;  // depth 12
  std::vector<std::uint8_t> tall = MKIMG_picture(img);
  // The record holds 8 * 8 = 64 bytes of pixels and 512 of palette. A ninth row needs 8 more bytes
  // than there are.
  tall[6] = 9;  // 9 rows do not fit the pixels and palette
  const std::vector<std::uint8_t> whole = MKIMG_packedpicture(img, PackedFor::memory);
  ASSERT_GT(whole.size(), 16u);
  // The stream cut short.
  std::vector<std::uint8_t> packed(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  for (const std::vector<std::uint8_t>* r : {&deep, &tall, &packed}) {
    DisplayObject* o = screen.make(memorydesc(*r, 0, 0));
    // Bad data still gives an object, but one without tiles. Callers can show, draw and destroy it
    // like any other.
    ASSERT_NE(o, nullptr);
    PIC_show(o);
    EXPECT_EQ(PIC_instance(o)->tiles, nullptr);
    for (std::uint16_t p : screen.draw(16, 16).pixels) ASSERT_EQ(p, 0x8000);
    OBJ_destroy(screen.layer, o);
  }
  EXPECT_TRUE(said("PIC_loadimage - DEPTH 12"));
  EXPECT_EQ(TEX_pagecount(), 0);
}

// A FLIC of `count` frames of w x h; frame k shows colour k + 1 in a
// square that moves right by one pixel a frame over colour 0.
std::vector<std::vector<std::uint8_t>> flicframes(std::uint16_t w, std::uint16_t h, int count) {
  // Frame k differs from its neighbours in both colour and position, so a skipped, repeated or
  // half-applied frame shows up as mismatches. The square is clipped at the right and bottom edges
  // for small sizes.
  std::vector<std::vector<std::uint8_t>> frames;
  for (int k = 0; k < count; k++) {
    std::vector<std::uint8_t> f(static_cast<std::size_t>(w) * h, 0);
    for (int y = 2; y < 6 && y < h; y++)
      for (int x = k; x < k + 4 && x < w; x++) f[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(k + 1);
    frames.push_back(f);
  }
  return frames;
}

// Colours whose channels are 5-bit values widened to 8 bits, so that the
// screen shows them exactly.
std::array<std::uint8_t, 768> flicpalette() {
  std::array<std::uint8_t, 768> p{};
  // Copies the top bits into the low ones: 31 becomes 255 and 20 becomes 165. Shifting right by 3
  // gives the 5-bit value back without loss.
  const auto widen = [](int v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
  for (int i = 0; i < 256; i++) {
    p[3 * i] = widen((i * 5) & 31);
    // The difference turns negative from entry 11 on; the mask brings it back into 0 to 31, so -2
    // becomes 30.
    p[3 * i + 1] = widen((31 - i * 3) & 31);
    p[3 * i + 2] = widen((i * 7 + 3) & 31);
  }
  return p;
}

// The 1-5-5-5 colour the screen shows for a FLIC palette entry.
std::uint16_t flicshown(const std::array<std::uint8_t, 768>& p, int i) {
  // The bytes run red, green, blue. Entry 1 has the 5-bit values 5, 28 and 10, giving 0x978A.
  // Entry 0 also gets bit 15, because a FLIC's colour 0 is drawn and is not transparent as in a
  // still picture.
  return static_cast<std::uint16_t>(0x8000 | (p[3 * i] >> 3) << 10 | (p[3 * i + 1] >> 3) << 5 | (p[3 * i + 2] >> 3));
}

int flicmismatches(const Image& shot, const std::vector<std::uint8_t>& frame, std::uint16_t w, std::uint16_t h,
                   const std::array<std::uint8_t, 768>& pal) {
  int bad = 0;
  // Adds one for each pixel that differs; the picture is taken to stand at (0, 0).
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) bad += at(shot, x, y) != flicshown(pal, frame[static_cast<std::size_t>(y) * w + x]);
  return bad;
}

TEST_F(PictureObjects, AFlicPlaysAtItsPeriodLoopsFromTheSecondFrameAndStops) {
  const auto frames = flicframes(24, 8, 4);
  const auto pal = flicpalette();
  const std::vector<std::uint8_t> data = MKIMG_flic(24, 8, frames, pal);
  DisplayObject* o = screen.make(memorydesc(data, 0, 0, PIC_FLIC));
  ASSERT_NE(PIC_instance(o)->flic, nullptr);
  EXPECT_EQ(PIC_instance(o)->tiles, nullptr) << "nothing is uploaded before the first step";
  // One step per frame: a period of 60 at one tick a frame. The step comes
  // after the picture's packets, but the textures are read when the
  // packets are drawn, so a frame shows the frame its own step made; the
  // first draw has no textures yet.
  FLIC_showat(o, 60);
  PIC_setflicmode(o, FLIC_LOOP);
  for (std::uint16_t p : screen.draw(32, 16).pixels) ASSERT_EQ(p, 0x8000);
  // The empty first draw already moved the FLIC to frame 1, so the next one shows frame 2. After
  // frame 3 the loop returns to frame 1, not 0.
  for (int f : {2, 3, 1, 2, 3, 1}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(flicmismatches(screen.draw(32, 16), frames[static_cast<std::size_t>(f)], 24, 8, pal), 0);
  }
  // Twice the period: a step every other frame.
  FLIC_showat(o, 120);
  // The loop above ended on frame 1. With the longer countdown the first draw repeats it, then
  // frame 2 stays for two draws.
  for (int f : {1, 2, 2, 3}) EXPECT_EQ(flicmismatches(screen.draw(32, 16), frames[static_cast<std::size_t>(f)], 24, 8, pal), 0) << f;
  // Without the loop the last frame stays.
  PIC_setflicmode(o, 0);
  FLIC_showat(o, 60);
  for (int i = 0; i < 3; i++) screen.draw(32, 16);
  // More draws than frames remain, so the player reaches its end mark. The mark replaces the frame
  // number, but the textures keep the last picture.
  EXPECT_EQ(PIC_instance(o)->flic->frame, FLIC_FINISHED);
  EXPECT_EQ(flicmismatches(screen.draw(32, 16), frames[3], 24, 8, pal), 0);
}

TEST_F(PictureObjects, AFlicPicturesOwnPaletteBlockGoesWithItWhateverItsFlags) {
  const std::vector<std::uint8_t> data = MKIMG_flic(16, 8, flicframes(16, 8, 2), flicpalette());
  std::uint16_t callers[PIC_PALETTEWORDS] = {};
  const std::uint16_t* callersblock = callers;
  // The spec takes a pointer to a pointer, so a caller can set the flag and still supply no block.
  // The picture then has to make its own, as if the flag were absent.
  const std::uint16_t* noblock = nullptr;
  // Ownership is expected to follow from whether a block was really supplied, not from the flags,
  // since freeing by flag would leak in the two middle cases.
  struct Case {
    const char* name;
    std::uint32_t flags;
    const std::uint16_t* const* palettedata;
    bool own;  // the picture makes a block of its own
  } cases[] = {
      {"plain", 0, nullptr, true},
      {"palette data kept", PIC_KEEPPALETTEDATA, nullptr, true},
      {"caller's flag, no block", PIC_CALLERPALETTE, &noblock, true},
      {"caller's block", PIC_CALLERPALETTE, &callersblock, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureSpec desc = memorydesc(data, 0, 0, PIC_FLIC | c.flags);
    desc.palettedata = c.palettedata;
    DisplayObject* o = screen.make(desc);
    ASSERT_NE(o, nullptr);
    PictureObject* pic = PIC_instance(o);
    EXPECT_EQ(pic->palettebuffer != nullptr, c.own);
    EXPECT_EQ(pic->palettedata, c.own ? pic->palettebuffer : callers);
    // Released directly, while the object still exists, so that the fields can be read afterwards.
    // OBJ_destroy then has to cope with a picture that has already been released.
    PIC_release(pic);
    EXPECT_EQ(pic->palettebuffer, nullptr) << "the picture's own 512 bytes are freed";
    // The pointer to an own block is cleared together with it, so nothing is left pointing at
    // freed memory.
    EXPECT_EQ(pic->palettedata, c.own ? nullptr : callers) << "a caller's block is left alone";
    OBJ_destroy(screen.layer, o);
  }
}

TEST_F(PictureObjects, AWideFlicIsShownByTwoTextures) {
  const auto frames = flicframes(300, 100, 2);
  const std::vector<std::uint8_t> data = MKIMG_flic(300, 100, frames, flicpalette());
  DisplayObject* o = screen.make(memorydesc(data, 0, 0, PIC_FLIC));
  FLIC_showat(o, 60);
  // One draw is needed before looking at the tiles, since a FLIC uploads its textures at its first
  // step. The size of the shot does not matter here.
  screen.draw(8, 8);
  const PictureObject* pic = PIC_instance(o);
  ASSERT_NE(pic->tiles, nullptr);
  ASSERT_NE(pic->tiles->next, nullptr);
  EXPECT_EQ(pic->tiles->w, 256);
  EXPECT_EQ(pic->tiles->next->w, 44);
  EXPECT_EQ(pic->tiles->next->next, nullptr);
  // Palette ids start at 0, so 0 is a valid id and a test for non-zero would be wrong.
  EXPECT_EQ(pic->palette >= 0, true);
  OBJ_destroy(screen.layer, o);
  EXPECT_EQ(TEX_pagecount(), 0);
}

TEST_F(PictureObjects, DrawframeCopiesOneFrameOfAStrip) {
  PictureImage blank;
  blank.width = 8;
  blank.height = 4;
  blank.depth = 4;
  blank.pixels.assign(16, 0);
  // Greys that rise by 2 in each channel: entry 3 is 0x8000 | 3 * 0x0842 = 0x98C6. The largest, 15
  // * 2 = 30, still fits five bits, so no channel carries into the next.
  for (int i = 0; i < 16; i++) blank.palette.push_back(static_cast<std::uint16_t>(i ? 0x8000 | i * 0x0842 : 0));
  const std::vector<std::uint8_t> record = MKIMG_picture(blank);
  DisplayObject* o = screen.make(memorydesc(record, 0, 0));
  PIC_show(o);
  // Three frames of 8 x 4 at 4 bits, frame k filled with pixel k + 1.
  std::vector<std::uint8_t> strip;
  // A frame is 8 * 4 / 2 = 16 bytes. Frame 2 is filled with 0x33, two pixels of value 3, so the
  // screen must show palette entry 3 throughout.
  for (int k = 0; k < 3; k++) strip.insert(strip.end(), 16, static_cast<std::uint8_t>((k + 1) * 0x11));
  ASSERT_EQ(FLIC_drawframe(strip, o, 2), 1);
  const Image shot = screen.draw(8, 4);
  for (std::uint16_t p : shot.pixels) ASSERT_EQ(p, blank.palette[3]);
  // Frame 3 would need bytes 48 to 63 of a strip that is 48 bytes long.
  EXPECT_EQ(FLIC_drawframe(strip, o, 3), 0) << "past the strip";
}

// A font entry drawn in code, loaded into a slot.
class TextPictures : public PictureObjects {
 protected:
  // The base goes first, because the heap and the screen must be up before a font is loaded. The
  // kerning setting is global, so it is set here and not left to whatever ran before.
  void SetUp() override {
    PictureObjects::SetUp();
    FONT_resetslots();
    FONT_kernon();
    FontStyle style;
    style.ink = 0x7FE0;  // yellow
    // Kept in a member so that the bytes last until TearDown has freed the slots.
    font_ = MKIMG_font(style);
    slot_ = FONT_loaddata(font_, 1);
    ASSERT_EQ(slot_, 0);
  }
  // Fonts are freed before the base teardown, which verifies the heap and shuts it down.
  void TearDown() override {
    FONT_freeall();
    PictureObjects::TearDown();
  }
  std::vector<std::uint8_t> font_;
  int slot_ = -1;
};

TEST_F(TextPictures, TextIsDrawnWithTheFontsColoursAndNibbleZeroIsTransparent) {
  PictureSpec s{};
  s.flags = PIC_TEXT;
  s.text = "TOLVAR 99";
  s.font = static_cast<std::int16_t>(slot_);
  s.x = 3;
  s.y = 4;
  DisplayObject* o = screen.make(s);
  PIC_show(o);
  const PictureObject* pic = PIC_instance(o);
  // The same text rendered again straight from the font serves as the reference, so the test
  // checks the upload and the drawing, not the shapes of the letters.
  const TextBitmap bm = FONT_rendertext(slot_, 0, 0, "TOLVAR 99");
  ASSERT_EQ(pic->width, bm.width);
  EXPECT_EQ(pic->width % 8, 0);
  EXPECT_EQ(pic->height, FONT_textheight(slot_, "TOLVAR 99"));
  const FontSlot* f = FONT_getslot(slot_);
  // Draws a new shot and counts the pixels that differ from the reference when the colours start
  // at table entry `first`. It draws again on each call, so it sees a subpalette changed in
  // between.
  auto expected = [&](std::uint16_t first) {
    int bad = 0;
    const Image shot = screen.draw(96, 24);
    for (int y = 0; y < bm.rows; y++)
      for (int x = 0; x < bm.width; x++) {
        const std::uint8_t b = bm.bits[static_cast<std::size_t>(y) * bm.width / 2 + x / 2];
        const int v = (x & 1) ? b & 0x0F : b >> 4;
        // The opaque bit is added to the table's colour, so an entry of 0x7FE0 is expected as
        // 0xFFE0. Pixel value 0 is background whatever the table holds.
        const std::uint16_t want = v ? static_cast<std::uint16_t>(f->table[first + v] | 0x8000) : 0x8000;
        bad += at(shot, 3 + x, 4 + y) != want;
      }
    return bad;
  };
  EXPECT_EQ(expected(0), 0);
  // The second group of 16 colours draws it again.
  PIC_setsubpalette(o, 1);
  EXPECT_EQ(pic->subpalette, 1);
  // Subpalette 1 starts at entry 1 * 16. The bitmap is the same; just the colours move.
  EXPECT_EQ(expected(16), 0);
  OBJ_destroy(screen.layer, o);
  EXPECT_EQ(TEX_pagecount(), 0);
}

TEST_F(TextPictures, ATextPictureIsAMultipleOfEightWideWithItsLastColumnsClear) {
  const std::string text = "LOW";
  const int w = FONT_textwidth(slot_, text);
  ASSERT_EQ(w, 18);
  PictureSpec s{};
  s.flags = PIC_TEXT;
  s.text = text.c_str();
  s.font = static_cast<std::int16_t>(slot_);
  DisplayObject* o = screen.make(s);
  PIC_show(o);
  // 18 columns round up to 24.
  EXPECT_EQ(PIC_instance(o)->width, (w + 7) / 8 * 8);
  const Image shot = screen.draw(32, 16);
  for (int y = 0; y < 16; y++)
    for (int x = w; x < 32; x++) ASSERT_EQ(at(shot, x, y), 0x8000) << x << "," << y;
}

// Pictures, fonts and FLICs read from packed data files.
class Banks : public FilesTest {
 protected:
  // The file system and its I/O come first, since the packs read through them, and the screen
  // comes last, once the palette table that pictures use is ready.
  void SetUp() override {
    FilesTest::SetUp();
    startio();
    PACK_init(32);
    PIXF_initpalettes();
    screen.up();
  }
  // The screen goes down first, so that no picture is left when the bank, the fonts and the packs
  // under them are closed.
  void TearDown() override {
    screen.down();
    PIC_closebank();
    FONT_close();
    PACK_init(0);
    PIXF_freepalettes();
    FilesTest::TearDown();
  }
  // A pack of the given entries: index of {offset, size, stored}, then the
  // entries one after the other.
  void putpack(const std::string& name, const std::vector<Bytes>& entries) { put(name, packimage(entries)); }
  // Makes a picture from an entry of the current bank, hidden and at (0, 0). A bank must have been
  // opened before the call.
  DisplayObject* frombank(std::uint32_t entry, std::uint32_t flags) {
    PictureSpec s{};
    s.entry = entry;
    s.flags = flags;
    return screen.make(s);
  }
  Screen screen;
};

TEST_F(Banks, PicturesComeFromTheCurrentBankAndPackedOnesOnlyWhenAllowed) {
  const PictureImage plain = testimage(20, 10, 8, 21);
  const PictureImage small = testimage(24, 6, 4, 22);
  std::vector<std::uint8_t> bad = MKIMG_picture(plain);
  // 255 columns by 10 rows would take 2550 bytes, while the entry has 200 bytes of pixels and 512
  // of palette.
  bad[4] = 0xFF;  // 255 columns do not fit
  putpack("bank.dat", {MKIMG_picture(plain), MKIMG_packedpicture(small, PackedFor::bank), bad});
  const std::uint16_t bank = PIC_openbank(0, "bank.dat", 36);
  ASSERT_NE(bank, PACK_NONE);
  EXPECT_EQ(PIC_getbank(), bank);
  DisplayObject* a = frombank(0, 0);
  PIC_show(a);
  EXPECT_EQ(PACK_entrystate(bank, 0) & PACK_LOADED, 0u) << "the entry goes once uploaded";
  std::string first;
  EXPECT_EQ(mismatches(screen.draw(32, 16), plain, 0, 0, false, &first), 0) << first;
  // Destroyed so that the next picture, also at (0, 0), is compared against black and not against
  // this one showing through its transparent pixels.
  OBJ_destroy(screen.layer, a);

  DisplayObject* stored = frombank(1, 0);
  EXPECT_EQ(PIC_instance(stored)->tiles, nullptr) << "a packed entry is not read as stored";
  // The same entry as the refused one: the flag alone decides whether packed data is accepted.
  DisplayObject* unpacked = frombank(1, PIC_MAYPACK);
  PIC_show(unpacked);
  EXPECT_EQ(mismatches(screen.draw(32, 16), small, 0, 0, false, &first), 0) << first;
  DisplayObject* kept = frombank(1, PIC_KEEPENTRY);
  EXPECT_NE(PACK_entrystate(bank, 1) & PACK_LOADED, 0u) << "kept loaded after the upload";
  // A size that does not fit is refused for bank entries too, and the object exists without tiles
  // as it does for data in memory.
  DisplayObject* refused = frombank(2, 0);
  EXPECT_EQ(PIC_instance(refused)->tiles, nullptr);
  EXPECT_EQ(PIC_instance(kept)->width, 24);
  EXPECT_EQ(PIC_closebank(), 0);
  EXPECT_EQ(PIC_getbank(), PACK_NONE);
}

TEST_F(Banks, AStreamedFlicPlaysThroughEveryPart) {
  const auto frames = flicframes(16, 8, 9);
  const auto pal = flicpalette();
  // Parts of 2 frames: entries 1-5 (entry 0 is something else).
  const auto parts = MKIMG_flicstream(16, 8, frames, pal, 2);
  // Nine frames in parts of two make four full parts and a last one with a single frame.
  ASSERT_EQ(parts.size(), 5u);
  std::vector<std::vector<std::uint8_t>> entries = {MKIMG_picture(testimage(4, 4, 16, 1))};
  entries.insert(entries.end(), parts.begin(), parts.end());
  putpack("anim.dat", entries);
  ASSERT_NE(PIC_openbank(0, "anim.dat", 72), PACK_NONE);
  DisplayObject* o = frombank(1, PIC_FLIC | PIC_FLICSTREAM);
  ASSERT_NE(PIC_instance(o)->flic, nullptr);
  FLIC_showat(o, 60);
  // This draw shows nothing yet and is not compared; it makes the textures and moves to frame 1.
  screen.draw(16, 8);
  // Frames 2 to 8 cross from part to part at 2, 4, 6 and 8, so a late or missing part would leave
  // an old frame on the screen.
  for (int f = 2; f < 9; f++) {
    SCOPED_TRACE(f);
    EXPECT_EQ(flicmismatches(screen.draw(16, 8), frames[static_cast<std::size_t>(f)], 16, 8, pal), 0);
  }
  OBJ_destroy(screen.layer, o);
  EXPECT_EQ(TEX_pagecount(), 0);
}

TEST_F(Banks, ScreenSpritesWithFlag0x80AreLoopingFlicsShownAtAPeriodOf120) {
  const auto pal = flicpalette();
  putpack("sprites.dat", {MKIMG_picture(testimage(8, 8, 16, 3)), MKIMG_flic(16, 8, flicframes(16, 8, 3), pal)});
  ASSERT_NE(PIC_openbank(0, "sprites.dat", 24), PACK_NONE);
  // The screen's function does nothing; the screen exists because SCR_newsprite puts its objects
  // into the current screen's slots.
  ScreenDesc first{[](void*) {}, nullptr, nullptr, nullptr, "SPRITES", SCR_NOARGUMENT, SCR_ANYSLOT, 0, 0};
  ASSERT_NE(SCR_begin(nullptr, nullptr, &first, 0, 2048, 20), nullptr);
  DisplayObject* still = SCR_newsprite(0, 3, 0x05);
  // The arguments are bank entry, slot and flags. Bit 0x80 selects the looping FLIC, and the 6
  // below it arrives as the depth.
  DisplayObject* animated = SCR_newsprite(1, 4, 0x80 | 0x06);
  ASSERT_NE(still, nullptr);
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(SCR_slot(3), still);
  EXPECT_EQ(SCR_slot(4), animated);
  const PictureObject* s = PIC_instance(still);
  // Unlike pictures made straight from a spec, sprites are already shown.
  EXPECT_EQ(s->show, 1);
  EXPECT_EQ(s->depth, 5);
  EXPECT_EQ(s->flic, nullptr);
  const PictureObject* a = PIC_instance(animated);
  ASSERT_NE(a->flic, nullptr) << "made as a FLIC picture";
  EXPECT_EQ(a->show, 1);
  EXPECT_EQ(a->depth, 6);
  EXPECT_EQ(a->flic->flags & FLIC_LOOP, FLIC_LOOP);
  // Countdown and period are equal because nothing has been drawn yet, so no ticks have been taken
  // off.
  EXPECT_EQ(PIC_classword(animated, PIC_COUNTDOWN), 120);
  EXPECT_EQ(PIC_classword(animated, PIC_PERIOD), 120);
  SCR_end();
}

TEST_F(Banks, FontsLoadFromTheArchiveIntoSlots) {
  FontStyle big;
  big.scale = 2;
  putpack("fonts.dat", {MKIMG_font(FontStyle{}), MKIMG_font(big), {1, 2, 3}});
  ASSERT_NE(FONT_open("fonts.dat", 36), PACK_NONE);
  // Slots are filled in the order of loading, not by entry number: entry 1 goes to slot 0 and
  // entry 0 to slot 1. The height of 18 in slot 0 is that of the double-scale font.
  EXPECT_EQ(FONT_load(1), 0);
  EXPECT_EQ(FONT_load(0), 1);
  EXPECT_EQ(FONT_height(0), 18);
  EXPECT_EQ(FONT_getslot(0)->entry, 1);
  EXPECT_EQ(FONT_load(2), -1) << "too short for a font";
  EXPECT_EQ(FONT_load(7), -1) << "no such entry";
  FONT_close();
  // Closing the archive also empties the slots, so a slot number kept from before no longer leads
  // to a font.
  EXPECT_EQ(FONT_getslot(0), nullptr);
  EXPECT_EQ(FONT_archive(), PACK_NONE);
}

TEST_F(Banks, TheSystemPaletteComesFromAPackEntryOf768Bytes) {
  std::vector<std::uint8_t> colours(768);
  // The values wrap at 256 and start at 1, so the first entry is not black and the bytes kept for
  // shading differ from the system's entry 0.
  for (std::size_t i = 0; i < colours.size(); i++) colours[i] = static_cast<std::uint8_t>(i * 5 + 1);
  putpack("pal.dat", {colours, std::vector<std::uint8_t>(700, 9)});
  ASSERT_EQ(PAL_loadsystem(0, "pal.dat", 24, 0), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(palettecolours.begin(), palettecolours.end()), colours);
  // Entry 7 starts at byte 7 * 3 = 21, whose value is 21 * 5 + 1 = 106.
  EXPECT_EQ(logicalpalette[7].red, colours[21]);
  EXPECT_EQ(logicalpalette[0].flags, PAL_EXPLICIT) << "entry 0 stays the system's";
  EXPECT_EQ(PAL_loadsystem(0, "pal.dat", 24, 1), 0) << "700 bytes are no palette";
  // Checked after a load that worked and one that was refused, so both ways out must close the
  // pack.
  EXPECT_EQ(PACK_find("pal.dat"), PACK_NONE) << "the pack is closed again";
}

}  // namespace
