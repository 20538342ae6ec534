/*
 * Emulates a modem on a single thread that shuttles bytes between a pseudo-terminal and a TCP
 * link. In each pass, loop() waits for input, lets fromhost(), incoming() and frompeer() change
 * the phase and fill two buffers, runs timers(), then writes the buffers out with flush(). The
 * phase decides what a byte means: call data while online, otherwise part of a command line or a
 * key that ends a dial. The constructor must have the terminal and listener ready before the
 * thread starts, and the destructor joins the thread before closing the terminal.
 */
#include "platform/modememu.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/clock.h"
#include "platform/serialline.h"
#include "platform/thread.h"

namespace plat {

namespace {

// What goes over the link between two modems before the call's bytes: the
// called modem's one-byte answer.
constexpr char kLinkAnswered = 'C';
constexpr char kLinkBusy = 'B';

// Bytes held for either side before reading stops.
constexpr std::size_t kModemHold = 1u << 16;
// A command line longer than this is thrown away (answered with ERROR).
constexpr std::size_t kModemLineMax = 80;

// A caller goes idle, dialling, online; a called modem goes idle, ringing, online. Escaped is an
// online call put aside by "+++", and "ATO" takes it back. hangup() leads from any phase to idle.
enum class Phase { idle, dialling, ringing, online, escaped };

struct NumericCode {
  const char* text;
  const char* code;
};
// result() compares its text with both columns, so a connect setting may be given as words or as a
// number: "CONNECT 28800" and "107" both give "107" in numeric form.
constexpr NumericCode kModemCodes[] = {{"OK", "0"},          {"CONNECT", "1"},     {"RING", "2"},
                                       {"NO CARRIER", "3"},  {"ERROR", "4"},       {"NO DIALTONE", "6"},
                                       {"BUSY", "7"},        {"NO ANSWER", "8"},   {"CONNECT 2400", "10"},
                                       {"CONNECT 9600", "13"}, {"CONNECT 14400", "25"}, {"CONNECT 28800", "107"}};

}  // namespace

// Once the thread runs, other threads may touch only the atomics, the wake-up, the command list
// under its lock, and fields that no longer change, such as the near path and the line address.
// Everything else belongs to loop() and is used without locking.
struct ModemEmu::State {
  ModemEmuSettings settings;
  PtyPair pty;
  Socket listener;
  Ipv4Address line;
  WakeFd wake;
  Thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> carrier{false};
  bool started = false;

  mutable std::mutex lock;
  std::vector<std::string> commands;

  // Owned by the modem's thread.
  bool echo = true, verbose = true, quiet = false;
  int autoanswer = 0;  // S0
  Phase phase = Phase::idle;
  std::string command;  // the command line being typed
  Socket call;          // the link to the other modem
  bool answered = false;  // dialling: the other end's answer came
  std::uint32_t since = 0;  // when the phase began
  std::uint32_t lastring = 0;
  int rings = 0;
  std::string tohost, topeer;
  std::uint32_t lasthostbyte = 0;
  int pluses = 0;
  std::uint32_t plusat = 0;

  // The limit is tested before the text is added, so a text is queued whole or dropped whole, and
  // the buffer may end slightly above kModemHold.
  void put(const std::string& bytes) {
    if (tohost.size() < kModemHold) tohost += bytes;
  }
  void result(const std::string& text) {
    if (quiet) return;
    if (verbose) {
      put("\r\n" + text + "\r\n");
      return;
    }
    for (const NumericCode& c : kModemCodes)
      if (text == c.code || text == c.text) {
        put(std::string(c.code) + "\r");
        return;
      }
    put("1\r");  // another connect text
  }
  void setcarrier(bool up) {
    carrier = up;
    pty_setcarrier(pty.nearpath, up ? 1 : 0);
  }
  // The carrier drops only if the call had been online, so the phase must be tested before it is
  // reset. Bytes in tohost stay, so what the other end sent before the hang-up still reaches the
  // host.
  void hangup() {
    call.close();
    topeer.clear();
    answered = false;
    if (phase == Phase::online || phase == Phase::escaped) setcarrier(false);
    phase = Phase::idle;
  }
  // Shared by a dial that was answered, an answered ring and "ATO". Restarting lasthostbyte means
  // an escape needs a full guard time of silence after the connect as well.
  void online() {
    phase = Phase::online;
    setcarrier(true);
    lasthostbyte = clock_ms();
    pluses = 0;
    result(settings.connect);
  }

