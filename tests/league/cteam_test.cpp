// The custom team record and list: an image written byte by byte from the
// format's table read and written back, the checks that refuse damaged
// images, the list built from a device of images (order, numbers, limits),
// and the services other parts call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "league/cteam.h"
#include "league/roster.h"
#include "tests/league/league_fixture.h"

namespace {

using CteamBytes = std::vector<std::uint8_t>;

// Stores the low n bytes of v, lowest byte first, so 0xFFFF with n = 2 gives FF FF and 300 gives
// 2C 01. n may be at most 4, since v has 32 bits.
void cteamtestle(CteamBytes& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Copies the characters without a terminating zero. The text ends only because the image starts
// out zeroed, so s must be shorter than its field.
void cteamtesttext(CteamBytes& b, std::size_t at, const std::string& s) {
  std::memcpy(&b[at], s.data(), s.size());
}

// An image from the table: flags, unused bytes, a link that reads must
// ignore, stadium, base team, two palettes, the team record (number, five
// texts, stadium byte, ids) and `players` filled slots.
CteamBytes cteamtestimage(const std::string& name, int players = 3) {
  // The size follows from the layout: 16 bytes of header, two palettes of 256 four-byte colours up
  // to 2064, a team record of 221 bytes up to 2285, then 55 player records of 54 bytes: 2285 +
  // 2970 = 5255.
  CteamBytes b(5255, 0);
  b[0] = 0x05;
  b[1] = 0x11;
  b[2] = 0x22;
  b[3] = 0x33;
  cteamtestle(b, 4, 0xDEADBEEF, 4);  // the old in-memory link
  cteamtestle(b, 8, 7, 4);           // stadium
  cteamtestle(b, 12, 3, 2);          // base team
  for (int i = 0; i < 256; i++) {
    // The home palette carries the index in the lowest byte and the away palette in the next one.
    // Entry 9 is 0xFF000009 at home and 0xFF000900 away, so a reader that swaps the two palettes
    // is noticed.
    cteamtestle(b, 16 + 4 * static_cast<std::size_t>(i), 0xFF000000u | static_cast<std::uint32_t>(i), 4);
    cteamtestle(b, 1040 + 4 * static_cast<std::size_t>(i), 0xFF000000u | static_cast<std::uint32_t>(i) << 8, 4);
  }
  b[2064] = 200;  // team number: the list gives its own
  cteamtesttext(b, 2064 + 1, name);
  cteamtesttext(b, 2064 + 22, name);
  cteamtesttext(b, 2064 + 43, "FL");
  cteamtesttext(b, 2064 + 64, "QUELLMAR");
  cteamtesttext(b, 2064 + 85, "XYZ");
  b[2064 + 98] = 12;
  for (int s = 0; s < 55; s++) {
    const std::size_t rec = 2285 + 54 * static_cast<std::size_t>(s);
    if (s < players) {
      // A filled slot holds its own index as the id. The ids must be below 55 and the filled slots
      // must come first without a gap, or the reader refuses the image.
      cteamtestle(b, 2064 + 111 + 2 * static_cast<std::size_t>(s), static_cast<std::uint32_t>(s), 2);
      cteamtesttext(b, rec, "P" + std::to_string(s));
      b[rec + 13] = static_cast<std::uint8_t>(10 + s);
      // The remainder keeps the position within 0 to 22 for any slot; 23 would be refused.
      b[rec + 14] = static_cast<std::uint8_t>(s % 23);
      b[rec + 15] = 40;  // weight column
    } else {
      // An empty slot needs all three marks: id 0xFFFF, jersey 255 and position 255. These are
      // also the values a new team has in each slot.
      cteamtestle(b, 2064 + 111 + 2 * static_cast<std::size_t>(s), 0xFFFF, 2);
      b[rec + 13] = 255;
      b[rec + 14] = 255;
    }
  }
  return b;
}

// The span only points into b, so the vector must outlive it and hold at least CUSTOMTEAM_BYTES
// bytes.
ConstCustomImage cteamtestspan(const CteamBytes& b) { return ConstCustomImage(b.data(), CUSTOMTEAM_BYTES); }

// The device the list is built from in these tests: the images in device
// order; an empty vector for a file the device no longer finds.
std::vector<CteamBytes> cteamtestfiles;
int cteamtestcloses = 0;
int cteamtestopen() { return static_cast<int>(cteamtestfiles.size()); }
bool cteamtestload(int n, CustomImage out) {
  const CteamBytes& b = cteamtestfiles[static_cast<std::size_t>(n)];
  // An empty vector plays the file that can't be loaded; returning false tells the list builder to
  // go on to the next one.
  if (b.empty()) return false;
  std::memcpy(out.data(), b.data(), CUSTOMTEAM_BYTES);
  return true;
}
void cteamtestclose() { cteamtestcloses++; }
const CteamDevice kCteamTestDevice = {cteamtestopen, cteamtestload, cteamtestclose};

std::vector<std::string> cteamtestbox;
// Records the message instead of drawing it: three text lines, then the button, so one call adds
// four strings.
void cteamtestshow(const char* const lines[3], const char* button) {
  for (int i = 0; i < 3; i++) cteamtestbox.emplace_back(lines[i]);
  cteamtestbox.emplace_back(button);
}

class CustomTeams : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    put("rostdata.dat", leaguetest::smallleague().image());
    ROSTER_loadnewest();
    // The tests rely on this count: custom teams are numbered straight after the built-in ones, so
    // the first is 126.
    ASSERT_EQ(ROSTER_teamcount(), 126);
    CTEAM_startup();
    cteamtestfiles.clear();
    cteamtestcloses = 0;
    cteamtestbox.clear();
    CTEAM_setdevice(&kCteamTestDevice);
    CTEAM_setbox(cteamtestshow);
  }
  void TearDown() override {
    // The list is shut down while the device's images still exist, and the base fixture is taken
    // down last, in the reverse order of SetUp.
    CTEAM_shutdown();
    cteamtestfiles.clear();
    LeagueFilesTest::TearDown();
  }
};

