// Sprite banks and the frame-list player: the bank checked on fixtures
// written from its table, and every kind of frame-list word.
#include "render/2d/spritebank.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/seams/matchscene_seam.h"
#include "render/2d/sprite.h"
#include "render/objects.h"
#include "render/views.h"
#include "tests/support/sprite_fixture.h"

namespace {

using namespace spritetest;

// One 4 x 2 frame of 8-bit pixels, and rows for the bank of row numbers
// `bank` << 8.
BankSpec basic() {
  BankSpec s;
  s.frames = {{2, 1, 2, 2, 0, Bytes(8, 1)}};
  // Sixteen direction entries all name frame 0, the bank's single frame, so the rows in these
  // tests can use several pose numbers without more pictures.
  s.directions = std::vector<std::uint16_t>(16, 0);
  return s;
}

// Drives the frame-list player on an object and instance held as plain members, without a layer or
// a scene. Debug messages are collected so that tests can look for the reason a list was stopped.
class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    DEBUG_setsink([this](std::string_view t) { said_.emplace_back(t); });
    o_.instance = &inst_;
    o_.classid = 6;
    // A list of -1 means that nothing is playing; the tests read the same value back to see that a
    // list has stopped.
    inst_.player.list = -1;
  }
  void TearDown() override {
    // The sink captures this fixture and a resident bank may point at its bank_ member, so both
    // are unhooked before the fixture is destroyed.
    DEBUG_setsink(nullptr);
    for (int i = 0; i < 3; i++) GFXSEAM_setresident(i, nullptr);
  }
  // Checks the bank and installs it on the test sprite.
  void use(const BankSpec& s) {
    // A failed ASSERT here returns from this helper and not from the calling test, which then goes
    // on with the player's bank unset.
    bytes_ = spritebank(s);
    std::string why;
    ASSERT_TRUE(SPRB_check(bytes_, &bank_, &why)) << why;
    inst_.player.bank = &bank_;
  }
  bool said(const std::string& what) const {
    for (const auto& s : said_)
      if (s.find(what) != std::string::npos) return true;
    return false;
  }
  SpritePlayer& p() { return inst_.player; }
  Bytes bytes_;
  SpriteBank bank_;
  SpriteInstance inst_{};
  DisplayObject o_{};
  std::vector<std::string> said_;
};

TEST(SpriteBankFormat, DamagedBanksAreRefusedNamingTheField) {
  BankSpec s = basic();
  s.rows = {{0x300, 5, 0, {0x0001, 0xBF00}}};
  const Bytes good = spritebank(s);
  Bytes copy = good;
  SpriteBank b;
  std::string why;
  ASSERT_TRUE(SPRB_check(copy, &b, &why)) << why;
  EXPECT_EQ(b.rowwords[0], 3u) << "a frame list ends where the next section starts (its padding included)";
  const std::uint32_t frames = b.frames;
  // Each case damages one field, using offsets that the check of the good bank left in b. In the
  // 68-pixel case, a size byte of 2 stands for 4 pixels of width, so 17 gives 34, and 34 x 2 rows
  // make 68.
  struct Case {
    const char* field;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"header", [](Bytes& d) { d.resize(30); }},
      {"largest frame", [](Bytes& d) { put32(d, 8, 0x20000); }},
      {"direction table offset", [](Bytes& d) { put32(d, 20, static_cast<std::uint32_t>(d.size())); }},
      {"row count", [](Bytes& d) { put32(d, 36, 1000); }},
      {"row 0 frame list offset", [](Bytes& d) { put32(d, 44, static_cast<std::uint32_t>(d.size())); }},
      {"frame count", [&](Bytes& d) { put32(d, frames, 5000); }},
      {"relocation range 0+2", [&](Bytes& d) { put16(d, b.reloc + 6, 2); }},
      {"frame 0: 68 pixels", [&](Bytes& d) { d[frames + 4 + 4] = 17; d[frames + 4 + 5] = 2; }},
      {"frame 0: data offset", [&](Bytes& d) { put32(d, frames + 4 + 8, static_cast<std::uint32_t>(d.size())); }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of the good bank, so the reason reported can come from
    // its own damage alone.
    Bytes d = good;
    c.damage(d);
    // Passing null for the result keeps b as it was, and the later cases still find their offsets
    // in it.
    EXPECT_FALSE(SPRB_check(d, nullptr, &why)) << c.field;
    EXPECT_NE(why.find(c.field), std::string::npos) << c.field << ": " << why;
  }
}

