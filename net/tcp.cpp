/*
 * Carries game packets over TCP, each framed by a two-byte length, high byte first. A session
 * connection owns a TcpListener whose I/O thread accepts joiners one at a time, settles outgoing
 * connects, and reads and flushes the open links. streamopen runs on the caller's thread: it
 * claims an accepted connection or starts a connect and waits for the I/O thread to settle it,
 * then puts the link on the shared list. streamsend writes at once and leaves what did not fit to
 * the I/O thread. Sockets in use and the link list are handled under one transport lock, and the
 * session must be open before its links, which find their listener through it.
 */
#include "net/tcp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/winmain.h"
#include "net/netgame.h"
#include "net/netwait.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "platform/registry.h"
#include "platform/socket.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

constexpr std::uint32_t kClaimTicks = 4;  // seconds an accepted joiner waits to be claimed
// The listening socket and a connect under way count towards this, which leaves room for 62 links.
constexpr int kMaxWaited = 64;            // sockets in one wait

// Holds one outgoing frame, header included. While pendinglength is nonzero the data belongs to an
// unfinished frame and streamsend takes no other. A 100-byte packet makes 102 bytes; if 40 go out
// at once, the offset is 40 and the length 62.
struct TcpLinkBuffer {
  bool allocated = true;
  std::uint16_t maxpacket = 0;
  std::uint16_t pendinglength = 0;  // output still to send
  std::uint16_t pendingoffset = 0;
  std::array<std::uint8_t, 2 + TCP_MAXPACKET> data{};
};

// Owned by the session connection from tcpopenlistener to tcpcloselistener. The accepted and
// pending fields are shared between the I/O thread and the game's threads and change under the
// transport lock.
struct TcpListener {
  std::uint16_t port = 0;
  std::uint32_t ip = 0;  // bound address (0 any)
  plat::Thread thread;
  plat::Socket listen;
  // A raw descriptor the listener must close unless a link claims it; -1 when there is none. While
  // it is held no further joiner is accepted, and later ones wait in the system's queue.
  int accepted = -1;  // waiting to be claimed
  plat::Ipv4Address acceptedpeer;
  std::uint32_t claimdeadline = 0;
  // Cleared by the I/O thread when the connect succeeds or fails, which is how streamopen learns
  // that it is settled.
  NetConnection* pending = nullptr;  // the link whose connect is under way
  NetConnection* user = nullptr;     // the session connection
  // Stays set when hosting merely pauses, so a full game still does not connect out to a joiner.
  std::atomic<bool> hostside{false}; // this machine hosts: its links are only accepted, never connected
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::atomic<bool> failed{false};
  // One buffer serves all links of the listener because just the I/O thread reads into it.
  std::array<std::uint8_t, 2 + TCP_MAXPACKET> peek{};
};

// Serialises all socket work of the transport. Receive callbacks run
// under it; found-player and closed callbacks run after it is let go.
plat::RecursiveLock& transportlock() {
  // Recursive so that a receive callback, which runs with the lock held, can send on or close a
  // link from the same thread.
  static plat::RecursiveLock* l = new plat::RecursiveLock;
  return *l;
}

struct Globals {
  std::atomic<NetFoundPlayer> found{nullptr};
  // True while new joiners are wanted; otherwise the I/O thread closes what it accepts.
  std::atomic<bool> hosting{false};
  std::atomic<int> starts{0};
  std::vector<NetConnection*> links;  // open TCP links, under the transport lock
};

Globals& G() {
  static Globals* g = new Globals;
  return *g;
}

// Checks the stream type first, because the state pointer of a link on another transport holds
// some other type. Null means no TCP buffer, and callers treat that as not open.
TcpLinkBuffer* bufferof(NetConnection* c) {
  return c && c->stream == &tcp_stream ? static_cast<TcpLinkBuffer*>(c->state) : nullptr;
}

// Null once the session is closed, since tcpclose clears the transport pointer; links that outlive
// their session rely on this.
TcpListener* listenerof(NetConnection* link) {
  return link && link->session ? static_cast<TcpListener*>(link->session->sessionpart.transport) : nullptr;
}

std::string peertext(const plat::Ipv4Address& a) { return plat::ipv4_text(a.ip) + ":" + std::to_string(a.port); }

// An address of zero bytes stands for whichever joiner comes next; see streamopen.
bool emptyaddress(const NetAddress& a) {
  for (std::uint8_t b : a.bytes)
    if (b) return false;
  return true;
}

// Comparing raw bytes works because TCP_address zeroes the bytes it does not use. Both address and
// port must match.
bool sameaddress16(const NetAddress& a, const NetAddress& b) { return std::memcmp(a.bytes, b.bytes, 16) == 0; }

// The caller holds the transport lock. A link that is not on the list is left as it is, so calling
// this twice does no harm.
void forgetlink(NetConnection* link) {
  auto& v = G().links;
  v.erase(std::remove(v.begin(), v.end(), link), v.end());
}

bool haslink(NetConnection* link) {
  auto& v = G().links;
  return std::find(v.begin(), v.end(), link) != v.end();
}

// ---- Local address and lookups --------------------------------------------

