// Sound banks: the tagged stream reader, a bank written byte by byte from
// the format's tables that registers and plays, damaged banks refused (or
// their entries marked bad) without a read outside them, and the registry's
// rows.
#include <gtest/gtest.h>

#include <functional>

#include "audio/sndbank.h"
#include "audio/sndengine.h"
#include "tests/audio/bank_builder.h"
#include "tests/audio/engine_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A long-header bank of two entries: entry 0 has the tag stream at offset
// 8, fillers, a tag with a 4-byte length, one layer and a stereo sample;
// entry 1 is empty. 128 bytes.
Bytes longbank() {
  Bytes b = {
      'B', 'N', 'K', '0',           // 0: not read
      0x04,                         // 4: header form 4: entry table at 20
      0x00,                         // 5: not read
      0x02, 0x00,                   // 6: two entries
      0x80, 0x00, 0x00, 0x00,       // 8: bank size 128
      0, 0, 0, 0, 0, 0, 0, 0,       // 12-19: not read
      0x08, 0x00, 0x00, 0x00,       // 20: entry 0 at 20 + 8 = 28
      0x00, 0x00, 0x00, 0x00,       // 24: entry 1: none
      'E', '0', '0',                // 28: entry 0, not read
      0x02,                         // 31: flags: stream at offset 8
      0, 0, 0, 0,                   // 32-35: skipped
      252, 252,                     // 36: fillers
      6, 1, 20,                     // 38: priority 20
      60, 255, 0, 0, 0, 6,          // 41: tag 60 with a 4-byte length of 6...
      1, 2, 3, 4, 5, 6,             // 47: ...skipped
      14, 2, 0x00, 0x64,            // 53: layer volume 100
      7, 1, 60,                     // 57: root note 60
      253,                          // 60: the sample header follows
      129, 1, 16,                   // 61: 16 bits
      130, 1, 2,                    // 64: 2 channels
      132, 2, 0x2B, 0x11,           // 67: 11025 Hz
      133, 1, 8,                    // 71: 8 frames
      136, 4, 0x00, 0x00, 0x00, 96, // 74: data at 96
      138, 4, 0, 0, 0, 0,           // 80: the data cell
      145, 1, 30,                   // 86: resampling quality 30
      252,                          // 89: filler
      254,                          // 90: end of the layer and the header
      255,                          // 91: end of the stream
      0, 0, 0, 0,                   // 92-95
  };
  for (int i = 0; i < 32; i++) b.push_back(static_cast<std::uint8_t>(i));  // 96: 8 stereo frames
  return b;
}

