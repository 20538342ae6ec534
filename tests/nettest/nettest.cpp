// A test program of the network game layer (not one of the shipped
// programs): hosts or joins a game over TCP, IPX, UDP, the cable or the
// modem and works through a script
// of messages, writing what happens to a report file. The end-to-end tests
// run two of them side by side on the loopback addresses.
//
//   nettest --listen ADDR[:PORT] (--host | --join ADDR[:PORT]) [--name NAME]
//           [--password TEXT] [--script FILE] [--out FILE]
//           [--join-deadline MS] [--wait-timeout MS] [--chat]
//   nettest --listen ADDR --ipx [--ipx-base PORT] (--host | --join any) ...
//   nettest --listen ADDR --udp [--udp-port PORT] [--udp-broadcast ADDR[*COUNT]]
//           (--host | --join any) ...
//   nettest --cable PORT --line PATH (--host | --join any) ...
//   nettest --modem NUMBER|answer [--modem-line ADDR:PORT] [--phonebook BOOK] [--tapi] ...
//
// --ipx: the game goes over IPX (emulated over UDP on the --listen
// address); the joiner finds the host through service advertising and
// joins the first game it finds. --udp: the same over UDP on the --listen
// address and the session port --udp-port (the game port by default);
// the joiner finds hosts by a broadcast to --udp-broadcast (a first
// address and a count of addresses, 255.255.255.255 by default).
// --ipx-base: the emulation's UDP port
// base (IPX socket s is UDP port base + s). --cable: the game goes over
// the serial cable on port PORT (1-16), whose line is the device PATH (a
// tty or a pseudo-terminal). --modem: the game goes over a modem line: a
// stand-in modem on a pseudo-terminal is serial port 1, and this program
// dials NUMBER (the joiner) or answers (the host) through it. Its modem
// takes calls on --modem-line (default 127.0.0.1 on a port the system
// chooses; the report says "modem line PORT"); --phonebook maps numbers
// to other modems' lines ("NUMBER=ADDR:PORT[,...]"). --tapi: the modem
// game goes through the telephony device instead, on the platform's
// telephony service configured with one data modem; --modem-line is then
// where the answering line takes calls (give the port: it is not reported)
// and --phonebook maps numbers to other instances' lines.
// --join-deadline: the time a joiner has to announce itself to this host.
// --wait-timeout: how long each of the script's waits may last (15000 ms).
// --chat: the host waits as the game's CHAT screen does, where a player
// who leaves frees his seat (elsewhere a lost player ends the session).
//
// Script commands, one a line (# starts a comment):
//   wait players N        until N players are listed and announced
//   wait message TYPE     until a game message of TYPE (18 and up) came
//   wait input WORD       (host) until some player's input word is WORD
//   wait flag VALUE       until every other player's record holds VALUE
//   wait trace TYPE       until the pump took a message of TYPE (any type)
//   wait leave            until the session is gone
//   wait seated N         (host) until N players hold a seat (have ids)
//   players               reports the player list (by id)
//   getinput              (host) reports every remote controller's word
//   flag OP VALUE         NETG_setflags on the local player (1 or, 2 and, 3 xor)
//   input SLOT WORD       NETG_sendinput of the local player
//   send TYPE LENGTH      a message of that type and length (a fixed
//                         pattern) to the other machine
//   compressed TYPE LENGTH   the same wrapped in a compressed block
//   say TEXT              writes TEXT to the report
//   sleep MS
// Exit status: 0 done, 1 bad usage, 2 the join failed, 3 a wait timed out.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/files/lz.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/appstate.h"
#include "core/proc.h"
#include "core/tick.h"
#include "core/seams/lobby_seam.h"
#include "frontend/femain.h"
#include "frontend/lobby.h"
#include "net/ipx.h"
#include "net/modem.h"
#include "net/netwait.h"
#include "net/packetseq.h"
#include "net/serial.h"
#include "net/tapi.h"
#include "net/udp.h"
#include "net/netgame.h"
#include "tests/support/netannounce.h"
#include "platform/ipxemu.h"
#include "platform/clock.h"
#include "platform/modememu.h"
#include "platform/options.h"
#include "platform/telephony.h"

