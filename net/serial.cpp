/*
 * Buffers serial bytes between callers and up to 16 lines. Callers copy into and out of two rings
 * per port under one lock, and a single I/O thread moves the bytes between the rings and the line
 * descriptors. SERIAL_attach puts a descriptor into a slot and starts that thread if needed;
 * SERIAL_close marks the port, waits for the thread to release it and joins the thread after the
 * last port. The direct cable device at the end offers the same calls to a link through a device
 * table, turning its port number 1-16 into an index 0-15.
 */
#include "net/serial.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "core/debug.h"
#include "core/winmain.h"
#include "net/modem.h"
#include "net/netwait.h"
#include "net/packetseq.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/serialline.h"
#include "platform/socket.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

// The position is the speed index that callers store, so entries must keep their order: index 9 is
// 9600.
constexpr std::uint32_t kSpeeds[16] = {300,  600,   1200,  1800,  2000,  2400,  3600,   4800,
                                       7200, 9600, 14400, 19200, 28800, 57600, 115200, 230400};

// A byte queue without a stored write position: the next byte goes to (at + count) % SERIAL_RING.
// Keeping a count lets a full ring differ from an empty one. Hold Serial::lock for each use, since
// the I/O thread changes the rings too.
struct Ring {
  std::array<std::uint8_t, SERIAL_RING> bytes{};
  std::uint32_t at = 0;     // read position
  std::uint32_t count = 0;  // bytes held
  std::uint32_t room() const { return SERIAL_RING - count; }
  // Takes what fits and returns that number. With at = 2000 and count = 100 the first byte lands
  // at 2100 % 2048 = 52.
  std::uint32_t put(const std::uint8_t* from, std::uint32_t n) {
    n = std::min(n, room());
    for (std::uint32_t i = 0; i < n; i++) bytes[(at + count + i) % SERIAL_RING] = from[i];
    count += n;
    return n;
  }
  std::uint32_t peek(std::uint8_t* to, std::uint32_t n) const {
    n = std::min(n, count);
    for (std::uint32_t i = 0; i < n; i++) to[i] = bytes[(at + i) % SERIAL_RING];
    return n;
  }
  // Clamped to the bytes held, so drop(count) empties the ring. From at = 2040, dropping 20 moves
  // the read position to 12.
  void drop(std::uint32_t n) {
    n = std::min(n, count);
    at = (at + n) % SERIAL_RING;
    count -= n;
  }
};

struct Port {
  int fd = -1;
  // Once set, portof hides the port from callers, but the slot stays taken until the descriptor is
  // closed.
  bool closing = false;
  bool lost = false;  // the line failed: nothing more moves
  Ring receive;
  Ring send;
  plat::Event arrived{false};
};

struct Serial {
  std::recursive_mutex lock;
  std::array<std::unique_ptr<Port>, SERIAL_PORTS> ports;
  int open = 0;
  plat::WakeFd wake;
  std::unique_ptr<plat::Thread> thread;
  // Cleared by the thread itself when it ends; startthread then joins the old thread before it
  // makes another.
  std::atomic<bool> running{false};
  std::map<int, std::string> paths;  // set by tests
};

// Created on first use and not destroyed at exit, so a thread still running then keeps a valid
// object.
Serial& S() {
  static Serial* s = new Serial;
  return *s;
}

// Call with the lock held and drop the pointer before releasing it, because the I/O thread may
// free a closing port as soon as it gets the lock.
Port* portof(int index) {
  if (index < 0 || index >= SERIAL_PORTS) return nullptr;
  Port* p = S().ports[static_cast<std::size_t>(index)].get();
  return p && !p->closing ? p : nullptr;
}

bool ptycarrier() {
  std::string text;
  return plat::registry_read(PRODUCT_KEY, SERIAL_PTYCARRIERVALUE, &text, 8) && text == "1";
}

