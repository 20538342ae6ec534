// The 3D match scene: the sample data's models, animation banks, sprite
// banks and weather images read back by the game's readers, and the scene
// test program run headless against golden images (a textured stadium,
// posed figures at a fixed frame, sideline sprites with their shadows from
// both ends of the field, the weather over the stadium).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <span>
#include <string>

#include "core/files/pack.h"
#include "render/2d/spritebank.h"
#include "render/3d/animbank.h"
#include "render/3d/modeldata.h"
#include "render/3d/weather.h"
#include "tests/support/files_fixture.h"
#include "tests/support/programs.h"
#include "tests/support/tga.h"

namespace {

// Checks the sample data and the 3D scene from two sides. SampleScene opens the generated packs in
// the test process and hands raw entries to the model, weather, animation and sprite readers,
// whose results are compared with the properties the scene depends on. Scene instead runs the
// scene3d program as a process of its own, one run per picture, and compares the snapshot it
// leaves with a golden image. Both make the sample data in a root folder first, since the packs
// and the program read from there.
class SampleScene : public FilesTest {
 protected:
  // The data must exist before file access starts, and the packs come last. A fatal failure here
  // makes googletest skip the test body, yet TearDown still runs.
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(e2e::makedata(root), 0);
    startio();
    PACK_init(32);
  }
  void TearDown() override {
    PACK_init(0);
    FilesTest::TearDown();
  }
  // Gives a view of the entry's bytes without copying them. A null entry becomes an empty span, so
  // PACK_entrysize is asked only about an entry that was found.
  static std::span<std::uint8_t> entry(std::uint16_t h, std::uint32_t n) {
    void* p = PACK_getentry(h, n);
    return p ? std::span<std::uint8_t>(static_cast<std::uint8_t*>(p), PACK_entrysize(h, n)) : std::span<std::uint8_t>();
  }
};

TEST_F(SampleScene, TheMatchModelsLoadWithEveryTextureTypeAndBothSpecialMaterials) {
  const std::uint16_t h = PACK_open("model01.dat", 3528);
  ASSERT_NE(h, PACK_NONE);
  // These gather findings over the whole list of models: no single model has to hold every texture
  // type or both materials.
  std::set<std::uint32_t> types;
  bool twosided = false, translucent = false;
  std::vector<std::uint32_t> entries = {2, 3, 4, 5, 6, 7, 88, 291, 292, 293};
  for (std::uint32_t e = 208; e <= 217; e++) entries.push_back(e);
  for (std::uint32_t e : entries) {
    SCOPED_TRACE(e);
    ModelLayout l;
    std::string why;
    ASSERT_TRUE(MDLD_check(entry(h, e), &l, &why)) << why;
    EXPECT_GT(l.trianglecount, 0u);
    for (std::uint32_t t = 0; t < l.texturecount; t++) {
      const ModelTexture x = MDLD_texture(entry(h, e), l, t);
      // Packs type and depth into one decimal number: type 4 at 32 bits becomes 432. The set drops
      // repeats.
      types.insert(x.type * 100 + x.bits);
    }
    for (std::uint32_t m = 0; m < l.materialcount; m++) {
      const ModelMaterial x = MDLD_material(entry(h, e), l, m);
      twosided = twosided || (x.sides & 1);
      // Flag and alpha must meet in the same material; a flagged but fully opaque one does not
      // count.
      translucent = translucent || ((x.flags & 0x40) && x.alpha < 1.0f);
    }
    if (e == 7 || e == 88) {
      EXPECT_GE(l.boxcount, 9u) << "the stadium's parts";
    }
  }
  // Equality works both ways: a combination missing from the models fails, and so does a new one
  // outside these six.
  EXPECT_EQ(types, (std::set<std::uint32_t>{104, 108, 216, 316, 432, 532}));
  EXPECT_TRUE(twosided);
  EXPECT_TRUE(translucent);
}