TEST_F(CustomTeams, AnImageFromTheTableRoundTripsWithTheLinkBytesZero) {
  const CteamBytes in = cteamtestimage("ROAMERS");
  CustomTeam t;
  ASSERT_TRUE(CTEAM_readimage(cteamtestspan(in), t));
  EXPECT_EQ(t.flags, 0x05);
  EXPECT_EQ(t.look.stadium, 7u);
  EXPECT_EQ(t.look.baseteam, 3);
  EXPECT_EQ(t.look.home[9], 0xFF000009u);
  EXPECT_EQ(t.look.away[9], 0xFF000900u);
  EXPECT_EQ(REC_text(t.team.info.shortname), "ROAMERS");
  EXPECT_EQ(REC_text(t.team.info.abbreviation), "XYZ");
  EXPECT_EQ(t.team.info.stadium, 12);
  EXPECT_EQ(t.team.roster[2], 2);
  EXPECT_EQ(t.team.roster[3], PID_EMPTY);
  EXPECT_EQ(REC_text(t.players[1].name), "P1");
  EXPECT_EQ(t.players[1].jersey, 11);

  // The buffer is filled with 0xEE so that a byte the writer skips differs from the expected image
  // instead of passing as zero.
  CteamBytes out(5255, 0xEE);
  CTEAM_writeimage(t, CustomImage(out.data(), CUSTOMTEAM_BYTES));
  CteamBytes want = in;
  // Only the four link bytes may differ from the input: they held DEADBEEF and must come back as
  // zero.
  for (int i = 4; i < 8; i++) want[static_cast<std::size_t>(i)] = 0;
  EXPECT_EQ(out, want);
}

