// The franchise record: its byte image written from the field table, the
// checks of a record from a file, stages and setters, the record's build,
// money rules, prospects and week processing.
#include "league/franchise.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/gamemain.h"
#include "core/random.h"
#include "league/jersey.h"
#include "league/franchiselife.h"
#include "league/ratings.h"
#include "league/roster.h"
#include "league/season.h"
#include "tests/league/league_fixture.h"
#include "tests/support/frantest.h"

namespace {

using FranBytes = std::array<std::uint8_t, LEAGUERECORD_BYTES>;

// A record written byte by byte from the table, independent of the
// module's accessors.
FranBytes fran_image() {
  // The array starts at zero, so a byte not written below reads as 0. The coach name and the owner
  // group byte at 80 rely on this.
  FranBytes b{};
  b[0] = 2;               // stage
  b[1] = 0;               // previous
  b[2] = 7;               // user team
  b[3] = 3;               // completed seasons
  // Security is a signed 16-bit value stored low byte first: 0xFFF6 is 65526, which less 65536
  // gives -10.
  b[4 + 2 * 5] = 0xF6;    // security of team 5: -10
  b[4 + 2 * 5 + 1] = 0xFF;
  const char* coach = "SMITHERS";
  // The loop stops at the NUL without copying it; the zeroed array already holds the end of the
  // name.
  for (int i = 0; coach[i]; i++) b[64 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(coach[i]);
  b[89] = 9;              // season wins
  b[95] = 0x34, b[96] = 0x12;  // career wins 0x1234
  // Contract of team 2, slot 3: grade 17, salary 300, 4 years, high bits set.
  const std::uint32_t w = 17u | 300u << 6 | 4u << 16 | 0xABCu << 19;
  // A team has 55 slots of four bytes, hence 220 per team. Team 2, slot 3 lies at 103 + 440 + 12 =
  // 555, and the 30 teams end at 103 + 6600 = 6703, where the free-agent words start.
  const std::size_t at = 103 + 220 * 2 + 4 * 3;
  // Low byte first: the word is 0x55E44B11, so bytes 555 to 558 become 0x11, 0x4B, 0xE4 and 0x55.
  for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (8 * i));
  // A free agent's word has 16 bits, grade in the low six and salary in the ten above, with no
  // years. Here it is 25 + 7680 = 7705, or 0x1E19, stored as 0x19 and 0x1E.
  b[6703 + 2 * 4] = static_cast<std::uint8_t>(25 | (120 << 6));
  b[6703 + 2 * 4 + 1] = static_cast<std::uint8_t>((25 | (120 << 6)) >> 8);
  // These 14 bytes, 7015 to 7028, are checked by FRAN_checkrecord: 10 passes, while
  // HostileRecordsAreRefused shows 7 and 16 failing. Changing this value can make the sound image
  // fail.
  for (int k = 0; k < 14; k++) b[7015 + static_cast<std::size_t>(k)] = 10;
  return b;
}

// Runs the franchise module on a record the test owns. The module works on bytes_ in place, so a
// test may poke a byte and call a function, or call a setter and look at the byte, without loading
// or saving in between.
class FranchiseRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = fran_image();
    FRAN_attachrecord(bytes_.data());
  }
  void TearDown() override {
    // The module keeps a pointer into bytes_, which dies with the fixture, so it is detached here
    // before the next test can reach it.
    FRAN_attachrecord(nullptr);
    FRAN_freetransactions();
    SEAS_reset();
  }
  FranBytes bytes_{};
};

// Reads the image back through the accessors. Because fran_image writes plain offsets, an accessor
// with a wrong offset or shift can't cancel itself out here.
TEST_F(FranchiseRecord, FieldsReadFromTheirOffsets) {
  EXPECT_EQ(leaguerec(), bytes_.data());
  EXPECT_EQ(FRAN_security(5), -10);
  const std::uint32_t w = FRAN_contract(2, 3);
  EXPECT_EQ(FRAN_wordgrade(w), 17);
  EXPECT_EQ(FRAN_wordsalary(w), 300);
  EXPECT_EQ(FRAN_wordyears(w), 4);
  EXPECT_EQ(FRAN_wordgrade(FRAN_faword(4)), 25);
  EXPECT_EQ(FRAN_wordsalary(FRAN_faword(4)), 120);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::CAREERWINS), 0x1234);
  EXPECT_TRUE(FRAN_checkrecord(bytes_).empty());
  // Out of range reads give 0 and writes do nothing.
  EXPECT_EQ(FRANREC_le32(leaguerec(), LEAGUERECORD_BYTES - 2), 0u);
  // Four bytes from here would run two past the end of the record. The write is dropped as a
  // whole, so even the two bytes that would fit keep their 0.
  FRANREC_set32(leaguerec(), LEAGUERECORD_BYTES - 2, 0xFFFFFFFF);
  EXPECT_EQ(bytes_[LEAGUERECORD_BYTES - 2], 0);
  // Teams run from 0 to 29 and slots from 0 to 54, so both calls ask for the first index past the
  // end.
  EXPECT_EQ(FRAN_contract(30, 0), 0u);
  EXPECT_EQ(FRAN_contract(0, 55), 0u);
}

// Grade, salary, years and the bits above them share one 32-bit word, so each setter must read,
// mask and write back. Every case passes a value wider than its field, which would spill into the
// neighbour if the setter did not mask it.
TEST_F(FranchiseRecord, EverySetterKeepsTheContractsHighBits) {
  const std::size_t at = 103 + 220 * 2 + 4 * 3;
  struct Case {
    void (*set)(int, int, int);
    int value;
    std::uint32_t mask;
  } cases[] = {{FRAN_setgrade, 0xFFF, 0x3F}, {FRAN_setsalary, 0xFFFF, 0x3FF << 6}, {FRAN_setyears, 0xFF, 7u << 16}};
  for (const Case& c : cases) {
    const std::uint32_t before = FRANREC_le32(bytes_.data(), at);
    c.set(2, 3, c.value);
    const std::uint32_t after = FRANREC_le32(bytes_.data(), at);
    EXPECT_EQ(after & ~c.mask, before & ~c.mask);
    EXPECT_EQ(after & c.mask, c.mask) << "masked to its field";
    // Shifting by 19 drops the 6 + 10 + 3 bits of the three fields. This compares the high bits
    // with the value from the image, where the first check only compares before with after.
    EXPECT_EQ(after >> 19, 0xABCu);
  }
  // The largest grade and the largest salary together fill all 16 bits, so the word must read
  // 0xFFFF and the next free agent must stay 0.
  FRAN_setfagrade(4, 63);
  FRAN_setfasalary(4, 1023);
  EXPECT_EQ(FRAN_faword(4), 0xFFFF);
  EXPECT_EQ(FRAN_faword(5), 0) << "its neighbour untouched";
}

