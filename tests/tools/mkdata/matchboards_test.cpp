// The sample data of the match intro and the scoring summary: the fly-by
// paths read by the game's check of a camera script, and the boards in the
// match package beside its other items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "match/intro.h"
#include "match/scoresummary.h"
#include "render/2d/package.h"
#include "tests/support/lebytes.h"
#include "tools/mkdata/formats/matchboards.h"
#include "tools/mkdata/formats/screenwriters.h"

namespace {

using Bytes = std::vector<std::uint8_t>;


TEST(MatchBoards, FlyByPathsAreCameraScriptsOfTheirLength) {
  // Entry 74's head and first and last steps, written from the script's
  // table: x 120, y -1300, z 80 units (16.16), 4 reserved bytes, pitch
  // 3800, roll 0, yaw 0, 2 unused bytes; a step every 10 frames moving y
  // by 3072 / 256 units and turning the yaw; the end at frame 160.
  Bytes head;
  le32(head, 120u << 16);
  le32(head, static_cast<std::uint32_t>(-1300 * 65536));
  le32(head, 80u << 16);
  le32(head, 0);
  le16(head, 3800);
  le16(head, 0);
  le16(head, 0);
  le16(head, 0);
  const Bytes first = MKBOARD_flightpath(74);
  ASSERT_GE(first.size(), head.size() + 8);
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 24), head);
  EXPECT_EQ(Bytes(first.begin() + 24, first.begin() + 28), (Bytes{10, 1, 0x00, 0x0C}));
  EXPECT_EQ(Bytes(first.end() - 4, first.end()), (Bytes{160, 7, 0, 0}));
  for (std::uint32_t e = MKBOARD_FIRSTPATH; e <= MKBOARD_LASTPATH; e++) {
    const Bytes path = MKBOARD_flightpath(e);
    EXPECT_EQ(path, MKBOARD_flightpath(e)) << "the same bytes on every run";
    EXPECT_EQ((path.size() - CAMSCRIPT_HEAD) % CAMSCRIPT_STEP, 0u) << e;
    EXPECT_EQ(GAME_flightlength(path), MKBOARD_pathframes(e)) << e;
    EXPECT_GT(MKBOARD_pathframes(e), 0) << e;
  }
  EXPECT_TRUE(MKBOARD_flightpath(73).empty());
  EXPECT_TRUE(MKBOARD_flightpath(83).empty());
  // The intro's entries are the writer's.
  EXPECT_EQ(INTRO_FIRSTPATH, MKBOARD_FIRSTPATH);
  EXPECT_EQ(INTRO_FIRSTPATH + INTRO_PATHSETS * INTRO_PATHS - 1, MKBOARD_LASTPATH);
}

TEST(MatchBoards, TheBoardsAreItemsOfTheMatchPackageWithIdsOfTheirOwn) {
  std::set<std::uint16_t> ids;
  for (const ScreenItemInfo& i : MKSCR_matchitems()) EXPECT_TRUE(ids.insert(i.id).second) << "id " << i.id << " twice";
  for (std::uint16_t id : {std::uint16_t{288}, std::uint16_t{600}, MKBOARD_FINAL, MKBOARD_SUMMARY, MKBOARD_DEMO})
    EXPECT_EQ(ids.count(id), 1u) << id;
  EXPECT_EQ(SUMMARY_BOARD, MKBOARD_SUMMARY);
  EXPECT_EQ(INTRO_TITLEBOARD, 288);
  EXPECT_EQ(INTRO_TEAMSBOARD, 600);
  // The game's package reader takes them.
  Bytes match = MKSCR_matchpackage();
  ASSERT_EQ(prmUsePackage(false, match), 1);
  for (std::uint16_t id : {MKBOARD_FINAL, MKBOARD_SUMMARY, MKBOARD_DEMO}) {
    EXPECT_GT(prmPackageEntry(id).size(), 5u) << id;
    EXPECT_EQ(prmPackageMarkers(id).count, 1) << id;
  }
  prmUnloadPackages();
}

}  // namespace