  // Separators and the tone or pulse letters are stripped wherever they stand, so "T555-1234" is
  // looked up as "5551234". The phone book's keys must therefore be written without them.
  void dial(const std::string& rest) {
    std::string number;
    for (char c : rest)
      if (c != ' ' && c != '-' && c != 'T' && c != 't' && c != 'P' && c != 'p' && c != ',' && c != ';')
        number.push_back(c);
    if (settings.nodialtone) {
      result("NO DIALTONE");
      return;
    }
    auto it = settings.phonebook.find(number);
    phase = Phase::dialling;
    since = clock_ms();
    answered = false;
    if (it == settings.phonebook.end()) return;  // nobody answers: NO ANSWER in time
    SockError err;
    Socket s = tcp_open(&err);
    // Connecting comes before the switch to non-blocking, so its success or failure is settled
    // here. Success only means that the other modem's listener was reached; the phase stays
    // dialling until frompeer() reads the answer byte.
    if (!s.valid() || sock_connect(s.fd(), it->second) != SockError::none ||
        sock_setnonblocking(s.fd()) != SockError::none) {
      phase = Phase::idle;
      result("NO CARRIER");
      return;
    }
    sock_setnodelay(s.fd());
    call = std::move(s);
  }

  // Runs one command line; the result to give ("" when the command gives
  // its own later, as a dial does).
  std::string run(const std::string& text) {
    // fromhost() passes a line that begins with "AT", so reading starts behind those two letters.
    std::size_t at = 2;
    // With no digit the value is 0, so "ATE" means "ATE0". At most four significant digits are
    // taken: for "ATS0=12345" the value is 1234, and the left-over 5 is then read as a command and
    // gives "ERROR".
    auto number = [&]() {
      int n = 0;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && n < 1000)
        n = n * 10 + (text[at++] - '0');
      return n;
    };
    // Commands take effect one by one, and an error does not undo earlier ones: "ATE0B" turns the
    // echo off and then answers "ERROR".
    while (at < text.size()) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++])));
      switch (c) {
        case ' ':
          break;
        case 'E':
          echo = number() != 0;
          break;
        case 'V':
          verbose = number() != 0;
          break;
        case 'Q':
          quiet = number() != 0;
          break;
        case 'X':
        case 'M':
        case 'L':
          number();
          break;
        case '&':
          if (at < text.size()) at++;
          number();
          break;
        case 'H':
          number();
          hangup();
          break;
        case 'Z':
          number();
          hangup();
          echo = verbose = true;
          quiet = false;
          autoanswer = 0;
          break;
        // Only register 0 is kept. Setting another one is accepted without effect, and asking for
        // it shows 0.
        case 'S': {
          const int reg = number();
          if (at < text.size() && text[at] == '=') {
            at++;
            const int value = number();
            if (reg == 0) autoanswer = value;
          } else if (at < text.size() && text[at] == '?') {
            at++;
            put("\r\n" + std::to_string(reg == 0 ? autoanswer : 0) + "\r\n");
          }
          break;
        }
        // A, O and D return at once, so whatever follows them on the line is not run as commands.
        // The empty result keeps fromhost() from adding an "OK" to the answer they give
        // themselves.
        case 'A':
          if (phase != Phase::ringing) return "NO CARRIER";
          answercall();
          return "";
        case 'O':
          if (phase != Phase::escaped) return "NO CARRIER";
          online();
          return "";
        case 'D':
          if (phase != Phase::idle) return "ERROR";
          dial(text.substr(at));
          return "";
        default:
          return "ERROR";
      }
    }
    return "OK";
  }

  // The answer byte must go out before any call data, because the dialling modem takes the first
  // byte it receives as the answer. Called for "ATA" and by timers() for auto-answer.
  void answercall() {
    const char a = kLinkAnswered;
    SockError err;
    if (sock_send(call.fd(), &a, 1, &err) != 1) {
      hangup();
      result("NO CARRIER");
      return;
    }
    online();
  }

  // The phase is tested anew for each byte, since a carriage return or a key that ends a dial can
  // change it in the middle of a buffer.
  void fromhost(const std::uint8_t* bytes, long n) {
    const std::uint32_t now = clock_ms();
    for (long i = 0; i < n; i++) {
      const char ch = static_cast<char>(bytes[i]);
      if (phase == Phase::online) {
        // The escape: "+++" after a guard time of silence (the guard after
        // it is checked by the loop).
        if (ch == '+' && pluses < 3 && (pluses > 0 || now - lasthostbyte >= settings.guardms)) {
          pluses++;
          plusat = now;
        } else {
          pluses = 0;
        }
        lasthostbyte = now;
        if (topeer.size() < kModemHold) topeer.push_back(ch);
        continue;
      }
      if (phase == Phase::dialling) {
        // Any key ends a dial.
        hangup();
        result("NO CARRIER");
        continue;
      }
      if (echo) put(std::string(1, ch));
      if (ch != '\r') {
        // The command may grow to 81 characters, one above the limit, which is how an overlong
        // line is recognised when its carriage return comes.
        if (ch != '\n' && command.size() <= kModemLineMax) command.push_back(ch);
        continue;
      }
      std::string line;
      // Emptying the command first lets the next line start afresh whichever way this one ends.
      line.swap(command);
      if (line.size() > kModemLineMax) {
        result("ERROR");
        continue;
      }
      std::size_t start = std::string::npos;
      for (std::size_t k = 0; k + 1 < line.size(); k++)
        if (std::toupper(static_cast<unsigned char>(line[k])) == 'A' &&
            std::toupper(static_cast<unsigned char>(line[k + 1])) == 'T') {
          start = k;
          break;
        }
      if (start == std::string::npos) continue;
      line = line.substr(start);
      {
        // commands() may copy the list from another thread at the same time.
        std::lock_guard g(lock);
        commands.push_back(line);
      }
      const std::string answer = run(line);
      if (!answer.empty()) result(answer);
    }
  }

  // A new caller on the listener.
  void incoming() {
    Ipv4Address peer;
    SockError err;
    Socket s = sock_accept(listener.fd(), &peer, &err);
    if (!s.valid()) return;
    // The refusal does not touch the call or dial in progress; only the new caller gets the busy
    // byte.
    if (settings.busy || phase != Phase::idle) {
      const char b = kLinkBusy;
      sock_send(s.fd(), &b, 1, &err);
      return;
    }
    sock_setnonblocking(s.fd());
    sock_setnodelay(s.fd());
    call = std::move(s);
    phase = Phase::ringing;
    rings = 0;
    // Set one interval back so that timers() rings in the same pass instead of waiting a full
    // interval.
    lastring = clock_ms() - settings.ringms;
  }

  // Bytes from the other modem.
  void frompeer() {
    std::uint8_t buffer[4096];
    // With the host's buffer full, nothing is read and the bytes wait in the socket.
    const std::size_t room = kModemHold > tohost.size() ? kModemHold - tohost.size() : 0;
    if (room == 0) return;
    SockError err;
    const long n = sock_recv(call.fd(), buffer, std::min(room, sizeof buffer), false, &err);
    if (n < 0 && err == SockError::wouldblock) return;
    if (n <= 0) {
      // Must be noted before hangup() resets the phase. A caller lost while still ringing gives no
      // message.
      const bool wason = phase == Phase::online || phase == Phase::escaped || phase == Phase::dialling;
      hangup();
      if (wason) result("NO CARRIER");
      return;
    }
    long at = 0;
    // The first byte of a dialled link is the answer, and anything but the busy byte counts as a
    // connect. The rest of the read is already call data: "Chi" queues the connect text and then
    // "hi".
    if (phase == Phase::dialling && !answered) {
      if (buffer[0] == static_cast<std::uint8_t>(kLinkBusy)) {
        hangup();
        result("BUSY");
        return;
      }
      at = 1;
      answered = true;
      online();
    }
    if (phase == Phase::online) tohost.append(reinterpret_cast<const char*>(buffer) + at, static_cast<std::size_t>(n - at));
    // Escaped: the call's bytes are dropped until "ATO".
  }

  // Differences of unsigned times stay right when the clock wraps around.
  void timers() {
    const std::uint32_t now = clock_ms();
    // Another byte from the host would have changed the count, so three pluses still standing
    // after the guard time mean that silence followed them.
    if (phase == Phase::online && pluses == 3 && now - plusat >= settings.guardms) {
      pluses = 0;
      phase = Phase::escaped;
      result("OK");
    }
    if (phase == Phase::dialling && now - since >= settings.noanswerms) {
      hangup();
      result("NO ANSWER");
    }
    if (phase == Phase::ringing && now - lastring >= settings.ringms) {
      lastring = now;
      rings++;
      result("RING");
      // The first ring comes at once, so with S0=2 and a ring interval of 2000 ms the call is
      // answered about 2 seconds after it came in.
      if (!settings.noanswer && autoanswer > 0 && rings >= autoanswer) answercall();
    }
  }

  // A partial write removes only what was taken; the rest stays at the front, in order, for a
  // later pass.
  void flush() {
    SockError err;
    while (!tohost.empty()) {
      const long n = serial_writesome(pty.far, reinterpret_cast<const std::uint8_t*>(tohost.data()), tohost.size());
      if (n <= 0) break;
      tohost.erase(0, static_cast<std::size_t>(n));
    }
    while (!topeer.empty() && call.valid()) {
      const long n = sock_send(call.fd(), topeer.data(), topeer.size(), &err);
      if (n <= 0) break;
      topeer.erase(0, static_cast<std::size_t>(n));
    }
  }

  void loop() {
    bool ptyhup = false;
    while (!stop.load()) {
      SockWait set[4];
      set[0].fd = wake.fd();
      set[0].read = true;
      // With no near end open the far end reports a hang-up at once: it is
      // left out of every other wait, so that the thread does not spin.
      set[1].fd = ptyhup ? -1 : pty.far;
      // Reading from the host stops when either buffer is full, since its bytes may fill both:
      // echo and results go to one, call data to the other.
      set[1].read = tohost.size() < kModemHold && topeer.size() < kModemHold;
      set[1].write = !tohost.empty();
      set[2].fd = listener.fd();
      set[2].read = true;
      int count = 3;
      if (call.valid()) {
        set[3].fd = call.fd();
        set[3].read = phase != Phase::ringing;
        set[3].write = !topeer.empty();
        count = 4;
      }
      const int ready = sock_wait(std::span<SockWait>(set, static_cast<std::size_t>(count)), 20);
      if (stop.load()) break;
      bool moved = false;
      if (set[0].readable) {
        wake.clear();
        moved = true;
      }
      // Setting this only when it was clear makes it alternate, so a near end opened later is
      // noticed.
      ptyhup = !ptyhup && set[1].failed && !set[1].readable;
      if (set[1].readable) {
        std::uint8_t buffer[1024];
        const long n = serial_readsome(pty.far, buffer, sizeof buffer);
        if (n > 0) {
          fromhost(buffer, n);
          moved = true;
        }
      }
      if (set[2].readable) {
        incoming();
        moved = true;
      }
      // The count tells whether the call was part of this wait, as one accepted just above was
      // not; the call is tested again because fromhost() may have closed it.
      if (count == 4 && call.valid() && (set[3].readable || set[3].failed)) {
        frompeer();
        moved = true;
      }
      // A caller who hung up before the answer.
      if (phase == Phase::ringing && call.valid()) {
        std::uint8_t b;
        SockError err;
        const long n = sock_recv(call.fd(), &b, 1, true, &err);
        if (n == 0 || (n < 0 && err != SockError::wouldblock)) hangup();
      }
      timers();
      // Measured after timers(), so that only bytes written by flush() count as movement here.
      const std::size_t before = tohost.size() + topeer.size();
      flush();
      moved = moved || tohost.size() + topeer.size() != before;
      // Something was reported ready but nothing moved: let time pass
      // (under the virtual clock this also lets the other threads run).
      if (ready > 0 && !moved) sleep_ms(1);
    }
    hangup();
  }
};

