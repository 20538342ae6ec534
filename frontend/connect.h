// The rules and actions of the network connect screens (IPX, TCP/IP,
// modem and serial): their work areas, the checks before a host or join,
// the address text of a found IPX game, the modem speed gate, and what
// each screen keeps in the address book when it closes. Every failure
// gives the panel lines the screen shows and leaves the work area as it
// was; a success clears the chat lines and goes on to CHAT.
//
// Settled here:
// - The network operations are reached through a table of routines (the
//   game message layer's own by default) so that the screens' rules can be
//   run against a fake of the layer.
// - The address text of a found IPX game is its 4 network, 6 node and 2
//   socket bytes in capital hexadecimal, "NNNNNNNN:NNNNNNNNNNNN:NNNN" (26
//   characters). It is parsed back strictly: exactly three groups of 8, 12
//   and 4 hexadecimal digits (either case), nothing else.
// - A text counts as empty when it holds only spaces; names, passwords and
//   game names are sent without their trailing spaces.
// - The entry pop-up's characters have no colon, so TCP/IPconnect takes a
//   port other than the game's (4000) typed after the address and a
//   space: "127.0.0.1 4001" joins port 4001 of 127.0.0.1 (a typed or
//   saved "ADDR:PORT" is taken as it is).
// - A modem's speed of 0 (the line cannot tell) counts as fast enough.
// - The IPX session counts as already connected once it hosts a game or
//   has players; the YES of "ALREADY CONNECTED" / "DISCONNECT?" closes that
//   game (back to the open session, which the screen keeps) before the new
//   host or join, as the question says.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/addrbook.h"

struct NetAddress;
struct NetSettings;

inline constexpr std::uint32_t CONNECT_MINSPEED = 28800;
inline constexpr int CONNECT_NAMECHARS = 9;
inline constexpr int CONNECT_IPXADDRCHARS = 26;
inline constexpr int CONNECT_TCPADDRCHARS = 30;
inline constexpr int CONNECT_MODEMTEXTCHARS = 20;
inline constexpr int CONNECT_PORTS = 4;

// The panel a step shows: up to three lines (empty when unused). ok: the
// step went on (to CHAT at once, or through the slow-line warning when a
// line is set as well).
struct ConnectResult {
  bool ok = false;
  std::string lines[3];
};

// The network operations the screens use.
struct ConnectNet {
  int (*opentcp)(const NetSettings* settings, int testonly);
  int (*openipx)(const NetSettings* settings, std::uint32_t flags);
  int (*openserial)(const NetSettings* settings, std::uint32_t flags, int port);
  int (*openmodem)(const NetSettings* settings, int modem, int tone, const char* initstring, const char* number);
  int (*joingame)(int type, std::uint32_t flags, const char* name, const void* address, const char* password);
  void (*closesessions)(int level);
  const NetAddress* (*hostaddress)(int type, const char* name);
  int (*enumgames)();
  // The address and name of found game n (false: none).
  bool (*foundgame)(int n, NetAddress* address, char name[33]);
  int (*countmodems)();
  const char* (*modemname)(int n);
  std::uint32_t (*selectmodem)(int n);
  std::uint32_t (*callinfo)();
  // The state word of the session of a type (-1: none); null counts as
  // none.
  int (*sessionstate)(int type);
};
// The table in use; null restores the game message layer's.
void CONNECT_usenet(const ConnectNet* net);
const ConnectNet& CONNECT_net();
// The settings every connect screen opens its session with.
void CONNECT_settings(NetSettings* settings);

// Whether the IPX session already holds a game (it hosts one or has
// players).
bool CONNECT_ipxconnected();
// HOST and a join of the IPX screen: with a game already held, `ask` puts
// "ALREADY CONNECTED" / "DISCONNECT?" (true for YES); YES closes that game
// back to the open session and runs `action`, NO runs nothing (false).
// Without one `action` runs at once.
bool CONNECT_confirmsession(bool (*ask)(const char* line1, const char* line2), void (*action)());

// ---- Texts ------------------------------------------------------------------------

bool CONNECT_isblank(const std::string& text);
// Without trailing spaces.
std::string CONNECT_trimmed(const std::string& text);
std::string CONNECT_ipxaddresstext(const NetAddress& address);
// The 20-byte address (12 bytes, the rest zero); false for anything but
// the strict form.
bool CONNECT_parseipxaddress(const std::string& text, NetAddress* address);
// The host text TCP/IPconnect's address field gives the resolver: a port
// typed after the address and a space ("10.0.0.5 4001") becomes
// "10.0.0.5:4001"; leading and trailing spaces go.
std::string CONNECT_hosttext(const std::string& text);
// Whether a text holds only the phone field's characters.
bool CONNECT_phoneok(const std::string& text);

// ---- Work areas ---------------------------------------------------------------------

struct IpxArea {
  std::string name, password, address, gamename;
  int foundcount = 0;
  int cursor = 0;  // the games grid's cursor
};
struct TcpArea {
  std::string name, password, address;
};
struct ModemArea {
  std::string name, init = "ATZ", phone;
  int tone = 1;  // 0 PULSE, 1 TONE
  int modem = 0;
  bool nomodem = false;
};
struct SerialArea {
  std::string name;
  int port = 0;  // COM1-COM4
  bool connected = false;
};

// Entry: the fields from the current address-book entry when it is of the
// screen's type and in use (otherwise blank).
void CONNECT_ipxenter(IpxArea& a);
void CONNECT_tcpenter(TcpArea& a);
void CONNECT_modementer(ModemArea& a);
// Exit: with a name, the current entry becomes the screen's type with its
// fields and is saved (when complete). False: the book is untouched.
bool CONNECT_ipxexit(const IpxArea& a);
bool CONNECT_tcpexit(const TcpArea& a);
bool CONNECT_modemexit(const ModemArea& a);

// ---- Actions --------------------------------------------------------------------------

// IPX: "HOST" pressed (the name check before the game-name panel), the
// host after CONFIRM, a join of the game under the grid cursor.
ConnectResult CONNECT_ipxhostcheck(const IpxArea& a);
ConnectResult CONNECT_ipxhost(IpxArea& a);
ConnectResult CONNECT_ipxjoin(IpxArea& a);
// The address text of found game n is taken into the work area.
bool CONNECT_ipxpick(IpxArea& a, int n);
ConnectResult CONNECT_tcphost(TcpArea& a);
ConnectResult CONNECT_tcpjoin(TcpArea& a);
// The modem checks before answering or dialling, then the link.
ConnectResult CONNECT_modemcheck(const ModemArea& a);
ConnectResult CONNECT_modemanswer(ModemArea& a);
ConnectResult CONNECT_modemdial(ModemArea& a);
// The speed report of a link that came up: ok with no lines, or ok with
// the slow-line warning.
ConnectResult CONNECT_modemreport(std::uint32_t speed);
ConnectResult CONNECT_serial(SerialArea& a, bool host);