namespace {

FILE* report = stdout;
bool hosting = false;
std::vector<std::string> received;  // "TYPE LENGTH SUM" of game messages
std::vector<int> traced;
std::uint32_t timeout = 15000;  // of each wait

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(report, format, args);
  va_end(args);
  std::fputc('\n', report);
  std::fflush(report);
}

// FNV-1a of the bytes: what the other side checks.
std::uint32_t sum(const std::uint8_t* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
  return h;
}

std::vector<std::uint8_t> pattern(int type, int length) {
  std::vector<std::uint8_t> m(static_cast<std::size_t>(length));
  for (int i = 0; i < length; i++) m[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(type * 31 + i * 7);
  if (length > 0) m[0] = static_cast<std::uint8_t>(type);
  return m;
}

void onmessage(NetConnection*, const std::uint8_t* message, std::uint32_t length) {
  char line[64];
  std::snprintf(line, sizeof line, "%u %u %08x", message[0], length, sum(message, length));
  received.push_back(line);
  say("message %s", line);
}

void ontrace(std::uint8_t type, std::uint32_t length, std::uint8_t second) {
  traced.push_back(type);
  if (type == NETM_LEAVE) say("leave %u", second);
  (void)length;
}

// An answering telephony line says once that it is open, so that a test
// dials only then.
bool tapianswering = false;
bool tapiopenreported = false;

void frame(int) {
  if (tapianswering && !tapiopenreported && TAPI_status() == TAPI_LINESETUP) {
    tapiopenreported = true;
    say("telephony line open");
  }
  LOBBY_pollmessages();
  if (hosting) NETG_pollpending();
  plat::sleep_ms(5);
}

bool announced() { return NETTEST_announced(hosting); }

bool waitfor(const std::string& what, std::uint32_t timeout, const std::function<bool()>& done) {
  const std::uint32_t start = plat::clock_ms();
  while (!done()) {
    if (plat::clock_ms() - start > timeout) {
      say("timeout waiting for %s", what.c_str());
      return false;
    }
    frame(0);
  }
  return true;
}

void sendtoothers(const std::vector<std::uint8_t>& m) {
  if (hosting)
    NETG_broadcast(m.data(), static_cast<int>(m.size()), NETP_CLIENT);
  else
    NETG_sendto(NETG_localplayer(), m.data(), static_cast<int>(m.size()));
}

void players() {
  std::vector<NetPlayer*> all;
  for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++) all.push_back(p);
  std::sort(all.begin(), all.end(), [](NetPlayer* a, NetPlayer* b) { return a->id < b->id; });
  say("players %zu", all.size());
  for (NetPlayer* p : all)
    say("player %u %s flags %x%s%s%s", p->id, p->name, p->flags, (p->flags & NETP_HOST) ? " host" : "",
        (p->flags & NETP_CLIENT) ? " client" : "", (p->flags & NETP_LOCAL) ? " local" : "");
}

std::uint32_t number(const std::string& s) { return static_cast<std::uint32_t>(std::strtoul(s.c_str(), nullptr, 0)); }