TEST_F(SampleScene, TheWeatherImagesAreEffectImagesOfTheirKinds) {
  const std::uint16_t h = PACK_open("ig.dat", 1704);
  ASSERT_NE(h, PACK_NONE);
  for (std::uint32_t e : {35u, 36u, 37u, 38u, 39u, 40u, 41u, 55u}) {
    SCOPED_TRACE(e);
    EffectImage image{};
    ASSERT_TRUE(GRIDFX_readimage(entry(h, e), &image));
    // Entries 35 to 40 are full-size images, and 39 alone has 16 bits a pixel. Entries 41 and 55
    // take the other branch.
    if (e <= 40) {
      EXPECT_EQ(image.width, 128);
      EXPECT_EQ(image.height, 128);
      EXPECT_EQ(image.depth, e == 39 ? 16 : 8);
    } else {
      // Eight 16 x 16 cells four across, keyed by a first pixel that no
      // cell's drawing covers.
      EXPECT_EQ(image.width, 64);
      EXPECT_EQ(image.height, 32);
      EXPECT_EQ(image.depth, 8);
      // The first pixel is the key colour. It has to be 0 because the count below takes any other
      // value as drawn.
      EXPECT_EQ(image.pixels[0], 0);
      for (int cell = 0; cell < 8; cell++) {
        int inked = 0;
        // Cell 5, for example, lies in the second row and second column, so its pixels start at
        // row 16, column 16. Rows advance by the pitch, which need not equal the width.
        for (int y = 0; y < 16; y++)
          for (int x = 0; x < 16; x++)
            inked += image.pixels[static_cast<std::size_t>((cell / 4) * 16 + y) * image.pitch + (cell % 4) * 16 + x] != 0;
        EXPECT_GT(inked, 4) << "cell " << cell;
      }
    }
  }
}

TEST_F(SampleScene, AnimationBanksFitTheSlotsThatLoadThem) {
  const std::uint16_t h = PACK_open("sprites.dat", 780);
  ASSERT_NE(h, PACK_NONE);
  // room is the largest size in bytes the entry may have; 0xFFFFFFFF stands for no limit.
  struct Bank {
    std::uint32_t entry, room;
  };
  std::vector<Bank> banks;
  for (std::uint32_t e : {0, 4, 5, 8, 9, 15, 16, 17, 18, 19, 20, 21, 22, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64})
    banks.push_back({e, 0xFFFFFFFF});
  for (std::uint32_t e : {6, 7, 11, 12, 13, 14}) banks.push_back({e, 15000});
  for (std::uint32_t e : {23, 24, 25, 26, 27, 28}) banks.push_back({e, 4000});
  for (const Bank& b : banks) {
    SCOPED_TRACE(b.entry);
    AnimBankInfo info;
    std::string why;
    ASSERT_TRUE(ANIMB_check(entry(h, b.entry), &info, &why)) << why;
    EXPECT_GT(info.posecount, 0);
    EXPECT_GT(info.keycount, 0u);
    // The size is rounded up to a multiple of 4 before comparing: 14998 bytes count as 15000 and
    // fit a room of 15000, while 15001 count as 15004 and do not.
    EXPECT_LE((PACK_entrysize(h, b.entry) + 3) & ~3u, b.room);
    EXPECT_FALSE(ANIMB_parts(entry(h, b.entry), info).empty());
  }
}

