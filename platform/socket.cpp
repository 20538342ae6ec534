/*
 * Wraps IPv4 TCP and UDP sockets, waiting on several descriptors, a wake-up descriptor, address
 * text and background host lookups. Calls take raw descriptors and turn errno into SockError
 * through sock_classify, while Socket owns a descriptor and closes it when another is moved in.
 * Addresses and ports are in host byte order for callers and are swapped only at the system calls.
 * A non-blocking connect goes through sock_connect, then sock_wait until writable, then
 * sock_pendingerror for the outcome. Lookups run on their own thread and share a reference-counted
 * state with the handle.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace plat {

// Several errno values fold into one class, so callers can't tell ECONNRESET from EPIPE, for
// example. SockError::closed never comes from here: an orderly close has no errno, and sock_recv
// reports it from a zero count.
SockError sock_classify(int err) {
  switch (err) {
    case 0: return SockError::none;
    // On systems where both names have the same value, a second case label would not compile,
    // hence the condition below.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return SockError::wouldblock;
    case EINPROGRESS:
    case EALREADY: return SockError::inprogress;
    case ENOBUFS:
    case ENOMEM: return SockError::nobuffers;
    case EINTR: return SockError::interrupted;
    case ECONNREFUSED: return SockError::refused;
    case EHOSTDOWN: return SockError::hostdown;
    case EHOSTUNREACH: return SockError::hostunreachable;
    case ENETUNREACH: return SockError::netunreachable;
    case ENETDOWN: return SockError::netdown;
    case EADDRINUSE: return SockError::addrinuse;
    case EADDRNOTAVAIL: return SockError::addrnotavail;
    case EINVAL:
    case EFAULT:
    case EAFNOSUPPORT:
    case EBADF:
    case ENOTSOCK: return SockError::invalid;
    case EISCONN: return SockError::isconnected;
    case ENOTCONN: return SockError::notconnected;
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE: return SockError::reset;
    case ETIMEDOUT: return SockError::timedout;
    default: return SockError::other;
  }
}

const char* sock_errortext(SockError e) {
  switch (e) {
    case SockError::none: return "no error";
    case SockError::wouldblock: return "would block";
    case SockError::inprogress: return "in progress";
    case SockError::nobuffers: return "no buffer space";
    case SockError::interrupted: return "interrupted";
    case SockError::refused: return "connection refused";
    case SockError::hostdown: return "host down";
    case SockError::hostunreachable: return "host unreachable";
    case SockError::netunreachable: return "network unreachable";
    case SockError::netdown: return "network down";
    case SockError::addrinuse: return "address in use";
    case SockError::addrnotavail: return "address not available";
    case SockError::invalid: return "invalid argument";
    case SockError::isconnected: return "already connected";
    case SockError::notconnected: return "not connected";
    case SockError::reset: return "connection reset";
    case SockError::timedout: return "timed out";
    case SockError::closed: return "closed by the peer";
    // Leaves the switch for the general text, which a value outside the enumeration also gets.
    case SockError::other: break;
  }
  return "socket error";
}

Socket& Socket::operator=(Socket&& o) noexcept {
  // Without this test, moving a socket onto itself would close its descriptor and lose it.
  if (this != &o) {
    close();
    fd_ = o.release();
  }
  return *this;
}

// Hands ownership to the caller; the Socket holds -1 afterwards, so a later close() does nothing.
int Socket::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void Socket::close() {
  if (fd_ >= 0) ::close(fd_);
  // Forgetting the number makes a second close() harmless; the system may already have given the
  // same number to another file.
  fd_ = -1;
}

void sock_close(int fd) {
  if (fd >= 0) ::close(fd);
}

namespace {

SockError lasterror() { return sock_classify(errno); }

sockaddr_in toaddr(Ipv4Address a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = htons(a.port);
  s.sin_addr.s_addr = htonl(a.ip);
  return s;
}

Ipv4Address fromaddr(const sockaddr_in& s) { return {ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)}; }

SockError setoption(int fd, int level, int name) {
  const int one = 1;
  return ::setsockopt(fd, level, name, &one, sizeof one) == 0 ? SockError::none : lasterror();
}

}  // namespace

Socket tcp_open(SockError* err) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (err) *err = fd >= 0 ? SockError::none : lasterror();
  return Socket(fd);
}

SockError sock_setnonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return lasterror();
  return SockError::none;
}

SockError sock_setkeepalive(int fd) { return setoption(fd, SOL_SOCKET, SO_KEEPALIVE); }
SockError sock_setnodelay(int fd) { return setoption(fd, IPPROTO_TCP, TCP_NODELAY); }
// Has to be set before sock_bind to have an effect on that bind.
SockError sock_setreuseaddr(int fd) { return setoption(fd, SOL_SOCKET, SO_REUSEADDR); }

SockError sock_bind(int fd, Ipv4Address address) {
  const sockaddr_in s = toaddr(address);
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0 ? SockError::none : lasterror();
}

SockError sock_listen(int fd, int backlog) { return ::listen(fd, backlog) == 0 ? SockError::none : lasterror(); }

// The new socket does not inherit non-blocking mode from the listening one on Linux, so set it
// again where needed. On failure the returned Socket holds -1 and *peer is unchanged.
Socket sock_accept(int fd, Ipv4Address* peer, SockError* err) {
  sockaddr_in s{};
  socklen_t len = sizeof s;
  const int c = ::accept4(fd, reinterpret_cast<sockaddr*>(&s), &len, SOCK_CLOEXEC);
  if (err) *err = c >= 0 ? SockError::none : lasterror();
  if (c >= 0 && peer) *peer = fromaddr(s);
  return Socket(c);
}

// On a non-blocking socket the usual first answer is inprogress, which means the attempt has
// started, not that it failed.
SockError sock_connect(int fd, Ipv4Address address) {
  const sockaddr_in s = toaddr(address);
  return ::connect(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0 ? SockError::none : lasterror();
}

// Reading SO_ERROR also clears it, so a second call reports none unless something new has gone
// wrong. The value has errno's numbering and can go straight to sock_classify.
SockError sock_pendingerror(int fd) {
  int value = 0;
  socklen_t len = sizeof value;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &value, &len) != 0) return lasterror();
  return sock_classify(value);
}

bool sock_localaddress(int fd, Ipv4Address* out) {
  sockaddr_in s{};
  socklen_t len = sizeof s;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&s), &len) != 0 || s.sin_family != AF_INET) return false;
  if (out) *out = fromaddr(s);
  return true;
}

// Returns the byte count, 0 at the end of the stream, or -1 with the reason in *err. With peek the
// bytes stay queued for the next call.
long sock_recv(int fd, void* buffer, std::size_t n, bool peek, SockError* err) {
  for (;;) {
    const ssize_t r = ::recv(fd, buffer, n, peek ? MSG_PEEK : 0);
    if (r < 0 && errno == EINTR) continue;
    // Zero bytes mean that the peer has closed only if some were asked for; a request for n = 0
    // returns 0 with no error.
    if (err) *err = r > 0 ? SockError::none : r == 0 ? (n ? SockError::closed : SockError::none) : lasterror();
    return static_cast<long>(r);
  }
}

// May take fewer than n bytes; the caller must send the rest. MSG_NOSIGNAL turns a write to a
// closed connection into SockError::reset instead of a SIGPIPE, which would end the process by
// default.
long sock_send(int fd, const void* data, std::size_t n, SockError* err) {
  for (;;) {
    const ssize_t r = ::send(fd, data, n, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (err) *err = r >= 0 ? SockError::none : lasterror();
    return static_cast<long>(r);
  }
}

// Ends both directions but keeps the descriptor open, so it must still be closed.
void sock_shutdown(int fd) { ::shutdown(fd, SHUT_RDWR); }

Socket udp_open(SockError* err) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (err) *err = sock_classify(errno);
    return Socket();
  }
  // Without SO_BROADCAST, sends to a broadcast address are refused.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  if (err) *err = SockError::none;
  return Socket(fd);
}

long sock_sendto(int fd, const void* data, std::size_t n, Ipv4Address to, SockError* err) {
  const sockaddr_in sa = toaddr(to);
  long r;
  do {
    r = ::sendto(fd, data, n, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  } while (r < 0 && errno == EINTR);
  if (err) *err = r < 0 ? sock_classify(errno) : SockError::none;
  return r;
}

// MSG_DONTWAIT makes this return at once with wouldblock when no datagram is queued, even on a
// blocking socket. A result of 0 is an empty datagram, not a closed peer, and a datagram longer
// than n loses its tail.
long sock_recvfrom(int fd, void* buffer, std::size_t n, Ipv4Address* from, SockError* err) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  long r;
  do {
    r = ::recvfrom(fd, buffer, n, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    if (err) *err = sock_classify(errno);
    return -1;
  }
  if (len != sizeof sa || sa.sin_family != AF_INET) {
    // Not an IPv4 sender: the datagram is taken but not reported.
    if (err) *err = SockError::invalid;
    return -1;
  }
  if (from) *from = Ipv4Address{ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
  if (err) *err = SockError::none;
  return r;
}

// For a UDP socket on Linux this is the size of the next datagram, so 0 can also mean that an
// empty one waits.
std::size_t sock_pending(int fd) {
  int n = 0;
  if (::ioctl(fd, FIONREAD, &n) < 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

WakeFd::WakeFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
WakeFd::~WakeFd() {
  if (fd_ >= 0) ::close(fd_);
}
// Adds 1 to the eventfd's counter, which makes the descriptor readable in sock_wait. If the write
// fails because the counter is full, the descriptor is readable anyway, so the result can be
// ignored.
void WakeFd::signal() {
  const std::uint64_t one = 1;
  if (fd_ >= 0) [[maybe_unused]] auto r = ::write(fd_, &one, sizeof one);
}
// One read takes the whole counter back to 0, so three signals before a clear() count as one
// wake-up. With nothing signalled the non-blocking read just fails.
void WakeFd::clear() {
  std::uint64_t v;
  if (fd_ >= 0) [[maybe_unused]] auto r = ::read(fd_, &v, sizeof v);
}

// Returns how many entries have something to report, 0 on timeout or -1 on failure; after -1 the
// result flags in the set are not updated.
int sock_wait(std::span<SockWait> set, std::uint32_t timeout_ms) {
  std::vector<pollfd> p(set.size());
  for (std::size_t i = 0; i < set.size(); i++) {
    p[i].fd = set[i].fd;
    p[i].events = static_cast<short>((set[i].read ? POLLIN : 0) | (set[i].write ? POLLOUT : 0));
    p[i].revents = 0;
  }
  // Under the virtual clock a real wait would stop the clock for everyone:
  // look once, then let the time pass on that clock.
  const bool virt = clock_is_virtual();
  int r;
  do {
    // A timeout of 0xFFFFFFFF becomes -1, which poll takes as no limit. An interrupted wait starts
    // again with the full timeout.
    r = ::poll(p.data(), p.size(), virt ? 0 : static_cast<int>(timeout_ms));
  } while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  for (std::size_t i = 0; i < set.size(); i++) {
    set[i].readable = (p[i].revents & POLLIN) != 0;
    set[i].writable = (p[i].revents & POLLOUT) != 0;
    // poll reports these conditions unasked, so an entry with neither read nor write set can still
    // be marked failed.
    set[i].failed = (p[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  }
  // The result stays 0 after this sleep: a socket that becomes ready meanwhile is seen on the next
  // call.
  if (virt && r == 0 && timeout_ms) sleep_ms(timeout_ms);
  return r;
}

bool ipv4_parse(std::string_view text, std::uint32_t* ip) {
  // Exactly four decimal numbers 0-255 with dots between.
  std::uint32_t value = 0;
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    std::uint32_t n = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      n = n * 10 + static_cast<std::uint32_t>(text[i] - '0');
      // Checking at each digit keeps n small, so it cannot overflow: "256" and "0001" are both
      // refused. Leading zeros within three digits are read as decimal, so "010" is 10.
      if (++digits > 3 || n > 255) return false;
      i++;
    }
    value = (value << 8) | n;
    if (++parts < 4) {
      if (i >= text.size() || text[i] != '.') return false;
      i++;
    }
  }
  // Refuses anything after the fourth number, such as a port or a space.
  if (i != text.size()) return false;
  if (ip) *ip = value;
  return true;
}

std::string ipv4_text(std::uint32_t ip) {
  return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 0xFF) + "." + std::to_string((ip >> 8) & 0xFF) +
         "." + std::to_string(ip & 0xFF);
}

std::string host_name() {
  // Zero-filled and passed one byte short, so the name ends in a null even if it was cut off.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Shared by the handle and the worker. The worker writes the atomics and the handle's getters read
// them, so polling needs no lock.
struct HostLookup::State {
  std::string name;
  std::function<void(bool)> done;
  std::atomic<bool> finished{false};
  std::atomic<bool> found{false};
  std::atomic<std::uint32_t> address{0};
  Thread thread;
};

// The callback runs on the worker thread, not the caller's, and may run before start() has
// returned. An empty name goes through the same path and reports not found.
std::shared_ptr<HostLookup> HostLookup::start(std::string name, std::function<void(bool found)> done) {
  auto s = std::make_shared<State>();
  s->name = std::move(name);
  s->done = std::move(done);
  auto lookup = std::make_shared<HostLookup>(s);
  // The worker holds the state too: a caller that gives up may drop its
  // handle while the resolver is still busy.
  const bool started = s->thread.start([s] {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Asking for one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    bool ok = false;
    if (!s->name.empty() && ::getaddrinfo(s->name.c_str(), nullptr, &hints, &answer) == 0) {
      for (addrinfo* a = answer; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        // Only the first usable IPv4 address is kept, in host byte order.
        s->address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        ok = true;
        break;
      }
    }
    if (answer) ::freeaddrinfo(answer);
    s->found = ok;
    // Stored last, so whoever sees finished() true also sees the final found and address; the
    // callback comes after it and can rely on all three.
    s->finished = true;
    if (s->done) s->done(ok);
  });
  // No thread means that the callback will never run, so callers must handle the null handle
  // themselves.
  if (!started) return nullptr;
  return lookup;
}

bool HostLookup::finished() const { return s_->finished.load(); }
bool HostLookup::found() const { return s_->found.load(); }
// Stays 0 until an address is found, so check found() first.
std::uint32_t HostLookup::address() const { return s_->address.load(); }

}  // namespace plat
