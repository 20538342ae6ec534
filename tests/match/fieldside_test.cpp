// The field side: the goal posts' fade, which benches stand, the cut-away
// camera's path, and message 63 to and from the peer.
#include "match/fieldside.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/netgame.h"
#include "render/objects.h"

namespace {

// The store is a function static because the hook is a plain function pointer, whose lambda can
// capture nothing.
std::vector<std::vector<std::uint8_t>>& sideheard() {
  static std::vector<std::vector<std::uint8_t>> h;
  return h;
}

class FieldSide : public ::testing::Test {
 protected:
  void SetUp() override {
    sideheard().clear();
    oldhook = NETG_setbroadcasthook(
        [](const std::uint8_t* m, int n, std::uint32_t mask) {
          EXPECT_EQ(mask, NETG_SPEECHPLAYERS);
          sideheard().emplace_back(m, m + n);
        });
  }
  // The old hook goes back first, so whatever SIDE_reset does can no longer reach this recorder.
  void TearDown() override {
    NETG_setbroadcasthook(oldhook);
    SIDE_reset();
  }
  NetBroadcastHook oldhook = nullptr;
};

TEST(FieldSideFade, PostsFadeWithTheCameraDistance) {
  struct Case {
    std::int32_t distance;
    int level;
    bool faded;
  };
  // Past 4532 the level falls by half a step per unit: 4659 is 127 units on, and 255 - 63.5 is cut
  // to 191; 4786 is 254 units on and reaches the floor of 128. At 4532 the fade has begun although
  // the level is still 255.
  for (const Case& c : {Case{0, 255, false}, Case{4531, 255, false}, Case{4532, 255, true}, Case{4659, 191, true},
                        Case{4786, 128, true}, Case{4787, 128, true}, Case{90000, 128, true}}) {
    // Starts as the opposite of the expected value, so the call has to write it.
    bool faded = !c.faded;
    EXPECT_EQ(SIDE_fadelevel(c.distance, &faded), c.level) << c.distance;
    EXPECT_EQ(faded, c.faded) << c.distance;
  }
}

TEST(FieldSideBench, TeamsAndStadiumsWithoutABench) {
  struct Case {
    int code, team, stadium;
    bool ok;
  };
  for (const Case& c : {Case{1, 0, 0, true}, Case{0, 0, 30, false}, Case{107, 0, 30, false}, Case{45, 1, 33, false},
                        Case{2, 1, 5, false}, Case{2, 1, 30, true}, Case{2, 1, 37, true}, Case{2, 1, 34, false}}) {
    EXPECT_EQ(SIDE_benchteamok(c.code, c.team, c.stadium), c.ok) << c.code << " " << c.team << " " << c.stadium;
  }
}

TEST(FieldSidePath, TheCameraStandsAtTheLowCornerLookingAtTheHighOne) {
  // Between the corners x is equal while y and z rise alike, so the view goes along +y at 45
  // degrees up. A full turn is 4096, so 90 degrees is 1024 and 45 is 512. Mirroring negates x and
  // y, which turns 90 into 270 degrees, 3072.
  const std::int32_t lo[3] = {0x10000, 0x20000, 0}, hi[3] = {0x10000, 0x20000 + 100 * 0x10000, 100 * 0x10000};
  std::int32_t pos[3];
  std::uint16_t angles[3];
  SIDE_cutawaypath(lo, hi, false, pos, angles);
  EXPECT_EQ(pos[0], 0x10000);
  EXPECT_EQ(pos[1], 0x20000);
  EXPECT_EQ(angles[2], 1024) << "along +y";
  EXPECT_EQ(angles[0], 512) << "as far up as along";
  SIDE_cutawaypath(lo, hi, true, pos, angles);
  EXPECT_EQ(pos[0], -0x10000);
  EXPECT_EQ(pos[1], -0x20000);
  EXPECT_EQ(angles[2], 3072) << "a mirrored view looks along -y";
}

TEST_F(FieldSide, EndingWithNoneStillTellsThePeer) {
  SIDE_endcutaway();
  EXPECT_EQ(sideheard(), (std::vector<std::vector<std::uint8_t>>{{63, 0}}));
  EXPECT_EQ(SIDE_cutaway(), nullptr);
  // No object, or one without the part: no shot and nothing said.
  sideheard().clear();
  SIDE_startcutaway(nullptr, 0);
  DisplayObject notamodel{};
  SIDE_startcutaway(&notamodel, 3);
  EXPECT_TRUE(sideheard().empty());
  EXPECT_EQ(SIDE_cutaway(), nullptr);
}

TEST_F(FieldSide, MessagesFromAnyoneButTheHostOrWithoutAPartAreDropped) {
  struct Case {
    std::vector<std::uint8_t> message;
  };
  // All four come without a sender, and each must return 0 and leave no shot and no reply behind.
  for (const Case& c : {Case{{63, 1, 0}}, Case{{63, 0}}, Case{{63}}, Case{{62, 0}}}) {
    EXPECT_EQ(SIDE_netreceive(nullptr, c.message), 0) << c.message.size();
  }
  EXPECT_TRUE(sideheard().empty());
  EXPECT_EQ(SIDE_cutaway(), nullptr);
}

}  // namespace
