// The modem device and the platform's modem stand-in: two stand-in modems
// on two pseudo-terminals, one dialling the other through its phone book
// over loopback TCP. Waits run on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/conn.h"
#include "net/modem.h"
#include "net/serial.h"
#include "platform/modememu.h"
#include "platform/serialline.h"
#include "platform/thread.h"
#include "tests/support/virtual_clock.h"

namespace {

constexpr const char* kModemLineNumber = "5550100";

class ModemLine : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    MODEM_clearabort();
  }
  void TearDown() override {
    MODEM_resettask(0, 0);
    for (int i = 0; i < SERIAL_PORTS; i++) SERIAL_close(i);
    // Paths are numbered from 1 but ports are opened and closed from 0, so path 1 belongs to port
    // 0. The same shift applies in modems().
    for (int p = 1; p <= SERIAL_PORTS; p++) SERIAL_setportpath(p, "");
    caller_.reset();
    callee_.reset();
    MODEM_clearabort();
    VirtualClockTest::TearDown();
  }
  // The called modem on port 2, the caller on port 1 with the callee in
  // its book (unless `book` is false).
  void modems(plat::ModemEmuSettings callee = {}, plat::ModemEmuSettings caller = {}, bool book = true) {
    callee_ = std::make_unique<plat::ModemEmu>(callee);
    ASSERT_TRUE(callee_->ok());
    // The callee has to be running by now, since its line address is known only once it exists.
    // The settings are a copy, so the entry does not reach the test's own.
    if (book) caller.phonebook[kModemLineNumber] = callee_->line();
    caller_ = std::make_unique<plat::ModemEmu>(caller);
    ASSERT_TRUE(caller_->ok());
    SERIAL_setportpath(1, caller_->nearpath());
    SERIAL_setportpath(2, callee_->nearpath());
    ASSERT_GE(SERIAL_open(0), 0);
    ASSERT_GE(SERIAL_open(1), 0);
  }
  std::unique_ptr<plat::ModemEmu> caller_, callee_;
};

// The port is numbered from 1 here, as for paths. A link with a number dials; one with an empty
// number waits for a call.
NetConnection modemlink(int port, const char* number) {
  NetConnection link{};
  link.line.port = static_cast<std::uint8_t>(port);
  link.line.speed = 14;
  link.line.databits = 3;
  link.line.tone = 1;
  std::snprintf(link.line.number, sizeof link.line.number, "%s", number);
  return link;
}

TEST_F(ModemLine, TheStandInAnswersInVerboseAndNumericForm) {
  modems();
  // These calls differ in their success value: attention returns 1, while reset and speaker-off
  // return the result code 0.
  EXPECT_EQ(MODEM_attention(0), 1);
  EXPECT_EQ(MODEM_reset(0), 0);
  EXPECT_EQ(MODEM_speakeroff(0), 0);
  EXPECT_TRUE(MODEM_command(0, "ATV0", 1));
  EXPECT_EQ(MODEM_response(0, 200), 0);
  EXPECT_EQ(MODEM_lastresult().back(), '_') << "a numeric result ends its line";
  EXPECT_TRUE(MODEM_command(0, "ATQ0Y", 1));
  EXPECT_EQ(MODEM_response(0, 200), 4) << "an unknown command is an error";
  EXPECT_TRUE(MODEM_command(0, "ATV1", 1));
  EXPECT_EQ(MODEM_response(0, 200), 0);
  // In verbose form "OK" stands third from the end, so just one line-end character follows it when
  // the result is taken.
  EXPECT_EQ(MODEM_lastresult().find("OK"), MODEM_lastresult().size() - 3) << MODEM_lastresult();
  const std::vector<std::string> seen = caller_->commands();
  for (const char* c : {"ATE1", "ATZS7=60S11=55", "ATE1Q0X4", "ATM0", "ATV0"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), c), seen.end()) << c;
}