// Each case changes one byte of a fresh sound image, so a refusal can only come from that byte.
// The values include the first ones past a limit: stage 11 where 10 is the last, and team 30 where
// 29 is the last.
TEST_F(FranchiseRecord, HostileRecordsAreRefused) {
  struct Case {
    std::size_t at;
    std::uint8_t value;
  } cases[] = {{0, 11}, {1, 200}, {2, 30}, {2, 128}, {3, 15}, {7015, 7}, {7028, 16}};
  for (const Case& c : cases) {
    FranBytes b = fran_image();
    b[c.at] = c.value;
    EXPECT_FALSE(FRAN_checkrecord(b).empty()) << c.at << "=" << int(c.value);
  }
  // The same stage is tried with no completed season and with one. Only the season count differs,
  // which pins the refusal to the link between the two bytes.
  FranBytes offseason = fran_image();
  offseason[0] = 9;
  offseason[3] = 0;
  EXPECT_FALSE(FRAN_checkrecord(offseason).empty()) << "the draft needs a completed season";
  offseason[3] = 1;
  EXPECT_TRUE(FRAN_checkrecord(offseason).empty());
  // The name field is bytes 64 to 79. Filling all 16 leaves no NUL inside it, so reading it as
  // text would run on into byte 80.
  FranBytes name = fran_image();
  for (int i = 0; i < 16; i++) name[64 + static_cast<std::size_t>(i)] = 'A';
  EXPECT_FALSE(FRAN_checkrecord(name).empty()) << "a coach name without its end";
  EXPECT_FALSE(FRAN_checkrecord(std::span<const std::uint8_t>(name.data(), 100)).empty()) << "short";
  FranBytes ok = fran_image();
  // 255 means no user team and is accepted, although 30 and 128 are refused. The team byte
  // therefore needs its own exception to the range check.
  ok[2] = 255;
  EXPECT_TRUE(FRAN_checkrecord(ok).empty()) << "no team chosen yet";
}

// Byte 0 is the stage in force and byte 1 the one kept aside. Suspending from 7 gives 3 and 7, and
// swapping them gives 7 and 3, so the kept stage survives a save and a reopen.
TEST_F(FranchiseRecord, StagesSwapOnSuspendAndReopen) {
  bytes_[0] = 7;
  // Suspending keeps the stage in force in byte 1.
  FRAN_setstage(FRAN_CLOSED);
  EXPECT_EQ(bytes_[0], 3);
  EXPECT_EQ(bytes_[1], 7);
  EXPECT_EQ(FRAN_activerec(), nullptr);
  std::swap(bytes_[0], bytes_[1]);  // what opening does
  EXPECT_EQ(bytes_[0], 7);
  EXPECT_EQ(bytes_[1], 3);
  for (int stage = 0; stage <= 10; stage++) {
    bytes_[0] = static_cast<std::uint8_t>(stage);
    // Stages 0, 1 and 3 give no active record, yet leaguerec still returns the record. Code that
    // must also work on a suspended franchise has to use leaguerec, not FRAN_activerec.
    const bool active = stage != 0 && stage != 1 && stage != 3;
    EXPECT_EQ(FRAN_activerec() != nullptr, active) << stage;
    EXPECT_EQ(leaguerec(), bytes_.data());
  }
}

TEST_F(FranchiseRecord, CoachNameAndFieldSetters) {
  // Set to a value other than 0 first, so that the reset by FRAN_setcoachname can be seen.
  bytes_[80] = 9;
  // Twenty letters are cut to 15, because the sixteenth byte of the field holds the NUL.
  FRAN_setcoachname("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes_[64])), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(bytes_[80], 0) << "a new name resets the owner group";
  // An empty name is stored as a single blank, so the stored name is never empty.
  FRAN_setcoachname("");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes_[64])), " ");
  // The arguments are wins, ties and losses, in that order. 0x105 is cut to its low eight bits,
  // which is 5.
  FRAN_setseasonrecord(0x105, -1, 3);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::WINS), 5) << "8 bits";
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::LOSSES), 3);
  FRAN_setcareerrecord(-1, 2, -1);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::CAREERWINS), 0x1234) << "negative leaves it";
  FRAN_setberths(0x8000, 4);
  EXPECT_EQ(bytes_[82], 0);
  EXPECT_EQ(bytes_[83], 4);
  FRAN_setmargins(2, 30, 40);
  EXPECT_EQ(bytes_[84], 2);
  EXPECT_EQ(bytes_[85], 30);
  EXPECT_EQ(bytes_[86], 40);
}

// Place 0 is the best and 29 the worst; a coach at the worst place starts with more security, 13
// to 15 against 8 to 10. The seed makes the 50 draws the same on each run.
TEST_F(FranchiseRecord, SecurityOfNewCoachesByPlace) {
  SYS_seedrandom(5);
  for (int i = 0; i < 50; i++) {
    const int best = FRAN_newsecurity(0), worst = FRAN_newsecurity(29);
    EXPECT_GE(best, 8);
    EXPECT_LE(best, 10);
    EXPECT_GE(worst, 13);
    EXPECT_LE(worst, 15);
    const int g = FRAN_randomgrade();
    EXPECT_GE(g, 19);
    EXPECT_LE(g, 31);
  }
}

// A class word holds one-hot fields of 5, 8 and 9 bits, then a signed 5-bit adjustment at bit 22.
// The 14 classes are split into blocks no longer than the field is wide, so every class of a block
// can have a bit of its own.
TEST_F(FranchiseRecord, ClassWordsHaveOneUniqueBitPerBlockAndAQualityAdjustment) {
  SYS_seedrandom(11);
  FRAN_initclasses();
  struct Field {
    int shift, width;
    std::vector<std::pair<int, int>> blocks;
  } fields[] = {{0, 5, {{0, 5}, {5, 10}, {10, 14}}}, {5, 8, {{0, 8}, {8, 14}}}, {13, 9, {{0, 9}, {9, 14}}}};
  for (const Field& f : fields) {
    for (auto [from, to] : f.blocks) {
      std::uint32_t seen = 0;
      // Bits must differ only inside a block, so seen starts again at 0 for each one. In the 5-bit
      // field, classes 0 to 4 use up all five bits and class 5 may repeat one of them.
      for (int k = from; k < to; k++) {
        const std::uint32_t w = FRANREC_le32(leaguerec(), franrec::CLASSWORDS + 4 * static_cast<std::size_t>(k));
        const std::uint32_t bits = (w >> f.shift) & ((1u << f.width) - 1);
        EXPECT_EQ(__builtin_popcount(bits), 1);
        EXPECT_EQ(seen & bits, 0u) << "class " << k;
        seen |= bits;
      }
    }
  }
  for (int k = 0; k < 14; k++) {
    const std::uint32_t w = FRANREC_le32(leaguerec(), franrec::CLASSWORDS + 4 * static_cast<std::size_t>(k));
    int v = static_cast<int>(w >> 22 & 31);
    // Extends the sign of the 5-bit value: 27 becomes -5 and 31 becomes -1, while 5 stays 5.
    if (v >= 16) v -= 32;
    EXPECT_NE(v, 0);
    EXPECT_GE(v, -5);
    EXPECT_LE(v, 5);
    EXPECT_EQ(w >> 27, 0u);
  }
}

