// The serial layer over pseudo-terminal pairs, the modem dialogue against
// a fake modem on the far end, and the cable device's refusal of a port
// where a modem answers. Waits run on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/conn.h"
#include "net/modem.h"
#include "net/serial.h"
#include "platform/serialline.h"
#include "tests/support/fakemodem.h"
#include "tests/support/virtual_clock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads from the far end until n bytes came or the clock passed `ms`.
Bytes readfar(int fd, std::size_t n, std::uint32_t ms = 2000) {
  Bytes got;
  const std::uint32_t start = plat::clock_ms();
  // The unsigned difference stays right even if the clock wraps. A result shorter than n tells the
  // caller that the time ran out.
  while (got.size() < n && plat::clock_ms() - start < ms) {
    std::uint8_t b[512];
    // Asks for no more than is still missing, so bytes beyond n stay in the terminal for the next
    // read.
    const long r = plat::serial_readsome(fd, b, std::min<std::size_t>(sizeof b, n - got.size()));
    if (r > 0) got.insert(got.end(), b, b + r);
    else plat::sleep_ms(1);
  }
  return got;
}

// The terminal may take part of a block, so the rest is offered again from where it stopped. There
// is no time limit: the call returns once the whole block has been taken.
void writefar(int fd, const Bytes& b) {
  std::size_t at = 0;
  while (at < b.size()) {
    const long r = plat::serial_writesome(fd, b.data() + at, b.size() - at);
    if (r > 0) at += static_cast<std::size_t>(r);
    else plat::sleep_ms(1);
  }
}

class SerialLine : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    MODEM_clearabort();
  }
  void TearDown() override {
    // Ports are closed before the modem goes, since they are open on its pseudo-terminal.
    // SERIAL_open and SERIAL_close count from 0 but SERIAL_setportpath from 1, hence the two
    // different loops.
    for (int i = 0; i < SERIAL_PORTS; i++) SERIAL_close(i);
    for (int p = 1; p <= SERIAL_PORTS; p++) SERIAL_setportpath(p, "");
    modem_.reset();
    VirtualClockTest::TearDown();
  }
  // Port 1 on the near end of a pseudo-terminal with (or without) a modem.
  int openport(bool modem, const std::string& dialresult = "CONNECT 28800") {
    FakeModem::Config c;
    c.present = modem;
    c.dialresult = dialresult;
    modem_ = std::make_unique<FakeModem>(c);
    EXPECT_TRUE(modem_->ok());
    SERIAL_setportpath(1, modem_->nearpath());
    // Index 0 is the port whose path was set as 1. The result is that index, so 0 means success
    // and -1 a refusal.
    return SERIAL_open(0);
  }
  std::unique_ptr<FakeModem> modem_;
};

TEST_F(SerialLine, SpeedsFromTheTableOrInBitsPerSecond) {
  ASSERT_EQ(openport(false), 0);
  const struct {
    std::uint32_t speed, bps;
  } table[] = {{15, 230400}, {14, 115200}, {9, 9600}, {9600, 9600}, {0, 300}};
  for (const auto& row : table) {
    EXPECT_EQ(SERIAL_configure(0, row.speed, 0, 0, 3), 1);
    EXPECT_EQ(SERIAL_linespeed(0), row.bps) << row.speed;
  }
}

TEST_F(SerialLine, PortsOutsideTheRangeOrWithoutAPathDoNotOpen) {
  EXPECT_EQ(SERIAL_open(-1), -1);
  // Indexes run from 0, so 16 is just past the last port and 3 is port 4. Reading and writing
  // report a bad index as 0 bytes, not as -1.
  EXPECT_EQ(SERIAL_open(16), -1);
  EXPECT_EQ(SERIAL_open(3), -1) << "no path set for port 4";
  EXPECT_EQ(SERIAL_readable(16), 0u);
  EXPECT_EQ(SERIAL_write(-1, 1, reinterpret_cast<const std::uint8_t*>("x")), 0u);
}

