/*
 * Drives a Hayes modem over a serial port and presents it as a network device. A command is
 * confirmed by its echo, then the reply is gathered one character at a time until it matches a
 * known result. Opening a link wakes and initialises the modem, dials or sets auto-answer, then
 * polls for a connect result. Closing a live link only marks its port; a system task does the slow
 * hang-up later. The abort and numeric flags are shared by all ports, so an open and the reset
 * task both clear them before they start talking.
 */
#include "net/modem.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "core/debug.h"
#include "core/systask.h"
#include "net/netwait.h"
#include "net/packetseq.h"
#include "net/serial.h"

namespace {

// MODEM_match adds an underscore to the verbose form, while the numeric form already carries its
// own: "OK" ended by a carriage return is found as "OK_".
struct Result {
  const char* verbose;
  const char* numeric;
  int value;
};
constexpr Result kResults[] = {
    {"OK", "_0_", 0},
    {"CONNECT", "_1_", 1},
    {"RING", "_2_", 2},
    {"NO CARRIER", "_3_", 3},
    {"ERROR", "_4_", 4},
    {"CONNECT 1200", "_5_", 5},
    {"NO DIALTONE", "_6_", 6},
    {"NO DIAL TONE", "_6_", 6},
    {"BUSY", "_7_", 7},
    {"NO ANSWER", "_8_", 8},
    {"CONNECT 2400", "_10_", 10},
    {"CONNECT 9600", "_13_", 13},
    {"CONNECT 9600/ARQ", "_17_", 17},
    {"CONNECT 9600/HST", "_23_", 23},
    {"CONNECT 9600/ARQ/HST", "_27_", 27},
    {"CONNECT 14400", "_25_", 25},
    {"CONNECT 14400/ARQ", "_26_", 26},
    {"CONNECT 14400/HST", "_35_", 35},
    {"CONNECT 14400/ARQ/HST", "_36_", 36},
    {"CONNECT 28800", "_107_", 107},
};

// Sticky: once set, every wait() fails and MODEM_response returns -3 until MODEM_clearabort.
std::atomic<bool> aborted{false};
std::atomic<bool> numericmode{false};
std::mutex lastlock;
// Guarded by lastlock, because MODEM_lastresult copies it while a response may be storing a new
// one.
std::string last;

bool contains(const char* text, std::size_t length, const std::string& what) {
  return what.size() <= length && std::string_view(text, length).find(what) != std::string_view::npos;
}

// Waits n ticks; an error report sets the abort flag.
bool wait(std::uint32_t n) {
  // The flag is not cleared by a good wait, so an earlier error makes this return false as well.
  if (NET_waitticks(n)) aborted = true;
  return !aborted.load();
}

bool writetext(int port, const char* text) {
  const auto n = static_cast<std::uint32_t>(std::strlen(text));
  return SERIAL_write(port, n, reinterpret_cast<const std::uint8_t*>(text)) == n;
}

}  // namespace

int MODEM_match(const char* text, std::size_t length, bool* numeric) {
  if (!text) return -1;
  for (const Result& r : kResults)
    if (contains(text, length, std::string(r.verbose) + "_")) return r.value;
  // Numeric forms are bounded on both sides, so "_1_" is not found in "_10_".
  for (const Result& r : kResults)
    if (contains(text, length, r.numeric)) {
      if (numeric) *numeric = true;
      return r.value;
    }
  // Handles a bare code whose leading control character was lost: "3_" gives 3 once numeric form
  // has been seen.
  if (numeric && *numeric && length >= 2) {
    // Digits ended by a non-digit.
    std::size_t end = length - 1;
    if (text[end] >= '0' && text[end] <= '9') return -1;
    std::size_t start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') start--;
    if (start == end) return -1;
    long value = 0;
    // Stopping at 1000 keeps a long run of digits from overflowing; anything above 9 ends up as 1
    // anyway.
    for (std::size_t i = start; i < end && value < 1000; i++) value = value * 10 + (text[i] - '0');
    const bool negative = start > 0 && text[start - 1] == '-';
    if (negative) return -1;
    // A code of two digits that the table lacks counts as a plain connect: "12_" gives 1.
    return value > 9 ? 1 : static_cast<int>(value);
  }
  return -1;
}