// Money.
TEST_F(FranchiseRecord, SalaryLimitsGrowWithTheSeasons) {
  bytes_[3] = 0;
  EXPECT_EQ(FRAN_salarycap(), 1550);
  EXPECT_EQ(FRAN_rookiesalary(), 4);
  EXPECT_EQ(FRAN_minsalary(), 9);
  bytes_[3] = 1;
  // The cap grows by 8 % after one season, 1550 x 108 / 100 = 1674. The minimum salary stays at 9,
  // since 9 x 108 / 100 is 9.72 and the fraction is dropped.
  EXPECT_EQ(FRAN_salarycap(), 1550 * 108 / 100) << "10 x 85 / 100 is 8";
  EXPECT_EQ(FRAN_minsalary(), 9);
  EXPECT_EQ(FRAN_growsalary(100), 110);
}

// Builds a player with every rating column at the same value. The years column is part of that
// array, so it has to be set after the fill. The other columns, the salary column among them, keep
// the rating value.
PlayerRecord fran_player(int position, int rating, int age, int yearspro = 0) {
  PlayerRecord p{};
  p.position = static_cast<std::uint8_t>(position);
  p.ratings.fill(static_cast<std::uint8_t>(rating));
  p.ratings[COL_YRS] = static_cast<std::uint8_t>(yearspro);
  p.age = static_cast<std::uint8_t>(age);
  return p;
}

// A player whose overall rating is exactly `overall`.
PlayerRecord fran_rated(int position, int overall, int age, int yearspro = 0) {
  // Tries flat ratings upwards and returns the first player whose overall reaches the wanted
  // value. Tests that need the exact figure ask RATE_player again and work from that result.
  for (int v = 0; v < 256; v++) {
    PlayerRecord p = fran_player(position, v, age, yearspro);
    if (RATE_player(&p, 0, RATE_OVERALL) >= overall) return p;
  }
  return fran_player(position, 255, age, yearspro);
}

TEST_F(FranchiseRecord, AskingSalaryStaysWithinFloorAndTop) {
  bytes_[3] = 0;
  // Each of the 17 position groups has an average salary at 7029 and an average rating at 7046.
  // The ask is the salary times the player's rating over the group's rating. Group 0 gets 255 over
  // 1, which drives the quarterback's ask far above the top of 870.
  for (int g = 0; g < 17; g++) {
    bytes_[7029 + static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(g == 0 ? 255 : 40);
    bytes_[7046 + static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(g == 0 ? 1 : 180);
  }
  // A rating average of 0 can't be divided by, so players of this group ask the floor of 9.
  bytes_[7046 + 1] = 0;  // a group nobody played
  const PlayerRecord star = fran_player(POS_QB, 250, 25, 3);
  EXPECT_EQ(FRAN_askingsalary(star, 0, 0), 870);
  const PlayerRecord nobody = fran_player(POS_HB, 250, 25, 3);
  EXPECT_EQ(FRAN_askingsalary(nobody, 0, 0), 9) << "no average: the floor";
  // A rating this low brings the ask under any floor. With kind 2, the draft, the floor is the
  // rookie salary of 4 and not the minimum salary of 9.
  const PlayerRecord rookie = fran_player(POS_WR, 1, 21, 0);
  EXPECT_EQ(FRAN_askingsalary(rookie, 2, 0), 4);
  // The draft takes 85 % ... 70 % of the ask.
  const PlayerRecord wr = fran_rated(POS_WR, 200, 21, 0);
  const int r = RATE_player(&wr, 0, RATE_OVERALL);
  // For a rating of 200 the base is 40 x 200 / 180 = 44, and the four picks ask 37, 35, 33 and 30.
  // Each division drops its fraction, so the order of the steps matters.
  const int base = 40 * r / 180;
  for (int pick = 0; pick < 4; pick++) EXPECT_EQ(FRAN_askingsalary(wr, 2, pick), base * (85 - 5 * pick) / 100);
  // Re-signing asks at least the current salary grown by this season's growth.
  EXPECT_EQ(FRAN_askingsalary(wr, 0, 200), 200 + 200 * 10 / 100);
}

// A player asked to take less than he earns: a declining player of a
// group rated above him settles at his worth but at least 85 % of his
// salary; anyone else asks his salary grown by this season's growth.
TEST_F(FranchiseRecord, ReSigningAsksByCareerStage) {
  bytes_[3] = 0;
  for (int g = 0; g < 17; g++) {
    bytes_[7029 + static_cast<std::size_t>(g)] = 40;
    bytes_[7046 + static_cast<std::size_t>(g)] = 180;
  }
  int p = 0, q = 0;
  // The two lengths place the career stages: p + q years is not yet declining and p + q + 1 is.
  // The test takes them from the career row, so it doesn't depend on that row's numbers.
  FRAN_careerpeak(0, &p, &q);
  PlayerRecord declining = fran_rated(POS_WR, 100, 31, p + q + 1);
  declining.careerrow = 0;
  ASSERT_EQ(FRAN_careerstage(declining), 2);
  const int r = RATE_player(&declining, 0, RATE_OVERALL);
  // The discount needs a group average above the player's own rating, so the cases below mean
  // nothing unless this holds.
  ASSERT_LT(r, 180);
  const int worth = 40 * r / 180;
  struct Case {
    int value, expected;
  } cases[] = {
      {200, 200 * 85 / 100},                            // far below: 85 %
      {worth + 1, (worth + 1) * (worth * 100 / (worth + 1)) / 100},  // just below: his worth
  };
  // With a rating of 100 his worth is 40 x 100 / 180 = 22. A salary of 200 stops at the 85 % limit
  // and gives 170. A salary of 23 gives 22 x 100 / 23 = 95 %, and 23 x 95 / 100 = 21, one under
  // his worth because the percentage is cut to a whole number first.
  for (const Case& c : cases) EXPECT_EQ(FRAN_askingsalary(declining, 0, c.value), c.expected) << c.value;
  EXPECT_EQ(FRAN_askingsalary(declining, 1, 200), 170) << "free agency alike";
  PlayerRecord peak = declining;
  peak.ratings[COL_YRS] = static_cast<std::uint8_t>(p + q);
  peak.age = 27;
  EXPECT_EQ(FRAN_askingsalary(peak, 0, 200), 220) << "not declining: grown by 10 %";
  // The group average is now equal to his rating. Equal is not above, so the discount is gone and
  // he asks 220.
  bytes_[7046 + static_cast<std::size_t>(FRAN_posgroup(POS_WR))] = static_cast<std::uint8_t>(r);
  EXPECT_EQ(FRAN_askingsalary(declining, 0, 200), 200 + 20) << "his group not above him: grown";
}

TEST_F(FranchiseRecord, ContractYearsByAgeRatingAndClass) {
  int lo = 0, hi = 0;
  EXPECT_EQ(FRAN_contractyears(fran_rated(POS_QB, 200, 30), 0, &lo, &hi), 5);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 7);
  // Callers that need only the preferred years may pass null for both limits.
  EXPECT_EQ(FRAN_contractyears(fran_rated(POS_P, 200, 30), 0, nullptr, nullptr), 2);
}

TEST_F(FranchiseRecord, DrafteeOffersNeedNinetyFivePercent) {
  for (int g = 0; g < 17; g++) {
    bytes_[7029 + static_cast<std::size_t>(g)] = 200;
    bytes_[7046 + static_cast<std::size_t>(g)] = 200;
  }
  bytes_[3] = 0;
  const PlayerRecord p = fran_rated(POS_QB, 200, 22);
  const int ask = FRAN_askingsalary(p, 2, 0);
  const int pref = FRAN_contractyears(p, 2, nullptr, nullptr);
  // Rounds up, since a fraction dropped here would fall under 95 %. For an ask of 170 it gives
  // (16150 + 99) / 100 = 162, while 161 is only 94.7 %.
  const int least = (ask * 95 + 99) / 100;  // the lowest salary at 95 %
  // FRAN_acceptoffer returns 0 when the player accepts and 1 when he refuses.
  EXPECT_EQ(FRAN_acceptoffer(p, least, pref, 0), 0) << ask;
  EXPECT_EQ(FRAN_acceptoffer(p, least - 1, pref, 0), 1);
  EXPECT_EQ(FRAN_acceptoffer(p, ask * 94 / 100, pref, 0), 1);
  EXPECT_EQ(FRAN_acceptoffer(p, ask, 1, 0), 1) << "other years only at 125 %";
  EXPECT_EQ(FRAN_acceptoffer(p, (ask * 125 + 99) / 100, 1, 0), 0);
}

// Prospects.
TEST_F(FranchiseRecord, ProspectsAreTheSameEveryTimeAndWithinTheirRules) {
  // The class words must be filled before a prospect is generated, because genplayer reads them.
  // The image leaves them at 0.
  SYS_seedrandom(3);
  FRAN_initclasses();
  // Prospect ids start at 1650 and fill 14 classes of 205, so the last is 1650 + 14 x 205 - 1 =
  // 4519. The list takes both ends and some ids between them.
  for (PlayerId id : {PlayerId{1650}, PlayerId{1651}, PlayerId{2000}, PlayerId{3333}, PlayerId{4519}}) {
    PlayerRecord a{}, b{};
    genplayer(&a, id);
    genplayer(&b, id);
    EXPECT_EQ(a, b);
    const std::string name(REC_text(a.name));
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 12u);
    if (name.size() > 2 && name[1] == '.') {
      EXPECT_EQ(name[2], ' ');
    }
    // These values come from the id alone. For 4519 they are hand 1, look 1, age 20 + 1 = 21 and
    // career row 19. In this list only 2000 divides by 4 and gets hand 0.
    EXPECT_EQ(a.ratings[COL_HND], id % 4 == 0 ? 0 : 1);
    EXPECT_EQ(a.ratings[COL_LOOK], id % 2);
    EXPECT_EQ(a.age, 20 + id % 3);
    EXPECT_EQ(a.careerrow, id % 20);
    EXPECT_LT(REC_code(a), POS_OWNCOUNT);
    EXPECT_GT(ROSTER_jerseyallowed(REC_code(a), a.jersey), 0) << int(a.jersey);
    const int base = ROSTER_typebase(REC_code(a));
    EXPECT_GE(a.typecode, base);
    // A position without types of its own counts 0. Taking at least 1 then allows just the base
    // code itself.
    EXPECT_LT(a.typecode, base + std::max(1, ROSTER_typecount(base)));
    EXPECT_EQ(a.ratings[COL_SAL], FRAN_rookiesalary());
    EXPECT_EQ(a.contractyears, 0);
    EXPECT_EQ(a.ratings[COL_YRS], 0);
  }
  PlayerRecord none{};
  genplayer(&none, 4520);
  EXPECT_EQ(none, PlayerRecord{}) << "4520 is no prospect";
}