// Waits for a lookup: the first half second plainly, then polling the
// abort check too (at most `capms` in all). True when it answered.
bool waitlookup(const std::shared_ptr<plat::HostLookup>& lookup, bool usetimeout, std::uint32_t capms) {
  // The events are found by name and shared by every lookup, so a signal is just a reason to look
  // again; the result comes from the lookup object.
  auto done = plat::event_create_named("GETLOCALHOST_EVENT", true);
  auto error = plat::event_create_named("GETLOCALHOST_ERROREVENT", true);
  plat::Event* events[2] = {done.get(), error.get()};
  const std::uint32_t start = plat::clock_ms();
  bool timeoutset = false;
  for (;;) {
    // Checked before the time limit, so an answer that arrives right at the limit still counts.
    if (lookup->finished()) return lookup->found();
    const std::uint32_t waited = plat::clock_ms() - start;
    if (waited >= capms) return false;
    if (waited >= 500) {
      // Makes the call once, and only for a wait that has lasted half a second.
      if (usetimeout && !timeoutset) {
        NETG_settimeout(0, NETG_IPX);
        timeoutset = true;
      }
      if (NETG_checkabort(nullptr)) return false;
    }
    // A signal from an earlier lookup that was given up may come in too:
    // the answer is read from this lookup only.
    if (plat::wait_any(std::span<plat::Event* const>(events, 2), 10) >= 0 && !lookup->finished()) {
      // Without the reset, a stale signal would make every following wait return at once and the
      // loop would spin.
      done->reset();
      error->reset();
    }
  }
}

std::shared_ptr<plat::HostLookup> startlookup(const std::string& name) {
  auto done = plat::event_create_named("GETLOCALHOST_EVENT", true);
  auto error = plat::event_create_named("GETLOCALHOST_ERROREVENT", true);
  // Clears signals of earlier lookups before this one can raise its own; doing it after the start
  // could wipe out the new answer.
  done->reset();
  error->reset();
  return plat::HostLookup::start(name, [](bool found) {
    // Failure is carried in the upper half of the word: 0 when found, 65536 when not.
    const std::intptr_t word = found ? 0 : std::intptr_t{1} << 16;
    // The window thread signals the waiting side; without a window (a
    // test program) the events are signalled here.
    if (plat::window_exists() && plat::window_post(WINMSG_HOSTLOOKUP, 0, word)) return;
    winSignalHostLookup(word);
  });
}

// Gives 0 when the machine's address cannot be found. It may block, as TCP_localhostaddress can
// run a host lookup.
std::uint32_t localip() {
  std::uint32_t ip = 0;
  const std::string text = TCP_localhostaddress();
  return plat::ipv4_parse(text, &ip) ? ip : 0;
}

// ---- Transport routines ------------------------------------------------------

std::uint32_t tcpstart() {
  // Counted before the checks, which is why a caller must call tcpstop even when this returns 0,
  // as tcpopen does.
  G().starts++;
  plat::SockError err;
  plat::Socket test = plat::tcp_open(&err);
  if (!test.valid()) return 0;
  if (TCP_localhostaddress().empty()) return 0;
  return TCP_MAXPACKET;
}

int tcpstop() {
  // An extra stop leaves the count at 0 instead of taking it below.
  if (G().starts.load() > 0) G().starts--;
  return 1;
}

void iothread(TcpListener* L);

// Returns a listener whose thread is already running, or null with nothing left open. The user
// argument is the session connection, passed on to the accept and found-player callbacks.
void* tcpopenlistener(std::uint16_t port, NetTransportReceive, std::uintptr_t user) {
  const TcpListenSetting s = TCP_listensetting();
  auto L = std::make_unique<TcpListener>();
  L->ip = s.ip;
  L->user = reinterpret_cast<NetConnection*>(user);
  plat::SockError err;
  L->listen = plat::tcp_open(&err);
  if (!L->listen.valid()) return nullptr;
  const int fd = L->listen.fd();
  // Lets the game be hosted again on the same port while connections of the last session are still
  // winding down.
  plat::sock_setreuseaddr(fd);
  // A port in the listen setting replaces the caller's, 0 included; a negative one means that none
  // was given.
  const plat::Ipv4Address at{s.ip, s.port >= 0 ? static_cast<std::uint16_t>(s.port) : port};
  if ((err = plat::sock_bind(fd, at)) != plat::SockError::none) {
    errorf("TCP_openlistener - CANNOT LISTEN ON %s:%u (%s)\n", plat::ipv4_text(at.ip).c_str(), at.port,
           plat::sock_errortext(err));
    return nullptr;
  }
  // The listening socket must not block, or an accept for a joiner who has already gone would hold
  // up the I/O thread with the lock held.
  if (plat::sock_listen(fd, 5) != plat::SockError::none || plat::sock_setnonblocking(fd) != plat::SockError::none)
    return nullptr;
  // The port is read back because binding to port 0 lets the system pick one.
  plat::Ipv4Address bound;
  if (!plat::sock_localaddress(fd, &bound)) return nullptr;
  L->port = bound.port;
  // The thread works on this bare pointer, so the listener may be deleted only after the thread
  // has been joined.
  TcpListener* raw = L.get();
  if (!L->thread.start([raw] { iothread(raw); }, 1)) return nullptr;
  while (!L->running.load() && !L->failed.load()) plat::sleep_ms(1);
  if (L->failed.load()) {
    L->thread.join();
    return nullptr;
  }
  return L.release();
}

void tcpcloselistener(void* listener) {
  auto* L = static_cast<TcpListener*>(listener);
  if (!L) return;
  // The thread is stopped and joined before the lock is taken: it takes the same lock in every
  // round, so joining with the lock held would not end. For the same reason this must not be
  // called from the I/O thread.
  L->stop = true;
  L->thread.join();
  {
    std::lock_guard g(transportlock());
    // A joiner nobody claimed still belongs to the listener and is closed with it.
    if (L->accepted >= 0) plat::sock_close(L->accepted);
    L->accepted = -1;
  }
  delete L;
}

std::uint16_t tcpport(void* listener) { return listener ? static_cast<TcpListener*>(listener)->port : 0; }