TEST_F(CustomTeams, DamagedImagesAreRefusedAndLeaveTheRecordAlone) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(CteamBytes&);
  };
  const Case cases[] = {
      {"all zero", [](CteamBytes& b) { std::fill(b.begin(), b.end(), 0); }},
      {"team name unterminated", [](CteamBytes& b) { std::fill(b.begin() + 2065, b.begin() + 2086, 'A'); }},
      {"abbreviation unterminated", [](CteamBytes& b) { std::fill(b.begin() + 2149, b.begin() + 2158, 'A'); }},
      {"a gap in the slots", [](CteamBytes& b) { cteamtestle(b, 2064 + 111 + 2, 0xFFFF, 2); }},
      {"an id of 55", [](CteamBytes& b) { cteamtestle(b, 2064 + 111, 55, 2); }},
      {"jersey 100", [](CteamBytes& b) { b[2285 + 13] = 100; }},
      {"position 23", [](CteamBytes& b) { b[2285 + 14] = 23; }},
      {"player name unterminated", [](CteamBytes& b) { std::fill(b.begin() + 2285, b.begin() + 2298, 'Q'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CteamBytes b = cteamtestimage("BAD");
    c.damage(b);
    CustomTeam t;
    // The record starts with known contents, so the comparison with the copy shows whether a
    // refused read left a partial result in it.
    CTEAM_defaultteam(t);
    const CustomTeam before = t;
    const char* why = nullptr;
    EXPECT_FALSE(CTEAM_readimage(cteamtestspan(b), t, &why));
    EXPECT_NE(why, nullptr);
    EXPECT_EQ(t, before);
  }
  // A jersey of 255 and the returner bits pass; a base team or stadium out
  // of range reads as the default.
  CteamBytes b = cteamtestimage("ODD");
  b[2285 + 13] = 255;
  // 0xC3 is position 3 with both returner bits, 0x80 and 0x40, set. The range check must apply to
  // the position without them.
  b[2285 + 14] = 0xC3;
  cteamtestle(b, 12, 300, 2);
  cteamtestle(b, 8, 40, 4);
  b[2064 + 98] = 99;
  CustomTeam t;
  ASSERT_TRUE(CTEAM_readimage(cteamtestspan(b), t));
  EXPECT_EQ(t.look.baseteam, 106);
  EXPECT_EQ(t.look.stadium, 0u);
  EXPECT_EQ(t.team.info.stadium, 0);
}

TEST_F(CustomTeams, TheLastFileOfTheDeviceBecomesTheFirstTeam) {
  CTEAM_loadall();
  EXPECT_EQ(CTEAM_count(), 0);
  // The last number is 126 + count - 1, so an empty list gives the last built-in team, 125.
  EXPECT_EQ(CTEAM_lastteam(), 125);
  EXPECT_EQ(cteamtestcloses, 1);

  cteamtestfiles = {cteamtestimage("ALPHAS"), cteamtestimage("BETAS")};
  CTEAM_loadall();
  ASSERT_EQ(CTEAM_count(), 2);
  EXPECT_EQ(CTEAM_title(126), "BETAS");
  EXPECT_EQ(CTEAM_title(127), "ALPHAS");
  // The image carries 200 in its number byte; the number seen here comes from the team's place in
  // the list.
  EXPECT_EQ(CTEAM_names(126)->info.number, 126);
  EXPECT_EQ(CTEAM_names(127)->info.number, 127);
  EXPECT_EQ(CTEAM_lastteam(), 127);
  EXPECT_EQ(CTEAM_number(CTEAM_get(127)), 127);
  EXPECT_EQ(CTEAM_get(128), nullptr);
  EXPECT_EQ(CTEAM_get(125), nullptr);

  // A zeroed chunk, a damaged image and a file that is gone are skipped.
  CteamBytes damaged = cteamtestimage("DAMAGED");
  // 40 has neither returner bit set, so it stands as a position above 22 and the image is refused.
  damaged[2285 + 14] = 40;
  // Of the five files only the first and the last are good. They get 127 and 126, so skipped files
  // use up no numbers.
  cteamtestfiles = {cteamtestimage("ALPHAS"), CteamBytes(5255, 0), damaged, CteamBytes{}, cteamtestimage("GAMMAS")};
  CTEAM_loadall();
  ASSERT_EQ(CTEAM_count(), 2);
  EXPECT_EQ(CTEAM_title(126), "GAMMAS");
  EXPECT_EQ(CTEAM_title(127), "ALPHAS");

  // Team numbers end at 254: 129 teams after the 126 built-in ones.
  cteamtestfiles.assign(130, cteamtestimage("MANY"));
  // Numbers 126 to 254 make 129 teams, so one of the 130 files finds no place. 255 is not given
  // out here because it belongs to the edited team.
  CTEAM_loadall();
  EXPECT_EQ(CTEAM_count(), 129);
  EXPECT_EQ(CTEAM_lastteam(), 254);
  // With the list full, a new team is refused with a null pointer and the count stays as it was,
  // so callers must test the result.
  EXPECT_EQ(CTEAM_new(), nullptr);
  EXPECT_EQ(CTEAM_count(), 129);
}

TEST_F(CustomTeams, NewTeamsStartAsTheDefaultTeam) {
  CustomTeam* a = CTEAM_new();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->team.info.number, 126);
  EXPECT_EQ(CTEAM_lastteam(), 126);
  EXPECT_EQ(a->flags, CTEAM_MODIFIED | CTEAM_BASEUNIFORM);
  EXPECT_EQ(a->look.baseteam, 106);
  EXPECT_EQ(REC_text(a->team.info.shortname), "BEAVERS");
  EXPECT_EQ(REC_text(a->team.info.fullname), "BEAVERS");
  EXPECT_EQ(REC_text(a->team.info.region), "FL");
  EXPECT_EQ(REC_text(a->team.info.city), "QUELLMAR");
  EXPECT_EQ(REC_text(a->team.info.abbreviation), "BVR");
  for (int s = 0; s < 55; s++) {
    EXPECT_EQ(a->team.roster[static_cast<std::size_t>(s)], PID_EMPTY);
    EXPECT_EQ(a->players[static_cast<std::size_t>(s)].jersey, 255);
    EXPECT_EQ(a->players[static_cast<std::size_t>(s)].position, 255);
  }
  CustomTeam* b = CTEAM_new();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->team.info.number, 127);
  EXPECT_EQ(CTEAM_count(), 2);
  CTEAM_poolclear();
  EXPECT_EQ(CTEAM_count(), 0);
}