TEST_F(FranchiseRecord, ProspectAdjustmentSparesWeightAndHeight) {
  // Two words that differ only in the quality adjustment: +5 and -5.
  const std::uint32_t plus = 5u << 22, minus = (static_cast<std::uint32_t>(-5) & 31) << 22;
  PlayerRecord up{}, down{};
  // Id 1700 is in the first class, 1650 to 1854, so the first class word is the one that applies
  // to it. The same id is generated twice, and only the adjustment differs.
  FRANREC_set32(leaguerec(), franrec::CLASSWORDS, plus);
  genplayer(&up, 1700);
  FRANREC_set32(leaguerec(), franrec::CLASSWORDS, minus);
  genplayer(&down, 1700);
  EXPECT_EQ(up.ratings[COL_WGT], down.ratings[COL_WGT]);
  EXPECT_EQ(up.ratings[COL_HGT], down.ratings[COL_HGT]);
  EXPECT_GT(up.ratings[COL_STR], down.ratings[COL_STR]);
  EXPECT_EQ(up.name, down.name);
  // Every rating of a strong template clamps at 255.
  FRANREC_set32(leaguerec(), franrec::CLASSWORDS, plus);
  for (PlayerId id = 1650; id < 1650 + 205; id++) {
    PlayerRecord p{};
    genplayer(&p, id);
    for (int c = COL_STR; c <= COL_INJ; c++) EXPECT_LE(p.ratings[static_cast<std::size_t>(c)], 255);
  }
}

TEST_F(FranchiseRecord, EveryProspectClassAndPositionClassIsCovered) {
  std::array<int, 11> classes{};
  for (PlayerId id = 1650; id < 1650 + 512; id++) {
    // A word of 0 has no quality adjustment, so the overall rating below is that of the plain
    // prospect. The 512 ids reach into the third class, since 511 / 205 is 2.
    FRANREC_set32(leaguerec(), franrec::CLASSWORDS + 4 * static_cast<std::size_t>((id - 1650) / 205), 0);
    PlayerRecord p{};
    genplayer(&p, id);
    classes[static_cast<std::size_t>(FRAN_posclass(REC_code(p)))]++;
    // Inside the band: the overall rating is at least the band's low end.
    EXPECT_GE(RATE_player(&p, 0, RATE_OVERALL), 120) << id;
  }
  for (int c = 0; c < 11; c++) EXPECT_GT(classes[static_cast<std::size_t>(c)], 0) << c;
}

