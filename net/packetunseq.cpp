/*
 * Sends and receives checked frames over a device without numbering, acknowledging or resending
 * them, so a lost packet stays lost. A send builds its frame on the stack and tries to write it
 * once; the receive routine collects bytes, cuts out frames whose check is right and passes their
 * payload on at once. A good frame also renews the alive countdown and ends the opening wait,
 * while the poll ages the link and sends keep-alives. Parsing runs under the receive lock, which
 * the close takes before the state is freed.
 */
#include "net/packetunseq.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/crc.h"
#include "core/debug.h"
#include "net/packetlink.h"
#include "net/packetseq.h"
#include "platform/sync.h"

namespace {

constexpr std::uint8_t kMarker = 0xFE;
constexpr std::uint8_t kHangUp = 255;
constexpr std::uint32_t kHeader = 4;
// One less than the length byte could hold, because a length of 255 marks a hang-up.
constexpr std::uint32_t kLargestPayload = 254;

struct UnseqState {
  NetConnection* conn = nullptr;
  const NetDeviceOps* device = nullptr;
  std::uint32_t maxpayload = 0;
  bool framemode = false;
  std::atomic<bool> answered{false};
  plat::RecursiveLock lock;  // held while received bytes are parsed
  std::mutex writelock;      // one frame at a time to the device
  std::vector<std::uint8_t> recvbuf;
  std::uint32_t recvfill = 0;
  std::atomic<std::int32_t> keepalive{0};
};

UnseqState* stateof(NetConnection* c) {
  return c && c->stream == &packetlayer_unsequenced ? static_cast<UnseqState*>(c->state) : nullptr;
}

// Computes the check with its own two bytes taken as 0, then restores them, so the caller can
// still compare them or search them for a marker.
std::uint16_t framecheck(std::uint8_t* frame, std::uint32_t length) {
  const std::uint8_t hi = frame[2], lo = frame[3];
  frame[2] = frame[3] = 0;
  const std::uint16_t check = crc16(frame, length);
  frame[2] = hi;
  frame[3] = lo;
  return check;
}

// Writes a frame when the device has room for all of it.
bool writeframe(UnseqState* st, std::uint8_t* frame, std::uint32_t length) {
  frame[2] = frame[3] = 0;
  const std::uint16_t check = crc16(frame, length);
  frame[2] = static_cast<std::uint8_t>(check >> 8);
  frame[3] = static_cast<std::uint8_t>(check);
  // Covers the room test and the write together, so no other frame can use up the room in between.
  // The frame belongs to the caller, so its check needs no lock.
  std::lock_guard g(st->writelock);
  if (st->device->freespace(st->conn) < length) return false;
  return st->device->write(st->conn, frame, length) == static_cast<std::int32_t>(length);
}

// The length byte alone tells the two empty frames apart: 0 is a keep-alive, 255 a hang-up.
bool sendempty(UnseqState* st, std::uint8_t length) {
  std::uint8_t frame[kHeader] = {kMarker, length, 0, 0};
  return writeframe(st, frame, kHeader);
}

std::uint32_t parseframe(UnseqState* st, std::uint8_t* buf, std::uint32_t have) {
  NetConnection* c = st->conn;
  std::uint32_t start = 0;
  // Stray bytes before a marker are skipped in a stream; in frame mode the whole read is dropped.
  // A result of 0 tells the caller that more bytes are needed.
  if (!st->framemode) {
    while (start < have && buf[start] != kMarker) start++;
    if (start == have) return have;
  } else if (have && buf[0] != kMarker) {
    return have;
  }
  const std::uint32_t avail = have - start;
  if (avail < kHeader) return start;
  std::uint8_t* f = buf + start;
  const std::uint32_t L = f[1];
  // Tested before the size limit, since 255 here is no payload length and no payload follows the
  // 4-byte header.
  if (L == kHangUp) {
    if (framecheck(f, kHeader) == (f[2] << 8 | f[3])) CONN_die(c);
    return start + kHeader;
  }
  // With a length byte of 0xFE only the marker is skipped, as that byte may begin the real frame.
  if (L > st->maxpayload) return start + (L == kMarker ? 1 : 2);
  if (avail < kHeader + L) return start;
  // Skips just the marker and the length byte, so a frame that begins inside the damaged one can
  // still be found.
  if (framecheck(f, kHeader + L) != (f[2] << 8 | f[3])) return start + 2;
  if (CONN_alive(c) != 0) {
    CONN_setalive(c, static_cast<std::int32_t>(packetlayer_timeout.load()));
    st->answered = true;
  }
  // The result is not looked at: a packet that is not taken here is not offered again.
  if (L > 0) CONN_deliver(c, f + kHeader, L);
  return start + kHeader + L;
}

void freestate(NetConnection* c, UnseqState* st) {
  delete st;
  c->state = nullptr;
}

}  // namespace

