// The sample data set's playbooks, coach scripts and assignment catalogue
// pass the game's own checks.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "match/playbook.h"
#include "match/playpack.h"
#include "tools/mkdata/formats/playbookwriter.h"

namespace {

TEST(SamplePlaybooks, EveryBookIsAcceptedAndShapedAsTheMatchExpects) {
  for (std::uint32_t e = MKBOOK_FIRST; e <= MKBOOK_LAST; e++) {
    SCOPED_TRACE("entry " + std::to_string(e));
    const std::vector<std::uint8_t> b = MKBOOK_playbook(e);
    ASSERT_EQ(PBOOK_validate(b), "");
    ASSERT_LE(b.size(), e == 102 || e < 103 ? PBOOK_SIDE0BYTES : PBOOK_SIDE1BYTES);
    const bool offense = e < 103 || (e >= 105 && e <= 136);
    const int side = offense ? 0 : 1;
    PBOOK_install(b, side, 1, 1);
    ASSERT_EQ(PBOOK_state(side), PbookState::Ready);
    EXPECT_EQ(PBOOK_coachtablecount(side), offense ? 30 : 23);
    const int n = PBOOK_formationcount(side);
    EXPECT_EQ(PBOOK_formationname(side, n - 1), "CUSTOM");
    EXPECT_EQ(PBOOK_setname(side, n - 1), "PLAYS");
    const std::uint32_t plays = PBOOK_playcount(side);
    for (std::uint32_t i = plays - 24; i < plays; i++) EXPECT_TRUE(PBOOK_play(side, static_cast<int>(i)).empty());
    for (std::uint32_t i = 0; i + 24 < plays; i++) {
      const auto p = PBOOK_play(side, static_cast<int>(i));
      ASSERT_FALSE(p.empty());
      EXPECT_LE(PBOOK_text(side, p[0] | p[1] << 8).size(), 29u);
      EXPECT_EQ(PBOOK_playart(side, static_cast<int>(i)).size(), PBOOK_ARTBYTES);
    }
    for (int f = 0; f + 1 < n; f++) {
      EXPECT_EQ(PBOOK_formationart(side, f).size(), PBOOK_ARTBYTES);
      EXPECT_LE(PBOOK_formationname(side, f).size() + PBOOK_setname(side, f).size() + 3, 29u);
    }
    // The hidden CUSTOM group shows once list 1's count is raised.
    EXPECT_EQ(PBOOK_iscustom(side), 0);
    PBOOK_view(side)->nodes[1].count++;
    EXPECT_EQ(PBOOK_iscustom(side), 1);
    // Kickoff and safety formations, and default audibles naming plays.
    for (const PbookAudible& a : PBOOK_formationlist(side)) EXPECT_LT(a.play, plays);
    if (offense) {
      EXPECT_EQ(PBOOK_fixedplay(side, 0), 7);
      EXPECT_EQ(PBOOK_fixedplay(side, 2), 7);
      bool punt = false, goal = false;
      for (int f = 0; f < n; f++) {
        punt = punt || PBOOK_formation(side, f)[2] == 0x45;
        goal = goal || PBOOK_formation(side, f)[2] == 0xC5;
      }
      EXPECT_TRUE(punt && goal);
    } else {
      EXPECT_EQ(PBOOK_formation(side, 0)[2], e == 104 || e == 138 ? 0x12 : 0x11);
    }
    PBOOK_customslot(side, 24);
    EXPECT_EQ(PBOOK_text(side, PBOOK_textcount(side) - 1), "PLAY 24");
    PBOOK_free();
  }
  EXPECT_EQ(PBOOK_validatecoach(MKBOOK_coachscripts()), "");
  EXPECT_EQ(MKBOOK_playbook(70).size(), 0u);
}

TEST(SamplePlaybooks, TheCatalogueAcceptsAndPacksEveryFormationsDefaultChoices) {
  ASSERT_EQ(PCALL_validatecatalogue(MKBOOK_catalogue()), "");
  const std::vector<std::uint8_t> cat = MKBOOK_catalogue();
  ASSERT_EQ(PCALL_setcatalogue(cat), 1);
  for (int code = 0; code < 8; code++) {
    for (int carrier : {-1, 0, 1}) {
      if (carrier == 1 && code >= 5) continue;  // slot 1 of the kicking sets is no back
      std::array<std::uint8_t, PCALL_PLAYBYTES> r{};
      r[3] = static_cast<std::uint8_t>(carrier);
      r[37] = static_cast<std::uint8_t>(code);
      std::vector<std::uint8_t> buf(PCALL_SCRIPTBYTES, 0);
      ASSERT_EQ(PCALL_packplay(r, buf, 1), 1) << "code " << code << " carrier " << carrier << ": " << PCALL_lastfault();
      EXPECT_GT(PBOOK_scriptlength(buf), PBOOK_SCRIPTHEAD);
      std::array<std::uint8_t, PCALL_ARTBYTES> art{};
      EXPECT_EQ(PCALL_packplayinfo(r, art), 1);
    }
  }
  PCALL_fieldexit();
}

}  // namespace