TEST(FranchiseGroups, PositionGroupsAndClasses) {
  // Both tables are indexed by position code, 0 to 22. Several codes may share a group, as 6 and 8
  // share group 6, and the classes are coarser still: 11 against 17 groups.
  const int groups[] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 8, 8, 9, 10, 11, 11, 10, 12, 12, 13, 14, 15, 16};
  const int classes[] = {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 10};
  for (int code = 0; code < 23; code++) {
    EXPECT_EQ(FRAN_posgroup(code), groups[code]) << code;
    EXPECT_EQ(FRAN_posclass(code), classes[code]) << code;
  }
  EXPECT_EQ(FRAN_posgroup(23), -1);
  EXPECT_EQ(FRAN_posclass(24), -1);
  EXPECT_STREQ(FRAN_posgroupname(10), "OLB");
  int quota = 0;
  for (int c = 0; c < 11; c++) quota += FRAN_posquota(c);
  EXPECT_EQ(quota, 35);
}

// Week processing.
class FranchiseWeek : public FranchiseRecord {
 protected:
  // Tests with a case table call this again for each case, so it must restore everything a case
  // can change: the record, the games, all securities, the season count and the user team.
  void SetUp() override {
    FranchiseRecord::SetUp();
    SEAS_reset();
    for (auto& week : seasonrec.games)
      for (ScheduleGame& g : week) g = ScheduleGame{};
    for (int t = 0; t < 30; t++) FRAN_setsecurity(t, 10);
    bytes_[3] = 1;
    bytes_[2] = 7;
    // Bytes 82 to 102 hold the coach's counters, from the berths to the career record, and end
    // just before the contracts at 103. The image sets some of them, which would spoil the counts
    // a test expects.
    for (std::size_t at = 82; at < 103; at++) bytes_[at] = 0;
  }
  // Stores a finished game directly in the schedule. A second call with the same week and slot
  // replaces the first game.
  void game(int week, int slot, int home, int away, int hs, int as) {
    ScheduleGame& g = seasonrec.games[static_cast<std::size_t>(week)][static_cast<std::size_t>(slot)];
    g.home = static_cast<std::uint8_t>(home);
    g.away = static_cast<std::uint8_t>(away);
    g.homescore = static_cast<std::uint8_t>(hs);
    g.awayscore = static_cast<std::uint8_t>(as);
    g.flags = 8;
  }
};

TEST_F(FranchiseWeek, SecurityChangesOfTheRegularSeason) {
  game(0, 0, 1, 2, 10, 10);  // a tie: the first-listed team +1
  game(0, 1, 3, 4, 20, 10);
  FRAN_updatesecurity(0);
  EXPECT_EQ(FRAN_security(1), 11);
  EXPECT_EQ(FRAN_security(2), 9);
  EXPECT_EQ(FRAN_security(3), 11);
  EXPECT_EQ(FRAN_security(4), 9);
  game(1, 0, 1, 2, 10, 10);  // another tie never doubles
  game(1, 1, 3, 5, 20, 10);  // a second win doubles
  game(1, 2, 4, 6, 20, 10);  // a win after a loss does not
  // The week before decides the doubling, so the games of week 0 must still be in the schedule.
  // Team 3 goes 11 + 2 = 13 after two wins, team 4 goes 9 + 1 = 10 after a loss and a win, and
  // team 1 gains only 1 for its second tie.
  FRAN_updatesecurity(1);
  EXPECT_EQ(FRAN_security(1), 12);
  EXPECT_EQ(FRAN_security(2), 8);
  EXPECT_EQ(FRAN_security(3), 13);
  EXPECT_EQ(FRAN_security(4), 10);
}

TEST_F(FranchiseWeek, PlayoffChangesScaleWithTheSeasonsAndSecurityIsCapped) {
  struct Case {
    int seasons, week, winner, loser;
  } cases[] = {{0, 17, 10, 10}, {1, 17, 12, 5}, {2, 18, 16, 2}, {4, 20, 10, 10}, {5, 20, 15, 8}};
  for (const Case& c : cases) {
    SetUp();
    // Has to follow SetUp, which puts the season count back to 1.
    bytes_[3] = static_cast<std::uint8_t>(c.seasons);
    game(c.week, 0, 1, 2, 30, 3);
    FRAN_updatesecurity(c.week);
    EXPECT_EQ(FRAN_security(1), c.winner) << c.seasons << " " << c.week;
    EXPECT_EQ(FRAN_security(2), c.loser);
  }
  FRAN_setsecurity(1, 30);
  FRAN_setsecurity(2, 0);
  game(3, 0, 1, 2, 30, 3);
  FRAN_updatesecurity(3);
  EXPECT_EQ(FRAN_security(1), 30) << "capped at 30";
  EXPECT_EQ(FRAN_security(2), -1) << "no lower bound";
}

// The user's team 7 plays at home in two games and away in two, so points and margins must be
// taken from the right side. The win by 3 in week 20 adds a title but leaves the largest win at
// 28.
TEST_F(FranchiseWeek, CoachRecordCountsMarginsAndTitles) {
  game(0, 0, 7, 1, 35, 7);
  FRAN_updatecoachrecord(0);
  game(1, 0, 2, 7, 24, 3);
  FRAN_updatecoachrecord(1);
  game(2, 0, 7, 3, 14, 14);
  FRAN_updatecoachrecord(2);
  game(20, 0, 4, 7, 10, 13);
  FRAN_updatecoachrecord(20);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::WINS), 2);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::LOSSES), 1);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::TIES), 1);
  EXPECT_EQ(bytes_[franrec::TITLES], 1);
  EXPECT_EQ(bytes_[franrec::BIGWIN], 28);
  EXPECT_EQ(bytes_[franrec::BIGLOSS], 21);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::POINTSFOR), 35 + 3 + 14 + 13);
  EXPECT_EQ(FRANREC_le16(leaguerec(), franrec::POINTSAGAINST), 7 + 24 + 14 + 10);
}

