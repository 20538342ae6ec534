// The telephony device and the platform's telephony service stand-in: the
// service's lines call each other over loopback TCP through the phone
// book; the device dials or answers on one of them while the test plays
// the other line by hand. Waits run on the virtual clock.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/debug.h"
#include "net/conn.h"
#include "net/serial.h"
#include "net/tapi.h"
#include "platform/clock.h"
#include "platform/telephony.h"
#include "platform/thread.h"
#include "tests/support/virtual_clock.h"

namespace {

constexpr const char* kTapiNumber = "5550123";

// The far line is played through farqueue_ and far_, while the device under test uses the
// service's own configuration. Debug output is collected in debug_ because some failures are told
// apart by their text.
class Telephony : public VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // The sink captures this fixture, so the previous one must be back in place before the fixture
    // goes away.
    oldsink_ = DEBUG_setsink([this](std::string_view s) { debug_ += s; });
  }
  void TearDown() override {
    // The device lets go of its line first, then the far line closes, and only then is the
    // service's state dropped. Serial slots are closed as well, since a connected call occupies
    // one.
    TAPI_reset();
    far_.reset();
    plat::tel_forget();
    for (int i = 0; i < SERIAL_PORTS; i++) SERIAL_close(i);
    DEBUG_setsink(oldsink_);
    VirtualClockTest::TearDown();
  }
  // The service with `n` data modems; the number dials `far`'s line.
  static plat::TelSettings settings(int n, const plat::TelLine* far = nullptr) {
    plat::TelSettings s;
    for (int i = 0; i < n; i++) s.modems.push_back("DATA MODEM " + std::to_string(i));
    // The book maps the number to where an open line can be reached. The far line must therefore
    // exist first, which is why tests configure the service once to open it and again to add the
    // number.
    if (far) s.phonebook[kTapiNumber] = far->where();
    s.noanswerms = 3000;
    return s;
  }
  // The next message of a queue within `ms` (msg 0 when none came).
  static plat::ThreadMsg next(plat::MsgQueue& q, std::uint32_t ms = 5000) {
    plat::ThreadMsg m;
    // A timeout gives a default message instead of an error, so callers notice it when their check
    // of msg or p1 fails.
    if (!q.get(&m, ms)) return plat::ThreadMsg{};
    return m;
  }
  // The next call state of a queue, skipping replies.
  static plat::ThreadMsg nextstate(plat::MsgQueue& q) {
    // Only replies are skipped. The empty message of a timeout also ends the loop, so a missing
    // call state fails the test rather than hanging it.
    for (;;) {
      const plat::ThreadMsg m = next(q);
      if (m.msg != plat::TEL_MSGREPLY) return m;
    }
  }

  DebugSink oldsink_;
  std::string debug_;
  plat::MsgQueue farqueue_;
  // Declared after farqueue_ so that it is destroyed first: the line holds a pointer to that
  // queue.
  std::unique_ptr<plat::TelLine> far_;
};

TEST_F(Telephony, WithoutConfigurationNoModemIsOffered) {
  EXPECT_EQ(TAPI_enummodems(), 0);
  EXPECT_EQ(TAPI_modemname(0), nullptr);
  // Choosing with no modem present returns 0 and reports it in the debug output, whereas choosing
  // from a configured list returns 1.
  EXPECT_EQ(TAPI_choosemodem(0), 0);
  EXPECT_NE(debug_.find("invalid modem selected\n"), std::string::npos);
  EXPECT_EQ(TAPI_setup(1), TAPI_SETUPFAILED);
  EXPECT_NE(debug_.find("You must enumerate modems and select a line before calling TapiSetup\n"), std::string::npos);
  NetConnection link{};
  // Opening without a modem fails before any call is made. The reason is left in TAPI_status(), as
  // the open itself returns only 0.
  EXPECT_EQ(tapi_device.open(&link, nullptr), 0);
  EXPECT_EQ(TAPI_status(), TAPI_NOSUCHMODEM);
  EXPECT_EQ(TAPI_callinfo(), 0u);
}

TEST_F(Telephony, ConfiguredModemsAreListedAndSelected) {
  plat::tel_configure(settings(2));
  EXPECT_EQ(TAPI_enummodems(), 2);
  ASSERT_NE(TAPI_modemname(1), nullptr);
  EXPECT_STREQ(TAPI_modemname(1), "DATA MODEM 1");
  EXPECT_EQ(TAPI_modemname(2), nullptr);
  EXPECT_EQ(TAPI_modemname(-1), nullptr);
  const std::uint32_t second = TAPI_selectmodem(1);
  EXPECT_NE(second, 0u);
  EXPECT_NE(TAPI_selectmodem(0), second) << "each line has its own permanent id";
  // Modem 0 is already selected by the check before this one, so the result is the same whichever
  // of the two calls runs first.
  EXPECT_EQ(TAPI_selectmodem(7), TAPI_selectmodem(0)) << "out of range keeps the previous one";
  EXPECT_EQ(TAPI_choosemodem(0), 1);
  EXPECT_EQ(TAPI_setup(0), 0);
  plat::tel_configure(plat::TelSettings{});
  // A selection made earlier does not help once the service has no modems: setup then reports that
  // there are no devices.
  EXPECT_EQ(TAPI_setup(0), TAPI_NODEVICES);
}