// Each row sets up one reason for a dial to fail and expects its numeric result: 7 busy, 6 no dial
// tone, 8 no answer, 3 no carrier.
TEST_F(ModemLine, DialsThatFail) {
  struct Case {
    const char* name;
    bool calleebusy, calleenoanswer, nodialtone, inbook, closedline;
    int result;
  };
  const Case cases[] = {
      {"busy", true, false, false, true, false, 7},
      {"no dial tone", false, false, true, true, false, 6},
      {"nobody answers", false, true, false, true, false, 8},
      {"not in the book", false, false, false, false, false, 8},
      {"nobody listens", false, false, false, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ModemEmuSettings callee, caller;
    callee.busy = c.calleebusy;
    callee.noanswer = c.calleenoanswer;
    caller.nodialtone = c.nodialtone;
    // The caller gives up after 3000 ms, within the 40 polls of 100 made below.
    caller.noanswerms = 3000;
    modems(callee, caller, c.inbook);
    if (c.closedline) {
      // A book entry where no modem takes calls any more.
      auto gone = std::make_unique<plat::ModemEmu>(plat::ModemEmuSettings{});
      const plat::Ipv4Address where = gone->line();
      gone.reset();
      caller.phonebook[kModemLineNumber] = where;
      SERIAL_close(0);
      caller_ = std::make_unique<plat::ModemEmu>(caller);
      SERIAL_setportpath(1, caller_->nearpath());
      ASSERT_GE(SERIAL_open(0), 0);
    }
    EXPECT_EQ(MODEM_autoanswer(1), 0);
    EXPECT_EQ(MODEM_dial(0, kModemLineNumber, nullptr, 1), 0);
    int r = -1;
    // A negative value means no result yet; the loop stops at the first result of 0 or more.
    for (int i = 0; i < 40 && r < 0; i++) r = MODEM_response(0, 100);
    EXPECT_EQ(r, c.result) << MODEM_lastresult();
    EXPECT_FALSE(caller_->carrier());
    SERIAL_close(0);
    SERIAL_close(1);
  }
}

TEST_F(ModemLine, ACallRingsIsAnsweredCarriesBytesAndHangsUp) {
  modems();
  EXPECT_EQ(MODEM_autoanswer(1), 0);
  EXPECT_EQ(MODEM_dial(0, kModemLineNumber, "ATD", 1), 0);
  int caller = 0, callee = 0;
  bool rang = false;
  // The two ends are polled in turn because neither connects unless the other makes progress too.
  // An end that has its result is not asked again.
  for (int i = 0; i < 200 && (caller == 0 || callee == 0); i++) {
    if (caller == 0) caller = MODEM_waitconnect(0);
    if (callee == 0) {
      callee = MODEM_waitconnect(1);
      // MODEM_lastresult() takes no port, so the text is read right after the callee's poll,
      // before a call for the caller can replace it.
      rang = rang || MODEM_lastresult().find("RING") != std::string::npos;
    }
  }
  EXPECT_EQ(caller, 107);
  EXPECT_EQ(callee, 107);
  EXPECT_TRUE(rang);
  EXPECT_TRUE(caller_->carrier());
  EXPECT_EQ(SERIAL_carrier(0), 1) << "the pseudo-terminal reports the stand-in's carrier";
  // What is left of the connect lines.
  SERIAL_purgereceive(0);
  SERIAL_purgereceive(1);
  // Bytes both ways, with a "+++" inside that is data (no guard time).
  const std::string there = "frame+++data", back = "reply";
  EXPECT_EQ(SERIAL_write(0, static_cast<std::uint32_t>(there.size()), reinterpret_cast<const std::uint8_t*>(there.data())),
            there.size());
  std::string got(there.size(), 0);
  EXPECT_EQ(SERIAL_readwait(1, static_cast<std::uint32_t>(got.size()), reinterpret_cast<std::uint8_t*>(got.data()), 300),
            there.size());
  EXPECT_EQ(got, there);
  EXPECT_EQ(SERIAL_write(1, static_cast<std::uint32_t>(back.size()), reinterpret_cast<const std::uint8_t*>(back.data())),
            back.size());
  got.assign(back.size(), 0);
  EXPECT_EQ(SERIAL_readwait(0, static_cast<std::uint32_t>(got.size()), reinterpret_cast<std::uint8_t*>(got.data()), 300),
            back.size());
  EXPECT_EQ(got, back);
  // The escape with its guard times, then the hang-up: the other side
  // hears NO CARRIER and both carriers drop.
  EXPECT_EQ(MODEM_attention(0), 1);
  EXPECT_TRUE(caller_->carrier()) << "the call is kept in command mode";
  // Hanging up is a command, so it works only after the escape above has brought the modem out of
  // data mode. Until then the call and its carrier stay up.
  EXPECT_EQ(MODEM_hangup(0), 0);
  EXPECT_FALSE(caller_->carrier());
  EXPECT_EQ(MODEM_response(1, 300), 3);
  EXPECT_FALSE(callee_->carrier());
  EXPECT_EQ(SERIAL_carrier(1), 0);
}

TEST_F(ModemLine, ACallToAModemInACallIsBusy) {
  modems();
  // A third modem calls the callee while it talks to the caller.
  plat::ModemEmuSettings third;
  third.phonebook[kModemLineNumber] = callee_->line();
  plat::ModemEmu other(third);
  ASSERT_TRUE(other.ok());
  SERIAL_setportpath(3, other.nearpath());
  ASSERT_GE(SERIAL_open(2), 0);
  EXPECT_EQ(MODEM_autoanswer(1), 0);
  EXPECT_EQ(MODEM_dial(0, kModemLineNumber, nullptr, 0), 0);
  int caller = 0, callee = 0;
  for (int i = 0; i < 200 && (caller == 0 || callee == 0); i++) {
    if (caller == 0) caller = MODEM_waitconnect(0);
    if (callee == 0) callee = MODEM_waitconnect(1);
  }
  ASSERT_EQ(caller, 107);
  // The third modem dials only once the first call stands; the callee is then busy because of that
  // call, not because of a setting.
  EXPECT_EQ(MODEM_dial(2, kModemLineNumber, nullptr, 1), 0);
  int r = -1;
  for (int i = 0; i < 40 && r < 0; i++) r = MODEM_response(2, 100);
  EXPECT_EQ(r, 7);
  SERIAL_close(2);
}

// Ports run from 1 to 65535 and the address must be numeric. A refused text leaves the book empty,
// even when a valid entry came first, as in the row with the trailing comma.
TEST(ModemBook, Parsing) {
  const struct {
    const char* text;
    bool ok;
    std::size_t entries;
  } table[] = {
      {"5550100=127.0.0.1:4000", true, 1},
      {"1=127.0.0.1:4000,2=127.0.0.2:4001", true, 2},
      {"", false, 0},
      {"=127.0.0.1:4000", false, 0},
      {"1=127.0.0.1", false, 0},
      {"1=127.0.0.1:0", false, 0},
      {"1=127.0.0.1:65536", false, 0},
      {"1=localhost:4000", false, 0},
      {"1=127.0.0.1:4000,", false, 0},
  };
  for (const auto& row : table) {
    std::map<std::string, plat::Ipv4Address> book;
    EXPECT_EQ(plat::modememu_parsebook(row.text, &book), row.ok) << row.text;
    EXPECT_EQ(book.size(), row.entries) << row.text;
  }
  std::map<std::string, plat::Ipv4Address> book;
  ASSERT_TRUE(plat::modememu_parsebook("7=10.0.0.2:4444", &book));
  EXPECT_EQ(book["7"].ip, 0x0A000002u);
  EXPECT_EQ(book["7"].port, 4444);
}

// The device: the caller dials and the callee answers, each open on a
// thread of its own as on two machines; bytes go through; closing the
// caller leaves its port for the reset task, which hangs up (the callee's
// line then drops) and closes the port.
TEST_F(ModemLine, TheDeviceDialsAnswersCarriesAndResets) {
  modems();
  // The device opens the ports itself, so those opened by modems() are closed first.
  SERIAL_close(0);
  SERIAL_close(1);
  NetConnection dialling = modemlink(1, kModemLineNumber), answering = modemlink(2, "");
  std::atomic<int> answered{-1};
  plat::Thread callee;
  // Opening the device blocks until the call stands or fails, so the answering end needs its own
  // thread while this one dials. The result is atomic because that thread writes it.
  ASSERT_TRUE(callee.start([&] { answered = modem_device.open(&answering, nullptr); }));
  const int dialled = modem_device.open(&dialling, nullptr);
  // Joined before the first ASSERT, so an early return cannot leave the thread using locals of
  // this test.
  callee.join();
  ASSERT_EQ(dialled, 1);
  ASSERT_EQ(answered.load(), 1);
  EXPECT_EQ(modem_device.status(&dialling), 1);
  EXPECT_EQ(modem_device.status(&answering), 1);
  const std::uint8_t frame[4] = {0xFE, 0, 1, 2};
  EXPECT_EQ(modem_device.write(&dialling, frame, 4), 4);
  std::uint8_t got[4] = {};
  EXPECT_EQ(SERIAL_readwait(1, 4, got, 300), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(got, got + 4), std::vector<std::uint8_t>(frame, frame + 4));
  // Closing does not hang up by itself: it marks the port for a reset, and the call ends when the
  // reset task has run.
  modem_device.close(&dialling);
  EXPECT_EQ(modem_device.status(&dialling), 0);
  EXPECT_TRUE(MODEM_resetpending(0));
  MODEM_resettask(0, 0);
  EXPECT_FALSE(MODEM_resetpending(0));
  EXPECT_FALSE(caller_->carrier());
  EXPECT_EQ(modem_device.status(&answering), 0) << "the callee's carrier dropped";
  EXPECT_EQ(SERIAL_freespace(0), 0u) << "the reset task closed the port";
  modem_device.close(&answering);
}

TEST_F(ModemLine, TheCableIsRefusedWhereTheStandInAnswers) {
  modems();
  SERIAL_close(1);
  NetConnection link = modemlink(2, "");
  // The cable device expects a bare line, so a modem that answers on the port makes it refuse and
  // close the port again.
  EXPECT_EQ(serial_cabledevice.open(&link, nullptr), 0);
  EXPECT_EQ(SERIAL_freespace(1), 0u) << "the port was closed again";
}

TEST_F(ModemLine, TheDeviceGivesUpOnABusyLineAndClosesThePort) {
  plat::ModemEmuSettings callee;
  // The busy callee makes the dial fail, and the device must then release the port it opened.
  callee.busy = true;
  modems(callee);
  SERIAL_close(0);
  NetConnection dialling = modemlink(1, kModemLineNumber);
  EXPECT_EQ(modem_device.open(&dialling, nullptr), 0);
  EXPECT_EQ(SERIAL_freespace(0), 0u) << "the port was closed again";
  // Port 17 lies outside the ports there are, so the open fails without dialling.
  NetConnection bad = modemlink(17, "");
  EXPECT_EQ(modem_device.open(&bad, nullptr), 0);
}

}  // namespace