// Everything is parsed into a map of its own first, so a bad entry leaves the caller's book as it
// was. A number given twice keeps its last address.
bool modememu_parsebook(const std::string& text, std::map<std::string, Ipv4Address>* book) {
  std::map<std::string, Ipv4Address> parsed;
  std::size_t at = 0;
  // The "<=" gives one more, empty entry for an empty text or a trailing comma, and that entry is
  // refused.
  while (at <= text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(at, end - at);
    const std::size_t eq = entry.find('='), colon = entry.rfind(':');
    if (eq == std::string::npos || eq == 0 || colon == std::string::npos || colon < eq) return false;
    Ipv4Address a;
    if (!ipv4_parse(std::string_view(entry).substr(eq + 1, colon - eq - 1), &a.ip)) return false;
    const std::string port = entry.substr(colon + 1);
    // Five digits at most keep the conversion from overflowing; the range test below then refuses
    // 0 and values such as 65536.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long p = std::strtoul(port.c_str(), nullptr, 10);
    if (p == 0 || p > 0xFFFF) return false;
    a.port = static_cast<std::uint16_t>(p);
    parsed[entry.substr(0, eq)] = a;
    at = end + 1;
  }
  if (parsed.empty()) return false;
  *book = std::move(parsed);
  return true;
}