// Runs one script line; false when a wait timed out.
bool command(const std::string& line) {
  std::istringstream in(line);
  std::string verb, a, b;
  in >> verb >> a >> b;
  if (verb.empty() || verb[0] == '#') return true;
  if (verb == "wait") {
    if (a == "players")
      return waitfor(line, timeout, [n = number(b)] { return NETG_countplayers() == static_cast<int>(n) && announced(); });
    if (a == "seated")
      return waitfor(line, timeout, [n = number(b)] {
        int seated = 0;
        for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
          if (p->id != 0) seated++;
        return seated == static_cast<int>(n) && NETG_countplayers() == static_cast<int>(n);
      });
    if (a == "message")
      return waitfor(line, timeout, [t = number(b)] {
        for (const std::string& r : received)
          if (number(r) == t) return true;
        return false;
      });
    if (a == "trace")
      return waitfor(line, timeout, [t = number(b)] { return std::find(traced.begin(), traced.end(), static_cast<int>(t)) != traced.end(); });
    if (a == "input")
      return waitfor(line, timeout, [w = number(b)] {
        for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
          for (int k = 0; k < p->controllers; k++)
            if (p->firstslot != 255 && NETG_getinput(p->firstslot + k, p) == w) return true;
        return false;
      });
    if (a == "flag")
      return waitfor(line, timeout, [v = number(b)] {
        bool any = false;
        for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++) {
          if (p->flags & NETP_LOCAL) continue;
          any = true;
          if ((p->flags & v) != v) return false;
        }
        return any;
      });
    if (a == "leave") {
      const bool gone = waitfor(line, timeout, [] { return NETG_findsession(NETG_ANYSESSION) == nullptr; });
      if (gone) say("session closed");
      return gone;
    }
  } else if (verb == "players") {
    players();
    return true;
  } else if (verb == "getinput") {
    for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
      for (int k = 0; k < p->controllers && !(p->flags & NETP_LOCAL); k++)
        say("input %u %d %08x", p->id, k, NETG_getinput(p->firstslot + k, p));
    return true;
  } else if (verb == "flag") {
    NETG_setflags(NETG_localplayer(), number(b), static_cast<int>(number(a)));
    return true;
  } else if (verb == "input") {
    NETG_sendinput(number(b), static_cast<int>(number(a)), NETG_localplayer());
    return true;
  } else if (verb == "send") {
    sendtoothers(pattern(static_cast<int>(number(a)), static_cast<int>(number(b))));
    return true;
  } else if (verb == "compressed") {
    const std::vector<std::uint8_t> inner = pattern(static_cast<int>(number(a)), static_cast<int>(number(b)));
    std::vector<std::uint8_t> packed(LZ_worstcase(inner.size(), LZ_BITFORM, 0));
    packed.resize(LZ_compressto(inner, packed, LZ_BITFORM, 0, NETG_LZWINDOW));
    std::vector<std::uint8_t> m{NETM_COMPRESSED, static_cast<std::uint8_t>(packed.size()),
                                static_cast<std::uint8_t>(packed.size() >> 8), static_cast<std::uint8_t>(inner.size()),
                                static_cast<std::uint8_t>(inner.size() >> 8)};
    m.insert(m.end(), packed.begin(), packed.end());
    say("compressed %zu into %zu", inner.size(), m.size());
    sendtoothers(m);
    return true;
  } else if (verb == "say") {
    say("%s", line.substr(4).c_str());
    return true;
  } else if (verb == "sleep") {
    const std::uint32_t start = plat::clock_ms();
    while (plat::clock_ms() - start < number(a)) frame(0);
    return true;
  }
  say("unknown command: %s", line.c_str());
  return true;
}

int opentcp(const NetSettings& settings, const std::string& name, const std::string& password,
            const std::string& join) {
  if (!NETG_opentcp(&settings, 0)) {
    say("no TCP");
    return 2;
  }
  if (hosting) {
    if (!NETG_joingame(NETG_TCP, 1, name.c_str(), "NETTEST", password.empty() ? nullptr : password.c_str())) {
      say("cannot host");
      return 2;
    }
    say("listening %u", CONN_port(&NETG_findsession(NETG_TCP)->conn));
    return 0;
  }
  const NetAddress* address = NETG_hostaddress(NETG_TCP, join.c_str());
  if (!address) {
    say("cannot resolve %s", join.c_str());
    return 2;
  }
  if (!NETG_joingame(NETG_TCP, 0, name.c_str(), address, password.c_str())) {
    say("join refused");
    return 2;
  }
  say("joined");
  return 0;
}