TEST_F(CustomTeams, LookupsByNumberSideAndContent) {
  // The edited team answers to 255 even with an empty list.
  EXPECT_EQ(CTEAM_get(255), nullptr);
  EXPECT_EQ(CTEAM_editing(), 0);
  CustomTeam* e = CTEAM_newedited();
  EXPECT_EQ(CTEAM_get(255), e);
  EXPECT_EQ(CTEAM_number(e), 255);
  EXPECT_EQ(CTEAM_editing(), 1);
  EXPECT_EQ(CTEAM_number(nullptr), 0);

  EXPECT_EQ(CTEAM_iscustom(125), 0);
  EXPECT_EQ(CTEAM_iscustom(126), 1);
  // -1 and 255, the edited team's number, are the same value in one byte.
  EXPECT_EQ(CTEAM_iscustom(-1), 1);
  EXPECT_EQ(CTEAM_baseteam(140), 106);  // no such custom team
  EXPECT_EQ(CTEAM_baseteam(5), 5);

  cteamtestfiles = {cteamtestimage("ALPHAS"), cteamtestimage("BETAS")};
  CTEAM_loadall();
  EXPECT_EQ(CTEAM_baseteam(126), 3);
  // Side 0 is home and side 2 is away. The result points into the team's own record, so it lasts
  // no longer than that record.
  EXPECT_EQ(CTEAM_uniform(126, 0), &CTEAM_get(126)->look.home);
  EXPECT_EQ(CTEAM_uniform(126, 2), &CTEAM_get(126)->look.away);
  EXPECT_EQ(CTEAM_uniform(130, 0), nullptr);

  // Content, not number: a header with another number byte still matches.
  TeamInfo info = CTEAM_get(127)->team.info;
  info.number = 9;
  // Null arguments are left out of the comparison; here only the header counts, and its number
  // byte is ignored.
  EXPECT_EQ(CTEAM_find(nullptr, &info, nullptr, nullptr), CTEAM_get(127));
  REC_settext(info.shortname, "NOBODY");
  EXPECT_EQ(CTEAM_find(nullptr, &info, nullptr, nullptr), nullptr);
  const CustomTeam* b = CTEAM_get(126);
  // Both images have the same look, players and roster and differ only in name. Without a header
  // both would match, and the first in the list, 126, is returned.
  EXPECT_EQ(CTEAM_find(&b->look, nullptr, &b->players, &b->team.roster), CTEAM_get(126));
}

TEST_F(CustomTeams, ATeamNeedsTwentyTwoPlayers) {
  // The last file comes first in the list, so SHORT with 21 players is team 126 and FULL with 22
  // is team 127.
  cteamtestfiles = {cteamtestimage("FULL", 22), cteamtestimage("SHORT", 21)};
  CTEAM_loadall();
  EXPECT_EQ(CTEAM_checkusable(127, 1), 1);
  EXPECT_TRUE(cteamtestbox.empty());
  // The second argument decides whether a refusal shows the message box; the answer is 0 either
  // way.
  EXPECT_EQ(CTEAM_checkusable(126, 0), 0);
  EXPECT_TRUE(cteamtestbox.empty());
  EXPECT_EQ(CTEAM_checkusable(126, 1), 0);
  EXPECT_EQ(cteamtestbox, (std::vector<std::string>{"CANNOT USE THE SHORT", "CUSTOM TEAM.",
                                                    "THE TEAM MUST CONTAIN AT LEAST 22 PLAYERS.", "OK"}));
}

TEST_F(CustomTeams, SaveTitlesKeepOnlyTheSafeCharacters) {
  const struct {
    const char* name;
    const char* title;
  } cases[] = {
      {"ROAMERS", "ROAMERS"},
      {"A/B.C", "A_B_C"},
      {"a 9~`!@#^&()-_=+{}", "a 9~`!@#^&()-_=+{}"},
      {"X:Y\\Z|%$*?", "X_Y_Z_____"},
      {"", ""},
  };
  // Each unsafe character becomes one underscore, so the length is kept: the five characters after
  // Z in the fourth name give five underscores.
  for (const auto& c : cases) {
    CustomTeam t;
    CTEAM_defaultteam(t);
    REC_settext(t.team.info.shortname, c.name);
    EXPECT_EQ(CTEAM_savetitle(t), c.title) << c.name;
  }
}

}  // namespace