// Moves bytes of every port between its rings and its line.
void iothread() {
  Serial& s = S();
  while (s.running.load()) {
    std::vector<plat::SockWait> set(1);
    std::vector<int> which(1, -1);
    set[0].fd = s.wake.fd();
    set[0].read = true;
    {
      std::lock_guard g(s.lock);
      for (int i = 0; i < SERIAL_PORTS; i++) {
        Port* p = s.ports[static_cast<std::size_t>(i)].get();
        if (!p || p->closing || p->lost) continue;
        plat::SockWait w;
        w.fd = p->fd;
        // Asks for reading only with room and for writing only with bytes to send. Otherwise a
        // full ring or an idle line would make the wait return at once, round after round.
        w.read = p->receive.room() > 0;
        w.write = p->send.count > 0;
        if (!w.read && !w.write) continue;
        set.push_back(w);
        which.push_back(i);
      }
    }
    // The lock is free during the wait, so ports may come or be marked closing meanwhile. The loop
    // below therefore goes over the slots afresh, not over the wait set.
    const int ready = plat::sock_wait(set, 25);
    // Cleared before the rings are looked at, so a signal that comes later still ends the next
    // wait.
    if (set[0].readable) s.wake.clear();
    bool moved = set[0].readable;
    std::unique_lock g(s.lock);
    for (int i = 0; i < SERIAL_PORTS; i++) {
      auto& slot = s.ports[static_cast<std::size_t>(i)];
      Port* p = slot.get();
      if (!p) continue;
      // Tested before lost, so that a port whose line failed is still released.
      if (p->closing) {
        // Released here, on the thread that uses the descriptor.
        plat::serial_flushinput(p->fd);
        plat::serial_flushoutput(p->fd);
        plat::serial_closeline(p->fd);
        slot.reset();
        continue;
      }
      if (p->lost) continue;
      // Reads up to the ring's end, then from its start.
      for (int round = 0; round < 2 && p->receive.room() > 0; round++) {
        // Only a contiguous stretch can be read at once, hence two rounds. With at = 100 and count
        // = 1900, end is 2000: the first round reads up to 48 bytes, the second up to 100 from the
        // start.
        const std::uint32_t end = (p->receive.at + p->receive.count) % SERIAL_RING;
        const std::uint32_t n = std::min(p->receive.room(), SERIAL_RING - end);
        const long r = plat::serial_readsome(p->fd, p->receive.bytes.data() + end, n);
        if (r < 0) p->lost = true;
        if (r <= 0) break;
        p->receive.count += static_cast<std::uint32_t>(r);
        p->arrived.set();
        moved = true;
      }
      for (int round = 0; round < 2 && p->send.count > 0 && !p->lost; round++) {
        const std::uint32_t n = std::min(p->send.count, SERIAL_RING - p->send.at);
        const long r = plat::serial_writesome(p->fd, p->send.bytes.data() + p->send.at, n);
        if (r < 0) p->lost = true;
        if (r <= 0) break;
        // Removes just what the line took, so the rest of a partial write goes out later in order.
        p->send.drop(static_cast<std::uint32_t>(r));
        moved = true;
      }
    }
    bool any = false;
    for (auto& slot : s.ports) any = any || slot != nullptr;
    if (!any) break;
    // A pseudo-terminal whose far end has closed is reported ready at once
    // with nothing to read: let time pass rather than spin (under the
    // virtual clock this also lets the other threads run).
    g.unlock();
    if (ready > 0 && !moved) plat::sleep_ms(1);
  }
  s.running = false;
}

// Called with the lock held, from SERIAL_attach.
bool startthread() {
  Serial& s = S();
  if (s.running.load()) return true;
  if (s.thread) s.thread->join();
  s.thread = std::make_unique<plat::Thread>();
  // Set before the start because the new thread tests it first and would end at once.
  s.running = true;
  if (!s.thread->start(iothread)) {
    s.running = false;
    return false;
  }
  return true;
}

}  // namespace

// Values of 16 and more are taken as rates themselves: 9 gives 9600 and 57600 stays 57600.
std::uint32_t SERIAL_speedofindex(std::uint32_t speed) { return speed < 16 ? kSpeeds[speed] : speed; }

// A path set by SERIAL_setportpath wins over the registry value.
std::string SERIAL_portpath(int port) {
  if (port < 1 || port > SERIAL_PORTS) return {};
  {
    std::lock_guard g(S().lock);
    auto it = S().paths.find(port);
    if (it != S().paths.end()) return it->second;
  }
  std::string text;
  char name[32];
  std::snprintf(name, sizeof name, "Serial port %d", port);
  if (!plat::registry_read(PRODUCT_KEY, name, &text, 256)) return {};
  return text;
}

void SERIAL_setportpath(int port, const std::string& path) {
  std::lock_guard g(S().lock);
  if (path.empty()) S().paths.erase(port);
  else S().paths[port] = path;
}

// Failure is negative. A slot already taken gives 0 whatever the index, so test the sign instead
// of comparing with the index.
int SERIAL_open(int index) {
  if (index < 0 || index >= SERIAL_PORTS) return -1;
  {
    std::lock_guard g(S().lock);
    if (S().ports[static_cast<std::size_t>(index)]) return 0;
  }
  const std::string path = SERIAL_portpath(index + 1);
  const int fd = plat::serial_openline(path);
  if (fd < 0) return -1;
  const int slot = SERIAL_attach(index, fd);
  if (slot < 0) plat::serial_closeline(fd);
  return slot;
}

