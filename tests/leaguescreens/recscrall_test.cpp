// The all-time records screen over an AREC image written into the settings
// store byte by byte and a small roster file: the columns in the front end
// and in a match, the details panel of a created, a found and a missing
// holder, and the opened-from flag.
#include "leaguescreens/recscrall.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/save/bram.h"
#include "frontend/pak.h"
#include "league/roster.h"
#include "leaguescreens/port.h"
#include "tests/league/league_fixture.h"

namespace {

// A portrait file that is open and holds no faces: requests are recorded
// and nothing is read.
const PortFiles kAllTestPortraits = {
    [](const char*) -> std::uint16_t { return 3; },
    [](const char*, std::uint32_t) -> std::uint16_t { return 3; },
    [](std::uint16_t h) -> std::uint16_t { return h; },
    [](std::uint16_t, std::uint32_t) -> std::uint32_t { return 0; },
    [](std::uint16_t, std::uint32_t, void*) -> int { return 0; },
    [](int) -> int { return 0; },
    [](std::uint16_t, std::uint32_t) -> int { return 0; },
    [](std::uint16_t, std::uint32_t, const void*) {},
};

class AllTimeScreenTest : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague().image());
    ASSERT_EQ(ROSTER_openfile("rostdata.dat"), 1);
    putrecords();
  }
  void TearDown() override {
    RECSCR_alltimeexit();
    LeagueFilesTest::TearDown();
  }
  // Record r: name "NAME<r>", value 10 r + 1, holder identity r + 1 (the
  // small league's player P<r>), team byte r; record 2 a created holder,
  // record 5 an identity no player has, record 6 a team byte past the file.
  void putrecords(int bump = 0) {
    std::array<std::uint8_t, AREC_BYTES> b{};
    for (std::size_t r = 0; r < AREC_RECORDS; r++) {
      const std::string name = "NAME" + std::to_string(r);
      std::memcpy(&b[13 * r], name.c_str(), name.size());
      const int value = static_cast<int>(10 * r + 1) + bump;
      b[182 + 2 * r] = static_cast<std::uint8_t>(value);
      b[183 + 2 * r] = static_cast<std::uint8_t>(value >> 8);
      const int code = r == 2 ? 0x8003 : r == 5 ? 5000 : static_cast<int>(r + 1);
      b[210 + 2 * r] = static_cast<std::uint8_t>(code);
      b[211 + 2 * r] = static_cast<std::uint8_t>(code >> 8);
      b[238 + r] = static_cast<std::uint8_t>(r == 6 ? 250 : 0);
    }
    ASSERT_EQ(BRAM_writechunk("AREC", b.data(), settings()), BRAM_FOUND);
  }
  static std::string abbreviation() {
    const auto& a = ROSTER_teamrecords()[0].info.abbreviation;
    return std::string(a.data(), strnlen(a.data(), a.size()));
  }
};

TEST_F(AllTimeScreenTest, FrontEndColumns) {
  RECSCR_alltimerecords(RECSCR_FROMFRONTEND);
  RECSCR_alltimeenter();
  EXPECT_EQ(RECSCR_alltimescreen().from, RECSCR_FROMFRONTEND);
  EXPECT_EQ(RECSCR_alltimecell(0, 0), "LONGEST PASS");
  EXPECT_EQ(RECSCR_alltimecell(0, 1), "1 YDS");
  EXPECT_EQ(RECSCR_alltimecell(8, 1), "81 YDS");
  EXPECT_EQ(RECSCR_alltimecell(9, 1), "91");
  EXPECT_EQ(RECSCR_alltimecell(13, 1), "131");
  EXPECT_EQ(RECSCR_alltimecell(0, 2), abbreviation());
  EXPECT_EQ(RECSCR_alltimecell(6, 2), "") << "a team byte past the file's teams";
  EXPECT_EQ(RECSCR_alltimecell(0, 3), "P0");
  EXPECT_EQ(RECSCR_alltimecell(4, 3), "P4");
  EXPECT_EQ(RECSCR_alltimecell(2, 3), "CREATED PLAYER");
  EXPECT_EQ(RECSCR_alltimecell(5, 3), "") << "an identity no player has";
  EXPECT_EQ(RECSCR_alltimecell(14, 0), "");
  // The store is read anew for every value.
  putrecords(5);
  EXPECT_EQ(RECSCR_alltimecell(0, 1), "6 YDS");
}