int tcpresolve(void* listener, const char* name, std::uint16_t port, NetAddress* out) {
  // Without a port the listener's own is used, on the assumption that the other side listens on
  // the same one. The machine's own address is refused.
  return TCP_resolve(name, port ? port : tcpport(listener), true, out);
}

}  // namespace

// The text buffer's size is not passed in, so it must hold the longest dotted address with its
// terminator, 16 bytes. Either output may be null.
int TCP_addresstotext(void*, const NetAddress* address, char* text, std::uint16_t* port) {
  std::uint32_t ip;
  std::uint16_t p;
  if (!address || !TCP_fromaddress(*address, &ip, &p)) return 0;
  if (text) {
    const std::string t = plat::ipv4_text(ip);
    std::memcpy(text, t.c_str(), t.size() + 1);
  }
  if (port) *port = p;
  return 1;
}

namespace {

int tcpsameaddress(void*, const NetAddress* a, const NetAddress* b) { return a && b && sameaddress16(*a, *b); }

int tcplocaladdress(void* listener, NetAddress* out) {
  auto* L = static_cast<TcpListener*>(listener);
  if (!L || !out) return 0;
  // A listener bound to any address has no address of its own to give out, so the machine's is
  // looked up.
  const std::uint32_t ip = L->ip ? L->ip : localip();
  *out = TCP_address(ip, L->port);
  return 1;
}

// ---- Provider slots ----------------------------------------------------------

std::uint32_t tcpopen(NetConnection* c, const NetId* sessionid, const NetId* providerid, std::uint16_t port,
                      const char* text1, const char* text2) {
  // The same routine may be offered other providers' ids, and answers 0 to those.
  if (!providerid || !CONN_sameid(providerid, &tcp_provider.id)) return 0;
  const std::uint32_t maxpacket = tcpstart();
  if (!maxpacket) {
    // Balances the count that tcpstart raised even though it failed; the listener failure below
    // does the same.
    tcpstop();
    return 0;
  }
  void* L = tcpopenlistener(port, nullptr, reinterpret_cast<std::uintptr_t>(c));
  if (!L) {
    tcpstop();
    return 0;
  }
  NetSessionPart& s = c->sessionpart;
  s.transport = L;
  tcplocaladdress(L, &s.ownaddress);
  s.open = 1;
  if (sessionid) s.sessionid = *sessionid;
  // Text too long for the field is cut and still terminated.
  std::snprintf(s.text1, sizeof s.text1, "%s", text1 ? text1 : "");
  std::snprintf(s.text2, sizeof s.text2, "%s", text2 ? text2 : "");
  return maxpacket;
}

int tcpclose(NetConnection* c) {
  // The callback and the hosting flag go first, because the I/O thread runs until the listener is
  // closed and must not announce a joiner to a session on its way out.
  G().found = nullptr;
  G().hosting = false;
  tcpcloselistener(c->sessionpart.transport);
  // From here listenerof answers null for links of this session, so none of them reaches the
  // deleted listener.
  c->sessionpart.transport = nullptr;
  c->sessionpart.open = 0;
  tcpstop();
  return 1;
}

int tcphost(NetConnection* c, LobGameRecord*, const char*, NetFoundPlayer found) {
  // Marks this side as the host, after which streamopen only claims accepted connections.
  if (auto* L = static_cast<TcpListener*>(c ? c->sessionpart.transport : nullptr)) L->hostside = true;
  G().found = found;
  G().hosting = true;
  return 1;
}

int tcpstophost(NetConnection*, int) {
  // Only turns new joiners away. Open links go on, and hostside is kept, which also selects the
  // message that every seat is taken.
  G().hosting = false;
  return 1;
}

int tcpadvertise(NetConnection*) {
  G().hosting = true;
  return 1;
}

int tcpleavegame(NetConnection* c) {
  // Undoes both host marks, so links opened later on this session may connect out again.
  if (auto* L = static_cast<TcpListener*>(c ? c->sessionpart.transport : nullptr)) L->hostside = false;
  G().hosting = false;
  return 0;
}

int tcpopenstream(NetConnection* session, NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  if (!link) return 0;
  link->type = NETG_TCP;
  // The link must know its session before it is opened, since streamopen reaches the listener
  // through it.
  link->session = session;
  return CONN_deviceopen(link, &tcp_stream, nullptr, maxpayload, windowflags);
}

int zero(NetConnection*) { return 0; }

// ---- The stream --------------------------------------------------------------

// A failed link: socket closed, out of the open queue. Returns the closed
// callback owed (to be called once the transport lock is let go). The
// transport lock is held.
NetConnRoutine faillink(NetConnection* link) {
  const std::intptr_t fd = CONN_linkword(link);
  if (fd >= 0) plat::sock_close(static_cast<int>(fd));
  // The descriptor is cleared right after the close, so that neither streamclose nor a later round
  // uses a number the system may have given to another socket.
  CONN_setlinkword(link, -1);
  forgetlink(link);
  // Leaving the open queue succeeds once, so the closed callback is not owed twice if the link was
  // already on its way out.
  if (!CONN_leaveopen(link)) return nullptr;
  CONN_setalive(link, 0);
  CONN_enterclosing(link);
  return link->closed;
}

// Returns 1 with the link open and listed, or 0 with its buffer freed and its state null, ready
// for another try. It blocks the caller and must not run on the I/O thread, which does the
// accepting and settles connects.
int streamopen(NetConnection* link, const NetDeviceOps*, std::uint32_t, std::uint32_t) {
  TcpListener* L = listenerof(link);
  if (!L) return 0;
  if (link->state) {
    errorf("CONN_deviceopen - TCP LINK ALREADY OPEN\n");
    return 0;
  }
  auto* buf = new TcpLinkBuffer;
  buf->maxpacket = static_cast<std::uint16_t>(TCP_MAXPACKET);
  link->state = buf;
  CONN_setalive(link, 0);
  CONN_setlinkword(link, -1);
  const bool noaddress = emptyaddress(link->address);
  // A link without an address takes any joiner. This wait has no time limit of its own and ends
  // when somebody is accepted or the abort check says so.
  if (noaddress) {
    for (;;) {
      {
        std::lock_guard g(transportlock());
        if (L->accepted >= 0) break;
      }
      if (link->abortcheck && link->abortcheck(link)) break;
      NET_waitpoll();
    }
  }
  {
    // Looked at again under the lock, as the joiner may have been closed since the wait saw it;
    // the link then stays down and the open fails below.
    std::lock_guard g(transportlock());
    if (L->accepted >= 0 &&
        (noaddress || sameaddress16(link->address, TCP_address(L->acceptedpeer.ip, L->acceptedpeer.port)))) {
      CONN_setlinkword(link, L->accepted);
      link->address = TCP_address(L->acceptedpeer.ip, L->acceptedpeer.port);
      // The link owns the socket now. Clearing this also lets the I/O thread accept the next
      // joiner.
      L->accepted = -1;
      CONN_setalive(link, 1);
    }
  }
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  // A host claims only what it accepted: a joiner whose connection is gone
  // (closed, refused, or not claimed in time) is not called back.
  if (CONN_alive(link) == 0 && !noaddress && !L->hostside.load() && TCP_fromaddress(link->address, &ip, &port)) {
    {
      std::lock_guard g(transportlock());
      // Set before there is a socket; the I/O thread ignores a pending link until its descriptor
      // is stored.
      L->pending = link;
    }
    const TcpListenSetting setting = TCP_listensetting();
    // Each pass makes one attempt with a new socket. An attempt that is still open after a second
    // is closed and repeated until the connect is settled, an error rules it out or the caller
    // aborts.
    for (;;) {
      if (link->abortcheck && link->abortcheck(link)) break;
      plat::SockError err;
      plat::Socket s = plat::tcp_open(&err);
      if (!s.valid()) break;
      plat::sock_setnonblocking(s.fd());
      plat::sock_setkeepalive(s.fd());
      plat::sock_setnodelay(s.fd());
      // Connects from the configured address; port 0 leaves the local port to the system.
      if (setting.ip) plat::sock_bind(s.fd(), {setting.ip, 0});
      err = plat::sock_connect(s.fd(), {ip, port});
      bool giveup = false;
      // A connect that completes at once needs no help from the I/O thread, so it is settled here.
      if (err == plat::SockError::none) {
        std::lock_guard g(transportlock());
        CONN_setlinkword(link, s.release());
        CONN_setalive(link, 1);
        L->pending = nullptr;
      } else if (err == plat::SockError::inprogress || err == plat::SockError::wouldblock) {
        {
          std::lock_guard g(transportlock());
          // Storing the descriptor is what makes the I/O thread start watching this connect.
          CONN_setlinkword(link, s.release());
        }
        const std::uint32_t start = plat::clock_ms();
        while (plat::clock_ms() - start < 1000) {
          {
            std::lock_guard g(transportlock());
            // No longer pending means the connect was settled, well or badly; CONN_alive tells
            // which.
            if (L->pending != link) break;
          }
          if (link->abortcheck && link->abortcheck(link)) {
            giveup = true;
            break;
          }
          NET_waitpoll();
        }
      } else {
        // These errors end the whole open. Others leave giveup false, and the loop makes another
        // attempt.
        switch (err) {
          case plat::SockError::invalid:
          case plat::SockError::addrinuse:
          case plat::SockError::addrnotavail:
          case plat::SockError::netdown:
          case plat::SockError::netunreachable:
          case plat::SockError::isconnected:
          case plat::SockError::refused:
          case plat::SockError::hostdown:
          case plat::SockError::hostunreachable: giveup = true; break;
          default: break;
        }
      }
      bool stillpending;
      {
        std::lock_guard g(transportlock());
        // Read under the same lock as the clean-up below, so a connect that completes just after
        // the wait ran out is either seen as alive and kept, or closed before the I/O thread can
        // report it.
        stillpending = L->pending == link;
        if (CONN_alive(link) == 0) {
          // A socket that did not connect is closed.
          const std::intptr_t fd = CONN_linkword(link);
          if (fd >= 0) plat::sock_close(static_cast<int>(fd));
          CONN_setlinkword(link, -1);
        }
        // A timed-out attempt leaves pending set on purpose, since the next pass uses it again.
        if (giveup && stillpending) L->pending = nullptr;
      }
      if (!stillpending || giveup) break;
    }
    std::lock_guard g(transportlock());
    // Covers the exits from the loop that skip the block above, an abort or a failure to create a
    // socket.
    if (L->pending == link) L->pending = nullptr;
  }
  std::lock_guard g(transportlock());
  if (CONN_alive(link) == 0) {
    const std::intptr_t fd = CONN_linkword(link);
    if (fd >= 0) plat::sock_close(static_cast<int>(fd));
    CONN_setlinkword(link, -1);
    delete buf;
    // Clearing the state lets the link be opened again; a non-null state is refused as already
    // open.
    link->state = nullptr;
    return 0;
  }
  // Claimed and connected sockets meet here and get the same options, so both kinds behave alike
  // from now on.
  const int fd = static_cast<int>(CONN_linkword(link));
  plat::sock_setnonblocking(fd);
  plat::sock_setkeepalive(fd);
  plat::sock_setnodelay(fd);
  // The I/O thread begins to read the link once it is on the list, so this comes after the link is
  // fully set up and under the same lock as entering the open queue.
  G().links.push_back(link);
  CONN_enteropen(link);
  return 1;
}

// Returns 1 when the packet was sent or its remainder stored, 0 when it was not taken. A 1
// therefore does not mean that every byte has left yet.
int streamsend(NetConnection* link, const std::uint8_t* data, std::uint32_t lengthword) {
  TcpLinkBuffer* buf = bufferof(link);
  if (!buf) return 0;
  // The upper bits of the word carry something other than the length and are masked off.
  const std::uint32_t L = lengthword & CONN_LENGTHMASK;
  if (L > buf->maxpacket) {
    errorf("CONN_send - PACKET TOO LONG, MAXIMUM SIZE = %d (TCP).\n", static_cast<int>(buf->maxpacket));
    return 0;
  }
  std::lock_guard g(transportlock());
  // Starting another frame now would put its bytes in the middle of the unfinished one and the
  // receiver would lose the packet boundaries.
  if (buf->pendinglength) return 0;
  const std::intptr_t fd = CONN_linkword(link);
  if (fd < 0) return 0;
  // High byte first: a length of 300 is sent as 1 and 44.
  buf->data[0] = static_cast<std::uint8_t>(L >> 8);
  buf->data[1] = static_cast<std::uint8_t>(L);
  if (L) std::memcpy(buf->data.data() + 2, data, L);
  plat::SockError err;
  const long n = plat::sock_send(static_cast<int>(fd), buf->data.data(), L + 2, &err);
  if (n < 0) {
    // No room (or a broken link, which the I/O thread ends): the packet is
    // dropped and the caller tries again.
    std::memset(buf->data.data(), 0, L + 2);
    return 0;
  }
  if (static_cast<std::uint32_t>(n) < L + 2) {
    // Once part of a frame has gone out the rest must follow, so it is kept for flushlink instead
    // of being refused.
    buf->pendingoffset = static_cast<std::uint16_t>(n);
    buf->pendinglength = static_cast<std::uint16_t>(L + 2 - static_cast<std::uint32_t>(n));
  } else {
    std::memset(buf->data.data(), 0, L + 2);
  }
  return 1;
}

// Works for an open link and for one that faillink has already taken down. Output still pending is
// dropped along with the buffer.
int streamclose(NetConnection* link) {
  TcpLinkBuffer* buf = bufferof(link);
  if (!buf) return 0;
  {
    std::lock_guard g(transportlock());
    const std::intptr_t fd = CONN_linkword(link);
    // True for a link that is still open, which is shut down before it is closed. A link ended by
    // faillink has already lost its descriptor and merely leaves the closing queue.
    if (CONN_leaveopen(link)) {
      if (fd >= 0) {
        plat::sock_shutdown(static_cast<int>(fd));
        plat::sleep_ms(1);
        plat::sock_close(static_cast<int>(fd));
      }
      CONN_setlinkword(link, -1);
      CONN_setalive(link, 0);
    } else if (fd >= 0) {
      plat::sock_close(static_cast<int>(fd));
      CONN_setlinkword(link, -1);
    }
    forgetlink(link);
    CONN_leaveclosing(link);
    // The I/O thread must not keep a pointer to a link that its owner may free after this call.
    if (TcpListener* L = listenerof(link); L && L->pending == link) L->pending = nullptr;
  }
  // The link is off the list by now, so the I/O thread no longer finds the buffer and it can be
  // freed without the lock.
  if (buf->allocated) delete buf;
  link->state = nullptr;
  return 1;
}

// Reads every whole packet waiting on a link. False when the link failed;
// *partial when a packet has begun but not all of it is there.
bool readlink(TcpListener* L, NetConnection* link, int fd, bool* partial) {
  TcpLinkBuffer* buf = bufferof(link);
  const std::uint32_t maximum = buf ? buf->maxpacket : TCP_MAXPACKET;
  // At most 32 packets a round, so that one busy link does not hold up the others or keep the lock
  // for long.
  for (int packets = 0; packets < 32; packets++) {
    plat::SockError err;
    // Only looks at the header and leaves it in the socket. Bytes are removed after a packet has
    // been delivered, so an incomplete or refused one can simply be read again.
    long n = plat::sock_recv(fd, L->peek.data(), 2, true, &err);
    // Zero bytes mean that the other side has closed the connection.
    if (n == 0) return false;
    if (n < 0) return err == plat::SockError::wouldblock || err == plat::SockError::interrupted;
    if (n < 2) {
      *partial = true;
      return true;
    }
    // Header bytes 1 and 44 give 1 * 256 + 44 = 300.
    const std::uint32_t length = static_cast<std::uint32_t>(L->peek[0] << 8 | L->peek[1]);
    // With a bad length there is no way to find the start of the next packet, so the link is
    // ended.
    if (length > maximum) {
      std::uint32_t ip = 0;
      std::uint16_t port = 0;
      TCP_fromaddress(link->address, &ip, &port);
      errorf("TCP - %s CLOSED: A PACKET OF %u BYTES, AT MOST %u\n", peertext({ip, port}).c_str(), length, maximum);
      return false;
    }
    n = plat::sock_recv(fd, L->peek.data(), length + 2, true, &err);
    if (n < 0) return err == plat::SockError::wouldblock || err == plat::SockError::interrupted;
    const long total = TCP_framelength(L->peek.data(), static_cast<std::size_t>(n), maximum);
    // Part of the packet is still on its way: for a length of 300 this holds until 302 bytes can
    // be seen.
    if (total <= 0) {
      *partial = true;
      return true;
    }
    // A packet the connection does not take stays in the socket and is offered again in a later
    // round.
    if (!CONN_deliver(link, L->peek.data() + 2, static_cast<std::uint32_t>(total - 2))) return true;
    // Removes exactly the delivered frame, header included, so the next pass starts at a header.
    plat::sock_recv(fd, L->peek.data(), static_cast<std::size_t>(total), false, &err);
  }
  return true;
}

// Sends more of a link's pending output. False when the link failed.
bool flushlink(NetConnection* link, int fd) {
  TcpLinkBuffer* buf = bufferof(link);
  if (!buf || !buf->pendinglength) return true;
  plat::SockError err;
  const long n = plat::sock_send(fd, buf->data.data() + buf->pendingoffset, buf->pendinglength, &err);
  if (n < 0) {
    // A full socket is no failure; the output stays pending and is tried when the socket is
    // writable again.
    if (err == plat::SockError::wouldblock || err == plat::SockError::nobuffers) return true;
    buf->pendinglength = 0;
    return false;
  }
  // With offset 40 and length 62, sending 50 more bytes leaves offset 90 and length 12.
  buf->pendingoffset = static_cast<std::uint16_t>(buf->pendingoffset + n);
  buf->pendinglength = static_cast<std::uint16_t>(buf->pendinglength - n);
  // A length of 0 frees the buffer for the next streamsend, which sets the offset anew when it
  // needs one.
  if (!buf->pendinglength) std::memset(buf->data.data(), 0, buf->data.size());
  return true;
}

// Notes a closed callback while the lock is held, to be run once it is free.
struct Owed {
  NetConnRoutine closed = nullptr;
  NetConnection* link = nullptr;
};

// Each round looks after an unclaimed joiner and builds the wait set under the lock, waits without
// it, acts on the results under it again, and finally runs the game's callbacks without it.
void iothread(TcpListener* L) {
  L->running = true;
  std::vector<plat::SockWait> set;
  std::vector<NetConnection*> waited;
  bool partial = false;
  while (!L->stop.load()) {
    std::vector<Owed> owed;
    bool found = false;
    plat::Ipv4Address foundpeer;
    int listenslot = -1, pendingslot = -1;
    bool waiting = false;
    NetConnection* pending = nullptr;
    set.clear();
    waited.clear();
    {
      std::lock_guard g(transportlock());
      // An accepted joiner the game has not claimed: offered to the accept
      // routine; closed when refused or not claimed in time.
      if (L->accepted >= 0) {
        const NetAddress peer = TCP_address(L->acceptedpeer.ip, L->acceptedpeer.port);
        // Asked again every round until the joiner is claimed, so the game can change its mind.
        // With no accept routine nobody is refused here. It runs with the transport lock held.
        const bool refused = L->user && L->user->accept && !L->user->accept(L->user, &peer);
        if (refused || NET_passed(L->claimdeadline)) {
          errorf("TCP - %s CLOSED: %s\n", peertext(L->acceptedpeer).c_str(),
                 refused ? "REFUSED BY THE GAME" : "NOT TAKEN UP IN TIME");
          plat::sock_close(L->accepted);
          L->accepted = -1;
        }
      }
      waiting = L->accepted >= 0;
      // Leaving the listening socket out while a joiner waits avoids being woken over and over by
      // the next one in the queue.
      if (!waiting) {
        listenslot = static_cast<int>(set.size());
        set.push_back({L->listen.fd(), true, false});
      }
      if (L->pending && CONN_linkword(L->pending) >= 0) {
        pending = L->pending;
        pendingslot = static_cast<int>(set.size());
        // A connect that has finished shows up as a writable socket.
        set.push_back({static_cast<int>(CONN_linkword(pending)), false, true});
      }
      for (NetConnection* link : G().links) {
        if (set.size() >= static_cast<std::size_t>(kMaxWaited)) break;
        // The list covers every listener in the program, and each thread must serve just its own
        // links.
        if (listenerof(link) != L || link == pending || CONN_linkword(link) < 0) continue;
        TcpLinkBuffer* buf = bufferof(link);
        // Writability is asked for only with output pending; an idle socket is nearly always
        // writable and would end every wait at once.
        set.push_back({static_cast<int>(CONN_linkword(link)), true, buf && buf->pendinglength != 0});
        waited.push_back(link);
      }
    }
    // Shorter while a joiner is unclaimed, so that a claim or the deadline is noticed soon. The
    // longer value limits how late a stop request or a newly opened link is seen.
    const std::uint32_t timeout = waiting ? 1 : 25;
    // Part of a packet keeps the socket readable, so without this pause the loop would spin until
    // the rest arrives.
    if (partial) plat::sleep_ms(1);
    partial = false;
    if (plat::sock_wait(set, timeout) < 0) {
      plat::sleep_ms(1);
      // A failed wait says nothing about single sockets, so the set is built afresh from the
      // current links.
      continue;
    }
    {
      std::lock_guard g(transportlock());
      if (listenslot >= 0 && set[static_cast<std::size_t>(listenslot)].readable && L->accepted < 0) {
        plat::SockError err;
        plat::Ipv4Address peer;
        plat::Socket s = plat::sock_accept(L->listen.fd(), &peer, &err);
        if (s.valid()) {
          plat::sock_setnonblocking(s.fd());
          plat::sock_setkeepalive(s.fd());
          plat::sock_setnodelay(s.fd());
          if (G().hosting.load()) {
            L->accepted = s.release();
            L->acceptedpeer = peer;
            // At 1000 ticks a second the joiner has 4000 ticks to be claimed.
            L->claimdeadline = NET_ticks() + kClaimTicks * NET_tickrate();
            // The callback is put off until the lock is free; the peer is copied because the
            // accepted fields may change by then.
            found = true;
            foundpeer = peer;
          } else {
            // Not taking players (every seat taken, or no game hosted yet):
            // the connection is closed at once rather than left unanswered.
            errorf("TCP - %s CLOSED: %s\n", peertext(peer).c_str(),
                   L->hostside.load() ? "EVERY SEAT IS TAKEN" : "NO GAME IS HOSTED HERE");
          }
        } else if (err != plat::SockError::wouldblock && err != plat::SockError::interrupted &&
                   err != plat::SockError::reset) {
          errorf("TCP - ACCEPT FAILED (%s), NO MORE JOINERS\n", plat::sock_errortext(err));
          L->stop = true;
        }
      }
      // streamopen may have given up this attempt and begun another during the wait, so both the
      // link and the descriptor must still match.
      if (pendingslot >= 0 && L->pending == pending &&
          CONN_linkword(pending) == set[static_cast<std::size_t>(pendingslot)].fd) {
        const plat::SockWait& w = set[static_cast<std::size_t>(pendingslot)];
        if (w.failed || w.writable) {
          // Writable alone is no proof, as a refused connect can report it too; the socket's
          // pending error decides.
          const bool ok = !w.failed && plat::sock_pendingerror(w.fd) == plat::SockError::none;
          CONN_setalive(pending, ok ? 1 : 0);
          L->pending = nullptr;
        }
      }
      // The link sockets were added last, in the order of waited. With the listener, a connect and
      // three links, the set has 5 entries and the links start at 2.
      const std::size_t first = set.size() - waited.size();
      for (std::size_t i = 0; i < waited.size(); i++) {
        NetConnection* link = waited[i];
        const plat::SockWait& w = set[first + i];
        // The link may have been closed (and its socket number reused)
        // since the wait began.
        if (!haslink(link) || CONN_linkword(link) != w.fd) continue;
        bool ok = true;
        // A failed socket is read as well, so packets that arrived before the failure are still
        // delivered.
        if (w.readable || w.failed) ok = readlink(L, link, w.fd, &partial);
        if (ok && w.writable) ok = flushlink(link, w.fd);
        // With nothing left to read, a failed socket ends the link; if it was readable, readlink
        // finds the end by itself.
        if (ok && w.failed && !w.readable) ok = false;
        if (!ok) {
          const NetConnRoutine cb = faillink(link);
          if (cb) owed.push_back({cb, link});
        }
      }
    }
    if (found) {
      const NetFoundPlayer cb = G().found.load();
      const NetAddress peer = TCP_address(foundpeer.ip, foundpeer.port);
      // A missing callback counts as a refusal, which also covers a session that is being closed.
      if (!cb || !cb(L->user, &peer, 0, 0)) {
        // The game takes no more joiners now: the connection is closed.
        std::lock_guard g(transportlock());
        // The lock was free during the callback, so the joiner may have been claimed meanwhile;
        // the comparison makes sure that only the one just offered is closed.
        if (L->accepted >= 0 && L->acceptedpeer.ip == foundpeer.ip && L->acceptedpeer.port == foundpeer.port) {
          errorf("TCP - %s CLOSED: %s\n", peertext(foundpeer).c_str(), "TOO MANY CONNECTIONS AT ONCE");
          plat::sock_close(L->accepted);
          L->accepted = -1;
        }
      }
    }
    // Run last and without the lock, so a callback is free to close its link or wait for another
    // thread.
    for (const Owed& o : owed) o.closed(o.link);
  }
  L->running = false;
}

}  // namespace

