// The sample custom team files that mkdata writes into the save folder:
// each a store of a CTEM chunk that the custom team reader accepts and a
// DATE chunk with the generated roster date.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "league/cteam.h"
#include "tests/support/programs.h"
#include "tools/mkdata/formats/rostdata.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> cteame2eslurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The body of a chunk: after its 12-byte header (tag, size, sum).
std::vector<std::uint8_t> cteame2echunk(const std::vector<std::uint8_t>& file, const char* tag, std::size_t size) {
  const std::string t(tag);
  const auto at = std::search(file.begin(), file.end(), t.begin(), t.end());
  if (at == file.end() || static_cast<std::size_t>(file.end() - at) < 12 + size) return {};
  return std::vector<std::uint8_t>(at + 12, at + 12 + static_cast<std::ptrdiff_t>(size));
}

TEST(SampleCustomTeams, TheSaveFolderHoldsTwoReadableCustomTeams) {
  const fs::path root = fs::path(testing::TempDir()) / "cteame2e";
  fs::remove_all(root);
  ASSERT_EQ(e2e::makedata(root), 0);
  const struct {
    const char* file;
    const char* name;
    int players;
  } cases[] = {{"ANVILS.TEM0", "ANVILS", 21}, {"ZEPHYRS.TEM0", "ZEPHYRS", 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> file = cteame2eslurp(root / "save" / c.file);
    ASSERT_EQ(file.size(), 5295u);
    const std::vector<std::uint8_t> body = cteame2echunk(file, "CTEM", CUSTOMTEAM_BYTES);
    ASSERT_EQ(body.size(), CUSTOMTEAM_BYTES);
    CustomTeam t;
    const char* why = "";
    ASSERT_TRUE(CTEAM_readimage(ConstCustomImage(body.data(), CUSTOMTEAM_BYTES), t, &why)) << why;
    EXPECT_EQ(REC_text(t.team.info.shortname), c.name);
    int players = 0;
    while (players < ROSTER_SLOTS && t.team.roster[static_cast<std::size_t>(players)] != PID_EMPTY) players++;
    EXPECT_EQ(players, c.players);
    const std::vector<std::uint8_t> date = cteame2echunk(file, "DATE", 4);
    ASSERT_EQ(date.size(), 4u);
    EXPECT_EQ(static_cast<std::uint32_t>(date[0] | date[1] << 8 | date[2] << 16 | date[3] << 24), MKROST_DATE);
  }
  fs::remove_all(root);
}

}  // namespace