TEST_F(AllTimeScreenTest, DetailsPanel) {
  RECSCR_alltimerecords(RECSCR_FROMFRONTEND);
  RECSCR_alltimeenter();
  const AllTimeScreen& s = RECSCR_alltimescreen();
  EXPECT_EQ(s.row, 0);
  EXPECT_EQ(s.panelstrings[0], "1");  // P0 wears 1
  EXPECT_EQ(s.panelstrings[1], "P0");
  EXPECT_EQ(s.holder.portrait, 1);
  // With the screen's portrait slot open the panel asks for the holder's
  // face, and for none on a created holder.
  PORT_setfiles(&kAllTestPortraits);
  PORT_open(1);
  ASSERT_EQ(PORT_count(), 1);
  RECSCR_alltimepanel(0);
  EXPECT_EQ(RECSCR_alltimescreen().holder.portrait, 1);
  EXPECT_EQ(PORT_wanted(0), 1);
  RECSCR_alltimepanel(2);
  EXPECT_EQ(PORT_wanted(0), 0);
  PORT_close();
  PORT_setfiles(nullptr);
  RECSCR_alltimepanel(2);
  EXPECT_EQ(s.panelstrings[0], "") << "a created holder has no jersey";
  EXPECT_EQ(s.panelstrings[1], "CREATED PLAYER");
  EXPECT_EQ(s.holder.portrait, 0);
  EXPECT_EQ(s.panelstrings[2], "LONGEST FG");
  EXPECT_EQ(s.panelstrings[3], "21 YDS");
  EXPECT_EQ(s.panelstrings[4], "NAME2");
  RECSCR_alltimepanel(5);
  EXPECT_EQ(s.panelstrings[0], "");
  EXPECT_EQ(s.panelstrings[1], "");
  EXPECT_EQ(s.holder.portrait, 0);
  EXPECT_EQ(s.panelstrings[3], "51 YDS");
  RECSCR_alltimepanel(10);
  EXPECT_EQ(s.panelstrings[3], "101") << "no YDS after record 9 on";
  EXPECT_EQ(s.panelstrings[1], "P10");
}

TEST_F(AllTimeScreenTest, MatchColumnsFromTheCopyTakenOnEntry) {
  RECSCR_alltimerecords(RECSCR_FROMMATCH);
  RECSCR_alltimeenter();
  EXPECT_EQ(RECSCR_alltimefrom(), RECSCR_FROMMATCH);
  EXPECT_EQ(RECSCR_alltimecell(3, 1), "31 YDS");
  EXPECT_EQ(RECSCR_alltimecell(3, 2), "NAME3") << "the stored name in a match";
  EXPECT_EQ(RECSCR_alltimecell(3, 3), "");
  putrecords(5);
  EXPECT_EQ(RECSCR_alltimecell(3, 1), "31 YDS");
  RECSCR_alltimeexit();
  RECSCR_alltimerecords(7);  // any other opener is the front end's
  EXPECT_EQ(RECSCR_alltimefrom(), RECSCR_FROMFRONTEND);
}

TEST_F(AllTimeScreenTest, NoRecordsInTheStore) {
  ASSERT_EQ(BRAM_deletechunk("AREC", settings()), BRAM_FOUND);
  RECSCR_alltimerecords(RECSCR_FROMFRONTEND);
  RECSCR_alltimeenter();
  EXPECT_EQ(RECSCR_alltimecell(0, 0), "");
  EXPECT_EQ(RECSCR_alltimescreen().panelstrings[1], "");
}

}  // namespace
