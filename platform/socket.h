// BSD sockets for the network transports: TCP streams with non-blocking
// connects, accepts, one wait over many sockets, peeking reads,
// keep-alive, no-delay and orderly shutdown. Failures are sorted into the
// few classes the transports act on. Host-name lookups run on a worker
// thread, so that no caller ever blocks in the resolver; the caller polls
// for the answer (or is told through a routine run on the worker).
//
// Addresses are IPv4 only, held in host byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace plat {

struct Ipv4Address {
  std::uint32_t ip = 0;  // 0: any address
  std::uint16_t port = 0;
  bool operator==(const Ipv4Address&) const = default;
};

// What a failed call means to its caller.
enum class SockError {
  none,
  wouldblock,       // try again later
  inprogress,       // a non-blocking connect is under way
  nobuffers,        // the system is short of buffer space
  interrupted,
  refused,          // nobody listens there
  hostdown,
  hostunreachable,
  netunreachable,
  netdown,
  addrinuse,
  addrnotavail,
  invalid,          // bad argument, address family or socket state
  isconnected,
  notconnected,
  reset,            // the link broke (reset, aborted, pipe)
  timedout,
  closed,           // the peer closed its end (a read of 0 bytes)
  other,
};

// The class of an errno value.
SockError sock_classify(int err);
const char* sock_errortext(SockError e);

// An open socket; closed when the holder goes.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() { close(); }
  Socket(Socket&& o) noexcept : fd_(o.release()) {}
  Socket& operator=(Socket&& o) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over; the holder then owns nothing.
  int release();
  void close();

 private:
  int fd_ = -1;
};

// Closes a descriptor handed over with Socket::release.
void sock_close(int fd);

// A stream socket of the IPv4 family; invalid (with *err) when the system
// gives none.
Socket tcp_open(SockError* err);
SockError sock_setnonblocking(int fd);
SockError sock_setkeepalive(int fd);
SockError sock_setnodelay(int fd);
SockError sock_setreuseaddr(int fd);
SockError sock_bind(int fd, Ipv4Address address);
SockError sock_listen(int fd, int backlog);
// An accepted connection (with the peer's address), or invalid with *err
// (wouldblock when none is waiting on a non-blocking listener).
Socket sock_accept(int fd, Ipv4Address* peer, SockError* err);
// none when connected at once; inprogress for a non-blocking connect that
// goes on in the background.
SockError sock_connect(int fd, Ipv4Address address);
// The outcome of a background connect (none when it connected).
SockError sock_pendingerror(int fd);
bool sock_localaddress(int fd, Ipv4Address* out);
// Reads up to n bytes; with peek they stay queued for the next read.
// Returns the count; 0 with *err = closed when the peer closed; -1 with *err.
long sock_recv(int fd, void* buffer, std::size_t n, bool peek, SockError* err);
// Returns the bytes the system took, or -1 with *err. Never raises a
// signal when the peer has gone.
long sock_send(int fd, const void* data, std::size_t n, SockError* err);
// Ends both directions.
void sock_shutdown(int fd);

// A datagram socket of the IPv4 family (broadcasts allowed); invalid
// (with *err) when the system gives none.
Socket udp_open(SockError* err);
// Sends one datagram; the bytes taken, or -1 with *err.
long sock_sendto(int fd, const void* data, std::size_t n, Ipv4Address to, SockError* err);
// Reads one datagram (cut to n bytes) and its sender; the length, or -1
// with *err (wouldblock when none waits on a non-blocking socket).
long sock_recvfrom(int fd, void* buffer, std::size_t n, Ipv4Address* from, SockError* err);
// Bytes waiting to be read (0 when none or unknown).
std::size_t sock_pending(int fd);

// A descriptor that a thread waiting on sockets also waits on, so that
// another thread can wake it (to stop it) without closing the socket it
// waits on: the descriptor number of a closed socket may be reused at once.
class WakeFd {
 public:
  WakeFd();
  ~WakeFd();
  WakeFd(const WakeFd&) = delete;
  WakeFd& operator=(const WakeFd&) = delete;
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void signal();
  // Takes the signals given so far.
  void clear();

 private:
  int fd_ = -1;
};

// One socket of a wait: what to wait for, and what happened.
struct SockWait {
  int fd = -1;
  bool read = false;
  bool write = false;
  bool readable = false;
  bool writable = false;
  bool failed = false;  // an error or hang-up is pending on the socket
};
// Waits up to timeout_ms until one of the sockets is ready. Returns how
// many are, 0 at the time-out, -1 when the wait itself failed. Under the
// virtual clock it looks once and then lets the time pass on that clock.
int sock_wait(std::span<SockWait> set, std::uint32_t timeout_ms);

// Dotted-number text ("10.0.0.1") and back.
bool ipv4_parse(std::string_view text, std::uint32_t* ip);
std::string ipv4_text(std::uint32_t ip);

// This machine's name, or empty.
std::string host_name();

// A lookup of a host name on a worker thread. The lookup lives while
// either the caller or the worker holds it, so a caller may give up and
// leave.
class HostLookup {
 public:
  // Starts the lookup (IPv4 addresses only). `done` (may be empty) runs on
  // the worker thread once the answer is in. Null when no thread can be
  // started.
  static std::shared_ptr<HostLookup> start(std::string name, std::function<void(bool found)> done);

  bool finished() const;
  bool found() const;
  // The first address of the answer (when found).
  std::uint32_t address() const;

  struct State;
  explicit HostLookup(std::shared_ptr<State> s) : s_(std::move(s)) {}

 private:
  std::shared_ptr<State> s_;
};

}  // namespace plat