// A short-header bank whose three entry cells are all zero.
const Bytes kEmptyBank = {0, 0, 0, 0, 0x00, 0, 0x03, 0x00, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(TagStream, ReadsFillersMarkersLengthsAndTheEnd) {
  const Bytes s = {252, 252, 5, 0,  7, 1, 0xFE, 8, 2, 0x80, 0x01, 9, 3, 0xFF, 0xFF, 0x01,
                   10, 5, 1, 2, 3, 4, 5, 11, 255, 0, 0, 0, 2, 9, 9, 253, 254, 255};
  SndTagCursor c{s, 0, false};
  int tag = 0;
  std::int32_t value = -99;
  std::uint32_t address = 0;
  struct Step {
    int tag;
    std::int32_t value;
    std::uint32_t address;
  };
  const Step steps[] = {
      {5, 0, 4},         // length 0 gives 0 (after two fillers)
      {7, -2, 6},        // 1 byte, sign-extended
      {8, -32767, 9},    // 2 bytes
      {9, -255, 13},     // 3 bytes
      {10, -255, 13},    // 5 bytes: skipped, the previous value and address stay
      {11, -255, 13},    // a 4-byte length: no value, however short
      {253, -255, 13},   // markers carry no value
      {254, -255, 13},
  };
  for (const Step& st : steps) {
    ASSERT_EQ(SND_nexttag(&c, &tag, &value, &address), 1);
    EXPECT_EQ(tag, st.tag);
    EXPECT_EQ(value, st.value) << st.tag;
    EXPECT_EQ(address, st.address) << st.tag;
  }
  EXPECT_EQ(SND_nexttag(&c, &tag, &value, &address), 0);
  EXPECT_EQ(tag, 255);
  EXPECT_EQ(SND_nexttag(&c, &tag, &value, &address), 0) << "the reader stays on the end byte";
  EXPECT_FALSE(c.overrun);
}

TEST(TagStream, LengthsPastTheBytesEndTheStream) {
  for (const Bytes& s : {Bytes{5}, Bytes{5, 3, 1, 2}, Bytes{5, 255, 0, 0}, Bytes{5, 255, 0, 0, 0, 9, 1}, Bytes{252}}) {
    SndTagCursor c{s, 0, false};
    int tag = 0;
    std::int32_t value = 0;
    std::uint32_t address = 0;
    EXPECT_EQ(SND_nexttag(&c, &tag, &value, &address), 0);
    EXPECT_TRUE(c.overrun);
    EXPECT_LE(c.pos, s.size());
  }
  const std::uint8_t be[] = {0x80, 0x00, 0x00, 0x01};
  EXPECT_EQ(SND_readint(be, 4), static_cast<std::int32_t>(0x80000001u));
  EXPECT_EQ(SND_readint(be, 1), -128);
  EXPECT_EQ(SND_readint(be, 0), 0);
}

using SoundBanks = SoundEngineTest;

TEST_F(SoundBanks, TheByteByByteBankRegistersAndPlays) {
  const Bytes bank = longbank();
  const int row = registerbank(bank, 8);
  ASSERT_GE(row, 0);
  EXPECT_EQ(SND_banksize(row), 128);
  EXPECT_EQ(SND_bankentrycount(row), 2);
  EXPECT_EQ(SND_checkentry(row, 1), -8) << "the empty entry";
  const SndSample* s = SND_banksample(row, 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bits, 16);
  EXPECT_EQ(s->channels, 2);
  EXPECT_EQ(s->rate, 11025);
  EXPECT_EQ(s->length, 8);
  EXPECT_EQ(s->data, 96u);
  EXPECT_EQ(s->databytes, 32u);
  EXPECT_EQ(s->quality, 30);
  EXPECT_EQ(s->loopend, -1);

  const int id = play(row, 0);
  ASSERT_GE(id, 0);
  const auto starts = soundtest::callsof("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].sample, s);
  EXPECT_EQ(starts[0].values[1], 100) << "layer volume 100 at full volume";
  EXPECT_EQ(starts[0].values[2], 4096) << "root note 60 plays at the sample's own rate";
  EXPECT_EQ(SND_voiceofid(id)->priority, 20);
  EXPECT_EQ(play(row, 1), -8);
  EXPECT_EQ(play(row, 2), -8);
  EXPECT_EQ(longbank(), bank) << "registration writes nothing into the bank";
}

TEST_F(SoundBanks, AnAllZeroEntryTableRegistersWithSeven) {
  const int row = registerbank(kEmptyBank, 7);
  EXPECT_EQ(SND_banksize(row), 24);
  EXPECT_EQ(play(row, 0), -8);
}

struct Damage {
  const char* what;
  std::function<void(Bytes&)> change;
  bool refused;  // the whole bank; otherwise entry 0 is bad
};

TEST_F(SoundBanks, DamagedBanksAreRefusedOrTheirEntryPlaysNothing) {
  auto set32 = [](Bytes& b, std::size_t at, std::uint32_t v) { banktest::put32(b, at, v); };
  const Damage kDamage[] = {
      {"shorter than a header", [](Bytes& b) { b.resize(10); }, true},
      {"more entries than bytes", [](Bytes& b) { b[6] = 40; }, true},
      {"size field beyond the bytes", [&](Bytes& b) { set32(b, 8, 129); }, true},
      {"size field cutting the table", [&](Bytes& b) { set32(b, 8, 24); }, true},
      {"negative size field", [&](Bytes& b) { set32(b, 8, 0xFFFFFF00u); }, true},
      {"entry past the end", [&](Bytes& b) { set32(b, 20, 200); }, false},
      {"entry before the bank", [&](Bytes& b) { set32(b, 20, static_cast<std::uint32_t>(-40)); }, false},
      {"size field cutting the stream", [&](Bytes& b) { set32(b, 8, 80); }, false},
      {"stream without an end", [&](Bytes& b) { set32(b, 8, 92), b[91] = 254; }, false},
      {"4-byte length past the end", [](Bytes& b) { b[45] = 0x10; }, false},
      {"sample data past the end", [](Bytes& b) { b[79] = 100; }, false},
      {"sample of 12 bits", [](Bytes& b) { b[63] = 12; }, false},
      {"sample of 3 channels", [](Bytes& b) { b[66] = 3; }, false},
      {"envelope outside", [](Bytes& b) { b[38] = 25, b[40] = 0x7F; }, false},
      {"volume curve half outside", [](Bytes& b) { b[38] = 18, b[40] = 80; }, false},
  };
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.what);
    diagnostics.clear();
    Bytes bank = longbank();
    d.change(bank);
    // An exact copy: a read past it is a fault the sanitizer sees.
    const Bytes exact(bank.begin(), bank.end());
    std::int32_t row = -1;
    const int r = SND_registerbank(&row, exact);
    if (d.refused) {
      EXPECT_EQ(r, -8);
      EXPECT_TRUE(said("SND_registerbank - ROW 0 REFUSED"));
      EXPECT_EQ(SND_checkbankrow(0), -8) << "nothing registered";
      continue;
    }
    ASSERT_EQ(r, 8);
    EXPECT_TRUE(said("SND_registerbank - ROW " + std::to_string(row) + " ENTRY 0:"));
    EXPECT_EQ(play(row, 0), -8);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(SND_unregisterbank(row), 0);
  }
}

