/*
 * Runs one receive thread per endpoint that moves datagrams from the socket into a bounded queue,
 * and serves the callers' send, receive, discard and waiting requests. The thread alone adds to
 * the queue; callers take entries out under the same lock and then signal the wake descriptor, so
 * a thread held back by a full queue looks for room again. Sends bypass the queue and are
 * serialized by a lock of their own. The slot functions at the end adapt all this to the untyped
 * endpoint pointers of the transport table.
 */
#include "net/dgram.h"

#include <algorithm>
#include <cstring>

#include "core/crc.h"
#include "net/netwait.h"

namespace {

// Reads what the socket holds while the queue has room.
void drain(DgramEndpoint* e) {
  std::uint8_t buffer[4 + DGRAM_MAXDATA + 4];
  for (;;) {
    {
      std::lock_guard g(e->lock);
      // Room is checked before each read, so a datagram is not taken from the socket without a
      // place for it. Only this thread adds entries, so the room found here still exists at the
      // push below, though the lock is released in between.
      if (e->queue.size() >= e->capacity) return;
    }
    NetAddress from{};
    plat::SockError err = plat::SockError::none;
    const long n = e->ops->readfrom(e->socket.fd(), buffer, 4 + DGRAM_MAXDATA, &from, &err);
    if (n < 0) {
      if (err == plat::SockError::wouldblock || err == plat::SockError::none) return;
      continue;  // a datagram that is not ours, or a failed read: dropped
    }
    const auto length = static_cast<std::size_t>(n);
    // No lock is held here, so the interceptor may send from inside the call. It sees the raw
    // bytes, even those too short to hold a code.
    if (e->intercept && e->intercept(from, buffer, length)) continue;
    if (length < 4) continue;
    DgramDatagram d;
    d.code = getbigendian(buffer, 4);
    // Code 0 is what DGRAM_receive reports when it has nothing, so such a datagram is not queued.
    if (d.code == 0) continue;
    d.sender = from;
    d.tick = NET_ticks();
    d.length = static_cast<std::uint16_t>(std::min<std::size_t>(length - 4, DGRAM_MAXDATA));
    std::memcpy(d.data, buffer + 4, d.length);
    {
      std::lock_guard g(e->lock);
      e->queue.push_back(d);
    }
    // Called on the receive thread after the lock is released, so the callback can call
    // DGRAM_receive. It must not stop the endpoint, because DGRAM_stop waits for this very thread.
    if (e->receive) e->receive(e->user, &from, buffer, static_cast<std::uint32_t>(length));
  }
}

void receivethread(DgramEndpoint* e) {
  while (e->running.load()) {
    bool room;
    {
      std::lock_guard g(e->lock);
      room = e->queue.size() < e->capacity;
    }
    plat::SockWait set[2];
    set[0].fd = e->wake.fd();
    set[0].read = true;
    set[1].fd = e->socket.fd();
    set[1].read = room;
    // With a full queue only the wake descriptor is watched. Unread datagrams would otherwise keep
    // the socket readable and make the loop spin.
    plat::sock_wait(std::span<plat::SockWait>(set, room ? 2 : 1), 50);
    if (set[0].readable) e->wake.clear();
    if (!e->running.load()) break;
    if (room && (set[1].readable || set[1].failed)) drain(e);
  }
}

bool matches(DgramEndpoint* e, const DgramDatagram& d, const NetAddress* from) {
  return !from || e->ops->same(&d.sender, from);
}

}  // namespace

bool DGRAM_start(DgramEndpoint* e, NetTransportReceive receive, std::uintptr_t user) {
  if (!e || !e->socket.valid() || !e->wake.valid() || !e->ops) return false;
  e->receive = receive;
  e->user = user;
  // Set before the thread starts, because its loop tests the flag at once and would end if it were
  // still false.
  e->running = true;
  if (!e->thread.start([e] { receivethread(e); })) {
    e->running = false;
    return false;
  }
  return true;
}

void DGRAM_stop(DgramEndpoint* e) {
  if (!e) return;
  e->running = false;
  e->wake.signal();
  if (e->thread.started()) e->thread.join();
  e->socket.close();
  std::lock_guard g(e->lock);
  e->queue.clear();
}