// Slot -1 picks the highest free slot, 15 when none is open. The port owns the descriptor only on
// success; after -1 the caller must still close it.
int SERIAL_attach(int slot, int fd) {
  if (fd < 0 || slot < -1 || slot >= SERIAL_PORTS) return -1;
  Serial& s = S();
  std::lock_guard g(s.lock);
  if (slot == -1) {
    for (int i = SERIAL_PORTS - 1; i >= 0 && slot < 0; i--)
      if (!s.ports[static_cast<std::size_t>(i)]) slot = i;
    if (slot < 0) return -1;
  } else if (s.ports[static_cast<std::size_t>(slot)]) {
    return -1;
  }
  // Started under the lock, so the new thread blocks until the port is in its slot and does not
  // end for want of ports.
  if (!startthread()) return -1;
  auto p = std::make_unique<Port>();
  p->fd = fd;
  s.ports[static_cast<std::size_t>(slot)] = std::move(p);
  s.wake.signal();
  return slot;
}

// Call without the lock, which the I/O thread needs to release the port. Returns 0 when the port
// is not open or already closing.
int SERIAL_close(int index) {
  Serial& s = S();
  {
    std::lock_guard g(s.lock);
    Port* p = portof(index);
    if (!p) return 0;
    p->closing = true;
  }
  s.wake.signal();
  // The I/O thread releases the slot; a bounded wait.
  for (int i = 0; i < 2000; i++) {
    {
      std::lock_guard g(s.lock);
      if (!s.ports[static_cast<std::size_t>(index)]) break;
      // With no thread left to do it, the caller closes the line itself.
      if (!s.running.load()) {
        plat::serial_closeline(s.ports[static_cast<std::size_t>(index)]->fd);
        s.ports[static_cast<std::size_t>(index)].reset();
        break;
      }
    }
    plat::sleep_ms(1);
  }
  bool any = false;
  {
    std::lock_guard g(s.lock);
    for (auto& slot : s.ports) any = any || slot != nullptr;
  }
  if (!any && s.thread) {
    s.wake.signal();
    s.thread->join();
    s.thread.reset();
  }
  return 1;
}

// The settings are codes: databits 3 means 8 bits, stopbits 1 means two stop bits and any other
// value one. Parity 1 and 3 become 1 and 2, the rest 0.
int SERIAL_configure(int index, std::uint32_t speed, int parity, int stopbits, int databits) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  if (!p) return 0;
  const int bits = databits + 5;
  const int par = parity == 1 ? 1 : parity == 3 ? 2 : 0;
  return plat::serial_setline(p->fd, SERIAL_speedofindex(speed), bits, par, stopbits == 1 ? 2 : 1) ? 1 : 0;
}

std::uint32_t SERIAL_linespeed(int index) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  return p ? plat::serial_linespeed(p->fd) : 0;
}

// Empties line and ring under one lock, so the I/O thread cannot refill the ring with old input in
// between.
int SERIAL_purgereceive(int index) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  if (!p) return 0;
  plat::serial_flushinput(p->fd);
  p->receive.drop(p->receive.count);
  return 1;
}

int SERIAL_purgesend(int index) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  if (!p) return 0;
  plat::serial_flushoutput(p->fd);
  p->send.drop(p->send.count);
  return 1;
}

int SERIAL_carrier(int index) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  return p && !p->lost && plat::serial_carrier(p->fd, ptycarrier()) ? 1 : 0;
}

std::uint32_t SERIAL_readable(int index) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  return p ? p->receive.count : 0;
}

std::uint32_t SERIAL_freespace(int index) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  return p ? p->send.room() : 0;
}

// May take fewer bytes than given; the signal makes the I/O thread add the port to its write wait.
std::uint32_t SERIAL_writesome(int index, std::uint32_t length, const std::uint8_t* data) {
  std::uint32_t n;
  {
    std::lock_guard g(S().lock);
    Port* p = portof(index);
    if (!p || !data) return 0;
    n = p->send.put(data, length);
  }
  S().wake.signal();
  return n;
}

// All or nothing: 300 bytes with room for 200 give 0 and leave the ring unchanged.
std::uint32_t SERIAL_write(int index, std::uint32_t length, const std::uint8_t* data) {
  {
    std::lock_guard g(S().lock);
    Port* p = portof(index);
    if (!p || length > p->send.room()) return 0;
  }
  return SERIAL_writesome(index, length, data);
}

