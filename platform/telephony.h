// A telephony service of our own, standing in for a system telephony API
// on a machine that has none: it lists named data modems, places and
// answers data calls on them, and hands each connected call's byte stream
// over as a descriptor. Calls go over loopback TCP: a phone book maps a
// number to the address where another instance's answering line takes
// calls.
//
// Without configuration the service offers no device, as a machine without
// a telephony modem does. What happens on a line is told as messages
// posted to the message queue the line was opened with (the owner's
// thread pumps it):
// - TEL_MSGCALLSTATE (p1 the call state, p2 the disconnect mode);
// - TEL_MSGREPLY (p1 the request id, p2 0 or a negative error).
//
// The line between two stand-ins: the caller connects; the called line
// answers with one byte, 'C' (answered: the call is connected) or 'B'
// (busy), and from then on the connection carries the call's bytes. A
// caller that hears nothing within the no-answer time gives up.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/socket.h"
#include "platform/sync.h"

namespace plat {

// A message for a thread's queue.
struct ThreadMsg {
  std::uint32_t msg = 0;
  std::uintptr_t p1 = 0, p2 = 0, p3 = 0;
};

// The message queue of a thread: any thread posts, the owner waits.
class MsgQueue {
 public:
  MsgQueue() : ready_(false) {}
  void post(const ThreadMsg& m);
  // The next message, waiting up to `ms` (kInfinite: until one comes);
  // false when none came.
  bool get(ThreadMsg* out, std::uint32_t ms);

 private:
  std::mutex lock_;
  std::deque<ThreadMsg> queue_;
  Event ready_;
};

struct TelSettings {
  // The data modems the service lists (none: no device).
  std::vector<std::string> modems;
  // Number -> where that number's answering line takes calls.
  std::map<std::string, Ipv4Address> phonebook;
  // Where this instance's answering lines take calls (address 0:
  // 127.0.0.1; port 0: any).
  Ipv4Address line{0x7F000001u, 0};
  bool nodialtone = false;  // every call request fails
  bool busy = false;        // callers hear busy
  bool noanswer = false;    // calls are offered but never answered
  std::uint32_t rate = 28800;  // the data rate a connected call reports
  std::uint32_t noanswerms = 15000;
};

// Configures the service (an empty modem list leaves no device); lines
// already open keep the settings they were opened with.
void tel_configure(const TelSettings& settings);
TelSettings tel_settings();
// Whether anything configured the service since the start (or the last
// tel_forget, which leaves it with no device again).
bool tel_configured();
void tel_forget();
// "NAME[,NAME...]" into a modem list; false (the list unchanged) for an
// empty name or more than 20 of them.
bool tel_parsemodems(const std::string& text, std::vector<std::string>* modems);

// The media mode of a data modem.
inline constexpr std::uint32_t TEL_DATAMODEM = 0x10;
struct TelCaps {
  std::string name;
  std::uint32_t mediamodes = 0;
  std::uint32_t permanentid = 0;
};
int tel_devices();
bool tel_devcaps(int device, TelCaps* out);

// Messages, call states and disconnect modes.
inline constexpr std::uint32_t TEL_MSGCALLSTATE = 2;
inline constexpr std::uint32_t TEL_MSGREPLY = 12;
inline constexpr std::uint32_t TEL_IDLE = 1, TEL_OFFERING = 2, TEL_BUSY = 0x40, TEL_CONNECTED = 0x100,
                               TEL_DISCONNECTED = 0x4000;
inline constexpr std::uint32_t TEL_DISCNORMAL = 1, TEL_DISCUNREACHABLE = 4, TEL_DISCPICKUP = 8, TEL_DISCBUSY = 32,
                               TEL_DISCNOANSWER = 64;

// An open line of a device: at most one call at a time.
class TelLine {
 public:
  // Opens device `device`; an answering line takes calls at the settings'
  // line address. Null when there is no such device or no listener.
  static std::unique_ptr<TelLine> open(int device, bool answer, MsgQueue* queue);
  // Drops a call and stops.
  ~TelLine();
  TelLine(const TelLine&) = delete;
  TelLine& operator=(const TelLine&) = delete;

  // Where an answering line takes calls.
  Ipv4Address where() const;
  // Places a call: a request id (above 0) whose reply follows, or -1 when
  // the request fails at once (no dial tone, a call already up).
  int makecall(const std::string& number);
  // Answers the offered call: a request id, or -1 when none is offered.
  int answer();
  // Ends the call (the far end sees it disconnected).
  void drop();
  // A descriptor of the connected call's byte stream (the caller closes
  // it), or -1 when no call is connected.
  int takestream();
  // The connected call's data rate, 0 when none.
  std::uint32_t rate() const;

  struct State;

 private:
  explicit TelLine(std::unique_ptr<State> s);
  std::unique_ptr<State> s_;
};

}  // namespace plat