// Null data gives a bare code whatever the length says. With 300 bytes of data, 288 are copied and
// 292 is returned.
std::size_t DGRAM_build(std::uint32_t code, const std::uint8_t* data, std::uint32_t length,
                        std::uint8_t out[4 + DGRAM_MAXDATA]) {
  putbigendian(out, code, 4);
  const std::uint32_t n = data ? std::min(length, DGRAM_MAXDATA) : 0;
  if (n) std::memcpy(out + 4, data, n);
  return 4 + n;
}

int DGRAM_send(DgramEndpoint* e, const NetAddress* to, std::uint32_t code, const std::uint8_t* data,
               std::uint32_t length) {
  if (!e || !e->socket.valid()) return 0;
  std::uint8_t datagram[4 + DGRAM_MAXDATA];
  const std::size_t n = DGRAM_build(code, data, length, datagram);
  std::lock_guard g(e->sendlock);
  return e->ops->sendto(e, datagram, n, to) == static_cast<long>(n) ? 1 : 0;
}

// Takes the oldest queued datagram from the given sender, or from anyone when from is null.
// Returns -1 when there is none; 0 can be a datagram with only a code. The entry is consumed even
// if maximum cuts it short or buffer is null.
std::int32_t DGRAM_receive(DgramEndpoint* e, const NetAddress* from, NetAddress* sender, std::uint32_t* code,
                           std::uint8_t* buffer, std::uint32_t maximum) {
  if (code) *code = 0;
  if (!e) return -1;
  DgramDatagram d;
  {
    std::lock_guard g(e->lock);
    auto it = std::find_if(e->queue.begin(), e->queue.end(), [&](const DgramDatagram& q) { return matches(e, q, from); });
    if (it == e->queue.end()) return -1;
    d = *it;
    e->queue.erase(it);
  }
  e->wake.signal();
  if (sender) *sender = d.sender;
  if (code) *code = d.code;
  const std::uint32_t n = std::min<std::uint32_t>(d.length, maximum);
  if (buffer && n) std::memcpy(buffer, d.data, n);
  return static_cast<std::int32_t>(n);
}

int DGRAM_discard(DgramEndpoint* e, const NetAddress* from, std::uint32_t code) {
  if (!e) return 0;
  std::size_t dropped;
  {
    std::lock_guard g(e->lock);
    const std::size_t before = e->queue.size();
    std::erase_if(e->queue, [&](const DgramDatagram& q) { return q.code == code && matches(e, q, from); });
    dropped = before - e->queue.size();
  }
  e->wake.signal();
  return static_cast<int>(dropped);
}

// A datagram still in the socket counts too, but the thread may yet drop or intercept it, so 1
// does not promise that DGRAM_receive will succeed.
int DGRAM_waiting(DgramEndpoint* e) {
  if (!e) return 0;
  {
    std::lock_guard g(e->lock);
    if (!e->queue.empty()) return 1;
  }
  return e->socket.valid() && plat::sock_pending(e->socket.fd()) > 0 ? 1 : 0;
}

namespace {
DgramEndpoint* ep(void* endpoint) { return static_cast<DgramEndpoint*>(endpoint); }
}  // namespace

void* DGRAM_launch(DgramEndpoint* e, NetTransportReceive receive, std::uintptr_t user) {
  if (DGRAM_start(e, receive, user)) return e;
  delete e;
  return nullptr;
}

void DGRAM_slotclose(void* endpoint) {
  if (!endpoint) return;
  DGRAM_stop(ep(endpoint));
  delete ep(endpoint);
}

int DGRAM_slotcansend(void*) { return 1; }
int DGRAM_slotwaiting(void* endpoint) { return DGRAM_waiting(ep(endpoint)); }
int DGRAM_slotsend(void* endpoint, const NetAddress* to, std::uint32_t code, const std::uint8_t* data,
                   std::uint32_t length) {
  return DGRAM_send(ep(endpoint), to, code, data, length);
}
std::int32_t DGRAM_slotreceive(void* endpoint, const NetAddress* from, NetAddress* sender, std::uint32_t* code,
                               std::uint8_t* buffer, std::uint32_t maximum) {
  return DGRAM_receive(ep(endpoint), from, sender, code, buffer, maximum);
}
int DGRAM_slotdiscard(void* endpoint, const NetAddress* from, std::uint32_t code) {
  return DGRAM_discard(ep(endpoint), from, code);
}
std::uint16_t DGRAM_slotport(void* endpoint) { return endpoint ? ep(endpoint)->port : 0; }
int DGRAM_slotlocal(void* endpoint, NetAddress* out) {
  if (!endpoint || !out) return 0;
  *out = ep(endpoint)->own;
  return 1;
}
