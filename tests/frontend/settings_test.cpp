// The settings block and the settings file: the file a fresh start writes
// against one written byte by byte from the tables, the version stamp and
// its two consequences, fields out of range, the display device and the
// screen size, controller configurations bound again by device name,
// applying the options, the roster chunks' copy and the code list.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/aud.h"
#include "core/gamemain.h"
#include "core/buildkind.h"
#include "core/input/ctrl.h"
#include "league/franchise.h"
#include "net/netgame.h"
#include "tests/support/netfake.h"
#include "frontend/codes.h"
#include "league/alltime.h"
#include "match/gaud.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/input_fixture.h"
#include "tools/mkdata/formats/savewriters.h"

namespace {

// The settings file of a fresh start, from the tables: the store header,
// then each chunk {tag, size with header, byte sum of the body}.
Bytes freshsettingsfile() {
  std::vector<std::pair<std::string, Bytes>> chunks;
  // The 252 bytes are four arrays of 14 entries, one after the other: names of 13 bytes from 0,
  // two-byte values from 182, two-byte codes from 210 and one-byte teams from 238. Two-byte
  // numbers are stored low byte first.
  Bytes arec(252, 0);
  const int values[14] = {76, 62, 48, 50, 65, 72, 374, 216, 165, 3, 4, 5, 9, 89};
  const int codes[14] = {0x01DA, 0x0327, 0x00A3, 0x0075, 0x01BE, 0x0436, 0x0265,
                         0x008E, 0x0268, 0x02A9, 0x0272, 0x03CD, 0x01EA, 0x0265};
  const int teams[14] = {10, 17, 3, 2, 9, 22, 13, 3, 13, 14, 13, 20, 10, 13};
  for (int i = 0; i < 14; i++) {
    std::memcpy(&arec[13 * static_cast<std::size_t>(i)], "CPU", 3);
    arec[182 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(values[i] & 0xFF);
    arec[183 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(values[i] >> 8);
    arec[210 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(codes[i] & 0xFF);
    arec[211 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(codes[i] >> 8);
    arec[238 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(teams[i]);
  }
  Bytes uset(6740, 0);
  const std::uint8_t head[] = {1,  0x2C, 0x01, 0, 1, 1, 1, 1, 0, 1, 0, 70, 120, 127, 90, 0, 0, 0, 0,
                               3,  3,    3,    3, 3, 3, 3, 3, 3, 3, 7, 7,  7,   3,   3,  3, 3, 3, 7,
                               2,  0,    1,    1, 0, 255, 1, 1, 0x80, 0x02, 0xE0, 0x01, 0xFF, 0xFF};
  std::memcpy(uset.data(), head, sizeof head);
  // Bytes 68 to 6723 are filled with 0xFF. The gap between the head and byte 68 and the last 16
  // bytes stay zero.
  for (std::size_t i = 68; i < 6724; i++) uset[i] = 0xFF;
  Bytes vers = {'V', '2', '.', '0', '9', 0};
  // The order of the chunks is part of the format here, since the test compares the whole file
  // byte for byte.
  chunks = {{"AREC", arec},        {"ROST", Bytes(5208, 0)}, {"CREA", Bytes(6912, 0)}, {"USET", uset},
            {"CODE", Bytes(184, 0)}, {"DATE", Bytes(4, 0)},  {"ADDR", Bytes(1512, 0)}, {"VERS", vers}};
  // Size and sum in the header stay zero for now; they depend on the finished file and are filled
  // in at the end.
  Bytes file = {'T', 'F', '9', '8', 0, 0, 0, 0, 0, 0, 0, 0};
  for (const auto& [tag, body] : chunks) {
    file.insert(file.end(), tag.begin(), tag.end());
    // The stored size counts the chunk's own 12 bytes of tag, size and sum, so the 4-byte DATE
    // body is entered as 16.
    le32(file, static_cast<std::uint32_t>(12 + body.size()));
    std::uint32_t sum = 0;
    for (std::uint8_t b : body) sum += b;
    le32(file, sum);
    file.insert(file.end(), body.begin(), body.end());
  }
  // The store's sum starts behind its own 12-byte header and takes in the chunk headers as well as
  // the bodies, so the chunks must be complete by now.
  std::uint32_t sum = 0;
  for (std::size_t i = 12; i < file.size(); i++) sum += file[i];
  // Size goes to bytes 4 to 7 and the sum to bytes 8 to 11, low byte first.
  for (int i = 0; i < 4; i++) {
    file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(file.size() >> (8 * i));
    file[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
  }
  return file;
}

Bytes usetof(const UserSettings& s) {
  Bytes raw(USERSETTINGS_BYTES);
  FE_writesettings(s, std::span<std::uint8_t, USERSETTINGS_BYTES>(raw.data(), USERSETTINGS_BYTES));
  return raw;
}

// Parses a raw block into a zeroed struct. FE_readsettings returns how many fields it replaced by
// defaults, and replaced receives that count when the caller asks for it.
UserSettings readback(const Bytes& raw, int* replaced = nullptr) {
  UserSettings s{};
  const int n = FE_readsettings(std::span<const std::uint8_t, USERSETTINGS_BYTES>(raw.data(), USERSETTINGS_BYTES), s);
  if (replaced) *replaced = n;
  return s;
}

// Pads a short text with zeros and cuts a long one at six bytes, because the chunk is six bytes
// with no room guaranteed for a terminator.
void putvers(const char* text) {
  std::uint8_t v[6] = {};
  std::memcpy(v, text, std::min<std::size_t>(6, std::strlen(text)));
  BRAM_writechunk("VERS", v, storeslots[STORE_SETTINGS]);
}

// Returns all six bytes, zeros included. A comparison therefore needs a six-character string such
// as std::string("V2.09\0", 6); a plain "V2.09" has five and would differ.
std::string storedvers() {
  char v[7] = {};
  BRAM_readchunk("VERS", v, storeslots[STORE_SETTINGS]);
  return std::string(v, 6);
}

}  // namespace

class Settings : public FrontTest {
 protected:
  void TearDown() override {
    GAUD_reset();  // the options set the crowd level
    FrontTest::TearDown();
  }
};

TEST_F(Settings, AFreshStartWritesTheFileOfTheTables) {
  const Bytes table = freshsettingsfile();
  // The size follows from the parts: 12 for the store header, 8 times 12 for the chunk headers and
  // 20818 for the bodies make 20926.
  ASSERT_EQ(table.size(), 20926u);
  PAK_loadsettingsfile();
  PAK_savesettingsfile();
  EXPECT_EQ(get("save/TOLV99 SETTINGS"), table);
  EXPECT_EQ(MKSAVE_settings(), table) << "the sample-data writer agrees";
  // The address book's passwords are in it: only its owner may read it.
  namespace fs = std::filesystem;
  // The mask looks at the permission bits alone and wants exactly read and write for the owner.
  EXPECT_EQ(fs::status(root / "save" / "TOLV99 SETTINGS").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Loading it again and saving gives the same bytes.
  PAK_loadsettingsfile();
  // A load that changed something, or a save that added something, would show up as a difference
  // from the table here.
  PAK_savesettingsfile();
  EXPECT_EQ(get("save/TOLV99 SETTINGS"), table);
}

TEST_F(Settings, TheBlockRoundTripsAndZerosGiveTheDefaults) {
  UserSettings s = FE_defaultsettings();
  s.quarterseconds = 900;
  s.skill = 2;
  s.penalties[4] = 8;
  s.width = 1024;
  s.height = 768;
  s.widest = 1024;
  s.display[3] = 9;
  // Cleared before the three letters go in, so no bytes of the default name remain behind "PAD".
  s.controllers[5].name.fill(0);
  std::memcpy(s.controllers[5].name.data(), "PAD", 3);
  s.customflags[5] = 1;
  // Starts at -1 so that the 0 below can come just from the read.
  int replaced = -1;
  EXPECT_EQ(readback(usetof(s), &replaced), s);
  EXPECT_EQ(replaced, 0);
  // An all-zero block is what a store holds before its first save, and it must read as the
  // defaults and not as zero volumes and a zero screen size.
  EXPECT_EQ(readback(Bytes(USERSETTINGS_BYTES, 0)), FE_defaultsettings());
}

// Each case spoils one field of a valid block at its byte offset. One replaced field, together
// with a result equal to the base, shows that the bad field took its default and its neighbours
// were left alone.
TEST_F(Settings, AFieldOutOfRangeTakesItsDefaultAlone) {
  struct Case {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
  };
  // Offset 1 is the quarter length in seconds, low byte first: 0, 30 and 0x03C0 = 960 are refused,
  // while 900 is accepted further down. At offset 46 the bytes 0x81 and 0x02 make a width of 641,
  // which is refused.
  const Case cases[] = {
      {1, {0, 0}},       {1, {30, 0}},  {1, {0xC0, 0x03}}, {4, {3}},     {5, {2}},   {10, {5}},   {11, {128}},
      {14, {255}},       {15, {4}},     {16, {2}},         {17, {2}},    {19, {9}},  {37, {200}}, {38, {4}},
      {39, {2}},         {43, {4}},     {45, {2}},         {46, {0x81, 0x02}},       {50, {0xBC, 0x02}},
      {6724 + 3, {2}},
  };
  UserSettings base = FE_defaultsettings();
  // Set away from its default, so a reader that reset the whole block on one bad field would be
  // caught.
  base.effectsvolume = 33;  // a field that stays as read
  const Bytes good = usetof(base);
  for (const Case& c : cases) {
    Bytes raw = good;
    std::memcpy(&raw[c.at], c.bytes.data(), c.bytes.size());
    int replaced = 0;
    const UserSettings s = readback(raw, &replaced);
    EXPECT_EQ(replaced, 1) << "offset " << c.at;
    EXPECT_EQ(s, base) << "offset " << c.at;
  }
  // Values at the ends of the ranges are kept.
  Bytes raw = good;
  // Low byte first, so 0x84 and 0x03 make 0x0384 = 900.
  raw[1] = 0x84;
  raw[2] = 0x03;  // 900 seconds
  // The highest volume that is kept; the case above with 128 at this offset was replaced.
  raw[11] = 127;
  raw[43] = 3;
  // The width takes bytes 46 and 47, 0x0320 = 800, and the height the next two, 0x0258 = 600. They
  // are set together so that they form a size that is accepted.
  raw[46] = 0x20;
  raw[47] = 0x03;
  raw[48] = 0x58;
  raw[49] = 0x02;  // 800 x 600
  int replaced = -1;
  const UserSettings s = readback(raw, &replaced);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(s.quarterseconds, 900);
  EXPECT_EQ(s.musicvolume, 127);
  EXPECT_EQ(s.width, 800);
}

// The number is the version times one hundred, so "V2.1" is 210 and ranks above "V2.09" at 209.
// Text that is not a number, or a first byte of zero, gives 0. "V2.099" fills all six bytes
// without a terminator; the reader must stop by length, and the third decimal adds nothing.
TEST_F(Settings, TheVersionIsReadWithinItsSixBytesWithoutTheLocale) {
  const std::pair<std::array<std::uint8_t, 6>, int> cases[] = {
      {{'V', '2', '.', '0', '9', 0}, 209}, {{'V', '2', '.', '0', '5', 0}, 205}, {{'V', '2', '.', '1', 0, 0}, 210},
      {{'V', '2', 0, 0, 0, 0}, 200},       {{'V', 'X', '.', 'Y', 0, 0}, 0},     {{0, '2', '.', '0', '9', 0}, 0},
      {{'V', '2', '.', '0', '9', '9'}, 209}, {{'V', '1', '0', '.', '5', 0}, 1050},
  };
  for (const auto& [vers, want] : cases)
    EXPECT_EQ(FE_versionnumber(std::span<const std::uint8_t, 6>(vers.data(), 6)), want) << vers.data() + 1;
}

TEST_F(Settings, AStampStartingWithZeroResetsTheRecordsOnce) {
  AllTimeRecords changed = STAT_defaultrecords();
  changed.values[0] = 99;
  std::array<std::uint8_t, AREC_BYTES> raw{};
  STAT_writerecords(changed, raw);
  // The stamp in this fresh store still starts with zero, so the changed record stands for data
  // from before the first stamping.
  BRAM_writechunk("AREC", raw.data(), storeslots[STORE_SETTINGS]);
  // This load resets the records and writes the stamp, which is why a second load does not reset
  // them.
  FE_loadsettings();
  BRAM_readchunk("AREC", raw.data(), storeslots[STORE_SETTINGS]);
  AllTimeRecords now{};
  STAT_readrecords(raw, now);
  EXPECT_EQ(now, STAT_defaultrecords());
  EXPECT_EQ(storedvers(), std::string("V2.09\0", 6));
  // The next load finds the stamp: a record set meanwhile stays.
  STAT_writerecords(changed, raw);
  BRAM_writechunk("AREC", raw.data(), storeslots[STORE_SETTINGS]);
  FE_loadsettings();
  BRAM_readchunk("AREC", raw.data(), storeslots[STORE_SETTINGS]);
  STAT_readrecords(raw, now);
  EXPECT_EQ(now, changed);
  // The zero stamp leads to the reset alone and does not raise the notice for old roster files.
  EXPECT_EQ(FE_rosternoticeflag, 0);
}

// V2.05 raises the flag and V2.06 does not, so the limit lies between them. The load also brings
// the stored stamp up to V2.09, so the next start finds a current one.
TEST_F(Settings, AnOlderVersionShowsTheRosterNoticeOnce) {
  putvers("V2.05");
  FE_loadsettings();
  EXPECT_EQ(FE_rosternoticeflag, 1);
  EXPECT_EQ(storedvers(), std::string("V2.09\0", 6));
  // Called twice on purpose: the first call shows the box, and the second must find nothing left
  // to show.
  FE_rosternotice();
  FE_rosternotice();
  EXPECT_EQ(takeboxes(), std::vector<std::string>{"PLEASE LOAD, CONTINUE, AND THEN SAVE / ALL SEASON AND FRANCHISE "
                                                  "FILES BEFORE / SAVING ANY NEW ROSTER FILES. [OK]"});
  // Puts an older stamp back, because the load above has replaced it.
  putvers("V2.06");
  FE_loadsettings();
  EXPECT_EQ(FE_rosternoticeflag, 0);
}

TEST_F(Settings, AnotherDisplayDeviceOrALargerSizeFallsBackTo640x480) {
  const std::uint8_t other[16] = {1, 2, 3};
  UserSettings s = FE_defaultsettings();
  s.width = 800;
  s.height = 600;
  s.widest = 1024;
  // The block and a current stamp are written straight into the store, so that the load sees
  // settings of an earlier run and no version handling gets in the way.
  BRAM_writechunk("USET", usetof(s).data(), storeslots[STORE_SETTINGS]);
  putvers("V2.09");
  FE_loadsettings();
  EXPECT_EQ(usersettings.width, 800) << "the same (primary) display, a size it offers";
  // From here the system reports a device that differs from the one in the stored block, so the
  // stored size no longer counts.
  SYS_testdisplayguid(other);
  FE_loadsettings();
  EXPECT_EQ(usersettings.width, 640);
  EXPECT_EQ(usersettings.height, 480);
  // The remembered widest size belonged to the other display and goes back to -1.
  EXPECT_EQ(usersettings.widest, -1);
  // The new device is taken into the settings in place of the old one.
  EXPECT_EQ(std::memcmp(usersettings.display.data(), other, 16), 0);
  // The software program asks the display's modes at 8 bits; none here.
  const BuildKind kept = buildkind;
  buildkind = BuildKind::Software;
  // A detail of 3 is not offered in that program and comes back as 1.
  s.detail[0] = 3;
  BRAM_writechunk("USET", usetof(s).data(), storeslots[STORE_SETTINGS]);
  FE_loadsettings();
  buildkind = kept;
  EXPECT_EQ(usersettings.width, 640);
  EXPECT_EQ(usersettings.detail[0], 1) << "that program offers LOW and HIGH players only";
}

TEST_F(Settings, ApplyingTheOptions) {
  // A reference to the global block: FE_applyoptions and FE_applysettings take no argument and
  // read the values from there.
  UserSettings& s = usersettings;
  s.quarterseconds = 480;
  s.salarycap = 1;
  s.tradedeadline = 0;
  // Four different levels, so two volumes that were mixed up would be noticed.
  s.musicvolume = 11;
  s.effectsvolume = 22;
  s.commentaryvolume = 33;
  s.crowdvolume = 44;
  s.keepconfigs = 1;
  FE_applyoptions();
  EXPECT_EQ(quarterlength, 480);
  EXPECT_EQ(FRAN_salarycapoption(), 1);
  EXPECT_EQ(FRAN_tradedeadlineoption(), 0);
  EXPECT_EQ(INJ_enabled(), 1);
  EXPECT_EQ(AUD_getmusiclevel(), 11);
  EXPECT_EQ(AUD_geteffectslevel(), 22);
  EXPECT_EQ(SPEECH_volume(), 33);
  EXPECT_EQ(GAUD_crowdvolume(), 44);
  EXPECT_EQ(CTRL_keepconfigs(), 1);
  EXPECT_EQ(s.quality, 255) << "no sound running: the stored choice stays";
  // The injuries depend on the game style as well as on the stored option, so they are applied
  // again after the style changes.
  gamestyle = STYLE_ARCADE;
  FE_applyinjuries();
  EXPECT_EQ(INJ_enabled(), 0) << "no injuries in the Arcade style";
  gamestyle = 0;

  // The match settings: all of them alone or on the host, only the
  // commentary on a client.
  s.skill = 2;
  s.fatigue = 0;
  s.passmode = 1;
  s.playerlock = 1;
  s.penalties[18] = 1;
  s.commentary = 0;
  // Kept for the client check: the skill of 2 chosen above must not reach the match while another
  // machine is the host.
  const auto before = skilllevel;
  netfake::pretendgame(0);
  FE_applysettings();
  EXPECT_EQ(skilllevel, before);
  EXPECT_EQ(commentarysettings.on, 0);
  // With the pretended game over, the same call applies everything.
  netfake::endgame();
  FE_applysettings();
  EXPECT_EQ(skilllevel, 2);
  EXPECT_EQ(fatigueon, 0);
  EXPECT_EQ(passmode, 1);
  EXPECT_EQ(UCTL_playerlock(), 1);
  EXPECT_EQ(PEN_getlevel(18), 1);
  // Level 0 was not touched and keeps its default of 3, which shows that the levels are copied
  // index by index.
  EXPECT_EQ(PEN_getlevel(0), 3);
  // Puts the global option back for later tests; TearDown resets just the crowd level.
  CTRL_setkeepconfigs(0);
}

TEST_F(Settings, TheRosterChunksCopyIntoAnotherStore) {
  Bytes rost(5208), crea(6912), date = {1, 2, 3, 4};
  // The factor 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a
  // copy that is cut short or shifted by a few bytes is noticed. The factor 3 in the next loop
  // does the same with a different order, so swapped chunks differ too.
  for (std::size_t i = 0; i < rost.size(); i++) rost[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < crea.size(); i++) crea[i] = static_cast<std::uint8_t>(i * 3);
  const int settings = storeslots[STORE_SETTINGS], season = storeslots[STORE_SEASON];
  BRAM_writechunk("ROST", rost.data(), settings);
  BRAM_writechunk("CREA", crea.data(), settings);
  BRAM_writechunk("DATE", date.data(), settings);
  FE_copyrosterchunks(season);
  // Starts as zeros, so a chunk that was not copied cannot pass by chance.
  Bytes out(5208);
  BRAM_readchunk("ROST", out.data(), season);
  EXPECT_EQ(out, rost) << "all 5208 bytes";
  out.resize(6912);
  BRAM_readchunk("CREA", out.data(), season);
  EXPECT_EQ(out, crea);
  out.resize(4);
  BRAM_readchunk("DATE", out.data(), season);
  EXPECT_EQ(out, date);
}

// FE_codeentered gives 1 for the codes in the tables whether the stored list is empty or not, so
// what they unlock does not depend on the CODE chunk.
TEST_F(Settings, EveryCodeCountsAsEnteredAndTheListClears) {
  for (const CodeEntry& e : FE_hiddenteamcodes) {
    EXPECT_EQ(FE_codeentered(e.code), 1) << e.number;
    // FE_unscramble turns the stored form into text with a terminator; 1 to 11 characters must
    // come out for each entry.
    char text[CODE_ENTRYBYTES];
    FE_unscramble(e.code, text);
    EXPECT_GT(std::strlen(text), 0u);
    EXPECT_LE(std::strlen(text), 11u);
  }
  // Entries 0 and 13 pin the two ends of the run from 94 to 107, and entry 14 carries the number
  // 0.
  EXPECT_EQ(FE_hiddenteamcodes[0].number, 94);
  EXPECT_EQ(FE_hiddenteamcodes[13].number, 107);
  EXPECT_EQ(FE_hiddenteamcodes[14].number, 0);
  // The numbers are not consecutive, 37 is left out, so they must be looked up and cannot be
  // computed from the index.
  const int stadiums[8] = {31, 32, 33, 34, 35, 36, 38, 39};
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(FE_stadiumcodes[i].number, stadiums[i]);
    EXPECT_EQ(FE_codeentered(FE_stadiumcodes[i].code), 1);
  }
  // A list with entries behaves as an empty one; clearing leaves the three
  // spare bytes.
  Bytes code(CODE_BYTES, 0x41);
  code[0] = 2;
  BRAM_writechunk("CODE", code.data(), storeslots[STORE_SETTINGS]);
  EXPECT_EQ(FE_codeentered(FE_stadiumcodes[7].code), 1);
  FE_clearcodes();
  BRAM_readchunk("CODE", code.data(), storeslots[STORE_SETTINGS]);
  // Bytes 0 to 180 must be zero, while 181 to 183 keep their 0x41.
  Bytes want(CODE_BYTES, 0);
  want[181] = want[182] = want[183] = 0x41;
  EXPECT_EQ(code, want);
}

// Controller configurations bound again by the device's name.
class SettingsControllers : public InputTest {
 protected:
  // Works on the input fixture, so the settings store that the front-end fixture would provide is
  // made here. BRAM_init comes first, as the store is created inside that memory.
  void SetUp() override {
    InputTest::SetUp();
    BRAM_init(fronttest::kSignature);
    storeslots[STORE_SETTINGS] = static_cast<std::uint16_t>(BRAM_create(&storelayout_settings));
    FE_resetsettings();
  }
  void TearDown() override {
    // The store is closed and the settings are reset before the base fixture takes the input
    // devices down.
    BRAM_close(storeslots[STORE_SETTINGS]);
    FE_resetsettings();
    InputTest::TearDown();
  }
  // Fills one controller entry as a saved file would hold it: the name padded with zeros and the
  // configuration in its byte form. The name must fit the array, as its length is not checked
  // here.
  static void setentry(UserSettings& s, int slot, const char* name, const ControlConfig& config) {
    ControllerEntry& e = s.controllers[static_cast<std::size_t>(slot)];
    e.name.fill(0);
    std::memcpy(e.name.data(), name, std::strlen(name));
    CTRL_configtobytes(config, e.config);
  }
};

TEST_F(SettingsControllers, AnEntryThatNamesTheSlotsDeviceIsInstalled) {
  // The script's two devices come after keyboard and mouse, so the pad is slot 2 and the stick
  // slot 3.
  startslots("device pad gamepad \"Test Pad\" buttons 10\ndevice stick joystick \"Test Stick\" buttons 8\n");
  ASSERT_EQ(slotcount, 4);  // keyboard, mouse, pad, stick
  // A copy of the pad's default with two flags swapped, so that an installed configuration can be
  // told from the default one.
  ControlConfig mine = *CTRL_config(2, 0);
  std::swap(mine.bindings[0].flag, mine.bindings[1].flag);
  // Copied before the load, to prove afterwards that slot 3 was left alone.
  const ControlConfig stickdefault = *CTRL_config(3, 0);
  UserSettings s = FE_defaultsettings();
  setentry(s, 2, "TEST PAD", mine);   // the name in other letters
  setentry(s, 3, "Test Pad", mine);   // the pad, but slot 3 holds the stick now
  // Both entries are marked as custom, so the device name is what decides between them.
  s.customflags[2] = 1;
  s.customflags[3] = 1;
  Bytes raw(USERSETTINGS_BYTES);
  FE_writesettings(s, std::span<std::uint8_t, USERSETTINGS_BYTES>(raw.data(), USERSETTINGS_BYTES));
  BRAM_writechunk("USET", raw.data(), storeslots[STORE_SETTINGS]);
  FE_loadsettings();
  // "TEST PAD" matches the device "Test Pad": names are compared without regard to letter case.
  EXPECT_EQ(std::memcmp(CTRL_config(2, 0), &mine, sizeof mine), 0);
  EXPECT_EQ(FE_customconfig[2], 1);
  EXPECT_EQ(std::memcmp(CTRL_config(3, 0), &stickdefault, sizeof stickdefault), 0) << "a moved pad is dropped";
  EXPECT_EQ(FE_customconfig[3], 0);
  // The flag is cleared in the settings too, so a later save does not mark the dropped
  // configuration as custom again.
  EXPECT_EQ(usersettings.customflags[3], 0);
}