// IPX: the host advertises its game; the joiner looks for games (a tenth
// of a second at a time, for up to 20 seconds) and joins the first.
int openipx(const NetSettings& settings, const std::string& name, const std::string& password) {
  // The packet layers of IPX links and the session layer's keep-alives run
  // on the secondary timer, which the tick timer drives.
  TICK_start(100);
  if (!NETG_openipx(&settings, hosting ? 1 : 0)) {
    say("no IPX");
    return 2;
  }
  if (hosting) {
    if (!NETG_joingame(NETG_IPX, 1, name.c_str(), "NETTEST", password.empty() ? nullptr : password.c_str())) {
      say("cannot host");
      return 2;
    }
    say("hosting socket %u", CONN_port(&NETG_findsession(NETG_IPX)->conn));
    return 0;
  }
  const std::uint32_t start = plat::clock_ms();
  FoundGame* found = nullptr;
  while (!found && plat::clock_ms() - start < 20000) {
    if (NETG_enumgames() > 0) found = NETG_getfoundgame(0);
  }
  if (!found) {
    say("no game found");
    return 2;
  }
  say("found %s", found->name);
  const NetAddress address = found->address;
  if (!NETG_joingame(NETG_IPX, 0, name.c_str(), &address, password.c_str())) {
    say("join refused");
    return 2;
  }
  say("joined");
  return 0;
}

// UDP: as IPX, with hosts found by a broadcast "srv" on the session port.
int openudp(const NetSettings& settings, std::uint16_t port, const std::string& name, const std::string& password) {
  TICK_start(100);
  if (!NETG_openudp(&settings, hosting ? 1 : 0, port)) {
    say("no UDP");
    return 2;
  }
  if (hosting) {
    if (!NETG_joingame(NETG_UDP, 1, name.c_str(), "NETTEST", password.empty() ? nullptr : password.c_str())) {
      say("cannot host");
      return 2;
    }
    say("hosting port %u", CONN_port(&NETG_findsession(NETG_UDP)->conn));
    return 0;
  }
  const std::uint32_t start = plat::clock_ms();
  FoundGame* found = nullptr;
  while (!found && plat::clock_ms() - start < 20000) {
    if (NETG_enumgames() > 0) found = NETG_getfoundgame(0);
  }
  if (!found) {
    say("no game found");
    return 2;
  }
  say("found %s", found->name);
  const NetAddress address = found->address;
  if (!NETG_joingame(NETG_UDP, 0, name.c_str(), &address, password.c_str())) {
    say("join refused");
    return 2;
  }
  say("joined");
  return 0;
}

// The cable: both ends open the port; the host side says so in its hello.
int opencable(const NetSettings& settings, int port, const std::string& name, const std::string& password) {
  TICK_start(100);
  if (!NETG_openserial(&settings, hosting ? 1 : 0, port)) {
    say("no cable");
    return 2;
  }
  say("cable open");
  if (!NETG_joingame(NETG_CABLE, hosting ? 1 : 0, name.c_str(), nullptr,
                     password.empty() ? nullptr : password.c_str())) {
    say("join refused");
    return 2;
  }
  say("joined");
  return 0;
}

// The modem: the modem game's link runs over the Hayes modem device on the
// stand-in modem's port, or (--tapi) over the telephony device.
constexpr int kNettestModemPort = 1;

int hayesopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  link->line.port = kNettestModemPort;
  const auto rate = static_cast<std::uint16_t>(NET_tickrate());
  return PKT_openlink(link, &modem_device, NETG_MODEM, rate / 16, rate / 4, rate / 4, maxpayload, windowflags);
}