TEST_F(Player, ADurationWordThenAPoseShowsThePoseForTheNewDuration) {
  BankSpec s = basic();
  // The row's own duration is 9, but 0xC005 replaces it with 5 before pose 3 is shown. The timer
  // therefore reads 4 after one tick, and the stop word runs at the fifth.
  s.rows = {{0x300, 9, 0, {0xC005, 0x0003, 0xBF00}}};
  use(s);
  SPRB_play(&o_, 0x300);
  EXPECT_NE(o_.classwords[0] & 2, 0) << "running";
  SPRB_advance(&o_, 1);
  EXPECT_EQ(o_.value, 3);
  EXPECT_EQ(p().timer, 4);
  SPRB_advance(&o_, 3);
  EXPECT_EQ(p().list, 0) << "still showing the pose";
  SPRB_advance(&o_, 1);
  EXPECT_EQ(p().list, -1) << "the next word runs when its five ticks are up";
}

TEST_F(Player, AnAdvanceOfZeroRunsWordsUntilAPoseGainsTime) {
  BankSpec s = basic();
  // 0x8205 sets flag bit 19 and 0x8407 raises event 7, neither taking time. Pose 2 then gains the
  // row's 6 ticks and ends the run, with the position already on word 3.
  s.rows = {{0x300, 6, 0, {0x8205, 0x8407, 0x0002, 0x0001}}};
  use(s);
  SPRB_play(&o_, 0x300);
  SPRB_advance(&o_, 0);
  EXPECT_NE(o_.flags & (1u << 19), 0u);
  EXPECT_EQ(spriteevent, 7);
  EXPECT_EQ(o_.value, 2);
  EXPECT_EQ(p().position, 3);
  EXPECT_EQ(p().timer, 6);
}

TEST_F(Player, RowsOfOneSyncGroupKeepThePhaseAndEnterAtTheSecondWord) {
  BankSpec s = basic();
  // The first row lasts 6 x 10 = 60 ticks and the second 4 x 5 = 20. Both are in sync group 1,
  // while row 0x302 has group 0, which means none.
  s.rows = {{0x300, 10, 1, {0, 1, 2, 3, 4, 5, 0x8100}}, {0x301, 5, 1, {0, 1, 2, 3, 0x8100}},
            {0x302, 5, 0, {0, 1, 0x8100}}};
  use(s);
  SPRB_play(&o_, 0x300);
  SPRB_advance(&o_, 30);
  ASSERT_EQ(p().elapsed, 30);
  SPRB_play(&o_, 0x301);  // 30 of 60 becomes 10 of 20, from word 1
  EXPECT_EQ(p().row, 0x301);
  EXPECT_EQ(p().elapsed, 10);
  // Entering at word 1, poses 1 and 2 use up the 10 ticks and pose 3 is showing, so the next word
  // is 4. Entering at word 0 would have shown pose 2.
  EXPECT_EQ(p().position, 4);
  EXPECT_EQ(o_.value, 3);
  SPRB_play(&o_, 0x301);
  EXPECT_EQ(p().position, 4) << "the same list: nothing changes";
  SPRB_play(&o_, 0x302);
  EXPECT_EQ(p().position, 0) << "no sync group: from the start";
  EXPECT_EQ(p().elapsed, 0);
}

TEST_F(Player, BothStopWordsStopOnlyOneClearsBitZero) {
  BankSpec s = basic();
  s.rows = {{0x300, 2, 0, {0, 0xBE00}}, {0x301, 2, 0, {0, 0xBF00}}};
  use(s);
  for (std::uint16_t row : {0x300, 0x301}) {
    // Bits 0 and 1 are both set before each row. Either stop word clears bit 1, the running bit;
    // 0xBE00 clears bit 0 as well, so 3 becomes 0 for row 0x300 and 1 for row 0x301.
    o_.classwords[0] = 3;
    SPRB_play(&o_, row);
    SPRB_advance(&o_, 3);
    EXPECT_EQ(p().list, -1);
    EXPECT_EQ(p().timer, 1);
    EXPECT_EQ(o_.classwords[0], row == 0x300 ? 0 : 1);
  }
}

