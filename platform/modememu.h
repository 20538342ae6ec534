// A Hayes-speaking modem on the far end of a pseudo-terminal, so that the
// modem transport has something to talk to on a machine without one. The
// serial layer opens the near end as a port; the modem answers AT commands
// there and carries a call's bytes over loopback TCP to another instance's
// modem.
//
// What it speaks: command lines starting "AT" (any letter case, after any
// bytes, so "+++ATE1" is the command "ATE1") ended by a carriage return,
// each echoed while echo is on (E1); results in verbose (V1, "\r\nOK\r\n")
// or numeric (V0, "0\r") form, none while quiet (Q1). Commands: E, Q, V, X,
// M, L, H (hang up), Z (reset: echo, verbose, no auto-answer, hang up),
// A (answer a ringing call), O (back on line), Sr=v (S0 = rings before
// auto-answer), &x (accepted, ignored) and D[T|P]number (the rest of the
// line). Anything else answers "ERROR".
//
// Calls: a number is looked up in the phone book, which maps it to the
// loopback address where the other modem takes calls. The called modem
// sends "RING" to its own port every ring interval and answers once S0
// rings have passed (or on "ATA"); both ends then say the connect text and
// carry the bytes through until either hangs up, when the other says
// "NO CARRIER". On line, "+++" between two guard times of silence returns
// to command mode with the call kept.
//
// Other answers: a number not in the book or a call nobody answers within
// the no-answer time gives "NO ANSWER"; a modem already in a call, or one
// set busy, gives "BUSY" to its callers; one set without a dial tone
// answers every dial with "NO DIALTONE"; a refused or broken link gives
// "NO CARRIER".
//
// The pseudo-terminal has no modem lines: the modem reports its carrier
// through the serial lines' pseudo-terminal carrier table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket.h"

namespace plat {

struct ModemEmuSettings {
  // Number -> where that modem takes calls.
  std::map<std::string, Ipv4Address> phonebook;
  // Where this modem takes calls (address 0: 127.0.0.1; port 0: any).
  Ipv4Address line{0x7F000001u, 0};
  bool nodialtone = false;
  bool busy = false;      // callers hear BUSY
  bool noanswer = false;  // calls ring but are never answered
  std::uint32_t ringms = 2000;
  std::uint32_t noanswerms = 15000;
  std::uint32_t guardms = 1000;
  std::string connect = "CONNECT 28800";
};

// Parses a phone book "NUMBER=ADDR:PORT[,NUMBER=ADDR:PORT...]" into
// `book`; false (the book unchanged) for anything else.
bool modememu_parsebook(const std::string& text, std::map<std::string, Ipv4Address>* book);

class ModemEmu {
 public:
  explicit ModemEmu(const ModemEmuSettings& settings);
  // Hangs up and stops; the near end then reads nothing more.
  ~ModemEmu();
  ModemEmu(const ModemEmu&) = delete;
  ModemEmu& operator=(const ModemEmu&) = delete;

  // Whether the pseudo-terminal, the call listener and the thread are up.
  bool ok() const;
  // The path of the near end (the serial port's device path).
  const std::string& nearpath() const;
  // Where this modem takes calls (the port chosen when 0 was asked).
  Ipv4Address line() const;
  bool carrier() const;
  // The command lines received so far (without the "AT" search).
  std::vector<std::string> commands() const;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace plat
