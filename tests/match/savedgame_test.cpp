// The match snapshot and the saved game: the record byte for byte, a match
// taken, stored, read back and restored, the front end's empty record, a
// damaged chunk, custom teams gone, controllers gone, the roster date
// beside the saved game, and hostile records refused.
#include "match/savedgame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/appstate.h"
#include "core/gamemode.h"
#include "core/save/bram.h"
#include "league/cteam.h"
#include "core/gamemain.h"
#include "core/seams/simplay_seam.h"
#include "frontend/femain.h"
#include "frontend/pak.h"
#include "league/depth.h"
#include "league/roster.h"
#include "match/betweenplays.h"
#include "match/game.h"
#include "match/weather.h"
#include "sim/control.h"
#include "sim/flow.h"
#include "sim/motion.h"
#include "sim/vocab.h"
#include "tests/support/input_fixture.h"
#include "tests/support/match_reset.h"
#include "tools/mkdata/savedgame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::uint8_t kGameSignature[8] = {'T', 'F', '9', '8', 0, 32, 0, 0};

// Writes a 16-bit value low byte first, by shifts, so the expected bytes do not depend on the byte
// order of the machine running the test: 0x4321 becomes 0x21, 0x43.
void putgame16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low byte first like putgame16, over four bytes. Callers cast negative values to unsigned first,
// so -7 becomes F9 FF FF FF.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Teams are compared through the bytes MATCHTEAM_write makes of them. Expected records built with
// this helper therefore check where a team block sits in the record, not the layout inside the
// block.
Bytes teamimage(const MatchTeam& t) {
  Bytes b(MATCHTEAM_BYTES);
  MATCHTEAM_write(t, MatchTeamBytes(b.data(), MATCHTEAM_BYTES));
  return b;
}

// The buffer starts as 0xEE, not 0, so a byte that SVGM_write leaves alone shows up as a
// difference where the record should hold 0.
Bytes image(const MatchSnapshot& s) {
  Bytes b(SVGM_BYTES, 0xEE);
  SVGM_write(s, std::span<std::uint8_t, SVGM_BYTES>(b.data(), SVGM_BYTES));
  return b;
}

// Gives each test a reset match and one empty saved-game store, recorded in storeslots as the
// current one. The match state, the store slots and the custom team pool are globals, so TearDown
// has to put them back for the tests that follow.
class SavedGame : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    resetmatch();
    // Copied before the entry for the saved game is overwritten below; TearDown writes the whole
    // table back.
    saveslots_ = std::to_array(storeslots);
    BRAM_init(kGameSignature);
    storeslots[STORE_SAVEDGAME] = static_cast<std::uint16_t>(BRAM_create(&storelayout_savedgame));
    slot = storeslots[STORE_SAVEDGAME];
    ASSERT_GE(slot, 0);
  }
  void TearDown() override {
    // Closes every store, not just the fixture's own, because a test may create a second one.
    for (int s = 0; s < BRAM_SLOTS; s++) BRAM_close(s);
    for (std::size_t i = 0; i < saveslots_.size(); i++) storeslots[i] = saveslots_[i];
    resetmatch();
    CTEAM_poolclear();
    InputTest::TearDown();
  }

  static void resetmatch() { matchtest::resetmatch(); }

  // A match in the second quarter, every value distinct.
  static void playingmatch() {
    matchteams[0].info.number = 4;
    matchteams[1].info.number = 9;
    matchteams[0].score = 14;
    matchteams[1].score = 3;
    // Teams, scores, depth modes and sides differ between the two teams, so a record that swaps
    // the blocks or the words cannot pass.
    matchteams[0].timeouts = 2;
    matchteams[1].ids[0] = 0x0102;
    matchteams[1].offrows = 7;
    matchteams[0].formationrow = 3;
    ROSTER_setdepthmode(0, 0);
    ROSTER_setdepthmode(1, 1);
    offenseteam = 1;
    defenseteam = 0;
    winddirection = 0x0E00;
    windstrength = 300;
    precipitation = Precipitation{2, 1, {10, 20, 30, 40}};
    temperature = -5;
    // A rising pattern from 0xA0: the record splits these bytes over three places, and each byte's
    // value tells which index it came from.
    for (std::size_t i = 0; i < snapshotcarried.weatherscenebytes.size(); i++)
      snapshotcarried.weatherscenebytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    period = 2;
    clockseconds = 250;
    clocktick = 33;
    quarterlength = 300;
    down = 3;
    linetogain = -5 * 65536;
    mirrorfield = 1;
    keepsides = 1;
    matchstadium = 45;
    matchweather = 3;
    timeofday = 1;
    snapshotcarried.weatherscene = 0x4321;
    scrimmagex = 12 * 65536;
    scrimmagey = -200 * 65536;
    snapshotcarried.spotwords = {0x11112222, -7};
    playflags = 0x00012345;
    // The list ends at the 0xFF in third place, so only controllers 0 and 2 are in it. The values
    // after the end mark show that the record copies its list bytes as they stand; the remaining
    // entries of the 17 are zero.
    const std::uint8_t list[17] = {0, 2, 0xFF, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0xFF};
    std::memcpy(matchcontrollers, list, sizeof list);
    controllerteam[0] = 1;
    controllerteam[2] = 0;
    controllerteam[15] = 1;
  }

  // Uses EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  MatchSnapshot taken() {
    MatchSnapshot s;
    EXPECT_EQ(SVGM_take(s), SVGM_TAKEN);
    return s;
  }

  int slot = -1;

 private:
  std::array<std::uint16_t, 7> saveslots_{};
};