// The thread starts last because loop() uses the terminal and the listener without checking them.
// Each failure returns early with started false, which ok() reports.
ModemEmu::ModemEmu(const ModemEmuSettings& settings) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.settings = settings;
  if (!pty_open(&s.pty)) return;
  SockError err;
  s.listener = tcp_open(&err);
  Ipv4Address where = settings.line;
  if (where.ip == 0) where.ip = 0x7F000001u;
  if (!s.listener.valid() || sock_setreuseaddr(s.listener.fd()) != SockError::none ||
      sock_bind(s.listener.fd(), where) != SockError::none || sock_listen(s.listener.fd(), 4) != SockError::none ||
      sock_setnonblocking(s.listener.fd()) != SockError::none || !sock_localaddress(s.listener.fd(), &s.line)) {
    s.listener.close();
    return;
  }
  s.setcarrier(false);
  s.started = s.thread.start([&s] { s.loop(); });
}

// The stop flag is set before the wake-up so that the woken loop sees it. Only after the join may
// the far end be closed, as the thread reads and writes it until then.
ModemEmu::~ModemEmu() {
  s_->stop = true;
  s_->wake.signal();
  if (s_->started) s_->thread.join();
  if (!s_->pty.nearpath.empty()) pty_setcarrier(s_->pty.nearpath, -1);
  if (s_->pty.far >= 0) ::close(s_->pty.far);
}

bool ModemEmu::ok() const { return s_->started; }
const std::string& ModemEmu::nearpath() const { return s_->pty.nearpath; }
Ipv4Address ModemEmu::line() const { return s_->line; }
bool ModemEmu::carrier() const { return s_->carrier.load(); }
std::vector<std::string> ModemEmu::commands() const {
  std::lock_guard g(s_->lock);
  return s_->commands;
}

}  // namespace plat