TEST_F(SerialLine, ASecondOpenReturnsZeroAndLeavesTheFirst) {
  ASSERT_EQ(openport(false), 0);
  // The 0 is the port's index again, not an error; the exchange below shows that the first opening
  // still works.
  EXPECT_EQ(SERIAL_open(0), 0);
  const Bytes hello = {'h', 'i'};
  EXPECT_EQ(SERIAL_write(0, 2, hello.data()), 2u);
  EXPECT_EQ(readfar(modem_->farfd(), 2), hello);
}

TEST_F(SerialLine, AWriteLargerThanTheRingIsRefusedWhole) {
  ASSERT_EQ(openport(false), 0);
  // One byte more than the ring's 2048. The refusal must queue nothing, so that the full 2048
  // still fit right after it and reach the far end.
  Bytes big(2049, 0x55);
  EXPECT_EQ(SERIAL_write(0, 2049, big.data()), 0u);
  EXPECT_EQ(SERIAL_write(0, 2048, big.data()), 2048u);
  EXPECT_EQ(readfar(modem_->farfd(), 2048).size(), 2048u);
}

TEST_F(SerialLine, ReadingWrapsAroundTheRing) {
  ASSERT_EQ(openport(false), 0);
  // Each block fits in 2048 bytes but together they make 2500, so in a ring of that size the
  // second block runs over the end, 548 bytes before it and 452 after. The two byte patterns
  // differ, so leftovers of the first block would show.
  Bytes first(1500), second(1000);
  for (std::size_t i = 0; i < first.size(); i++) first[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < second.size(); i++) second[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (const Bytes* b : {&first, &second}) {
    writefar(modem_->farfd(), *b);
    Bytes got(b->size());
    EXPECT_EQ(SERIAL_readwait(0, static_cast<std::uint32_t>(b->size()), got.data(), 200),
              static_cast<std::uint32_t>(b->size()));
    EXPECT_EQ(got, *b);
  }
  // The peek leaves the bytes.
  writefar(modem_->farfd(), {1, 2, 3});
  std::uint8_t b[3];
  ASSERT_EQ(SERIAL_readwait(0, 3, b, 200), 3u);
  writefar(modem_->farfd(), {4, 5});
  std::uint8_t p[2];
  // Gives the two bytes time to come in, since SERIAL_peek, unlike SERIAL_readwait, is given no
  // waiting time.
  plat::sleep_ms(50);
  EXPECT_EQ(SERIAL_peek(0, 2, p), 2u);
  EXPECT_EQ(SERIAL_readable(0), 2u);
}

TEST(ModemResults, TheTableInVerboseAndNumericForm) {
  const struct {
    const char* text;
    int value;
  } table[] = {
      {"__OK__", 0},           {"__NO DIAL TONE__", 6}, {"__NO DIALTONE__", 6}, {"__CONNECT 28800_", 107},
      {"_107_", 107},          {"__BUSY_", 7},          {"__NO ANSWER_", 8},     {"__RING_", 2},
      {"__CONNECT_", 1},       {"__CONNECT 9600/ARQ_", 17}, {"__CONNECT 28800", -1}, {"ATZ", -1},
      {"__ERROR_", 4},         {"_0_", 0},
  };
  for (const auto& row : table) {
    // The flag is both read and set by MODEM_match, so it starts afresh for each row; otherwise a
    // numeric row such as _107_ could change how later rows are matched.
    bool numeric = false;
    // A result counts once its closing underscore is there: CONNECT 28800 without it gives -1, as
    // more text could follow. The verbose and numeric forms of one result share a value, here 107.
    EXPECT_EQ(MODEM_match(row.text, std::strlen(row.text), &numeric), row.value) << row.text;
  }
  // After a numeric answer, a bare number counts too.
  bool numeric = true;
  EXPECT_EQ(MODEM_match("7_", 2, &numeric), 7);
  // Number 24 comes back as 1, the same value as a plain CONNECT, so the result is not simply the
  // number that was read.
  EXPECT_EQ(MODEM_match("24_", 3, &numeric), 1);
  numeric = false;
  EXPECT_EQ(MODEM_match("7_", 2, &numeric), -1);
}

TEST_F(SerialLine, TheModemDialogue) {
  ASSERT_EQ(openport(true, "BUSY"), 0);
  SERIAL_configure(0, 14, 0, 0, 3);
  EXPECT_EQ(MODEM_attention(0), 1);
  EXPECT_EQ(MODEM_reset(0), 0);
  EXPECT_EQ(MODEM_dial(0, "5551234", nullptr, 1), 0);
  // The fake modem answers the dial with BUSY, which is 7 as in the table above. Reading it uses
  // it up, so the wait that follows finds nothing and returns 0.
  EXPECT_EQ(MODEM_response(0, 200), 7);
  EXPECT_EQ(MODEM_waitconnect(0), 0) << "nothing more comes";
  // The commands the fake modem received. They are looked up one by one, so their order and any
  // others in between do not matter.
  const auto commands = modem_->commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "ATZS7=60S11=55"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "ATE1Q0X4"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "ATDT5551234"), commands.end());
}