// Builds the expected record from literal offsets, independent of the writer under test. Bytes not
// set here must be 0, such as the words at 23025 and 23033.
TEST_F(SavedGame, TheRecordFollowsItsTableByteForByte) {
  playingmatch();
  matchteams[0].nodes[0] = reinterpret_cast<DisplayObject*>(&matchteams[0]);
  Bytes want(SVGM_BYTES, 0);
  want[0] = 1;
  const Bytes t0 = teamimage(matchteams[0]), t1 = teamimage(matchteams[1]);
  std::copy(t0.begin(), t0.end(), want.begin() + 1);
  // The valid byte takes offset 0 and each team block 11490 bytes, so the second block starts at 1
  // + 11490 = 11491 and ends just before 22981.
  std::copy(t1.begin(), t1.end(), want.begin() + 11491);
  want[22981] = 0;
  want[22982] = 1;
  putgame16(want, 22983, 1);
  putgame16(want, 22985, 0);
  // The weather block.
  putgame16(want, 22987 + 0, 0x0E00);
  putgame16(want, 22987 + 2, 300);
  // The first of the carried weather bytes stands alone between the wind strength and the
  // precipitation; the second comes at offset 14, the others after the temperature.
  want[22987 + 4] = 0xA0;
  put32(want, 22987 + 5, 2);
  want[22987 + 9] = 1;
  for (int i = 0; i < 4; i++) want[22987 + 10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(10 * (i + 1));
  want[22987 + 14] = 0xA1;
  want[22987 + 15] = 0xFB;  // -5
  // Index 2 of the carried bytes lands at offset 16, hence the 14: 0xA0 + 16 - 14 = 0xA2. The
  // last, at offset 35, is 0xB5, which closes the 36-byte block before the period at 23023.
  for (std::size_t i = 16; i < 36; i++) want[22987 + i] = static_cast<std::uint8_t>(0xA0 + i - 14);
  putgame16(want, 23023, 2);
  putgame16(want, 23027, 250);
  putgame16(want, 23029, 33);
  putgame16(want, 23031, 300);
  putgame16(want, 23035, 3);
  put32(want, 23037, static_cast<std::uint32_t>(-5 * 65536));
  putgame16(want, 23041, 1);
  putgame16(want, 23043, 1);
  putgame16(want, 23045, 45);
  putgame16(want, 23047, 3);
  putgame16(want, 23049, 1);
  putgame16(want, 23051, 0x4321);
  put32(want, 23053, 12 * 65536);
  put32(want, 23057, static_cast<std::uint32_t>(-200 * 65536));
  put32(want, 23061, 0x11112222);
  put32(want, 23065, static_cast<std::uint32_t>(-7));
  put32(want, 23069, 0x00012345);
  // The record keeps 9 of the 17 list entries, so the 0xFF at index 9 of the match's list is not
  // saved.
  const std::uint8_t list[9] = {0, 2, 0xFF, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  std::memcpy(&want[23073], list, 9);
  // One team byte for each of 16 controllers, indexed by controller number and not by place in the
  // list.
  want[23082 + 0] = 1;
  want[23082 + 15] = 1;

  const Bytes got = image(taken());
  ASSERT_EQ(got.size(), want.size());
  // ASSERT stops at the first wrong byte; a shifted field would otherwise report thousands.
  for (std::size_t i = 0; i < want.size(); i++) ASSERT_EQ(got[i], want[i]) << "byte " << i;
}

TEST_F(SavedGame, TakeWriteReadAndRestoreGiveTheSameMatch) {
  playingmatch();
  const Bytes before0 = teamimage(matchteams[0]), before1 = teamimage(matchteams[1]);
  // Set after the images above were taken, so a live address is present when the match is saved
  // and the check for null below means something.
  matchteams[1].nodes[2] = reinterpret_cast<DisplayObject*>(&matchteams[1]);
  SVGM_savecurrent(slot);
  // Kept before the reset, because the restored values are compared with it further down.
  const SnapshotCarried carried = snapshotcarried;

  resetmatch();
  SVGM_read(slot);
  ASSERT_EQ(SVGM_isloaded(), 1);
  SVGM_restore(SVGM_record());

  EXPECT_EQ(teamimage(matchteams[0]), before0);
  EXPECT_EQ(teamimage(matchteams[1]), before1);
  EXPECT_EQ(matchteams[1].nodes[2], nullptr) << "addresses come back null, to be rebuilt";
  EXPECT_EQ(ROSTER_depthmode(0), 0);
  EXPECT_EQ(ROSTER_depthmode(1), 1);
  EXPECT_EQ(offenseteam, 1);
  EXPECT_EQ(defenseteam, 0);
  EXPECT_EQ(winddirection, 0x0E00);
  EXPECT_EQ(windstrength, 300);
  EXPECT_EQ(precipitation, (Precipitation{2, 1, {10, 20, 30, 40}}));
  EXPECT_EQ(temperature, -5);
  EXPECT_EQ(period, 2);
  EXPECT_EQ(clockseconds, 250);
  EXPECT_EQ(clocktick, 33);
  EXPECT_EQ(quarterlength, 300);
  EXPECT_EQ(down, 3);
  EXPECT_EQ(linetogain, -5 * 65536);
  EXPECT_EQ(mirrorfield, 1);
  EXPECT_EQ(keepsides, 1);
  EXPECT_EQ(matchstadium, 45);
  EXPECT_EQ(matchweather, 3);
  EXPECT_EQ(timeofday, 1);
  EXPECT_EQ(scrimmagex, 12 * 65536);
  EXPECT_EQ(scrimmagey, -200 * 65536);
  EXPECT_EQ(playflags, 0x00012345u);
  EXPECT_EQ(snapshotcarried.weatherscenebytes, carried.weatherscenebytes);
  EXPECT_EQ(snapshotcarried.weatherscene, 0x4321);
  EXPECT_EQ(snapshotcarried.spotwords, carried.spotwords);
  // The saved list begins with 0, so the 0xFF left by the reset shows that SVGM_restore did not
  // touch it; SVGM_controllerteams does that part.
  EXPECT_EQ(matchcontrollers[0], 0xFF) << "the controllers are not restored here";
}

// The sample data's saved game loads as a store of its kind and reads back
// as the match it was made from, ready to continue.
TEST_F(SavedGame, TheSampleSavedGameReadsBack) {
  const Bytes file = mkdata::savedgamefile();
  ASSERT_EQ(file.size(), BRAM_savesize(&storelayout_savedgame));
  ASSERT_EQ(BRAM_loadimage(file, slot, &storelayout_savedgame, 0), BRAM_OK);
  SVGM_read(slot);
  ASSERT_EQ(SVGM_isloaded(), 1);
  // Compares whole records as bytes, so a field missing from the checks below is still covered.
  EXPECT_EQ(image(SVGM_record()), image(mkdata::savedgamesnapshot()));
  SVGM_restore(SVGM_record());
  EXPECT_EQ(matchteams[0].score, 14);
  EXPECT_EQ(matchteams[1].score, 3);
  EXPECT_EQ(offenseteam, 1);
  EXPECT_EQ(period, 2);
  EXPECT_EQ(clockseconds, 250);
  EXPECT_EQ(quarterlength, 300);
  EXPECT_EQ(down, 3);
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(SavedGame, AFrontEndSnapshotHoldsNoGame) {
  playingmatch();
  appmode.current = FE_main;
  SVGM_savecurrent(slot);
  // Filled with 0xEE so that the zeros compared below must have come from the chunk.
  Bytes body(SVGM_BYTES, 0xEE);
  ASSERT_EQ(BRAM_readchunk("SVGM", body.data(), slot), BRAM_FOUND);
  EXPECT_EQ(body, Bytes(SVGM_BYTES, 0)) << "valid 0 and nothing else";
  // Marks the record in memory as loaded, so the next check proves that reading an empty record
  // clears it.
  SVGM_record().valid = 1;
  SVGM_read(slot);
  EXPECT_EQ(SVGM_isloaded(), 0);
  EXPECT_EQ(SVGM_validate(), -1);
  EXPECT_TRUE(diagnostics.empty()) << "an empty record is no fault";
}

TEST_F(SavedGame, ADamagedChunkReadsAsNoGame) {
  playingmatch();
  SVGM_savecurrent(slot);
  auto* body = static_cast<std::uint8_t*>(BRAM_findchunk("SVGM", slot));
  ASSERT_NE(body, nullptr);
  // Turns the quarter length from 300 into 301, still a legal value that the clock of 250 fits, so
  // the range checks alone would let it through.
  body[23031] ^= 1;  // the byte sum no longer matches
  SVGM_read(slot);
  EXPECT_EQ(SVGM_isloaded(), 0);
  EXPECT_EQ(SVGM_validate(), -1);
  EXPECT_TRUE(said("DAMAGED"));
}

TEST_F(SavedGame, ACustomTeamThatIsGoneFailsValidation) {
  CustomTeam* a = CTEAM_new();
  CustomTeam* b = CTEAM_new();
  ASSERT_TRUE(a && b);
  playingmatch();
  matchteams[0].info.number = a->team.info.number;
  matchteams[1].info.number = b->team.info.number;
  SVGM_savecurrent(slot);
  SVGM_read(slot);
  // One past the newer of the two custom teams, a number the pool has not handed out.
  matchteams[1].info.number = static_cast<std::uint8_t>(b->team.info.number + 1);
  SVGM_savecurrent(slot);
  SVGM_read(slot);
  EXPECT_EQ(SVGM_isloaded(), 1);
  // 0 means a record is loaded but a team it names is missing; -1, as in the tests above, means
  // there is no record.
  EXPECT_EQ(SVGM_validate(), 0);
}

TEST_F(SavedGame, AControllerGoneSinceTheSaveIsDroppedWithNoGap) {
  startslots("device pad gamepad \"Test Pad\" buttons 10\n");
  ASSERT_EQ(CTRL_slotvalid(0), 1);
  ASSERT_EQ(CTRL_slotvalid(1), 1);
  ASSERT_EQ(CTRL_slotvalid(9), 0);
  playingmatch();
  // Controller 9, which has no device, stands between two that do, so dropping it must close the
  // gap: 1, 9, 0 becomes 1, 0.
  const std::uint8_t list[17] = {1, 9, 0, 0xFF};
  std::memcpy(matchcontrollers, list, sizeof list);
  controllerteam[0] = 0;
  controllerteam[1] = 1;
  controllerteam[9] = 1;
  SVGM_savecurrent(slot);
  const Bytes t0 = teamimage(matchteams[0]);

  resetmatch();
  std::memset(matchcontrollers, 7, sizeof matchcontrollers);  // whatever the list held before
  std::memset(controllerteam, 5, sizeof controllerteam);
  SVGM_read(slot);
  ASSERT_EQ(SVGM_isloaded(), 1);
  // Beyond the controllers, this call also brings back the team blocks and the sides, as the
  // checks below show without any SVGM_restore.
  SVGM_controllerteams();
  EXPECT_EQ(matchcontrollers[0], 1);
  EXPECT_EQ(matchcontrollers[1], 0);
  EXPECT_EQ(matchcontrollers[2], 0xFF) << "the list ends after the last controller kept";
  EXPECT_EQ(controllerteam[1], 1);
  EXPECT_EQ(controllerteam[0], 0);
  EXPECT_EQ(controllerteam[9], 5) << "a controller that is gone gets no team";
  EXPECT_EQ(teamimage(matchteams[0]), t0);
  EXPECT_EQ(offenseteam, 1);
  EXPECT_EQ(defenseteam, 0);
  EXPECT_EQ(gameteams[1], 4) << "home: team block 0";
  EXPECT_EQ(gameteams[0], 9) << "away: team block 1";
}

TEST_F(SavedGame, TheRosterDateIsWrittenOnlyBesideTheRecordedSavedGame) {
  // A second store of the same kind that storeslots does not name; only that entry tells the two
  // apart.
  const int other = BRAM_create(&storelayout_savedgame);
  ASSERT_GE(other, 0);
  const std::uint8_t mark[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  for (int s : {slot, other}) ASSERT_EQ(BRAM_writechunk("DATE", mark, s), BRAM_FOUND);
  const std::uint32_t date = ROSTER_currentdate();
  const std::uint8_t want[4] = {static_cast<std::uint8_t>(date), static_cast<std::uint8_t>(date >> 8),
                                static_cast<std::uint8_t>(date >> 16), static_cast<std::uint8_t>(date >> 24)};
  // If today's date happened to equal the mark, a store left alone and one written could not be
  // told apart.
  ASSERT_NE(std::memcmp(want, mark, 4), 0);
  playingmatch();
  SVGM_savecurrent(other);
  SVGM_savecurrent(slot);
  std::uint8_t got[4];
  ASSERT_EQ(BRAM_readchunk("DATE", got, other), BRAM_FOUND);
  EXPECT_EQ(std::memcmp(got, mark, 4), 0) << "another store keeps its date";
  ASSERT_EQ(BRAM_readchunk("DATE", got, slot), BRAM_FOUND);
  EXPECT_EQ(std::memcmp(got, want, 4), 0);
  // Both stores hold the game.
  SVGM_read(other);
  EXPECT_EQ(SVGM_isloaded(), 1);
}

TEST_F(SavedGame, HostileRecordsAreRefused) {
  playingmatch();
  const Bytes good = image(taken());
  MatchSnapshot s;
  ASSERT_TRUE(SVGM_readimage(good, s));
  EXPECT_EQ(s.valid, 1);

  struct Case {
    const char* what;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
  };
  // Each case changes one field of a good record and leaves the rest valid. Values are low byte
  // first: 0x85, 0x03 is 901, and 0x2D, 0x01 is 301, one second more than the 300-second quarter.
  // The last three rows give an offset inside a team block added to that block's start.
  const Case cases[] = {
      {"valid 2", 0, {2}},
      {"offense 2", 22983, {2, 0}},
      {"offense and defense the same", 22985, {1, 0}},
      {"period 0", 23023, {0, 0}},
      {"period 7", 23023, {7, 0}},
      {"down -2", 23035, {0xFE, 0xFF}},
      {"down 5", 23035, {5, 0}},
      {"quarter of 901 seconds", 23031, {0x85, 0x03}},
      {"clock beyond the quarter", 23027, {0x2D, 0x01}},
      {"stadium 121", 23045, {121, 0}},
      {"weather 4", 23047, {4, 0}},
      {"no end in the controller list", 23073, {0, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"controller 16", 23073, {16, 0xFF}},
      {"controller team 2", 23082 + 2, {2}},
      {"offensive depth rows 51", 1 + 5083, {51}},
      {"defensive depth rows 26", 11491 + 5084, {26}},
      {"pending statistics 31", 11491 + 11102, {31, 0}},
      {"uniform set 2", 1 + 11488, {2, 0}},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(c.at));
    diagnostics.clear();
    MatchSnapshot r;
    // Set beforehand so that the check below proves a refused read clears the flag.
    r.valid = 1;
    EXPECT_FALSE(SVGM_readimage(b, r)) << c.what;
    EXPECT_EQ(r.valid, 0) << c.what;
    // Every case must leave a diagnostic except the bad valid byte at offset 0, which may be
    // refused silently.
    EXPECT_FALSE(diagnostics.empty() && c.at != 0) << c.what << ": a diagnostic";
  }
  // Sizes other than the record's.
  for (std::size_t n : {std::size_t{0}, SVGM_BYTES - 1, SVGM_BYTES + 1}) {
    Bytes b(n, 0);
    // The prefix is copied from a good record, so the size alone is wrong; the longer buffer holds
    // the full record and one zero byte.
    std::copy_n(good.begin(), std::min(n, good.size()), b.begin());
    EXPECT_FALSE(SVGM_readimage(b, s)) << n;
  }
  // A team byte of a controller not in the list is not looked at.
  Bytes b = good;
  // Controller 7 is not in the list, which holds 0 and 2, so its team of 9 is accepted, while the
  // case above with team 2 for controller 2 is refused.
  b[23082 + 7] = 9;
  EXPECT_TRUE(SVGM_readimage(b, s));
}

}  // namespace