int openmodem(const NetSettings& settings, const std::string& number, const std::string& name,
              const std::string& password, bool tapi) {
  TICK_start(100);
  TAPI_useopener(tapi ? nullptr : hayesopen);
  tapianswering = tapi && hosting;
  if (tapi) say("telephony modems %d, first %s", NETG_countmodems(), NETG_getmodemname(0) ? NETG_getmodemname(0) : "none");
  if (!NETG_openmodem(&settings, 0, 1, "", hosting ? "" : number.c_str())) {
    say("no modem");
    return 2;
  }
  say(hosting ? "answering" : "dialling %s", number.c_str());
  if (!NETG_joingame(NETG_MODEM, hosting ? 1 : 0, name.c_str(), nullptr,
                     password.empty() ? nullptr : password.c_str())) {
    say("join refused");
    return 2;
  }
  say("joined");
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: nettest --listen ADDR[:PORT] (--host | --join ADDR[:PORT]) [--name NAME] [--password TEXT]\n"
               "               [--script FILE] [--out FILE] [--join-deadline MS] [--wait-timeout MS] [--chat]\n"
               "       nettest --listen ADDR --ipx [--ipx-base PORT] (--host | --join any) ...\n"
               "       nettest --listen ADDR --udp [--udp-port PORT] [--udp-broadcast ADDR[*COUNT]]\n"
               "               (--host | --join any) ...\n"
               "       nettest --cable PORT --line PATH (--host | --join any) ...\n"
               "       nettest --modem NUMBER|answer [--modem-line ADDR:PORT] [--phonebook BOOK] [--tapi] ...\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string join, name = "PLAYER", password, scriptfile, out, deadline;
  bool chat = false;
  bool ipx = false;
  bool udp = false;
  bool tapi = false;
  std::uint16_t udpport = 0;
  int cable = 0;
  std::string line, modem;
  plat::ModemEmuSettings modemsettings;
  std::vector<const char*> platformargs{argv[0]};
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    auto value = [&](std::string* to) {
      if (i + 1 >= argc) return false;
      *to = argv[++i];
      return true;
    };
    if (a == "--host") {
      hosting = true;
    } else if (a == "--join") {
      if (!value(&join)) return usage();
    } else if (a == "--name") {
      if (!value(&name)) return usage();
    } else if (a == "--password") {
      if (!value(&password)) return usage();
    } else if (a == "--script") {
      if (!value(&scriptfile)) return usage();
    } else if (a == "--out") {
      if (!value(&out)) return usage();
    } else if (a == "--join-deadline") {
      if (!value(&deadline)) return usage();
    } else if (a == "--wait-timeout") {
      std::string ms;
      if (!value(&ms)) return usage();
      timeout = static_cast<std::uint32_t>(std::strtoul(ms.c_str(), nullptr, 10));
      if (timeout == 0) return usage();
    } else if (a == "--chat") {
      chat = true;
    } else if (a == "--ipx") {
      ipx = true;
    } else if (a == "--tapi") {
      tapi = true;
    } else if (a == "--udp") {
      udp = true;
    } else if (a == "--udp-port") {
      std::string port;
      if (!value(&port)) return usage();
      const unsigned long n = std::strtoul(port.c_str(), nullptr, 10);
      if (n < 1024 || n > 0xFFFF || port.find_first_not_of("0123456789") != std::string::npos) return usage();
      udpport = static_cast<std::uint16_t>(n);
    } else if (a == "--udp-broadcast") {
      std::string where;
      UdpBroadcast b;
      if (!value(&where) || !UDP_parsebroadcast(where.c_str(), &b)) return usage();
      UDP_setbroadcast(b);
    } else if (a == "--cable") {
      std::string port;
      if (!value(&port)) return usage();
      cable = std::atoi(port.c_str());
      if (cable < 1 || cable > 16) return usage();
    } else if (a == "--modem") {
      if (!value(&modem) || modem.empty()) return usage();
      if (modem == "answer") hosting = true;
      else join = "modem";
    } else if (a == "--modem-line") {
      std::string where;
      if (!value(&where)) return usage();
      // ADDR:PORT, the port 0 (any) allowed.
      const std::size_t colon = where.rfind(':');
      if (colon == std::string::npos || colon + 1 >= where.size() || colon + 6 < where.size() ||
          where.find_first_not_of("0123456789", colon + 1) != std::string::npos ||
          std::strtoul(where.c_str() + colon + 1, nullptr, 10) > 0xFFFF ||
          !plat::ipv4_parse(std::string_view(where).substr(0, colon), &modemsettings.line.ip))
        return usage();
      modemsettings.line.port = static_cast<std::uint16_t>(std::strtoul(where.c_str() + colon + 1, nullptr, 10));
    } else if (a == "--phonebook") {
      std::string book;
      if (!value(&book) || !plat::modememu_parsebook(book, &modemsettings.phonebook)) return usage();
    } else if (a == "--line") {
      if (!value(&line)) return usage();
    } else if (a == "--ipx-base") {
      std::string base;
      if (!value(&base)) return usage();
      plat::IpxSettings settings = plat::ipx_settings();
      const unsigned long n = std::strtoul(base.c_str(), nullptr, 10);
      if (n < 1024 || n + plat::kIpxLastDynamicSocket > 0xFFFF) return usage();
      settings.portbase = static_cast<std::uint16_t>(n);
      plat::ipx_setsettings(settings);
    } else if (a == "--listen" && i + 1 < argc) {
      platformargs.push_back(argv[i]);
      platformargs.push_back(argv[++i]);
    } else {
      return usage();
    }
  }
  std::string error;
  if (!plat::parse_options(static_cast<int>(platformargs.size()), platformargs.data(), &error) ||
      hosting == !join.empty())
    return usage();
  if (!out.empty() && !(report = std::fopen(out.c_str(), "w"))) return usage();
  DEBUG_setsink([](std::string_view s) { std::fprintf(stderr, "%.*s", static_cast<int>(s.size()), s.data()); });

  HeapDesc heap = gmemheap0;
  GMEM_init(&heap);
  PROC_init(16);
  slotcount = 2;  // two controllers on this machine
  NETG_setframeroutine(frame);
  LOBBY_sethook(onmessage);
  LOBBY_settrace(ontrace);
  LOBBY_netbegin();
  if (!deadline.empty()) NETG_setjoindeadline(number(deadline));
  if (chat) {
    appmode.current = FE_main;
    LOBBYSEAM_state().chatscreen = true;
  }

  static const NetId app{{'T', 'O', 'L', 'V', 'A', 'R'}};
  NetSettings settings{&app, NETG_checkabort, NETG_onconnectionlost, NETG_retrydelay, NETG_loopback, {}};
  std::memcpy(settings.info, "VERSION 1.0", 12);
  if (cable) SERIAL_setportpath(cable, line);
  std::unique_ptr<plat::ModemEmu> modemline;
  if (!modem.empty() && tapi) {
    plat::TelSettings tel;
    tel.modems = {"NETTEST DATA MODEM"};
    tel.phonebook = modemsettings.phonebook;
    tel.line = modemsettings.line;
    plat::tel_configure(tel);
  } else if (!modem.empty()) {
    modemline = std::make_unique<plat::ModemEmu>(modemsettings);
    if (!modemline->ok()) {
      say("no modem line");
      return 2;
    }
    SERIAL_setportpath(kNettestModemPort, modemline->nearpath());
    say("modem line %u", modemline->line().port);
  }
  int status = !modem.empty() ? openmodem(settings, modem, name, password, tapi)
               : cable ? opencable(settings, cable, name, password)
               : ipx ? openipx(settings, name, password)
               : udp ? openudp(settings, udpport, name, password)
                     : opentcp(settings, name, password, join);
  if (status == 0 && !scriptfile.empty()) {
    std::ifstream script(scriptfile);
    for (std::string line; std::getline(script, line);) {
      if (!command(line)) {
        status = 3;
        break;
      }
    }
  }
  LOBBY_netend();
  if (ipx || udp || cable || !modem.empty()) TICK_stop();
  PROC_shutdown();
  GMEM_shutdown();
  say("end %d", status);
  if (report != stdout) std::fclose(report);
  return status;
}