TEST_F(Telephony, TheModemListParses) {
  std::vector<std::string> list{"KEPT"};
  // A successful parse replaces what the list held. Only commas separate names, so a blank inside
  // a name is kept.
  EXPECT_TRUE(plat::tel_parsemodems("ONE,TWO MODEM", &list));
  EXPECT_EQ(list, (std::vector<std::string>{"ONE", "TWO MODEM"}));
  list = {"KEPT"};
  // Empty names are refused at the start, at the end and alone, and so is a list of 21 names.
  for (const char* bad : {"", ",", "ONE,", ",ONE", "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U"})
    EXPECT_FALSE(plat::tel_parsemodems(bad, &list)) << bad;
  // A refused text leaves the caller's list as it was.
  EXPECT_EQ(list, std::vector<std::string>{"KEPT"});
}

// Two lines of the service: an offered call is answered, both ends see it
// connected and carry bytes, and a drop reaches the other end.
TEST_F(Telephony, TwoLinesCallAnswerCarryAndDrop) {
  plat::tel_configure(settings(1));
  far_ = plat::TelLine::open(0, true, &farqueue_);
  ASSERT_TRUE(far_);
  // Configured a second time now that the far line exists and its address can go into the phone
  // book.
  plat::tel_configure(settings(1, far_.get()));
  plat::MsgQueue nearqueue;
  std::unique_ptr<plat::TelLine> near = plat::TelLine::open(0, false, &nearqueue);
  ASSERT_TRUE(near);
  // Returns a request number above 0 at once. The outcome comes later through the queue, first as
  // a reply with the same number in p1 and 0 in p2 for success, then as call states.
  const int request = near->makecall(kTapiNumber);
  ASSERT_GT(request, 0);
  EXPECT_EQ(near->makecall(kTapiNumber), -1) << "one call at a time";
  const plat::ThreadMsg reply = next(nearqueue);
  EXPECT_EQ(reply.msg, plat::TEL_MSGREPLY);
  EXPECT_EQ(reply.p1, static_cast<std::uintptr_t>(request));
  EXPECT_EQ(reply.p2, 0u);
  EXPECT_EQ(nextstate(farqueue_).p1, plat::TEL_OFFERING);
  EXPECT_EQ(far_->takestream(), -1) << "not connected before the answer";
  // Answering only asks for the connection. Both ends learn of it through TEL_CONNECTED in their
  // own queues, and only then do they have a stream to take.
  ASSERT_GT(far_->answer(), 0);
  EXPECT_EQ(nextstate(farqueue_).p1, plat::TEL_CONNECTED);
  EXPECT_EQ(nextstate(nearqueue).p1, plat::TEL_CONNECTED);
  EXPECT_EQ(near->rate(), 28800u);
  const int a = near->takestream(), b = far_->takestream();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_EQ(::send(a, "HELLO", 5, MSG_NOSIGNAL), 5);
  char got[8] = {};
  long n = 0;
  // The receive does not block, so the loop tries again until the bytes have crossed the socket or
  // 2000 tries are used up.
  for (int i = 0; i < 2000 && n <= 0; i++) {
    n = ::recv(b, got, sizeof got, MSG_DONTWAIT);
    if (n <= 0) plat::sleep_ms(1);
  }
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "HELLO");
  near->drop();
  // The side that hangs up goes straight to idle, while the other side is told of a disconnection
  // and its reason.
  EXPECT_EQ(nextstate(nearqueue).p1, plat::TEL_IDLE);
  const plat::ThreadMsg gone = nextstate(farqueue_);
  EXPECT_EQ(gone.p1, plat::TEL_DISCONNECTED);
  EXPECT_EQ(gone.p2, plat::TEL_DISCNORMAL);
  EXPECT_EQ(far_->rate(), 0u);
  ::close(a);
  ::close(b);
}

// What a call comes to when the far line is busy, never answers, is not
// in the book, or there is no dial tone.
TEST_F(Telephony, CallsThatFailEndTheOpenWithTheirStatus) {
  struct Case {
    const char* what;
    bool farbusy, farnoanswer, inbook, nodialtone;
    std::int32_t status;
  };
  // A number missing from the book ends with the same status as a line that does not answer. Only
  // the missing dial tone makes the request itself fail.
  const Case cases[] = {
      {"busy", true, false, true, false, TAPI_BUSY},
      {"no answer", false, true, true, false, TAPI_NOANSWER},
      {"not in the book", false, false, false, false, TAPI_NOANSWER},
      {"no dial tone", false, false, true, true, TAPI_REQUESTFAILED},
  };
  for (const Case& c : cases) {
    plat::TelSettings farsettings = settings(1);
    farsettings.busy = c.farbusy;
    farsettings.noanswer = c.farnoanswer;
    // The far line's behaviour must be set before it opens. The later settings for the dialling
    // side leave these flags out, yet the call still meets a busy or silent line.
    plat::tel_configure(farsettings);
    far_ = plat::TelLine::open(0, true, &farqueue_);
    ASSERT_TRUE(far_) << c.what;
    plat::TelSettings nearsettings = settings(1, c.inbook ? far_.get() : nullptr);
    nearsettings.nodialtone = c.nodialtone;
    plat::tel_configure(nearsettings);
    NetConnection link{};
    // The device reads the number to dial from the connection, and the write is cut to the size of
    // its field.
    std::snprintf(link.line.number, sizeof link.line.number, "%s", kTapiNumber);
    EXPECT_EQ(tapi_device.open(&link, nullptr), 0) << c.what;
    EXPECT_EQ(TAPI_status(), c.status) << c.what;
    EXPECT_EQ(tapi_device.status(&link), 0) << c.what;
    far_.reset();
    // Messages of this call would be mistaken for those of the next case. The queue is emptied
    // without waiting, after the far line is gone and can add no more.
    for (plat::ThreadMsg m; farqueue_.get(&m, 0);) {
    }
  }
}

