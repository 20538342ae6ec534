/*
 * Times round trips by piggybacking on normal traffic: LATE_create installs latesend and
 * latereceive as a pair in a connection's filter chain. Sending notes the time under the packet's
 * number, receiving notes which peer number to echo next, and an echo that comes back is matched
 * with the noted time. Both paths and the getters share one LateFilter under its lock, which is
 * released before the next filter is called.
 */
#include "net/late.h"

#include <mutex>

#include "core/debug.h"
#include "net/conn.h"
#include "platform/clock.h"

struct LateFilter {
  NetConnection* conn = nullptr;
  // One slot for each number 0 to 254; a slot is overwritten when its number comes round again.
  std::uint32_t sendtimes[255] = {};
  std::uint8_t nextnumber = 0;
  std::uint8_t echo = 255;
  std::uint32_t echoarrived = 0;
  std::uint32_t count = 0;
  std::uint32_t total = 0;
  std::uint32_t last = 0;
  std::uint32_t recent[10] = {};
  std::uint32_t recentindex = 0;
  std::mutex lock;
};

namespace {

constexpr std::uint8_t kNone = 255;

int latesend(NetConnection* conn, void* context, int count, NetPiece* pieces, NetChain* chain) {
  auto* f = static_cast<LateFilter*>(context);
  std::uint8_t trailer[4];
  const std::uint32_t now = LATE_now();
  {
    std::lock_guard g(f->lock);
    std::uint32_t hold = 0;
    std::uint8_t echoed = kNone;
    // An echo received in this same clock step, or before the clock wrapped, is sent as none. A
    // hold of 300 goes out as bytes 44 and 1 (1 * 256 + 44).
    if (f->echo != kNone && now > f->echoarrived && now - f->echoarrived <= 0xFFFF) {
      echoed = f->echo;
      hold = now - f->echoarrived;
    }
    trailer[0] = echoed;
    trailer[1] = static_cast<std::uint8_t>(hold);
    trailer[2] = static_cast<std::uint8_t>(hold >> 8);
    trailer[3] = f->nextnumber;
    f->sendtimes[f->nextnumber] = now;
    // Cleared after each send, so one received number is echoed at most once.
    f->echo = kNone;
    f->nextnumber = static_cast<std::uint8_t>((f->nextnumber + 1) % 255);
  }
  // The array needs room for one piece beyond count. The trailer lives in this frame, so the piece
  // is valid only until CONN_sendnext returns.
  pieces[count] = NetPiece{0, 4, trailer};
  return CONN_sendnext(conn, count + 1, pieces, chain);
}

int latereceive(NetConnection* conn, void* context, std::uint32_t flags, NetPiece* piece, NetChain* chain) {
  auto* f = static_cast<LateFilter*>(context);
  if (piece->length < 4) {
    errorf("LATE_receive - PACKET OF %u BYTES DROPPED\n", piece->length);
    return 1;
  }
  const std::uint8_t* t = piece->data + piece->length - 4;
  piece->length -= 4;
  const std::uint32_t now = LATE_now();
  {
    std::lock_guard g(f->lock);
    f->echo = t[3];
    f->echoarrived = now;
    const std::uint8_t echoed = t[0];
    const std::uint32_t hold = static_cast<std::uint32_t>(t[1] | t[2] << 8);
    if (echoed != kNone) {
      const std::uint32_t sent = f->sendtimes[echoed];
      // Sent at 1000, back at 1500 with a hold of 200 gives 300. A clock that wrapped in between,
      // or a hold as long as the whole wait, is skipped, so the unsigned subtraction cannot wrap.
      if (now >= sent && hold < now - sent) {
        const std::uint32_t r = now - sent - hold;
        f->count++;
        f->total += r;
        f->last = r;
        f->recent[f->recentindex] = r;
        f->recentindex = (f->recentindex + 1) % 10;
      }
    }
  }
  return CONN_receivenext(conn, flags, piece, chain);
}

}  // namespace

std::uint32_t LATE_now() { return plat::clock_ms() * 10u; }

LateFilter* LATE_create(NetConnection* conn) {
  auto* f = new LateFilter;
  f->conn = conn;
  if (!CONN_addfilter(conn, latesend, latereceive, f)) {
    delete f;
    return nullptr;
  }
  return f;
}

// Takes no lock, so no send or receive may still be running through the filter.
void LATE_free(LateFilter* filter) { delete filter; }

std::uint32_t LATE_gettotalpackets(LateFilter* filter) {
  if (!filter) {
    errorf("LATE_gettotalpackets: NULL HANDLE\n");
    return 0;
  }
  std::lock_guard g(filter->lock);
  return filter->count;
}

std::uint32_t LATE_gettotalticks(LateFilter* filter) {
  if (!filter) {
    errorf("LATE_gettotalticks: NULL HANDLE\n");
    return 0;
  }
  std::lock_guard g(filter->lock);
  return filter->total;
}

std::uint32_t LATE_getlasttick(LateFilter* filter) {
  if (!filter) {
    errorf("LATE_getlasttick: NULL HANDLE\n");
    return 0;
  }
  std::lock_guard g(filter->lock);
  return filter->last;
}

std::uint32_t LATE_getlastfewticks(LateFilter* filter) {
  if (!filter) {
    errorf("LATE_getlastfewticks: NULL HANDLE\n");
    return 0;
  }
  std::lock_guard g(filter->lock);
  std::uint32_t sum = 0;
  for (std::uint32_t r : filter->recent) sum += r;
  return sum;
}

std::uint32_t LATE_gettotalbytespackets(LateFilter* filter) {
  if (!filter) {
    errorf("LATE_gettotalbytespackets: NULL HANDLE\n");
    return 0;
  }
  std::lock_guard g(filter->lock);
  filter->count = 0;
  filter->total = 0;
  filter->last = 0;
  return 1;
}
