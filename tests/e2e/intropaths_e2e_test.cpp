// The sample data set's holding.dat carries the intro's fly-by paths in
// entries 74 to 82, each a camera script the game's check accepts, so that
// no other writer has taken those entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "match/intro.h"
#include "tests/support/programs.h"

namespace fs = std::filesystem;

TEST(SampleIntroPaths, HoldingDatCarriesNineFlyByPaths) {
  char pattern[] = "/tmp/tolvar-intropaths-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  ASSERT_EQ(e2e::makedata(dir), 0);
  std::ifstream f(dir + "/holding.dat", std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), {});
  fs::remove_all(dir);
  ASSERT_GE(b.size(), 1068u);
  auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  for (std::uint32_t e = INTRO_FIRSTPATH; e < INTRO_FIRSTPATH + INTRO_PATHSETS * INTRO_PATHS; e++) {
    const std::uint32_t offset = le32(e * 12), size = le32(e * 12 + 4), stored = le32(e * 12 + 8);
    EXPECT_EQ(stored, 0u) << e;
    ASSERT_LE(std::size_t{offset} + size, b.size()) << e;
    EXPECT_GT(GAME_flightlength(std::span(b).subspan(offset, size)), 0) << e;
  }
}
