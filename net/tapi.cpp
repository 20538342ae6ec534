/*
 * Runs a modem call on a thread of its own and hands the connected byte stream to the serial
 * layer. tapiopen starts tapithread and polls shared atomics; the thread chooses the modem, opens
 * the line, dials or waits for a call, then pumps the line's messages through tapicallback, which
 * records the outcome. On success tapiopen takes the stream's descriptor and attaches it to a
 * serial slot, while the pump runs on to notice a later hang-up. The mutex guards the modem list,
 * the chosen device and the line; the rest passes through atomics and the queue. Each new call
 * first stops and joins the previous thread.
 */
#include "net/tapi.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/winmain.h"
#include "net/netwait.h"
#include "net/packetseq.h"
#include "net/serial.h"
#include "platform/clock.h"
#include "platform/modememu.h"
#include "platform/registry.h"
#include "platform/socket.h"
#include "platform/telephony.h"
#include "platform/thread.h"

namespace {

// One entry of the modem list. Callers name a modem by its position in the list, which can differ
// from device because devices that are not data modems are left out.
struct TapiModem {
  int device = 0;
  std::string name;
  std::uint32_t permanent = 0;
};

// Fields set by tapiopen before the thread starts (modem, number) need no lock, since starting the
// thread orders them.
struct TapiState {
  std::mutex lock;  // the modem list, the chosen device and the line
  std::vector<TapiModem> modems;
  bool enumerated = false;
  // The service's device number, not a list position; -1 until TAPI_choosemodem succeeds, and
  // TAPI_setup refuses to run while it is.
  int chosen = -1;
  std::uint32_t permanent = 0;
  std::unique_ptr<plat::TelLine> line;

