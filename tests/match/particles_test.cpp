// Breath particles: a particle's life, its drift and growth, the spawn
// spreads and their clamps, and the two pools' limits.
#include "match/particles.h"

#include <gtest/gtest.h>

#include "core/files/pack.h"
#include "core/random.h"
#include "sim/motion.h"
#include "tests/match/matchfx_fixture.h"
#include "tests/support/tga.h"
#include "tools/mkdata/formats/smallpictures.h"

namespace {

// Runs the particle code on its pools alone, with no picture or scene. Wind and the scripted draws
// are global: SetUp saves the wind and stills it, and TearDown restores strength and direction,
// since a test may change both.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    SYS_scriptrandrange({});
    savedwind = windstrength;
    saveddirection = winddirection;
    windstrength = 0;
    GFX_particleinit(0, -1);  // the pools without a picture
  }
  void TearDown() override {
    GFX_particleexit();
    SYS_scriptrandrange({});
    windstrength = savedwind;
    winddirection = saveddirection;
  }
  std::uint16_t savedwind = 0, saveddirection = 0;
};

TEST_F(Particles, AParticleWithAlpha20AndFade2LivesTenSteps) {
  Particle p;
  p.alpha = 20;
  p.fade = 2;
  p.growth = 256 - 1;
  int steps = 0;
  while (PART_step(p)) steps++;
  EXPECT_EQ(steps + 1, 10) << "the tenth step ends it";
}

TEST_F(Particles, WithoutWindItRisesSlowsGrowsAndCyclesItsFrames) {
  Particle p;
  p.x = 0x10000;
  p.y = -0x20000;
  p.z = 0;
  p.vx = 1000;
  p.vy = -512;
  p.vz = 256;
  p.size = 250;
  p.alpha = 255;
  p.fade = 1;
  p.growth = 128;
  p.frame = 31;
  ASSERT_TRUE(PART_step(p));
  // The move uses the speed from before the slowing: 4 * 1000 is added to x, and only then is vx
  // halved to 500.
  EXPECT_EQ(p.x, 0x10000 + 4000);
  EXPECT_EQ(p.y, -0x20000 - 2048);
  EXPECT_EQ(p.z, 1024 + PART_RISE);
  EXPECT_EQ(p.vx, 500);
  EXPECT_EQ(p.vy, -256);
  EXPECT_EQ(p.vz, 128);
  EXPECT_EQ(p.frame, 0) << "frames wrap at 32";
  EXPECT_EQ(p.size, 254);
  ASSERT_TRUE(PART_step(p));
  // Size gains 4 a step, so 254 would become 258, more than a byte holds.
  EXPECT_EQ(p.size, 255) << "size stops at 255";
  ASSERT_TRUE(PART_step(p));
  EXPECT_EQ(p.size, 255);
  EXPECT_EQ(p.alpha, 252);
}

TEST_F(Particles, WindDriftsThemWithTheirSize) {
  Particle still, blown;
  still.size = blown.size = 100;
  still.alpha = blown.alpha = 100;
  still.fade = blown.fade = 1;
  winddirection = 1024;  // along +x
  windstrength = 20;
  // The wind is read during the step, so the two particles can step under different winds. They
  // start out equal, so the difference in x is the wind's share.
  ASSERT_TRUE(PART_step(blown));
  windstrength = 0;
  ASSERT_TRUE(PART_step(still));
  // 0x8000 * 100 * 20 is 65,536,000, and shifted down by 16 that is 1000. The margin of 20 leaves
  // room for rounding.
  EXPECT_NEAR(blown.x - still.x, (0x8000 * 100 * 20) >> 16, 20);
  EXPECT_NEAR(blown.y, still.y, 20);
}

TEST_F(Particles, SpawnSpreadsAreKeptWithinAByte) {
  // The middle of a spread is draw 8 for size and 32 for alpha and growth: 100 + 8 - 8 stays 100,
  // while 250 + 15 - 8 is 257 and is cut to 255. The wanted fades fit alpha / 20 + 1: 255 gives
  // 13, 100 gives 6 and 0 gives 1.
  struct Case {
    std::uint8_t size, alpha, growth;
    std::vector<std::uint32_t> draws;  // size, alpha, frame, growth
    std::uint8_t wsize, walpha, wgrowth, wfade;
  } cases[] = {
      {2, 10, 5, {0, 0, 7, 0}, 0, 0, 0, 1},              // 2 - 8 would wrap to 250
      {250, 250, 250, {15, 63, 7, 63}, 255, 255, 255, 13},  // and 250 + 31 to 25
      {100, 100, 100, {8, 32, 7, 32}, 100, 100, 100, 6},
  };
  for (const Case& c : cases) {
    Emitter e;
    e.size = c.size;
    e.alpha = c.alpha;
    e.growth = c.growth;
    // Draws are taken in a fixed order, so six zeros for position and velocity must stand before
    // the four of the case. A zero draw gives the low end, hence x at -8192 and vz at -1024 below.
    std::vector<std::uint32_t> draws(6, 0);  // position and velocity
    draws.insert(draws.end(), c.draws.begin(), c.draws.end());
    SYS_scriptrandrange(draws);
    const Particle p = PART_spawn(e);
    EXPECT_EQ(p.size, c.wsize);
    EXPECT_EQ(p.alpha, c.walpha);
    EXPECT_EQ(p.growth, c.wgrowth);
    EXPECT_EQ(p.fade, c.wfade);
    EXPECT_EQ(p.frame, 7);
    EXPECT_EQ(p.x, -8192);
    EXPECT_EQ(p.vz, -1024);
  }
}