// Returns 1 once the text has come back as echo. Reading stops at the last echoed character, so
// the modem's answer stays in the receive buffer for MODEM_response.
int MODEM_command(int port, const char* text, int purgesend) {
  if (!text || std::strlen(text) >= 50) return 0;
  if (purgesend) SERIAL_purgesend(port);
  if (!wait(NET_tickrate() / 10)) return 0;
  // Done after the pause, so that late characters of an earlier reply are not read as part of this
  // echo.
  SERIAL_purgereceive(port);
  if (!writetext(port, text) || !writetext(port, "\r")) return 0;
  std::string echo;
  // A modem echoes within milliseconds; the wait is a whole second so that
  // a busy machine, where the line's other end (or this thread) waits its
  // turn for the processor, does not read a late echo as a dead modem.
  const std::uint32_t deadline = NET_ticks() + NET_tickrate();
  while (!NET_passed(deadline) && echo.size() < 128) {
    std::uint8_t ch;
    if (SERIAL_readwait(port, 1, &ch, 1) == 1) {
      echo.push_back(static_cast<char>(ch));
      if (echo.find(text) != std::string::npos) {
        messagef(0, 0, "Modem command [%s]\n", text);
        return 1;
      }
    }
  }
  messagef(0, 0, "failed to get echo from modem\n");
  return 0;
}

// Returns the matched value, -1 when time or room runs out, or -3 after an abort. Characters are
// matched as they arrive, so it returns as soon as a result is complete.
int MODEM_response(int port, std::uint32_t ticks) {
  // The loop can store one character more than MODEM_MAXRESPONSE; the second spare byte keeps the
  // text terminated for the log.
  char text[MODEM_MAXRESPONSE + 2] = {};
  std::size_t length = 0;
  const std::uint32_t deadline = NET_ticks() + ticks;
  bool numeric = numericmode.load();
  while (!NET_passed(deadline) && length <= MODEM_MAXRESPONSE) {
    if (aborted.load()) return -3;
    std::uint8_t ch;
    if (SERIAL_readwait(port, 1, &ch, 1) != 1) continue;
    text[length++] = ch < 0x20 || ch == 0x7F ? '_' : static_cast<char>(ch);
    const int value = MODEM_match(text, length, &numeric);
    if (value >= 0) {
      numericmode = numeric;
      {
        std::lock_guard g(lastlock);
        last.assign(text, length);
      }
      messagef(0, 0, "Modem response [%s] matched to [%d]\n", text, value);
      wait(NET_tickrate() / 4);
      return value;
    }
  }
  return aborted.load() ? -3 : -1;
}

// The Hayes escape "+++" counts only with silence around it, hence the guard time of one and a
// half seconds on both sides. ATE1 then turns on the echo that MODEM_command depends on.
int MODEM_attention(int port) {
  messagef(0, 0, "getting modem attention\n");
  const std::uint32_t guard = 3 * NET_tickrate() / 2;
  if (wait(guard) && writetext(port, "+++") && wait(guard) && writetext(port, "ATE1\r") &&
      wait(NET_tickrate() / 4)) {
    // Throws away the answer to ATE1, which would otherwise be taken for the answer to AT.
    SERIAL_purgereceive(port);
    if (MODEM_command(port, "AT", 0) && MODEM_response(port, 2 * NET_tickrate()) == 0) {
      messagef(0, 0, "modem is attentive\n");
      return 1;
    }
  }
  messagef(0, 0, "could not get modem attention\n");
  return 0;
}