TEST_F(SoundBanks, RowsAreTakenLowestFirstAndFreedOneOrAll) {
  const Bytes bank = longbank();
  std::vector<std::int32_t> rows;
  for (int i = 0; i < SND_BANKROWS; i++) rows.push_back(registerbank(bank));
  EXPECT_EQ(rows.front(), 0);
  EXPECT_EQ(rows.back(), SND_BANKROWS - 1);
  std::int32_t row = -1;
  EXPECT_EQ(SND_registerbank(&row, bank), -9) << "all 24 rows taken";
  EXPECT_EQ(SND_unregisterbank(5), 0);
  EXPECT_EQ(SND_unregisterbank(5), -8) << "an empty row";
  EXPECT_EQ(registerbank(bank), 5);
  const int id = play(7, 0);
  ASSERT_GE(id, 0);
  EXPECT_EQ(SND_unregisterbank(-1), 0);
  EXPECT_EQ(SND_isstopped(id), 1) << "unregistering stops the row's voices";
  for (int i = 0; i < SND_BANKROWS; i++) EXPECT_EQ(SND_checkbankrow(i), -8);
  EXPECT_EQ(SND_unregisterbank(24), -8);
}

TEST_F(SoundBanks, AMovedBankPlaysFromItsCopy) {
  Bytes bank = longbank();
  const int row = registerbank(bank);
  const int first = play(row, 0);
  Bytes copy(static_cast<std::size_t>(SND_banksize(row)));
  EXPECT_EQ(SND_relocatebank(copy.data(), row), 0);
  EXPECT_EQ(SND_isstopped(first), 1) << "voices playing from the old place stop";
  std::fill(bank.begin(), bank.end(), 0xEE);
  soundtest::outputcalls().clear();
  ASSERT_GE(play(row, 0), 0);
  EXPECT_EQ(SND_bankbase(row), copy.data());
  EXPECT_EQ(soundtest::callsof("start").at(0).values[1], 100);
}

TEST_F(SoundBanks, HardwareBuffersAreAskedForAndGivenBack) {
  soundtest::fakelib().create3dresult = 5;
  banktest::Sample wants;
  wants.kind = 2;
  const Bytes bank = banktest::onelayer(wants);
  const int row = registerbank(bank);
  ASSERT_NE(SND_banksample(row, 0, 0), nullptr);
  EXPECT_EQ(SND_banksample(row, 0, 0)->kind, 3);
  EXPECT_EQ(SND_banksample(row, 0, 0)->handle, 5);
  EXPECT_EQ(SND_releasesample(row, 0), 0);
  EXPECT_EQ(soundtest::fakelib().removed, std::vector<std::int32_t>{5});
  EXPECT_EQ(SND_checkentry(row, 0), -8) << "a released entry is gone";
  EXPECT_EQ(SND_releasesample(row, 0), -8);
}

TEST(SoundBanksUnstarted, RegistrationNeedsTheEngine) {
  std::int32_t row = -1;
  EXPECT_EQ(SND_registerbank(&row, longbank()), -10);
  EXPECT_EQ(row, -1);
}

}  // namespace