void packetlayer_receive(NetConnection* c) {
  UnseqState* st = stateof(c);
  if (!st) return;
  std::lock_guard g(st->lock);
  const std::uint32_t size = static_cast<std::uint32_t>(st->recvbuf.size());
  for (int reads = 0; reads < 64 && CONN_alive(c) != 0 && st->device->readable(c) > 0; reads++) {
    if (st->framemode || st->recvfill >= size) st->recvfill = 0;
    const std::int32_t n = st->device->read(c, st->recvbuf.data() + st->recvfill, size - st->recvfill);
    if (n <= 0) break;
    // Limited to the room that was offered, so recvfill cannot pass the end of the buffer.
    st->recvfill += std::min<std::uint32_t>(static_cast<std::uint32_t>(n), size - st->recvfill);
    for (;;) {
      const std::uint32_t used = parseframe(st, st->recvbuf.data(), st->recvfill);
      if (used == 0) break;
      std::memmove(st->recvbuf.data(), st->recvbuf.data() + used, st->recvfill - used);
      st->recvfill -= used;
      if (st->framemode || CONN_alive(c) == 0) break;
    }
    if (st->framemode) st->recvfill = 0;
  }
}

std::uint32_t packetlayer_open(NetConnection* c, const NetDeviceOps* device, std::uint32_t maxpayload,
                               std::uint32_t) {
  if (!c) return static_cast<std::uint32_t>(sizeof(UnseqState));
  if (!PKT_devicecomplete(device)) return 0;
  if (c->state) {
    errorf("packetlayer_open - CONNECTION ALREADY OPEN\n");
    return 0;
  }
  if (!PKT_timeoutset()) return 0;
  auto owned = std::make_unique<UnseqState>();
  UnseqState* st = owned.get();
  st->conn = c;
  st->device = device;
  st->maxpayload = std::max<std::uint32_t>({maxpayload, 6u, device->minpayload});
  st->framemode = device->framemode != 0;
  // Room for two whole frames: a maximum payload of 258 gives (4 + 258) * 2 = 524 bytes.
  st->recvbuf.assign(std::max<std::size_t>(st->framemode ? 262 : 524, (kHeader + st->maxpayload) * 2), 0);
  st->keepalive = c->keepalive;
  // Set before the device opens, because packetlayer_receive finds the state here and has to
  // record the answer the wait is looking for.
  c->state = owned.release();
  if (!PKT_openwait(c, device, packetlayer_receive, [st] { return st->answered.load(); }, st->lock)) {
    freestate(c, st);
    return 0;
  }
  return 1;
}

int packetlayer_send(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword) {
  UnseqState* st = stateof(c);
  if (!st || CONN_alive(c) == 0) return 0;
  const std::uint32_t L = lengthword & CONN_LENGTHMASK;
  if (L > kLargestPayload || L > st->maxpayload) {
    errorf("packetlayer_send - PACKET OF %u BYTES, AT MOST %u\n", L, std::min(kLargestPayload, st->maxpayload));
    return 0;
  }
  std::uint8_t frame[kHeader + kLargestPayload];
  frame[0] = kMarker;
  frame[1] = static_cast<std::uint8_t>(L);
  if (L) std::memcpy(frame + kHeader, data, L);
  // The caller gets 1 whether or not the device had room, so 1 does not mean that the frame went
  // out.
  writeframe(st, frame, kHeader + L);
  return 1;
}

void packetlayer_poll(NetConnection* c) {
  UnseqState* st = stateof(c);
  if (!st) return;
  if (!PKT_pollalive(c, st->device)) return;
  // Not reloaded: once the first interval has passed, a keep-alive goes
  // out at every poll.
  if (st->keepalive.fetch_sub(1) <= 0) sendempty(st, 0);
}

int packetlayer_close(NetConnection* c) {
  UnseqState* st = stateof(c);
  // When PKT_close returns false the state stays in place, and 0 tells the caller that it was not
  // released.
  if (!st || !PKT_close(c, st->device, [st] { return sendempty(st, kHangUp); }, st->lock)) return 0;
  freestate(c, st);
  return 1;
}

// The kind of 2 makes packetlayer_state answer -1 for links of this layer.
const PacketLayer packetlayer_unsequenced = {
    2,
    [](NetConnection* c, const NetDeviceOps* d, std::uint32_t m, std::uint32_t w) {
      return static_cast<int>(packetlayer_open(c, d, m, w));
    },
    packetlayer_send, packetlayer_poll, packetlayer_close};
