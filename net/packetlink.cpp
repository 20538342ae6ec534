/*
 * Takes a link of either packet layer through opening, ageing and closing, with the alive
 * countdown as the shared sign of life, 0 meaning dead. A good frame raises the countdown in the
 * layer's receive path, PKT_pollalive lowers it, and the open wait and the close set it directly.
 * A failed wait and a finished close both take the receive lock last, so the caller can free the
 * state afterwards.
 */
#include "net/packetlink.h"

#include <mutex>

#include "core/debug.h"
#include "net/netwait.h"
#include "net/packetseq.h"

namespace {
constexpr std::int32_t kHold = 1000000000;
std::int32_t silent(NetConnection*) { return 0; }
}  // namespace

bool PKT_devicecomplete(const NetDeviceOps* d) {
  return d && d->open && d->close && d->status && d->freespace && d->readable && d->read && d->write;
}

bool PKT_timeoutset() {
  if (packetlayer_timeout.load() != 0) return true;
  errorf("packetlayer_timeout - MUST BE NONZERO\n");
  return false;
}

bool PKT_openwait(NetConnection* c, const NetDeviceOps* device, NetDataReady ready,
                  const std::function<bool()>& answered, plat::RecursiveLock& receiving) {
  const NetConnRoutine closed = c->closed;
  c->closed = silent;
  CONN_setalive(c, kHold);
  if (!device->open(c, ready)) {
    CONN_setalive(c, 0);
    c->closed = closed;
    return false;
  }
  CONN_enteropen(c);
  bool giveup = false;
  for (;;) {
    giveup = NET_waitround() != 0 || (c->abortcheck && c->abortcheck(c) != 0);
    // A good frame sets the countdown to packetlayer_timeout, so the hold is renewed each round; 0
    // is left alone, as it means the link died.
    if (CONN_alive(c) != 0) CONN_setalive(c, kHold);
    if (answered() || giveup || CONN_alive(c) == 0) break;
  }
  if (giveup || CONN_alive(c) == 0) {
    CONN_setalive(c, 0);
    // Out of the queues first: the poll runs under their lock, so none is
    // under way on this link once it has left them.
    CONN_leaveopen(c);
    CONN_leaveclosing(c);
    device->close(c);
    c->closed = closed;
    std::lock_guard g(receiving);
    return false;
  }
  CONN_setalive(c, static_cast<std::int32_t>(packetlayer_timeout.load()));
  c->closed = closed;
  return true;
}

bool PKT_pollalive(NetConnection* c, const NetDeviceOps* device) {
  // A countdown of 1 reaches 0 here and asks the timeout callback; without a callback the link
  // dies in this poll.
  std::int32_t left = std::atomic_ref<std::int32_t>(c->alive).fetch_sub(1) - 1;
  if (left == 0) {
    left = c->timeout ? c->timeout(c) : 0;
    CONN_setalive(c, left);
  }
  if (left > 0 && device->status(c)) return true;
  CONN_die(c);
  return false;
}

bool PKT_close(NetConnection* c, const NetDeviceOps* device, const std::function<bool()>& hangup,
               plat::RecursiveLock& receiving) {
  if (CONN_leaveopen(c)) {
    if (CONN_alive(c) != 0) {
      CONN_setalive(c, 0);
      // Ends at the first hang-up written whole; a failed write is tried again a tick later.
      for (int tries = 0; tries < 4 && device->status(c); tries++) {
        if (hangup()) break;
        NET_waitticks(1);
      }
    }
    NET_waitticks(3);
    device->close(c);
    CONN_enterclosing(c);
  }
  if (!CONN_leaveclosing(c)) return false;
  // The device is closed: once the lock is had, no receive is under way.
  std::lock_guard g(receiving);
  return true;
}