// The device dials a line the test answers: the call's byte stream is on a
// serial slot, frames go both ways, the data rate is reported, and a call
// dropped by the far end clears the line.
TEST_F(Telephony, AConnectedCallCarriesFramesThroughItsSerialSlotUntilItDrops) {
  plat::tel_configure(settings(1));
  far_ = plat::TelLine::open(0, true, &farqueue_);
  ASSERT_TRUE(far_);
  plat::TelSettings s = settings(1, far_.get());
  // Differs from the 28800 seen with default settings, so TAPI_callinfo() must be reporting the
  // rate set here.
  s.rate = 33600;
  plat::tel_configure(s);
  std::atomic<bool> answered{false};
  plat::Thread answerer;
  // The open below waits until the call is connected, so the answer has to come from a second
  // thread.
  ASSERT_TRUE(answerer.start([&] {
    // At most 20 messages are awaited for a second each, which lets the thread end even when no
    // call arrives.
    for (int i = 0; i < 20 && !answered.load(); i++) {
      const plat::ThreadMsg m = next(farqueue_, 1000);
      if (m.msg == plat::TEL_MSGCALLSTATE && m.p1 == plat::TEL_OFFERING) far_->answer();
      if (m.msg == plat::TEL_MSGCALLSTATE && m.p1 == plat::TEL_CONNECTED) answered = true;
    }
  }));
  NetConnection link{};
  std::snprintf(link.line.number, sizeof link.line.number, "%s", kTapiNumber);
  const int opened = tapi_device.open(&link, nullptr);
  // Joined before the result is checked: an ASSERT leaves the function at once, and the thread
  // uses its local variables.
  answerer.join();
  ASSERT_EQ(opened, 1) << debug_;
  EXPECT_TRUE(answered.load());
  EXPECT_EQ(TAPI_status(), TAPI_CONNECTED);
  EXPECT_EQ(TAPI_callinfo(), 33600u);
  // Ports count from 1 and the serial slots from 0, so port 1 is slot 0.
  ASSERT_GE(link.line.port, 1);
  EXPECT_EQ(tapi_device.status(&link), 1);

  const int fd = far_->takestream();
  ASSERT_GE(fd, 0);
  const std::uint8_t frame[6] = {0xFE, 2, 0, 0, 'O', 'K'};
  EXPECT_EQ(tapi_device.write(&link, frame, sizeof frame), 6);
  std::uint8_t got[16] = {};
  long n = 0;
  for (int i = 0; i < 2000 && n < 6; i++) {
    // A stream may hand over the frame in pieces, so each receive appends after the n bytes
    // already held and asks only for the remaining room.
    const long r = ::recv(fd, got + n, sizeof got - static_cast<std::size_t>(n), MSG_DONTWAIT);
    if (r > 0) n += r;
    else plat::sleep_ms(1);
  }
  ASSERT_EQ(n, 6);
  EXPECT_EQ(std::vector<std::uint8_t>(got, got + 6), std::vector<std::uint8_t>(frame, frame + 6));
  ASSERT_EQ(::send(fd, "BACK", 4, MSG_NOSIGNAL), 4);
  // Waits until all four bytes are there, as a read made earlier could return fewer.
  for (int i = 0; i < 2000 && tapi_device.readable(&link) < 4; i++) plat::sleep_ms(1);
  std::uint8_t back[4] = {};
  EXPECT_EQ(tapi_device.read(&link, back, 4), 4);
  EXPECT_EQ(std::string(back, back + 4), "BACK");

  far_->drop();
  ::close(fd);
  int up = 1;
  for (int i = 0; i < 2000 && up; i++) {
    // The drop reaches the device with a delay, so its status is polled until it turns to 0.
    up = tapi_device.status(&link);
    if (up) plat::sleep_ms(1);
  }
  EXPECT_EQ(up, 0) << "a dropped call clears the line";
  EXPECT_EQ(TAPI_status(), TAPI_DISCONNECTED);
  tapi_device.close(&link);
  EXPECT_EQ(SERIAL_readable(link.line.port - 1), 0u) << "the call's serial slot is closed";
  EXPECT_NE(debug_.find("LINE_CALLSTATE"), std::string::npos);
}

}  // namespace