// Returns 0 only when both commands are answered with OK; -2 means a command was not echoed, and
// other values come from MODEM_response.
int MODEM_init(int port, const char* text) {
  if (!MODEM_command(port, text, 1)) return -2;
  const int r = MODEM_response(port, 2 * NET_tickrate());
  if (r != 0) return r;
  if (!MODEM_command(port, "ATE1Q0X4", 1)) return -2;
  return MODEM_response(port, 2 * NET_tickrate());
}

int MODEM_reset(int port) { return MODEM_init(port, "ATZS7=60S11=55"); }

int MODEM_hangup(int port) {
  if (!MODEM_command(port, "ATH0", 1)) return -2;
  return MODEM_response(port, 2 * NET_tickrate());
}

// Returns 0 once the dial command is echoed, without waiting for a connection. Number "123" with
// tone dialling sends "ATDT123"; a command of 50 characters or more gives -2.
int MODEM_dial(int port, const char* number, const char* dialcommand, int tone) {
  MODEM_hangup(port);
  std::string command = dialcommand && *dialcommand ? dialcommand : "ATD";
  command += tone ? "T" : "P";
  command += number ? number : "";
  return MODEM_command(port, command.c_str(), 1) ? 0 : -2;
}

int MODEM_autoanswer(int port) {
  MODEM_hangup(port);
  if (!MODEM_command(port, "ATS0=1", 1)) return -2;
  return MODEM_response(port, 2 * NET_tickrate());
}

int MODEM_answer(int port) { return writetext(port, "ATA\r") ? 1 : 0; }

int MODEM_speakeroff(int port) {
  if (!MODEM_command(port, "ATM0", 1)) return -2;
  return MODEM_response(port, 2 * NET_tickrate());
}

// Reduces a result to three cases: 0 to keep waiting (silence, OK or RING), the connect value
// itself, or 4 for a failure. BUSY, 7, becomes 4, and so does an abort.
int MODEM_waitconnect(int port) {
  const int r = MODEM_response(port, NET_tickrate() / 4);
  if (r == -1 || r == 0 || r == 2) return 0;
  if (r == 1 || r == 5 || r > 9) return r;
  return 4;
}

std::string MODEM_lastresult() {
  std::lock_guard g(lastlock);
  return last;
}

void MODEM_clearabort() {
  aborted = false;
  numericmode = false;
}

// ---- The modem device -----------------------------------------------------------