// The last regular week counts a winning season and a playoff berth (a
// wild card or a division title the standings have settled).
TEST_F(FranchiseWeek, WinningSeasonsAndBerthsCountInTheLastRegularWeek) {
  // Wins, losses and ties are the record before the last game, and own and other are that game's
  // score. In the last case 7-8 plus a win makes 8-8, which isn't more wins than losses.
  struct Case {
    int wins, losses, ties, own, other, ownstanding, otherstanding, winseasons, berths;
  } cases[] = {
      {11, 4, 0, 21, 7, 12, 0, 1, 1},   // 12-4 and far ahead of everyone
      {4, 11, 0, 7, 21, 4, 10, 0, 0},   // 4-12, out of the playoffs
      {8, 7, 0, 10, 10, 8, 12, 1, 0},   // 8-7-1 is a winning season without a berth
      {7, 8, 0, 24, 17, 8, 12, 0, 0},   // 8-8 is not a winning season
  };
  for (const Case& c : cases) {
    SetUp();
    seasonrec.magic = SEAS_SEASONMAGIC;
    for (int t = 0; t < SEAS_TEAMS; t++) {
      StandingsEntry* e = SEAS_standings(t);
      ASSERT_NE(e, nullptr);
      *e = StandingsEntry{};
      // The user's team gets one standing and the other teams all share another, so the berth
      // depends on which of the two is higher.
      e->wins = static_cast<std::int8_t>(t == 7 ? c.ownstanding : c.otherstanding);
      e->losses = static_cast<std::int8_t>(16 - e->wins);
    }
    FRAN_setseasonrecord(c.wins, c.ties, c.losses);
    game(15, 0, 7, 1, c.own, c.other);
    FRAN_updatecoachrecord(15);
    EXPECT_EQ(bytes_[franrec::WINSEASONS], 0) << "only in week 16";
    game(16, 0, 7, 1, c.own, c.other);
    // The update for week 15 has already added its game to the record. Setting it again makes week
    // 16 start from the case's own figures.
    FRAN_setseasonrecord(c.wins, c.ties, c.losses);
    FRAN_updatecoachrecord(16);
    EXPECT_EQ(bytes_[franrec::WINSEASONS], c.winseasons) << c.wins << "-" << c.losses;
    EXPECT_EQ(bytes_[franrec::BERTHS], c.berths) << c.wins << "-" << c.losses;
  }
}

// Low security outranks the result: a loss in week 3 gives group 5 at security 10, group 8 at 4
// and group 9 at 1. In the playoffs the same two levels give 22 and 23.
TEST_F(FranchiseWeek, OwnerGroupsByWeekResultAndClass) {
  struct Case {
    int week, own, other, security, seasons, group;
  } cases[] = {
      {3, 20, 10, 10, 1, 4},  {3, 10, 20, 10, 1, 5},  {3, 10, 10, 10, 1, 6},  {3, 10, 20, 4, 1, 8},
      {3, 10, 20, 1, 1, 9},   {17, 10, 20, 4, 1, 22}, {18, 10, 20, 1, 1, 23}, {17, 20, 10, 10, 1, 14},
      {18, 10, 20, 10, 1, 17}, {20, 20, 10, 10, 1, 20}, {20, 10, 20, 10, 1, 21},
  };
  for (const Case& c : cases) {
    SetUp();
    bytes_[3] = static_cast<std::uint8_t>(c.seasons);
    FRAN_setsecurity(7, c.security);
    game(c.week, 0, 7, 1, c.own, c.other);
    FRAN_ownerreview(c.week);
    EXPECT_EQ(bytes_[80], c.group) << c.week << " " << c.own << "-" << c.other << " sec " << c.security;
    EXPECT_EQ(bytes_[81], 255);
  }
  // SetUp clears the schedule, so team 7 has no game in any week. The week alone then decides the
  // group.
  SetUp();
  FRAN_ownerreview(5);
  EXPECT_EQ(bytes_[80], 7) << "a bye week";
  FRAN_ownerreview(19);
  EXPECT_EQ(bytes_[80], 13) << "watching the playoffs";
  FRAN_ownerreview(21);
  EXPECT_EQ(bytes_[80], 2);
  bytes_[3] = 14;
  FRAN_ownerreview(21);
  EXPECT_EQ(bytes_[80], 3) << "retiring in honour";
}

TEST_F(FranchiseWeek, ReplacedComputerCoachIsNewsAndGetsANewTerm) {
  // The log must exist before the review, which books its news there. TearDown frees it.
  FRAN_newtransactions(FRAN_NEWSWIDTH);
  // Three cases at once: security 1 replaces a computer coach, 4 only books a hot seat, and the
  // user's team 7 at 0 is booked but keeps its coach and its security.
  FRAN_setsecurity(3, 1);
  FRAN_setsecurity(4, 4);
  FRAN_setsecurity(7, 0);
  FRAN_ownerreview(5);
  // Booked in the week's log, each with a sentence of its list.
  std::vector<std::array<int, 2>> booked;
  for (int t = 0; t < LEAGUE_TEAMS; t++)
    for (int i = 0; i < FRAN_transactioncount(t); i++) {
      const Transaction* e = FRAN_transaction(t, i);
      booked.push_back({e->type, t});
      EXPECT_LT(e->detail, e->type == FRT_HOTSEAT ? FRAN_HOTSEATSENTENCES : FRAN_REPLACEDSENTENCES);
    }
  // The entries were gathered team by team, so they are expected in team order, not in the order
  // of booking. Type 1 is a replaced coach and type 0 a hot seat.
  const std::vector<std::array<int, 2>> expected = {{1, 3}, {0, 4}, {1, 7}};
  EXPECT_EQ(booked, expected);
  EXPECT_GE(FRAN_security(3), 8) << "a new coach";
  EXPECT_EQ(FRAN_security(7), 0) << "the user's coach is not replaced here";
  EXPECT_EQ(FRAN_userstatelow(), 1);
}

}  // namespace