TEST_F(Player, MovesTurnsAndPlacesFollowTheView) {
  BankSpec s = basic();
  // The low byte of a move is signed: 0xFE in 0x89FE is -2. The 3 in 0x8603 gives the three
  // directions of 512 in the facing checked below.
  s.rows = {{0x300, 4, 0, {0x8802, 0x89FE, 0x8501, 0x8702, 0x8603, 0x9200, 0x0000, 0xBF00}}};
  use(s);
  View view{};
  view.angles[2] = 1024;
  SPRB_setview(&view);
  SPRB_play(&o_, 0x300);
  SPRB_advance(&o_, 1);
  // x += 2 and y -= 2; forward 1 along 0 - 1024 (x += 0, y -= 16 x
  // 65535); sideways 2 along 0xC00 - 1024 = 2048 (x -= 32 x 65535).
  EXPECT_EQ(o_.x, 2 + 2 * 16 * -65535);
  EXPECT_EQ(o_.y, -2 + 1 * 16 * -65535);
  EXPECT_EQ(p().facing, 1024 + 512 * 3 + 256);
  VIEW_setreversed(&view);
  o_.x = o_.y = 0;
  SPRB_play(&o_, 0x300);
  SPRB_advance(&o_, 1);
  // The sum is 4864, more than the 4096 of a full turn: the stored facing is not wrapped.
  EXPECT_EQ(p().facing, 1024 + 512 * 7 + 256) << "four directions further on a reversed view";
  // The view is a local of this test, so the player must let go of it before the test returns.
  SPRB_setview(nullptr);
}

TEST_F(Player, BadJumpsAndWordsWithoutTimeStopThePlayer) {
  BankSpec s = basic();
  // Row 0x300 jumps to word 9 of a two-word list. Row 0x301 has a duration of 0 and loops, so
  // without a guard it would run forever. Row 0x302 puts two unknown words before a valid pose.
  s.rows = {{0x300, 2, 0, {0, 0x8109}}, {0x301, 0, 0, {0, 0x8100}}, {0x302, 2, 0, {0x4000, 0x9300, 0x0001, 0xBF00}}};
  use(s);
  SPRB_play(&o_, 0x300);
  SPRB_advance(&o_, 10);
  EXPECT_EQ(p().list, -1);
  EXPECT_TRUE(said("jumps past its list"));
  SPRB_play(&o_, 0x301);
  SPRB_advance(&o_, 1);
  EXPECT_EQ(p().list, -1);
  EXPECT_TRUE(said("no time gained"));
  SPRB_play(&o_, 0x302);
  SPRB_advance(&o_, 1);
  EXPECT_EQ(o_.value, 1) << "words outside the table are passed over";
  SPRB_play(&o_, 0x309);
  EXPECT_TRUE(said("row 777 is not in the bank"));
}

TEST_F(Player, ResidentBanksRowSetsAndRandomRows) {
  BankSpec s = basic();
  // The upper half of a row's number field is its set: rows 0 and 2 belong to set 1, row 1 to set
  // 2.
  s.rows = {{0x0000 | 1 << 16, 3, 0, {0, 0x8100}}, {0x0001 | 2 << 16, 3, 0, {1, 0x8100}},
            {0x0002 | 1 << 16, 3, 0, {2, 0x8100}}};
  use(s);
  GFXSEAM_setresident(0, &bank_);
  // With no bank of its own, the player has to find one from the upper byte of the row number,
  // here resident bank 0.
  inst_.player.bank = nullptr;
  std::uint16_t rows[4];
  EXPECT_EQ(SPRB_rowsofset(1, rows, 4), 2);
  EXPECT_EQ(rows[1], 2);
  EXPECT_EQ(SPRB_rowsofset(9, rows, 4), 0);
  EXPECT_EQ(SPRB_playrandom(&o_, 9, 0), 3) << "an empty set";
  // Set 2 holds a single row, so the random choice is certain to be row 1.
  EXPECT_EQ(SPRB_playrandom(&o_, 2, 0), 2);
  EXPECT_EQ(p().bank, &bank_);
  EXPECT_EQ(p().row, 1);
  EXPECT_EQ(SPRB_selectrow(&o_, 0x400), 0) << "bank 4 and above are never loaded";
  EXPECT_EQ(SPRB_selectrow(&o_, 0x100), 0) << "no resident bank 1";
  EXPECT_EQ(SPRB_selectrow(&o_, 0x002), 1);
  EXPECT_EQ(SPRB_playloaded(&o_, 0x400, 0), 3);
}

}  // namespace