std::uint32_t SERIAL_peek(int index, std::uint32_t length, std::uint8_t* buffer) {
  std::lock_guard g(S().lock);
  Port* p = portof(index);
  return p && buffer ? p->receive.peek(buffer, length) : 0;
}

std::uint32_t SERIAL_read(int index, std::uint32_t length, std::uint8_t* buffer) {
  std::uint32_t n;
  {
    std::lock_guard g(S().lock);
    Port* p = portof(index);
    if (!p || !buffer) return 0;
    n = p->receive.peek(buffer, length);
    p->receive.drop(n);
  }
  // The freed room may let a line be read again whose ring was full.
  S().wake.signal();
  return n;
}

// Returns whatever is held when the time is up, perhaps nothing. A length above SERIAL_RING cannot
// be reached and uses up all the ticks.
std::uint32_t SERIAL_readwait(int index, std::uint32_t length, std::uint8_t* buffer, std::uint32_t ticks) {
  const std::uint32_t deadline = NET_ticks() + ticks;
  for (;;) {
    plat::Event* arrived;
    {
      std::lock_guard g(S().lock);
      Port* p = portof(index);
      if (!p) return 0;
      if (p->receive.count >= length) break;
      arrived = &p->arrived;
    }
    if (NET_passed(deadline)) break;
    // Wakes when bytes arrive, at the latest one tick later.
    arrived->wait(1000 / NET_tickrate() + 1);
  }
  return SERIAL_read(index, length, buffer);
}

// ---- The direct cable device --------------------------------------------------

namespace {

std::atomic<NetDataReady> cableready{nullptr};

int portindex(NetConnection* link) { return static_cast<int>(link->line.port) - 1; }

// The link word stays 0 until every step has succeeded. Old bytes are purged before the modem
// probe, so that they are not taken for its answer.
int cableopen(NetConnection* link, NetDataReady ready) {
  cableready = ready;
  CONN_setlinkword(link, 0);
  const int index = portindex(link);
  if (index < 0 || index >= SERIAL_PORTS) {
    errorf("SERIAL_deviceopen - NO SERIAL PORT %d (1-16).\n", link->line.port);
    return 0;
  }
  if (SERIAL_open(index) < 0) return 0;
  SERIAL_configure(index, link->line.speed, link->line.parity, link->line.stopbits, link->line.databits);
  SERIAL_purgereceive(index);
  SERIAL_purgesend(index);
  if (MODEM_attention(index)) {
    errorf("SERIAL_deviceopen - A MODEM ANSWERS ON PORT %d: NOT A CABLE.\n", index + 1);
    SERIAL_close(index);
    return 0;
  }
  CONN_setlinkword(link, 1);
  return 1;
}

void cableclose(NetConnection* link) {
  CONN_setlinkword(link, 0);
  SERIAL_close(portindex(link));
}

// Also drives reception: waiting bytes are handed to the ready routine before the link word is
// read.
int cablestatus(NetConnection* link) {
  if (SERIAL_readable(portindex(link)) > 0)
    if (NetDataReady r = cableready.load()) r(link);
  return CONN_linkword(link) != 0 ? 1 : 0;
}

std::uint32_t cablefree(NetConnection* link) { return SERIAL_freespace(portindex(link)); }
std::uint32_t cablereadable(NetConnection* link) { return SERIAL_readable(portindex(link)); }
std::int32_t cableread(NetConnection* link, std::uint8_t* buffer, std::uint32_t maximum) {
  return static_cast<std::int32_t>(SERIAL_read(portindex(link), maximum, buffer));
}
// Uses the all-or-nothing write, so a frame is not cut when room is short.
std::int32_t cablewrite(NetConnection* link, const std::uint8_t* data, std::uint32_t length) {
  return static_cast<std::int32_t>(SERIAL_write(portindex(link), length, data));
}

}  // namespace

const NetDeviceOps serial_cabledevice = {cableopen, cableclose, cablestatus, cablefree, cablereadable,
                                         cableread, cablewrite, 0,          0,         0};

namespace {
std::atomic<SerialOpener> testopener{nullptr};
}  // namespace

void SERIAL_useopener(SerialOpener opener) { testopener = opener; }

int SERIAL_deviceopen(NetConnection* link, std::uint32_t maxpayload, std::uint32_t windowflags) {
  if (!link) return 0;
  if (SerialOpener o = testopener.load()) return o(link, maxpayload, windowflags);
  const auto rate = static_cast<std::uint16_t>(NET_tickrate());
  // Whole-number division: a tick rate of 60 gives 3, 6 and 6.
  return PKT_openlink(link, &serial_cabledevice, 3, rate / 16, rate / 10, rate / 10, maxpayload, windowflags);
}