TEST_F(Particles, PoolsLimitEmittersAndParticles) {
  EmitterDesc d;
  d.toemit = 40;
  d.perstep = 10;
  d.alpha = 200;
  d.size = 20;
  d.growth = 200;
  Emitter* made[PART_EMITTERS] = {};
  for (Emitter*& e : made) {
    e = GFX_emitternew(d);
    ASSERT_NE(e, nullptr);
  }
  EXPECT_EQ(GFX_emitternew(d), nullptr) << "the seventh emitter is refused";
  EXPECT_EQ(PART_emitters(), PART_EMITTERS);
  for (int step = 0; step < 5; step++)
    for (Emitter* e : made) {
      const std::int32_t pos[3] = {};
      const std::int16_t dir[3] = {};
      GFX_emitterstart(e, pos, dir, 0);
      EXPECT_LE(PART_count(), PART_PARTICLES);
      // The emitter's own count must agree with its filled slots after each call, or particles
      // would be lost or counted twice.
      int live = 0;
      for (const Particle* p : e->slots) live += p ? 1 : 0;
      EXPECT_EQ(live, e->live);
      EXPECT_LE(e->live, PART_PERSEMITTER);
    }
  EXPECT_EQ(PART_count(), PART_PARTICLES) << "the pool is full";
  // Freeing one emitter must give back both its place and its particles, so both counts drop and a
  // new emitter fits.
  GFX_emitterfree(made[0]);
  EXPECT_EQ(PART_emitters(), PART_EMITTERS - 1);
  EXPECT_LT(PART_count(), PART_PARTICLES) << "its particles went back";
  EXPECT_NE(GFX_emitternew(d), nullptr);
}

TEST_F(Particles, AnEmitterAnswersZeroWhenSpent) {
  EmitterDesc d;
  d.toemit = 2;
  d.perstep = 1;
  d.alpha = 20;  // fade 2: ten steps each
  SYS_scriptrandrange(std::vector<std::uint32_t>(40, 1));  // one a step, draws of 1 at most
  Emitter* e = GFX_emitternew(d);
  ASSERT_NE(e, nullptr);
  // GFX_emitternew already emits the first particle, before GFX_emitterstart is called, so steps
  // starts at 1.
  EXPECT_EQ(e->live, 1);
  EXPECT_EQ(e->drawable, 1u);
  const std::int32_t pos[3] = {};
  const std::int16_t dir[3] = {};
  int steps = 1;
  while (GFX_emitterstart(e, pos, dir, 0) == 1) {
    // Ends the test instead of looping for ever should the emitter never run out.
    ASSERT_LT(++steps, 100);
  }
  EXPECT_EQ(e->live, 0);
  EXPECT_EQ(e->drawable, 0u);
  EXPECT_EQ(PART_count(), 0);
  GFX_emitterfree(e);
  EXPECT_EQ(PART_emitters(), 0);
}

// The puff picture of the sample data drawn through the field view.
class ParticleScene : public matchfx::MatchFxTest {
 protected:
  void SetUp() override {
    MatchFxTest::SetUp();
    savedwind = windstrength;
    windstrength = 0;
  }
  void TearDown() override {
    // Runs before the pack is closed, as the puff picture came from it. The base TearDown calls it
    // again, so a second exit must do no harm.
    GFX_particleexit();
    if (pack != PACK_NONE) PACK_close(pack);
    windstrength = savedwind;
    MatchFxTest::TearDown();
  }
  void puffpack() {
    std::vector<matchfx::Bytes> entries(MKSMALL_PARTICLEENTRY, matchfx::Bytes{0});
    entries.push_back(MKSMALL_particles());
    putpack("puff.dat", entries);
    pack = PACK_open("puff.dat", static_cast<std::uint32_t>(12 * entries.size()));
    ASSERT_NE(pack, PACK_NONE);
  }
  std::uint16_t savedwind = 0;
  std::uint16_t pack = PACK_NONE;
};