TEST_F(SampleScene, SpriteBanksHoldEightDirectionsAndBothKindsOfFrames) {
  const std::uint16_t h = PACK_open("sprites.dat", 780);
  for (std::uint32_t e : {1u, 2u, 3u, 10u}) {
    SCOPED_TRACE(e);
    SpriteBank b;
    std::string why;
    ASSERT_TRUE(SPRB_check(entry(h, e), &b, &why)) << why;
    EXPECT_EQ(b.kind, SPRB_RPST);
    EXPECT_GE(b.directionwords, 3u * 8u);
    // One frame of each kind anywhere in the bank is enough. A frame without flag 0x40 sets eight
    // and one with flag 1 sets coded, so a single frame can set both.
    bool eight = false, coded = false;
    for (std::uint32_t f = 0; f < b.framecount; f++) {
      const SpriteFrame x = SPRB_frame(&b, f);
      eight = eight || !(x.flags & 0x40);
      coded = coded || (x.flags & 1);
    }
    // Entry 3 alone has to mix the two kinds. Its seventh and last row is checked through the low
    // 16 bits of its info word.
    if (e == 3) {
      EXPECT_TRUE(eight && coded);
      EXPECT_EQ(b.rowcount, 7u);
      EXPECT_EQ(b.rowinfo[6] & 0xFFFF, 774u);
    }
  }
}

// Each picture costs a full run of the program. shot() leaves it in image_ for the golden
// comparison that follows.
class Scene : public e2e::ProgramTest {
 protected:
  void SetUp() override {
    e2e::ProgramTest::SetUp();
    root_ = dir + "/root";
    ASSERT_EQ(e2e::makedata(root_), 0);
  }
  // Returns an empty string on success and the reason otherwise, so ASSERT_EQ(shot(n), "") prints
  // what went wrong. image_ changes only on success.
  std::string shot(int frame) {
    // Old snapshots go first, because the picture is read back under the first number, tolv0001,
    // whichever run it comes from.
    std::filesystem::remove_all(root_ + "/SNAPSHOT");
    // Frames count from 0, so the run needs one more than the wanted frame: frame 30 takes 31
    // frames.
    const int rc = run("scene3d", {"--headless", "--root", root_, "--frames", std::to_string(frame + 1), "--snapshot-at",
                                   std::to_string(frame), "--log", dir + "/log"});
    if (rc != 0) return "exit " + std::to_string(rc) + ": " + output();
    const std::string log = read(dir + "/log");
    if (log.find("scene3d end") == std::string::npos) return "no end in the log";
    // Exit status 0 is not enough: a run that ended normally but logged a refused or undrawn entry
    // is reported here, before any image is compared.
    if (log.find("refused") != std::string::npos || log.find("draws nothing") != std::string::npos ||
        log.find("GRIDFX") != std::string::npos)
      return "the log reports a refused entry: " + log;
    std::string why;
    const auto image = tgatest::read_tga_file(root_ + "/SNAPSHOT/tolv0001.tga", &why);
    if (!image) return why;
    image_ = image->image;
    return "";
  }
  std::string root_;
  tgatest::Image image_;
};

TEST_F(Scene, TheTexturedStadiumFromBehindTheEndZone) {
  ASSERT_EQ(shot(30), "");
  EXPECT_EQ(tgatest::check_golden("scene_stadium", image_), "");
}

TEST_F(Scene, PosedFiguresAtAFixedFrame) {
  ASSERT_EQ(shot(90), "");
  EXPECT_EQ(tgatest::check_golden("scene_figures", image_), "");
}

TEST_F(Scene, SidelineSpritesWithShadowsFromBothEnds) {
  ASSERT_EQ(shot(150), "");
  EXPECT_EQ(tgatest::check_golden("scene_sprites", image_), "");
  // A failed second shot must end the test, since image_ would still hold the first picture.
  ASSERT_EQ(shot(210), "");
  EXPECT_EQ(tgatest::check_golden("scene_sprites_reversed", image_), "");
}

// Three separate runs, 60 frames apart in the scene's sequence, one for each kind of weather.
TEST_F(Scene, CloudsRainAndSnowOverTheStadium) {
  ASSERT_EQ(shot(270), "");
  EXPECT_EQ(tgatest::check_golden("scene_clouds", image_), "");
  ASSERT_EQ(shot(330), "");
  EXPECT_EQ(tgatest::check_golden("scene_rain", image_), "");
  ASSERT_EQ(shot(390), "");
  EXPECT_EQ(tgatest::check_golden("scene_snow", image_), "");
}

}  // namespace