// ---- Public -----------------------------------------------------------------

const NetProtocolOps tcp_protocol = {
    1,
    1,
    tcpopen,
    tcpclose,
    nullptr,  // enumgames
    nullptr,  // join
    nullptr,  // getgame
    tcphost,
    nullptr,  // updategame
    tcpstophost,
    tcpadvertise,
    tcpleavegame,
    nullptr,  // listplayers
    nullptr,  // killplayer
    tcpopenstream,
    zero,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Not const, because TCP_register can replace the name. tcpopen accepts a request by comparing
// with this id.
NetProvider tcp_provider = {
    "TCP/IP",
    {{0x54, 0x4F, 0x4C, 0x56, 0x74, 0x63, 0x70, 0x01, 0x8F, 0x21, 0x44, 0x0B, 0x90, 0x2E, 0x5A, 0x61}},
    {tcpstart, tcpstop, tcpopenlistener, tcpcloselistener, tcpport, nullptr, nullptr, nullptr, nullptr, tcpresolve,
     TCP_addresstotext, tcpsameaddress, tcplocaladdress, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Its address doubles as the mark of a TCP link, which bufferof checks before it trusts the state
// pointer.
const PacketLayer tcp_stream = {1, streamopen, streamsend, nullptr, streamclose};

// Returns null without registering anything if no TCP socket can be made or the machine has no
// usable address. A null name keeps the default one.
const NetId* TCP_register(const char* name) {
  plat::SockError err;
  plat::Socket test = plat::tcp_open(&err);
  if (!test.valid()) return nullptr;
  test.close();
  if (TCP_localhostaddress().empty()) return nullptr;
  if (!CONN_registerprovider(&tcp_protocol, &tcp_provider)) return nullptr;
  if (name) tcp_provider.name = name;
  return &tcp_provider.id;
}

std::string TCP_localhostaddress() {
  const TcpListenSetting s = TCP_listensetting();
  // A configured listen address is taken as the machine's address without any lookup.
  if (s.ip) return plat::ipv4_text(s.ip);
  const std::string host = plat::host_name();
  if (host.empty()) return {};
  std::uint32_t ip = 0;
  // The host name may itself be a dotted address, and then no lookup is needed.
  if (plat::ipv4_parse(host, &ip)) return host;
  auto lookup = startlookup(host);
  // The limit is the largest 32-bit count of milliseconds, about 49 days, so in practice the
  // lookup's answer or the abort check ends this wait.
  if (!lookup || !waitlookup(lookup, true, 0xFFFFFFFFu)) return {};
  return plat::ipv4_text(lookup->address());
}

// Takes ADDR or ADDR:PORT. The output is written only on success, so a caller's old value survives
// bad text.
bool TCP_parselisten(const std::string& text, TcpListenSetting* out) {
  TcpListenSetting s;
  std::string address = text;
  if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
    const std::string digits = text.substr(colon + 1);
    // The limit of five digits keeps the number small enough for stoul, which throws on overflow;
    // 99999 passes here and is caught by the range check.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return false;
    const unsigned long p = std::stoul(digits);
    if (p > 65535) return false;
    s.port = static_cast<std::int32_t>(p);
    address = text.substr(0, colon);
  }
  if (!plat::ipv4_parse(address, &s.ip)) return false;
  if (out) *out = s;
  return true;
}

// Read anew at each call. The command line wins over the registry, and bad text there gives the
// default setting instead of falling back to the registry.
TcpListenSetting TCP_listensetting() {
  std::string text = plat::options().listen;
  const char* from = "--listen";
  if (text.empty()) {
    from = TCP_LISTENVALUE;
    if (!plat::registry_read(PRODUCT_KEY, TCP_LISTENVALUE, &text, 64)) return {};
  }
  TcpListenSetting s;
  if (!TCP_parselisten(text, &s)) {
    errorf("TCP - BAD LISTEN ADDRESS IN %s, ANY ADDRESS USED\n", from);
    return {};
  }
  return s;
}

// Accepts NAME or NAME:PORT, and a port in the text replaces the argument. Returns 0 and leaves
// the output alone on bad text, a failed lookup or a refused address.
int TCP_resolve(const char* name, std::uint16_t port, bool refuseown, NetAddress* out) {
  if (!name || !*name) return 0;
  std::string text = name;
  // A name ending in a dot is refused, here and again below once the port has been cut off.
  if (!text.empty() && text.back() == '.') return 0;
  // A port after the name.
  if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char ch) {
          return ch >= '0' && ch <= '9';
        }))
      return 0;
    const unsigned long p = std::stoul(digits);
    if (p > 65535) return 0;
    port = static_cast<std::uint16_t>(p);
    text.resize(colon);
    if (text.empty() || text.back() == '.') return 0;
  }
  std::uint32_t ip = 0;
  if (!plat::ipv4_parse(text, &ip)) {
    auto lookup = startlookup(text);
    // Waits at most ten seconds, unlike the lookup of the machine's own name.
    if (!lookup || !waitlookup(lookup, false, 10000)) return 0;
    ip = lookup->address();
  }
  // Connecting to this machine's own address is refused.
  if (refuseown && ip == localip()) return 0;
  // The comparison above looks at the address alone, so another port on this machine is refused
  // too.
  if (out) *out = TCP_address(ip, port);
  return 1;
}