TEST_F(ParticleScene, ThePuffPictureIsCheckedBeforeItIsRead) {
  using matchfx::picture;
  // One byte short is enough: a 128 by 64 picture of 4 bits needs 4096 pixel bytes and gets 4095.
  const auto cut = [](matchfx::Bytes b) {
    b.pop_back();
    return b;
  };
  struct Case {
    const char* what;
    matchfx::Bytes entry;
    bool texture;
  } cases[] = {
      {"4 bits", picture(128, 64, 4, 0), true},
      {"8 bits", picture(32, 16, 8, 0), true},
      {"16 bits", picture(32, 16, 16, 0), false},
      {"pixels cut short", cut(picture(128, 64, 4, 0)), false},
      {"no width", picture(0, 64, 4, 0), false},
      {"header only", matchfx::Bytes(10, 0), false},
  };
  for (Case& c : cases) {
    diagnostics.clear();
    std::vector<matchfx::Bytes> entries(MKSMALL_PARTICLEENTRY, matchfx::Bytes{0});
    entries.push_back(c.entry);
    putpack("puff.dat", entries);
    pack = PACK_open("puff.dat", static_cast<std::uint32_t>(12 * entries.size()));
    ASSERT_NE(pack, PACK_NONE);
    GFX_particleinit(pack, static_cast<int>(MKSMALL_PARTICLEENTRY));
    EXPECT_EQ(PART_texture() != nullptr, c.texture) << c.what;
    EXPECT_EQ(said("GFX_particleinit"), !c.texture) << c.what;
    // Without a picture the pools still work: the puffs only draw nothing.
    EXPECT_NE(GFX_emitternew(EmitterDesc{}), nullptr) << c.what;
    GFX_particleexit();
    PACK_close(pack);
    pack = PACK_NONE;
  }
}

TEST_F(ParticleScene, BreathFromADrivenEmitterGolden) {
  puffpack();
  GFX_particleinit(pack, static_cast<int>(MKSMALL_PARTICLEENTRY));
  ASSERT_NE(PART_texture(), nullptr);
  // Every draw of the generator scripted: spreads, frames and counts.
  std::vector<std::uint32_t> draws;
  // The values are fixed but well spread, 7, 40510, 15477 and so on, so the picture can be the
  // same on each run.
  for (std::uint32_t i = 0; i < 400; i++) draws.push_back((i * 40503u + 7u) & 0xFFFF);
  SYS_scriptrandrange(draws);
  EmitterDesc d;
  d.toemit = 10;
  d.perstep = 3;
  d.size = 24;
  d.alpha = 220;
  d.growth = 230;
  const std::int32_t at[3] = {-20 << 16, 0, -16 << 16};
  const std::int16_t dir[3] = {900, 0, 400};  // breathed forward and up
  for (int k = 0; k < 3; k++) {
    d.position[k] = at[k];
    d.direction[k] = dir[k];
  }
  Emitter* e = GFX_emitternew(d);
  ASSERT_NE(e, nullptr);
  for (int step = 0; step < 5; step++) GFX_emitterstart(e, at, dir, 0);
  // If the script had run dry, later draws would come from the generator and the picture could
  // change between runs.
  ASSERT_GT(SYS_scriptedleft(), 0u) << "no draw came from the generator";
  ASSERT_GT(e->live, 3);
  // The layer hook is a lambda without captures, so the emitter reaches it through a static.
  static Emitter* drawn = nullptr;
  drawn = e;
  OBJ_setlayerhooks(
      layer,
      [](DisplayLayer*) {
        const std::int32_t where[3] = {0, 0, 400 << 16};
        MAT_loadmathlib();
        MAT_translate(where);
        GFX_emitterdraw(drawn, currentview->table);
      },
      nullptr);
  const tgatest::Image image = frame();
  // Taken off once the frame is drawn, so no later frame calls the hook with an emitter that is
  // gone.
  OBJ_setlayerhooks(layer, nullptr, nullptr);
  // Puffs are white: some pixel is lit well above black.
  int lit = 0;
  // A pixel holds three 5-bit colours, and all three must be above 8 of 31, so one lit in a single
  // colour does not count as white.
  for (std::uint16_t px : image.pixels) lit += ((px >> 10) & 31) > 8 && ((px >> 5) & 31) > 8 && (px & 31) > 8;
  EXPECT_GT(lit, 50) << "the puffs draw white over the black field";
  EXPECT_EQ(tgatest::check_golden("breath_puffs", image), "");
}

}  // namespace