  plat::MsgQueue queue;
  std::atomic<std::int32_t> status{TAPI_NONE};
  // Set once an outcome is known, good or bad; it ends the wait in tapiopen.
  std::atomic<int> done{0};
  // Nonzero while the pump should run. It is also what tapiopen and tapilinestatus return, so
  // clearing it both ends the call and reports it as down.
  std::atomic<int> lineup{0};
  std::atomic<int> stream{-1};  // the connected call's descriptor, until attached
  std::atomic<int> slot{-1};    // its serial slot once attached
  // Tells tapiopen that lineup now holds the result of dialling. Before that lineup is still 0 and
  // would look like a dropped line.
  std::atomic<bool> started{false};
  // Starts true so that no thread counts as running before the first call.
  std::atomic<bool> finished{true};
  std::atomic<NetDataReady> ready{nullptr};
  std::unique_ptr<plat::Thread> thread;
  // The call the thread places or answers.
  int modem = 0;
  // Empty means answer an incoming call instead of dialling.
  std::string number;
  TapiOpener opener = nullptr;
};

TapiState& T() {
  // Allocated and not freed, so the state stays valid for a telephony thread still running while
  // static objects are destroyed at exit.
  static TapiState* t = new TapiState;
  return *t;
}

// The format may use up to three %d conversions, because each argument is cut to int. Text beyond
// 127 characters is truncated.
void tapidebug(const char* format, std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) {
  char text[128];
  std::snprintf(text, sizeof text, format, static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
  debugout(text);
}

// The settings of the service, read once when nothing configured it.
void tapiloadsettings() {
  // Settings made by a program take precedence over the registry.
  if (plat::tel_configured()) return;
  plat::TelSettings s;
  std::string text;
  if (plat::registry_read(PRODUCT_KEY, TAPI_MODEMSVALUE, &text, 1024) && !plat::tel_parsemodems(text, &s.modems))
    errorf("TAPI - BAD MODEM LIST IN \"%s\"\n", TAPI_MODEMSVALUE);
  if (plat::registry_read(PRODUCT_KEY, TAPI_PHONEBOOKVALUE, &text, 1024) &&
      !plat::modememu_parsebook(text, &s.phonebook))
    errorf("TAPI - BAD PHONE BOOK IN \"%s\"\n", TAPI_PHONEBOOKVALUE);
  if (plat::registry_read(PRODUCT_KEY, TAPI_LINEVALUE, &text, 64)) {
    std::map<std::string, plat::Ipv4Address> one;
    // The phone book parser is reused for a single address: ADDR:PORT becomes LINE=ADDR:PORT and
    // is read back under the key LINE.
    if (plat::modememu_parsebook("LINE=" + text, &one)) s.line = one["LINE"];
    else errorf("TAPI - BAD LINE ADDRESS IN \"%s\"\n", TAPI_LINEVALUE);
  }
  // Runs even when a value was absent or bad, so one bad entry does not keep the others from being
  // used.
  plat::tel_configure(s);
}

// The caller holds the lock. With two devices of which only the second is a data modem, the list
// gets one entry: position 0 with device 1.
int tapienumerate_locked(TapiState& t) {
  tapiloadsettings();
  t.modems.clear();
  const int devices = plat::tel_devices();
  for (int d = 0; d < devices && static_cast<int>(t.modems.size()) < TAPI_MAXMODEMS; d++) {
    plat::TelCaps caps;
    if (!plat::tel_devcaps(d, &caps) || !(caps.mediamodes & plat::TEL_DATAMODEM)) continue;
    t.modems.push_back(TapiModem{d, caps.name, caps.permanentid});
  }
  t.enumerated = true;
  return static_cast<int>(t.modems.size());
}

// The status is stored before done, so a waiter that sees done set also reads the status that goes
// with it.
void tapifinish(std::int32_t status) {
  T().status = status;
  T().done = 1;
}

// The line callback, on the telephony thread.
void tapicallback(const plat::ThreadMsg& m) {
  TapiState& t = T();
  if (m.msg == plat::TEL_MSGREPLY) {
    tapidebug("LINE_REPLY  param1: %d param2: %d  param3: %d\n", m.p1, m.p2, m.p3);
    // A good reply is no outcome yet; the call state messages that follow decide it. A nonzero
    // second parameter ends the attempt at once.
    if (m.p2 != 0) tapifinish(TAPI_REQUESTFAILED);
    return;
  }
  if (m.msg != plat::TEL_MSGCALLSTATE) {
    char text[128];
    std::snprintf(text, sizeof text, "Unhandled message: %d param1: %d  param2: %d  param3: %d\n",
                  static_cast<int>(m.msg), static_cast<int>(m.p1), static_cast<int>(m.p2), static_cast<int>(m.p3));
    debugout(text);
    return;
  }
  tapidebug("LINE_CALLSTATE  param1: %d param2: %d  param3: %d\n", m.p1, m.p2, m.p3);
  switch (m.p1) {
    case plat::TEL_OFFERING: {
      std::lock_guard g(t.lock);
      // A call can be offered after the line has been given up, hence the check for a line.
      if (t.line && t.line->answer() < 0) tapifinish(TAPI_REQUESTFAILED);
      break;
    }
    case plat::TEL_BUSY:
      tapifinish(TAPI_BUSY);
      break;
    case plat::TEL_CONNECTED: {
      int fd = -1;
      {
        std::lock_guard g(t.lock);
        // Taking the stream makes this code the descriptor's owner, so from here it must be closed
        // or handed on.
        if (t.line) fd = t.line->takestream();
      }
      if (fd < 0) {
        tapifinish(TAPI_DISCONNECTED);
        break;
      }
      // The descriptor is published before the connected status, so tapiopen finds it there when
      // it sees that status. One left from an earlier connect is closed rather than leaked.
      const int old = t.stream.exchange(fd);
      if (old >= 0) plat::sock_close(old);
      tapifinish(TAPI_CONNECTED);
      break;
    }
    case plat::TEL_DISCONNECTED:
      // The reason in the second parameter selects the status; a reason not listed here counts as
      // a plain disconnect. This can also arrive after the connect, and then tapilinestatus ends
      // the call.
      tapifinish(m.p2 == plat::TEL_DISCPICKUP     ? TAPI_PICKEDUP
                 : m.p2 == plat::TEL_DISCBUSY     ? TAPI_BUSY
                 : m.p2 == plat::TEL_DISCNOANSWER ? TAPI_NOANSWER
                                                  : TAPI_DISCONNECTED);
      break;
    default:
      break;
  }
}

void tapithread() {
  TapiState& t = T();
  const bool answer = t.number.empty();
  // TAPI_choosemodem and TAPI_setup lock the mutex themselves, and it is not recursive, so neither
  // may be called with it held.
  if (!TAPI_choosemodem(t.modem)) {
    tapifinish(TAPI_NOSUCHMODEM);
  } else if (TAPI_setup(answer ? 1 : 0) != 0) {
    tapifinish(TAPI_SETUPFAILED);
  } else {
    // Set before dialling; the messages of the call are handled later by the pump on this same
    // thread and so overwrite it.
    t.status = TAPI_LINESETUP;
    int placed = 1;
    if (!answer) {
      std::lock_guard g(t.lock);
      placed = t.line && t.line->makecall(t.number) > 0 ? 1 : 0;
    }
    if (!placed) tapifinish(TAPI_REQUESTFAILED);
    // Must precede started, since tapiopen reads lineup as soon as it sees started.
    t.lineup = placed;
  }
  t.started = true;
  // The pump: the line's messages until the end message, or the line drops.
  while (t.lineup.load()) {
    plat::ThreadMsg m;
    // The 50 ms limit lets the loop notice a cleared lineup even if no message comes.
    if (!t.queue.get(&m, 50)) continue;
    if (m.msg == TAPI_ENDMESSAGE) break;
    tapicallback(m);
  }
  std::unique_ptr<plat::TelLine> line;
  {
    std::lock_guard g(t.lock);
    // The line is moved out under the lock and dropped after it, so other callers of the mutex do
    // not wait for the hang-up.
    line = std::move(t.line);
  }
  if (line) {
    line->drop();
    debugout("Hangup - lineDrop processed\n");
    line.reset();
  }
  // Each exchange with -1 takes the value over, so it is closed once. The slot exists after a
  // completed tapiopen, the bare descriptor when the call connected but was not attached.
  if (const int slot = t.slot.exchange(-1); slot >= 0) SERIAL_close(slot);
  if (const int fd = t.stream.exchange(-1); fd >= 0) plat::sock_close(fd);
  t.lineup = 0;
  t.finished = true;
}

// Stops the telephony thread: the end message, a bounded wait, then the join.
void tapistopthread() {
  TapiState& t = T();
  if (!t.thread) return;
  // Clearing the flag and posting the end message both stop the pump; the message also wakes it
  // from its queue wait.
  t.lineup = 0;
  t.queue.post(plat::ThreadMsg{TAPI_ENDMESSAGE, 0, 0, 0});
  // The bound only decides whether the delay is reported, because the join follows either way. The
  // unsigned subtraction below stays right when the tick counter wraps.
  const std::uint32_t bound = 5 * NET_tickrate();
  const std::uint32_t start = NET_ticks();
  while (!t.finished.load() && NET_ticks() - start < bound) plat::sleep_ms(2);
  if (!t.finished.load()) errorf("TAPI - THE TELEPHONY THREAD IS SLOW TO END\n");
  // The pump ends at the end message, and the line's own thread at its
  // stop: the join does not wait for long.
  t.thread->join();
  t.thread.reset();
}

// Blocks until the call connects, fails or is aborted. Returns 0 with the thread joined if no
// connected call could be attached.
int tapiopen(NetConnection* link, NetDataReady ready) {
  TapiState& t = T();
  tapistopthread();
  t.ready = ready;
  t.status = TAPI_NONE;
  t.done = 0;
  t.lineup = 0;
  t.slot = -1;
  t.started = false;
  t.finished = false;
  t.modem = link->line.modem;
  // One byte longer than the field and zeroed, so a number that fills the field without a
  // terminator still ends properly.
  char number[sizeof link->line.number + 1] = {};
  std::memcpy(number, link->line.number, sizeof link->line.number);
  t.number = number;
  // What an earlier call left in the queue (its end message among them)
  // belongs to no call now.
  for (plat::ThreadMsg m; t.queue.get(&m, 0);) {
  }
  t.thread = std::make_unique<plat::Thread>();
  if (!t.thread->start(tapithread)) {
    t.thread.reset();
    // No thread will set this now, so it is restored to the idle state here.
    t.finished = true;
    return 0;
  }
  while (!t.started.load()) plat::sleep_ms(1);
  while (!t.done.load() && t.lineup.load() && !t.finished.load()) {
    if (link->abortcheck && link->abortcheck(link)) break;
    if (NET_waitround()) break;
    plat::sleep_ms(4);
  }
  if (t.status.load() != TAPI_CONNECTED) {
    tapistopthread();
    return 0;
  }
  // Takes the descriptor away from the thread, whose clean-up would otherwise close it under the
  // serial layer.
  const int fd = t.stream.exchange(-1);
  const int slot = fd >= 0 ? SERIAL_attach(-1, fd) : -1;
  if (slot < 0) {
    if (fd >= 0) plat::sock_close(fd);
    errorf("TAPI_deviceopen - NO FREE SERIAL SLOT FOR THE CALL\n");
    tapistopthread();
    return 0;
  }
  t.slot = slot;
  // Ports count from 1 and slots from 0: slot 3 is stored as port 4.
  link->line.port = static_cast<std::uint8_t>(slot + 1);
  return t.lineup.load();
}

void tapiclose(NetConnection*) { tapistopthread(); }

int tapilinestatus(NetConnection* link) {
  TapiState& t = T();
  if (t.status.load() != TAPI_CONNECTED) {
    // The exchange lets only the first call after a loss post the end message. The thread is
    // joined later, by tapiclose or the next tapiopen.
    if (t.lineup.exchange(0)) t.queue.post(plat::ThreadMsg{TAPI_ENDMESSAGE, 0, 0, 0});
  } else if (const int slot = t.slot.load(); slot >= 0 && SERIAL_readable(slot) > 0) {
    // The connection's data callback is run from this poll, on the caller's thread, not on the
    // telephony thread.
    if (NetDataReady r = t.ready.load()) r(link);
  }
  return t.lineup.load();
}

}  // namespace

int TAPI_enummodems() {
  TapiState& t = T();
  std::lock_guard g(t.lock);
  return tapienumerate_locked(t);
}

// Lists the modems on first use. The text belongs to the list, so it must not be kept across
// TAPI_enummodems or TAPI_reset. Null for a position out of range.
const char* TAPI_modemname(int n) {
  TapiState& t = T();
  std::lock_guard g(t.lock);
  if (!t.enumerated) tapienumerate_locked(t);
  if (n < 0 || n >= static_cast<int>(t.modems.size())) return nullptr;
  return t.modems[static_cast<std::size_t>(n)].name.c_str();
}

// Records the permanent id but leaves the chosen device alone. A position out of range changes
// nothing and returns the id selected before.
std::uint32_t TAPI_selectmodem(int n) {
  TapiState& t = T();
  std::lock_guard g(t.lock);
  if (!t.enumerated) tapienumerate_locked(t);
  if (n >= 0 && n < static_cast<int>(t.modems.size())) t.permanent = t.modems[static_cast<std::size_t>(n)].permanent;
  return t.permanent;
}

int TAPI_choosemodem(int n) {
  TapiState& t = T();
  std::lock_guard g(t.lock);
  if (!t.enumerated) tapienumerate_locked(t);
  if (n < 0 || n >= static_cast<int>(t.modems.size())) {
    debugout("invalid modem selected\n");
    return 0;
  }
  // Translates the list position into the service's device number, which TAPI_setup opens.
  t.chosen = t.modems[static_cast<std::size_t>(n)].device;
  t.permanent = t.modems[static_cast<std::size_t>(n)].permanent;
  return 1;
}

int TAPI_setup(int answer) {
  TapiState& t = T();
  std::lock_guard g(t.lock);
  if (t.chosen < 0) {
    debugout("You must enumerate modems and select a line before calling TapiSetup\n");
    return TAPI_SETUPFAILED;
  }
  if (plat::tel_devices() == 0) return TAPI_NODEVICES;
  // Closes the old line before the new one is opened; the assignment alone would open the new one
  // first.
  t.line.reset();
  t.line = plat::TelLine::open(t.chosen, answer != 0, &t.queue);
  return t.line ? 0 : TAPI_SETUPFAILED;
}

std::uint32_t TAPI_callinfo() {
  TapiState& t = T();
  std::lock_guard g(t.lock);
  return t.line ? t.line->rate() : 0;
}

std::int32_t TAPI_status() { return T().status.load(); }

// Free space, reading and writing are the cable's, on the call's serial
// slot.
const NetDeviceOps tapi_device = {tapiopen,
                                  tapiclose,
                                  tapilinestatus,
                                  serial_cabledevice.freespace,
                                  serial_cabledevice.readable,
                                  serial_cabledevice.read,
                                  serial_cabledevice.write,
                                  0,
                                  0,
                                  0};

int TAPI_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  if (!link) return 0;
  // An opener set by TAPI_useopener replaces the whole path below, including the packet layer.
  if (TapiOpener o = T().opener) return o(link, maxpayload, windowflags);
  const auto rate = static_cast<std::uint16_t>(NET_tickrate());
  // The timings scale with the tick rate: at 1000 ticks they are 62, 250 and 250.
  return PKT_openlink(link, &tapi_device, 6, rate / 16, rate / 4, rate / 4, maxpayload, windowflags);
}

void TAPI_useopener(TapiOpener opener) { T().opener = opener; }

void TAPI_reset() {
  TapiState& t = T();
  // Must come before the lock is taken, because the thread locks the same mutex on its way out and
  // the join would not return.
  tapistopthread();
  std::lock_guard g(t.lock);
  t.line.reset();
  t.modems.clear();
  t.enumerated = false;
  t.chosen = -1;
  t.permanent = 0;
  t.status = TAPI_NONE;
  t.opener = nullptr;
}