// Gives the whole frame's size with its header, 0 when more bytes are needed, or -1 when the
// length exceeds the maximum. For a length of 300, 301 bytes give 0 and 302 bytes give 302.
long TCP_framelength(const std::uint8_t* head, std::size_t have, std::uint32_t maximum) {
  if (have < 2) return 0;
  const std::uint32_t L = static_cast<std::uint32_t>(head[0] << 8 | head[1]);
  if (L > maximum) return -1;
  return have >= L + 2 ? static_cast<long>(L + 2) : 0;
}

NetAddress TCP_address(std::uint32_t ip, std::uint16_t port) {
  // Zeroed in full because sameaddress16 also compares the unused bytes.
  NetAddress a{};
  a.bytes[0] = 2;  // the IPv4 family, as a little-endian word
  // Port and address are stored high byte first whatever the machine's byte order: port 4660
  // becomes 18 and 52.
  a.bytes[2] = static_cast<std::uint8_t>(port >> 8);
  a.bytes[3] = static_cast<std::uint8_t>(port);
  a.bytes[4] = static_cast<std::uint8_t>(ip >> 24);
  a.bytes[5] = static_cast<std::uint8_t>(ip >> 16);
  a.bytes[6] = static_cast<std::uint8_t>(ip >> 8);
  a.bytes[7] = static_cast<std::uint8_t>(ip);
  return a;
}

bool TCP_fromaddress(const NetAddress& a, std::uint32_t* ip, std::uint16_t* port) {
  // Anything but the IPv4 mark written by TCP_address is rejected, an all-zero address included,
  // and the outputs are then left untouched.
  if (a.bytes[0] != 2 || a.bytes[1] != 0) return false;
  if (port) *port = static_cast<std::uint16_t>(a.bytes[2] << 8 | a.bytes[3]);
  if (ip)
    *ip = static_cast<std::uint32_t>(a.bytes[4]) << 24 | static_cast<std::uint32_t>(a.bytes[5]) << 16 |
          static_cast<std::uint32_t>(a.bytes[6]) << 8 | a.bytes[7];
  return true;
}

// Counts the open links of all listeners; one whose connect is still under way is not on the list
// yet.
int TCP_linkcount() {
  std::lock_guard g(transportlock());
  return static_cast<int>(G().links.size());
}