namespace {

std::vector<std::string> franfile_said;
// Stands in for the message box and keeps each text, with its lines joined by " / ". A null line
// is skipped and the fourth argument is ignored. It is a plain function because the routines table
// holds a function pointer, which is also why the list is global.
void franfile_message(const char* a, const char* b, const char* c, const char*) {
  std::string s = a ? a : "";
  if (b) s += std::string(" / ") + b;
  if (c) s += std::string(" / ") + c;
  franfile_said.push_back(s);
}

// A franchise store as a loaded file leaves it, with the rosters of
// rostdata.dat open and a user file in ROSTERS.
class FranchiseFiles : public LeagueFilesTest {
 protected:
  void SetUp() override {
    LeagueFilesTest::SetUp();
    auto file = leaguetest::smallleague(60);
    // The same league is written twice under different dates, so a test can tell by date or file
    // name which file is open.
    put("rostdata.dat", file.image());
    file.date = 0x07D00202;
    put("ROSTERS/MINE.DAT", file.image());
    ROSTER_loadnewest();
    franfile_said.clear();
    FRAN_setroutines(&routines_);
    FRAN_opencontainer();
    // Season and franchise share one slot, as they do once a franchise file is loaded.
    storeslots[STORE_SEASON] = storeslots[STORE_FRANCHISE];
    slot_ = storeslots[STORE_FRANCHISE];
    ASSERT_NE(slot_, STORE_NONE);
    FranBytes body = fran_image();
    // Stage 3 with 2 behind it is the state that suspending leaves; opening has to swap them
    // before play goes on.
    body[0] = 3;  // suspended in season play
    body[1] = 2;
    BRAM_writechunk("FRAN", body.data(), slot_);
  }
  void TearDown() override {
    // Closing gives back the cap and deadline options an open forced on.
    FRAN_close();
    FRAN_attachrecord(nullptr);
    // routines_ is a member of the fixture, so the module must let go of its address before the
    // fixture is destroyed.
    FRAN_setroutines(nullptr);
    LeagueFilesTest::TearDown();
  }
  // The field is 32 bytes padded with zeros. A name of 32 letters fills it and leaves no NUL,
  // which the hostile names below make use of.
  void rnam(const std::string& name) {
    std::array<std::uint8_t, 32> b{};
    for (std::size_t i = 0; i < name.size() && i < 32; i++) b[i] = static_cast<std::uint8_t>(name[i]);
    BRAM_writechunk("RNAM", b.data(), slot_);
  }
  std::string storedrnam() {
    // One byte more than the chunk holds, so the text ends even if all 32 bytes are used. The slot
    // is looked up anew because an upgrade rebuilds the store.
    std::array<char, 33> b{};
    BRAM_readchunk("RNAM", b.data(), storeslots[STORE_FRANCHISE]);
    return b.data();
  }
  FranchiseRoutines routines_{&storelayout_franchise, &storelayout_season, nullptr, franfile_message,
                              nullptr, nullptr, nullptr};
  int slot_ = 0;
};

TEST_F(FranchiseFiles, OpeningFindsItsRosterFileAndChecksTheDate) {
  // The file was put there as MINE.DAT, so finding it shows that case doesn't matter.
  rnam("mine.dat");
  putdate(slot_, 0x07D00202);
  EXPECT_EQ(openfranchise(1), 1);
  EXPECT_TRUE(franfile_said.empty());
  EXPECT_EQ(ROSTER_currentdate() == 0 ? 0 : 1, 1);
  ASSERT_NE(leaguerec(), nullptr);
  EXPECT_EQ(leaguerec()[0], 2) << "the stage kept in byte 1 is current again";
  EXPECT_EQ(leaguerec()[1], 3);
  EXPECT_EQ(FRAN_salarycapoption(), 1) << "forced on";
  EXPECT_EQ(FRAN_tradedeadlineoption(), 1);
  FRAN_suspend();
  EXPECT_EQ(FRAN_salarycapoption(), 0) << "given back";
  EXPECT_EQ(leaguerec()[0], 3);
  EXPECT_EQ(leaguerec()[1], 2);
}

TEST_F(FranchiseFiles, ADateMismatchIsOnlyANotice) {
  rnam("MINE.DAT");
  putdate(slot_, 0x07CF0101);
  EXPECT_EQ(openfranchise(1), 1);
  ASSERT_EQ(franfile_said.size(), 1u);
  EXPECT_EQ(franfile_said[0],
            "FRANCHISE DATE AND ROSTER DATE DO NOT / MATCH.  THE ROSTER USED BY THIS FRANCHISE / MAY CAUSE ERRORS.");
}

// A name that is missing, hostile or names a damaged file is reported as
// missing and the rosters in use stay open under their date, even when
// another roster file carries the franchise's stored date (continuing must
// not switch to it).
TEST_F(FranchiseFiles, MissingAndHostileNamesAreReportedAndTheRostersStay) {
  auto old = leaguetest::smallleague(60);
  old.date = 0x07CE0505;
  // This file carries the very date that the franchise stores below. A search by date would find
  // it, and the checks on the date and file name in use would then fail.
  put("ROSTERS/rostold.dat", old.image());
  put("ROSTERS/BAD.DAT", std::vector<std::uint8_t>(300, 0x5A));
  // 27 letters and ".DAT" make 31, the longest name that still leaves room for the NUL. With one
  // more letter the field is full.
  const std::string longname(27, 'L');
  put("ROSTERS/" + longname + ".DAT", old.image());
  struct Case {
    std::string rnam;
    const char* shown;
  };
  // A plain name that can't be opened is shown in the message. A name with a path, a drive, a
  // control character or no end is shown as empty, so its text never reaches the player.
  const std::vector<Case> cases = {
      {"GONE.DAT", "GONE.DAT"},
      {"BAD.DAT", "BAD.DAT"},
      {"../rostdata.dat", ""},
      {"..\\ROSTERS\\MINE.DAT", ""},
      {"ROSTERS\\MINE.DAT", ""},
      {"ROSTERS/MINE.DAT", ""},
      {"..", ""},
      {"MI\x01NE.DAT", ""},
      {"C:MINE.DAT", ""},
      // 31 letters naming a file, then a 32nd byte: no NUL within 32.
      {longname + ".DATX", ""},
  };
  for (int flag : {1, 0})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.rnam + " flag " + std::to_string(flag));
      franfile_said.clear();
      FRAN_attachrecord(nullptr);
      FranBytes body = fran_image();
      // The stages change while a franchise is opened and suspended, so every round writes a fresh
      // record first.
      BRAM_writechunk("FRAN", body.data(), slot_);
      rnam(c.rnam);
      putdate(slot_, 0x07CE0505);
      const std::uint32_t before = ROSTER_currentdate();
      EXPECT_EQ(openfranchise(flag), 0);
      ASSERT_EQ(franfile_said.size(), 1u);
      EXPECT_EQ(franfile_said[0], std::string("UNABLE TO OPEN FRANCHISE ROSTER FILE / ") + c.shown);
      EXPECT_EQ(ROSTER_currentdate(), before);
      EXPECT_STREQ(ROSTER_filename(), "rostdata.dat");
      ASSERT_NE(leaguerec(), nullptr) << "the franchise stays loaded for the caller to suspend";
      FRAN_suspend();
    }
  // The long name's first 31 letters do name a valid file.
  std::array<std::uint8_t, 32> shortened{};
  // Copies the 31 letters and leaves byte 31 at 0, so FRAN_plainname finds the end just inside the
  // field.
  for (std::size_t i = 0; i < 31; i++) shortened[i] = static_cast<std::uint8_t>((longname + ".DAT")[i]);
  rnam(longname + ".DAT");
  putdate(slot_, 0x07CE0505);
  FRAN_attachrecord(nullptr);
  EXPECT_EQ(openfranchise(1), 1);
  EXPECT_STREQ(ROSTER_filename(), ("ROSTERS\\" + longname + ".DAT").c_str());
  std::array<std::uint8_t, 32> full{};
  full.fill('A');
  EXPECT_FALSE(FRAN_plainname(full)) << "no NUL within 32 bytes";
  EXPECT_TRUE(FRAN_plainname(shortened));
}