TEST_F(SerialLine, WaitingForAConnect) {
  ASSERT_EQ(openport(true), 0);
  EXPECT_EQ(MODEM_autoanswer(0), 0);
  modem_->say("RING");
  EXPECT_EQ(MODEM_waitconnect(0), 0) << "a ring keeps the wait going";
  modem_->say("NO ANSWER");
  // The wait has its own failure values: NO ANSWER gives 4 here, though MODEM_match gives 8 for
  // it. A connect keeps its table value, 107.
  EXPECT_EQ(MODEM_waitconnect(0), 4);
  modem_->say("CONNECT 28800");
  EXPECT_EQ(MODEM_waitconnect(0), 107);
  EXPECT_NE(MODEM_lastresult().find("CONNECT 28800_"), std::string::npos) << MODEM_lastresult();
}

TEST_F(SerialLine, TheCableRefusesAPortWhereAModemAnswers) {
  FakeModem::Config c;
  modem_ = std::make_unique<FakeModem>(c);
  SERIAL_setportpath(2, modem_->nearpath());
  NetConnection link{};
  // The device's port number counts from 1 like the path, so port 2 is index 1 in the SERIAL calls
  // below.
  link.line.port = 2;
  link.line.speed = 14;
  link.line.databits = 3;
  EXPECT_EQ(serial_cabledevice.open(&link, nullptr), 0);
  EXPECT_EQ(SERIAL_readable(1), 0u) << "the port was closed again";
  // Success is the index 1 itself.
  EXPECT_EQ(SERIAL_open(1), 1) << "and may be opened again";
}

TEST_F(SerialLine, TheCableOpensWhereNothingAnswers) {
  FakeModem::Config c;
  c.present = false;
  modem_ = std::make_unique<FakeModem>(c);
  SERIAL_setportpath(3, modem_->nearpath());
  NetConnection link{};
  link.line.port = 3;
  link.line.speed = 14;
  link.line.databits = 3;
  ASSERT_EQ(serial_cabledevice.open(&link, nullptr), 1);
  EXPECT_EQ(serial_cabledevice.status(&link), 1);
  // Whole writes only.
  Bytes big(2049, 1);
  EXPECT_EQ(serial_cabledevice.write(&link, big.data(), 2049), 0);
  // These bytes are drained first, or they would be counted among the 100 read below. Fewer than
  // 64 may come, so the read gives up after 100 ms.
  readfar(modem_->farfd(), 64, 100);  // what the attention attempt wrote
  EXPECT_EQ(serial_cabledevice.write(&link, big.data(), 100), 100);
  EXPECT_EQ(readfar(modem_->farfd(), 100).size(), 100u);
  serial_cabledevice.close(&link);
  EXPECT_EQ(serial_cabledevice.status(&link), 0);
  NetConnection bad{};
  // Port 17 would be index 16, just past the last one.
  bad.line.port = 17;
  EXPECT_EQ(serial_cabledevice.open(&bad, nullptr), 0);
}

}  // namespace