namespace {

// One routine for the whole device: the latest open replaces it for every modem link.
std::atomic<NetDataReady> modemready{nullptr};
// Ports (bit = index) waiting for a reset after their line was closed.
std::atomic<std::uint32_t> resetports{0};

// Links number ports from 1, the serial layer from 0. Port 0 gives -1, so callers check the range.
int modemport(const NetConnection* link) { return static_cast<int>(link->line.port) - 1; }

bool openport(int index, const NetLineSettings& line) {
  // A port waiting for its reset is still open (SERIAL_open answers 0):
  // it is taken back from the task.
  resetports.fetch_and(~(1u << index));
  if (SERIAL_open(index) < 0) return false;
  SERIAL_configure(index, line.speed, line.parity, line.stopbits, line.databits);
  return true;
}

// Gives up on a line: a carriage return ends a dial under way, the modem
// is reset and the port closed.
int giveup(int index) {
  writetext(index, "\r");
  MODEM_reset(index);
  SERIAL_close(index);
  MODEM_clearabort();
  return 0;
}

int modemopen(NetConnection* link, NetDataReady ready) {
  modemready = ready;
  // Stays 0 until the line is up; modemclose reads it to choose between closing at once and a full
  // hang-up.
  CONN_setlinkword(link, 0);
  const int index = modemport(link);
  if (index < 0 || index >= SERIAL_PORTS) {
    errorf("MODEM_deviceopen - NO SERIAL PORT %d (1-16).\n", link->line.port);
    return 0;
  }
  MODEM_clearabort();
  if (!openport(index, link->line)) return 0;
  if (!MODEM_attention(index)) {
    // Once more on a freshly opened port.
    SERIAL_close(index);
    wait(NET_tickrate() / 10);
    if (!openport(index, link->line) || !MODEM_attention(index)) {
      SERIAL_close(index);
      MODEM_clearabort();
      return 0;
    }
  }
  // The extra zero byte ends a string that fills its whole field.
  char init[sizeof link->line.initstring + 1] = {};
  std::memcpy(init, link->line.initstring, sizeof link->line.initstring);
  if (MODEM_init(index, init[0] ? init : "AT") != 0) return giveup(index);
  char number[sizeof link->line.number + 1] = {};
  std::memcpy(number, link->line.number, sizeof link->line.number);
  const int placed = number[0] ? MODEM_dial(index, number, "ATD", link->line.tone) : MODEM_autoanswer(index);
  if (placed != 0) return giveup(index);
  // Has no time limit of its own: a connect, a failure result, the abort flag or the link's
  // abortcheck ends it.
  for (;;) {
    if (aborted.load()) return giveup(index);
    if (link->abortcheck && link->abortcheck(link)) return giveup(index);
    if (NET_waitround()) aborted = true;
    const int r = MODEM_waitconnect(index);
    if (r == 4 || r < 0) return giveup(index);
    if (r != 0) break;
  }
  MODEM_clearabort();
  // The line feed that ends the connect line is not the peer's.
  std::uint8_t first = 0;
  if (SERIAL_peek(index, 1, &first) == 1 && first == '\n') SERIAL_read(index, 1, &first);
  CONN_setlinkword(link, 1);
  return 1;
}

// Getting the modem's attention takes over three seconds of silence, so a live line is left to
// MODEM_resettask and its port stays open until then.
void modemclose(NetConnection* link) {
  const int index = modemport(link);
  if (index < 0 || index >= SERIAL_PORTS) return;
  if (CONN_linkword(link) != 0) {
    CONN_setlinkword(link, 0);
    resetports.fetch_or(1u << index);
    addsystemtask(MODEM_resettask, NET_tickrate() / 10, 0);
    return;
  }
  SERIAL_close(index);
}

int modemstatus(NetConnection* link) {
  const int index = modemport(link);
  if (SERIAL_readable(index) > 0)
    if (NetDataReady r = modemready.load()) r(link);
  return CONN_linkword(link) != 0 && SERIAL_carrier(index) ? 1 : 0;
}

}  // namespace

// Free space, reading and writing (whole or nothing) are the cable's, on
// the same serial port.
const NetDeviceOps modem_device = {modemopen,
                                   modemclose,
                                   modemstatus,
                                   serial_cabledevice.freespace,
                                   serial_cabledevice.readable,
                                   serial_cabledevice.read,
                                   serial_cabledevice.write,
                                   0,
                                   0,
                                   0};

std::uint32_t MODEM_resettask(std::uint32_t, std::uint32_t) {
  for (int index = 0; index < SERIAL_PORTS; index++) {
    const std::uint32_t bit = 1u << index;
    // Tests and clears the bit in one step, so a port that openport has already taken back is
    // skipped.
    if (!(resetports.fetch_and(~bit) & bit)) continue;
    MODEM_clearabort();
    MODEM_attention(index);
    MODEM_hangup(index);
    MODEM_reset(index);
    MODEM_clearabort();
    SERIAL_close(index);
  }
  // A port marked behind the loop while it ran keeps the task alive for another pass.
  if (resetports.load() == 0) removesystemtask(MODEM_resettask);
  return 0;
}

bool MODEM_resetpending(int port) {
  return port >= 0 && port < SERIAL_PORTS && (resetports.load() & (1u << port)) != 0;
}

int MODEM_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  if (!link) return 0;
  const auto rate = static_cast<std::uint16_t>(NET_tickrate());
  return PKT_openlink(link, &modem_device, 4, rate / 16, rate / 4, rate / 4, maxpayload, windowflags);
}