// The named file wins over a file that merely carries the stored date.
TEST_F(FranchiseFiles, TheNamedFileIsOpenedNotTheFileOfTheStoredDate) {
  auto old = leaguetest::smallleague(60);
  old.date = 0x07CE0505;
  put("ROSTERS/rostold.dat", old.image());
  rnam("mine.dat");
  putdate(slot_, 0x07CE0505);
  EXPECT_EQ(openfranchise(1), 1);
  ASSERT_EQ(franfile_said.size(), 1u) << "MINE.DAT is of another date: a notice only";
  EXPECT_EQ(franfile_said[0].rfind("FRANCHISE DATE AND ROSTER DATE DO NOT", 0), 0u);
  // The name stays spelled as the franchise stores it, in small letters, with the folder put in
  // front.
  EXPECT_STREQ(ROSTER_filename(), "ROSTERS\\mine.dat");
}

TEST_F(FranchiseFiles, AFileWithoutARosterNameIsUpgraded) {
  // Only a date is stored and no roster name, which is what marks the file as one to upgrade.
  putdate(slot_, 0x07CF0101);
  const int before = slot_;
  // Marks in the chunks between FRAN and DATE, which the rebuilt store
  // must carry over (SEAS is worked on by season play, so it is left).
  const char* marked[] = {"STAT", "ROST", "CREA", "SINJ", "SVGM"};
  std::vector<std::vector<std::uint8_t>> marks;
  for (int i = 0; i < 5; i++) {
    std::vector<std::uint8_t> b(BRAM_chunksize(marked[i], slot_));
    ASSERT_GT(b.size(), 8u);
    BRAM_readchunk(marked[i], b.data(), slot_);
    // The mark goes into the last byte of the chunk, so a copy that stops short loses it. Each
    // chunk gets its own value, 0xA0 to 0xA4, so chunks copied into each other's place are noticed
    // too.
    b[b.size() - 1] = static_cast<std::uint8_t>(0xA0 + i);
    BRAM_writechunk(marked[i], b.data(), slot_);
    marks.push_back(b);
  }
  EXPECT_EQ(openfranchise(1), 1);
  ASSERT_EQ(franfile_said.size(), 1u);
  EXPECT_EQ(franfile_said[0], "UPDATED FRANCHISE FILE.  PLEASE / OVERWRITE THE ORIGINAL WITH THIS / UPDATED VERSION.");
  ASSERT_NE(leaguerec(), nullptr);
  // Both entries must point to the rebuilt store; otherwise season and franchise would work on
  // different copies.
  EXPECT_EQ(storeslots[STORE_SEASON], storeslots[STORE_FRANCHISE]);
  EXPECT_EQ(storedrnam(), "rostdata.dat");
  EXPECT_EQ(storedate(storeslots[STORE_FRANCHISE]), 0x07CF0101u) << "the chunks copied over";
  EXPECT_EQ(FRAN_security(5), -10);
  for (int i = 0; i < 5; i++) {
    std::vector<std::uint8_t> b(BRAM_chunksize(marked[i], storeslots[STORE_FRANCHISE]));
    BRAM_readchunk(marked[i], b.data(), storeslots[STORE_FRANCHISE]);
    EXPECT_EQ(b.back(), 0xA0 + i) << marked[i];
  }
  (void)before;
}

// A record loaded from a file is used in place and saved back byte for
// byte; what a setter changed is in the saved chunk and nothing else.
TEST_F(FranchiseFiles, ALoadedRecordSavesBackByteForByte) {
  quarterlength = 300;
  SEAS_templateseason(0);
  SEAS_save(slot_);
  ASSERT_TRUE(FRAN_load());
  ASSERT_NE(leaguerec(), nullptr);
  // FRAN_load does not swap the stages as opening does, so the expected bytes keep 3 and 2 as
  // SetUp wrote them.
  FranBytes expected = fran_image();
  expected[0] = 3;
  expected[1] = 2;
  FRAN_save();
  FranBytes saved{};
  BRAM_readchunk("FRAN", saved.data(), slot_);
  EXPECT_EQ(saved, expected);
  FRAN_setyears(2, 3, 6);
  FRAN_save();
  BRAM_readchunk("FRAN", saved.data(), slot_);
  // Byte 557 holds bits 16 to 23 of the contract: the years in its low three bits and part of the
  // high bits above them. Going from 4 to 6 years turns 0xE4 into 0xE6.
  expected[103 + 220 * 2 + 4 * 3 + 2] = static_cast<std::uint8_t>((expected[103 + 220 * 2 + 4 * 3 + 2] & ~7) | 6);
  EXPECT_EQ(saved, expected);
}

TEST_F(FranchiseFiles, ALoadedRecordIsCheckedBeforeUse) {
  quarterlength = 300;
  SEAS_templateseason(0);
  SEAS_save(slot_);
  EXPECT_TRUE(FRAN_load());
  EXPECT_NE(leaguerec(), nullptr);
  // Detached first, so the null at the end shows that the refused record was not attached.
  FRAN_attachrecord(nullptr);
  FranBytes bad = fran_image();
  bad[3] = 15;
  BRAM_writechunk("FRAN", bad.data(), slot_);
  EXPECT_FALSE(FRAN_load());
  EXPECT_EQ(leaguerec(), nullptr);
}

}  // namespace

namespace {

// Free-agent verdicts and the draft order.
TEST_F(FranchiseRecord, FreeAgentVerdictsByCareerStage) {
  for (int g = 0; g < 17; g++) {
    // Average salary and average rating are equal, so a player asks about as much as his rating,
    // here near 200.
    bytes_[7029 + static_cast<std::size_t>(g)] = 200;
    bytes_[7046 + static_cast<std::size_t>(g)] = 200;
  }
  bytes_[3] = 0;
  int p = 0, q = 0;
  FRAN_careerpeak(0, &p, &q);
  PlayerRecord developing = fran_rated(POS_QB, 200, 23, 0);
  PlayerRecord declining = fran_rated(POS_QB, 200, 30, p + q + 1);
  ASSERT_EQ(FRAN_careerstage(developing), 0);
  ASSERT_EQ(FRAN_careerstage(declining), 2);
  for (const PlayerRecord* r : {&developing, &declining}) {
    const int ask = FRAN_askingsalary(*r, 1, 0);
    const int pref = FRAN_contractyears(*r, 1, nullptr, nullptr);
    // A developing player comes down by 5 % at most and a declining one by 9 %. For an ask of 200
    // the floors are 190 and 182, and the offers one percent lower are 188 and 180.
    const int discount = r == &developing ? 5 : 9;
    // 1 % under the floor, two years more than he prefers.
    const int floor = ask * (100 - discount) / 100;
    const int under = floor * 99 / 100;
    // The same kind of offer gets two answers: a little too low but two years longer, it is
    // refused by the developing player and accepted by the declining one.
    const int verdict = FRAN_offerresponse(*r, 0, under, pref + 2);
    EXPECT_EQ(verdict, r == &developing ? 1 : 0) << "ask " << ask << " pref " << pref;
    EXPECT_EQ(FRAN_offerresponse(*r, 0, ask, pref), 0);
  }
}

}  // namespace
