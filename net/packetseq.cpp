/*
 * Keeps a reliable, ordered link by moving a fixed set of frame buffers between four queues. A
 * send takes a buffer from the free queue, numbers it and parks it in the sent queue until an
 * acknowledgement gives it back; the poll writes it again when its timer has run out. Received
 * data moves from a window buffer keyed with its sequence to the ready queue, and after delivery
 * in order the buffer rejoins the window under a higher key. packetlayer_seqreceive drives
 * parsing, delivery and the requests for missing frames, and finds its state through the
 * connection, so packetlayer_seqopen installs that first.
 */
#include "net/packetseq.h"
#include "net/packetunseq.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/crc.h"
#include "core/debug.h"
#include "net/packetlink.h"
#include "platform/sync.h"

std::atomic<std::uint32_t> packetlayer_timeout{400};

namespace {

constexpr std::uint8_t kMarker = 0xFE;
constexpr std::uint8_t kUnsequenced = 252;
constexpr std::uint8_t kKeepAlive = 251;
constexpr std::uint8_t kHangUp = 255;
constexpr std::uint32_t kHeader = 6;
constexpr std::uint32_t kLargestPayload = 255;

struct SeqNode {
  QueueNode link;  // first: queues hold nodes by this
  std::uint32_t key;
  // In the sent queue, the polls left before the frame is written again; 0 means due in the next
  // poll.
  std::int32_t timer;
  std::uint32_t length;  // of the frame
  std::uint8_t* frame;   // header and room for the maximum payload
};

std::uint32_t nodekey(QueueNode* n, std::uintptr_t) { return reinterpret_cast<SeqNode*>(n)->key; }

struct SeqState {
  NetConnection* conn = nullptr;
  const NetDeviceOps* device = nullptr;
  std::uint32_t maxpayload = 0;
  bool framemode = false;
  // Cleared when a data frame arrives, even a duplicate, so that packetlayer_seqreceive looks for
  // a gap once and then sets it again.
  std::atomic<std::uint8_t> ackdecided{1};
  std::atomic<std::uint32_t> goodframes{0};
  // Held while received bytes are parsed and delivered.
  plat::RecursiveLock lock;
  // Serialises writes to the device (frames from the game thread, the
  // poll and the receive path never interleave) and guards the control
  // node.
  //
  // One lock order everywhere: the receive lock, then the write lock, then
  // the sent queue's, then the receive window's. A sender takes the write
  // lock before the sent queue's (not inside it), so no path holds a queue
  // while it waits for the write lock.
  std::mutex writelock;
  SeqNode control{};
  std::uint8_t* recvbuf = nullptr;
  std::uint32_t recvsize = 0;
  std::uint32_t recvfill = 0;
  std::uint8_t* unseqbuf = nullptr;
  std::uint32_t unseqlength = 0;
  // Set when received bytes had to be skipped, a hint that a frame was damaged or lost.
  bool resync = false;
  std::atomic<std::int32_t> keepalive{0};
  // Guarded by the sent queue's lock.
  std::uint32_t nextsend = 1;
  // The sent queue holds only keys above this one and below nextsend.
  std::uint32_t highestack = 0;
  QueueHead freeq;
  QueueHead sentq;
  // Guarded by the receive window's lock.
  std::uint32_t nextexpected = 1;
  // The key the next emptied buffer gets. From the open on it runs n - 1 ahead of nextexpected, as
  // both advance together on a delivery.
  std::uint32_t nextwindowkey = 1;
  // Empty buffers, each keyed with the sequence it waits for, so the head is the lowest one
  // missing.
  QueueHead windowq;
  QueueHead readyq;
  // Sized once in the open: the queues point into the nodes and the nodes into the arena, so
  // neither may grow while the link exists.
  std::vector<SeqNode> nodes;
  std::vector<std::uint8_t> arena;
};

SeqState* stateof(NetConnection* c) {
  return c && c->stream == &packetlayer_sequenced ? static_cast<SeqState*>(c->state) : nullptr;
}

// x = (r with its low 7 bits cleared) | v, plus 128 when below r.
std::uint32_t widen(std::uint32_t v, std::uint32_t r) {
  // Gives the one value from r to r + 127 whose low 7 bits are v. With r = 126, v = 127 stays 127,
  // while v = 3 is below r and becomes 131.
  std::uint32_t x = (r & ~0x7Fu) | (v & 0x7F);
  if (x < r) x += 128;
  return x;
}

// Low 7 bits of (the lowest sequence not yet received - 1).
std::uint8_t ackbyte(SeqState* st) {
  QUEUE_lock(&st->windowq);
  const std::int64_t head = QUEUE_headkey(&st->windowq);
  // An empty window means everything below nextwindowkey has arrived, even if some of it still
  // waits in the ready queue.
  const std::uint32_t lowest = head >= 0 ? static_cast<std::uint32_t>(head) : st->nextwindowkey;
  QUEUE_unlock(&st->windowq);
  return static_cast<std::uint8_t>((lowest - 1) & 0x7F);
}

// Writes a whole frame when the device has room for it; stamps the
// acknowledgement (which restarts the keep-alive countdown) and the check.
// True when all of it was written. The write lock is held by the caller.
bool writeframe(SeqState* st, std::uint8_t* frame, std::uint32_t length) {
  NetConnection* c = st->conn;
  if (st->device->freespace(c) < length) return false;
  // Stamped at each write, so a resent frame carries the current acknowledgement. It must precede
  // packetlayer_frame, whose check covers this byte.
  frame[3] = ackbyte(st);
  st->keepalive = c->keepalive;
  packetlayer_frame(frame, length);
  return st->device->write(c, frame, length) == static_cast<std::int32_t>(length);
}

// A control frame {0xFE, 0, sequence, ack, check} through the control node.
bool sendcontrol(SeqState* st, std::uint8_t sequence) {
  // There is a single control frame buffer, so the lock has to cover filling it as well as writing
  // it.
  std::lock_guard g(st->writelock);
  std::uint8_t* f = st->control.frame;
  f[0] = kMarker;
  f[1] = 0;
  f[2] = sequence;
  return writeframe(st, f, kHeader);
}

// The queue heads lie inside the state, so they are released before the delete. The caller must
// have made sure that no receive is still running.
void freestate(NetConnection* c, SeqState* st) {
  QUEUE_free(&st->freeq);
  QUEUE_free(&st->sentq);
  QUEUE_free(&st->windowq);
  QUEUE_free(&st->readyq);
  delete st;
  c->state = nullptr;
}

// Parses one frame from the front of buf; returns the bytes consumed.
std::uint32_t parseframe(SeqState* st, std::uint8_t* buf, std::uint32_t have, bool* tookdata) {
  NetConnection* c = st->conn;
  std::uint32_t start = 0;
  // A byte stream can resume in the middle of a frame, so bytes before the marker are dropped. In
  // frame mode a read without a leading marker is thrown away whole.
  if (!st->framemode) {
    while (start < have && buf[start] != kMarker) start++;
    if (start == have) {
      if (have) st->resync = true;
      return have;
    }
  } else if (have && buf[0] != kMarker) {
    st->resync = true;
    return have;
  }
  const std::uint32_t avail = have - start;
  // Consuming more than the frame itself means bytes were skipped: 3 stray bytes before a 10-byte
  // frame give 13 against 10 and set resync.
  auto consume = [&](std::uint32_t n, std::uint32_t frame) {
    if (n > frame) st->resync = true;
    return n;
  };
  // Drops only the stray bytes and keeps the partial header; once it is at the front this returns
  // 0, which makes the caller read more.
  if (avail < kHeader) return consume(start, 0);
  std::uint8_t* f = buf + start;
  const std::uint32_t L = f[1];
  // Steps over the marker and the length byte, but over the marker alone when the length byte is
  // itself 0xFE and could start a frame.
  if (L > st->maxpayload) return consume(start + (L == kMarker ? 1 : 2), 0);
  if (avail < kHeader + L) return consume(start, 0);
  const std::uint16_t stored = static_cast<std::uint16_t>(f[4] << 8 | f[5]);
  // The sender took the check with these bytes 0. They are put back afterwards because a frame
  // that fails is searched again from its fourth byte.
  f[4] = f[5] = 0;
  const std::uint16_t check = crc16(f, kHeader + L);
  f[4] = static_cast<std::uint8_t>(stored >> 8);
  f[5] = static_cast<std::uint8_t>(stored);
  // The length may be what was damaged, so L is not trusted for the skip; a real frame may begin
  // among the bytes that follow.
  if (check != stored) return consume(start + 3, 0);

  // A good frame.
  if (CONN_alive(c) != 0) CONN_setalive(c, static_cast<std::int32_t>(packetlayer_timeout.load()));
  // The opening wait watches this count, so a good frame of whatever kind serves as the peer's
  // answer.
  st->goodframes++;
  const std::uint8_t sequence = f[2];
  const std::uint8_t ack = f[3];
  if (ack < 128) {
    QUEUE_lock(&st->sentq);
    const std::uint32_t x = widen(ack, st->highestack);
    // With highestack 126 and nextsend 131, an ack byte of 1 widens to 129 and frees 127 to 129. A
    // stale byte of 125 widens to 253, which was never sent, and is ignored.
    if (x > st->highestack && x < st->nextsend) {
      st->highestack = x;
      while (st->sentq.head && reinterpret_cast<SeqNode*>(st->sentq.head)->key <= x)
        QUEUE_pushback(&st->freeq, QUEUE_popfront(&st->sentq));
    }
    QUEUE_unlock(&st->sentq);
  }
  if (L > 0 && sequence < 128) {
    st->ackdecided = 0;
    QUEUE_lock(&st->windowq);
    // A duplicate finds no buffer: with 5 expected, a repeated 4 widens to 132, beyond the at most
    // 63 keys of the window, and the frame is dropped.
    const std::uint32_t key = widen(sequence, st->nextexpected);
    auto* node = reinterpret_cast<SeqNode*>(QUEUE_removekey(&st->windowq, key));
    QUEUE_unlock(&st->windowq);
    if (node) {
      std::memcpy(node->frame, f, kHeader + L);
      node->length = kHeader + L;
      QUEUE_insertsorted(&st->readyq, &node->link);
      *tookdata = true;
    }
  } else if (L > 0 && sequence == kUnsequenced) {
    if (st->unseqbuf) {
      // There is one slot, so a newer unsequenced packet replaces one not yet delivered.
      std::memcpy(st->unseqbuf, f + kHeader, L);
      st->unseqlength = L;
    }
  } else if (L == 0 && sequence < 128) {
    QUEUE_lock(&st->sentq);
    const std::int64_t head = QUEUE_headkey(&st->sentq);
    if (head >= 0) {
      // The request only makes the frame due; the next poll writes it. A sequence no longer in the
      // sent queue matches nothing.
      if (auto* node = reinterpret_cast<SeqNode*>(
              QUEUE_findkey(&st->sentq, widen(sequence, static_cast<std::uint32_t>(head)))))
        node->timer = 0;
    }
    QUEUE_unlock(&st->sentq);
  } else if (L == 0 && sequence == kHangUp) {
    CONN_die(c);
  }
  // A keep-alive matches none of the branches above: its acknowledgement and the renewed countdown
  // were its whole purpose.
  return consume(start + kHeader + L, kHeader + L);
}

// Reads what the device has and parses it; true when a data frame was
// taken into the window.
bool readandparse(SeqState* st) {
  NetConnection* c = st->conn;
  bool tookdata = false;
  // The limit of 64 reads lets the caller deliver in between, which puts emptied buffers back into
  // the window for further frames.
  for (int reads = 0; reads < 64 && CONN_alive(c) != 0 && st->device->readable(c) > 0; reads++) {
    if (st->framemode) st->recvfill = 0;
    const std::uint32_t room = st->recvsize - st->recvfill;
    if (room == 0) {
      // Cannot happen (a full buffer always holds a whole frame or bytes
      // to skip); start afresh rather than stall.
      st->recvfill = 0;
      st->resync = true;
      continue;
    }
    const std::int32_t n = st->device->read(c, st->recvbuf + st->recvfill, room);
    if (n <= 0) break;
    st->recvfill += std::min<std::uint32_t>(static_cast<std::uint32_t>(n), room);
    for (;;) {
      const std::uint32_t used = parseframe(st, st->recvbuf, st->recvfill, &tookdata);
      if (used == 0) break;
      std::memmove(st->recvbuf, st->recvbuf + used, st->recvfill - used);
      st->recvfill -= used;
      // In frame mode a read is parsed as one frame and the rest of it is discarded.
      if (st->framemode || CONN_alive(c) == 0) break;
    }
    if (st->framemode) st->recvfill = 0;
  }
  return tookdata;
}

void deliverready(SeqState* st) {
  NetConnection* c = st->conn;
  if (st->unseqlength && CONN_deliver(c, st->unseqbuf, st->unseqlength)) st->unseqlength = 0;
  for (;;) {
    QUEUE_lock(&st->windowq);
    const std::uint32_t expected = st->nextexpected;
    QUEUE_unlock(&st->windowq);
    if (QUEUE_headkey(&st->readyq) != static_cast<std::int64_t>(expected)) return;
    auto* node = reinterpret_cast<SeqNode*>(QUEUE_popfront(&st->readyq));
    if (!node) return;
    // A refused packet goes back to the ready queue with nextexpected unchanged, so the next
    // receive offers it again before later ones.
    if (!CONN_deliver(c, node->frame + kHeader, node->length - kHeader)) {
      QUEUE_insertsorted(&st->readyq, &node->link);
      return;
    }
    QUEUE_lock(&st->windowq);
    // The key changes before the sorted insert, which places the node by it. With n = 64 the
    // window starts as 1 to 63, and the buffer that held 1 returns as 64.
    node->key = st->nextwindowkey++;
    st->nextexpected++;
    node->timer = 0;
    QUEUE_insertsorted(&st->windowq, &node->link);
    QUEUE_unlock(&st->windowq);
  }
}

}  // namespace

void packetlayer_frame(std::uint8_t* frame, std::uint32_t length) {
  frame[4] = frame[5] = 0;
  const std::uint16_t check = crc16(frame, length);
  frame[4] = static_cast<std::uint8_t>(check >> 8);
  frame[5] = static_cast<std::uint8_t>(check);
}

void packetlayer_seqreceive(NetConnection* c) {
  SeqState* st = stateof(c);
  if (!st) return;
  std::lock_guard g(st->lock);
  st->resync = false;
  bool more;
  // Another pass runs only if data was taken, since only then can delivery have freed window
  // buffers.
  do {
    more = readandparse(st);
    deliverready(st);
  } while (more && CONN_alive(c) != 0);
  bool gap = false;
  if (st->ackdecided.load() == 0) {
    QUEUE_lock(&st->windowq);
    const std::int64_t head = QUEUE_headkey(&st->readyq);
    // With 5 expected and 7 at the head of the ready queue there is a gap; an empty ready queue
    // shows none.
    gap = head >= 0 && head != static_cast<std::int64_t>(st->nextexpected);
    QUEUE_unlock(&st->windowq);
    st->ackdecided = 1;
  }
  if ((st->resync || gap) && CONN_alive(c) != 0) {
    QUEUE_lock(&st->windowq);
    auto* head = reinterpret_cast<SeqNode*>(QUEUE_nth(&st->windowq, 0));
    const bool ask = head && head->timer-- <= 0;
    const std::uint8_t missing = head ? static_cast<std::uint8_t>(head->key & 0x7F) : 0;
    QUEUE_unlock(&st->windowq);
    // Sent after the window's lock is released, because sendcontrol takes the write lock, which
    // comes first in the lock order.
    if (ask && sendcontrol(st, missing)) st->control.timer = c->ackinterval;
  }
}

std::uint32_t packetlayer_seqopen(NetConnection* c, const NetDeviceOps* device, std::uint32_t maxpayload,
                                  std::uint32_t windowflags) {
  if (!c) return static_cast<std::uint32_t>(sizeof(SeqState));
  if (!PKT_devicecomplete(device)) return 0;
  if (c->state) {
    errorf("packetlayer_seqopen - CONNECTION ALREADY OPEN\n");
    return 0;
  }
  if (!PKT_timeoutset()) return 0;
  maxpayload = std::max<std::uint32_t>({maxpayload, 6u, device->minpayload});
  const std::uint32_t k = std::clamp<std::uint32_t>(windowflags & 0x1F, 2, 7);
  // Window flags 7 give n = 64, hence 63 send and 63 receive buffers, 126 nodes in all.
  const std::uint32_t n = (1u << k) / 2;
  const std::uint32_t framesize = kHeader + maxpayload;

  auto owned = std::make_unique<SeqState>();
  SeqState* st = owned.get();
  st->conn = c;
  st->device = device;
  st->maxpayload = maxpayload;
  st->framemode = device->framemode != 0;
  st->recvsize = st->framemode ? 264 : 528;
  // A stream buffer holds two whole frames, so an incomplete one left at the front still leaves
  // room for its remainder.
  st->recvsize = std::max(st->recvsize, framesize * (st->framemode ? 1 : 2));
  const std::uint32_t unseq = (windowflags & PACKETLAYER_UNSEQBUFFER) ? maxpayload : 0;
  const std::uint32_t nodecount = 2 * (n - 1);
  st->arena.assign(static_cast<std::size_t>(nodecount + 1) * framesize + st->recvsize + unseq, 0);
  st->nodes.resize(nodecount);
  QUEUE_init(&st->freeq, nodekey, 0);
  QUEUE_init(&st->sentq, nodekey, 0);
  QUEUE_init(&st->windowq, nodekey, 0);
  QUEUE_init(&st->readyq, nodekey, 0);
  std::uint8_t* at = st->arena.data();
  for (std::uint32_t i = 0; i < nodecount; i++) {
    SeqNode& node = st->nodes[i];
    node.frame = at;
    at += framesize;
    // The first n - 1 nodes become send buffers, the others the receive window with keys 1 to n -
    // 1.
    if (i < n - 1) {
      QUEUE_pushback(&st->freeq, &node.link);
    } else {
      node.key = i - (n - 1) + 1;
      QUEUE_pushback(&st->windowq, &node.link);
    }
  }
  st->control.frame = at;
  at += framesize;
  st->recvbuf = at;
  at += st->recvsize;
  st->unseqbuf = unseq ? at : nullptr;
  st->nextwindowkey = n;
  st->keepalive = c->keepalive;

  // Installed before the device opens, as the receive routine reaches the state through it and the
  // wait depends on that routine's count of good frames.
  c->state = owned.release();
  if (!PKT_openwait(c, device, packetlayer_seqreceive, [st] { return st->goodframes.load() != 0; }, st->lock)) {
    freestate(c, st);
    return 0;
  }
  return 1;
}

int packetlayer_seqsend(NetConnection* c, const std::uint8_t* data, std::uint32_t lengthword) {
  SeqState* st = stateof(c);
  if (!st || CONN_alive(c) == 0) return 0;
  const std::uint32_t L = lengthword & CONN_LENGTHMASK;
  if (L > st->maxpayload || L > kLargestPayload) {
    errorf("packetlayer_seqsend - PACKET OF %u BYTES, AT MOST %u\n", L, std::min(st->maxpayload, kLargestPayload));
    return 0;
  }
  if (lengthword & CONN_UNSEQUENCED) {
    std::uint8_t frame[kHeader + kLargestPayload];
    frame[0] = kMarker;
    frame[1] = static_cast<std::uint8_t>(L);
    frame[2] = kUnsequenced;
    if (L) std::memcpy(frame + kHeader, data, L);
    std::lock_guard g(st->writelock);
    // The result is dropped on purpose of the return value: 1 comes back even when the device had
    // no room, and the packet is not kept for a resend.
    writeframe(st, frame, kHeader + L);
    return 1;
  }
  auto* node = reinterpret_cast<SeqNode*>(QUEUE_popfront(&st->freeq));
  // No free buffer means n - 1 frames are unacknowledged; the caller has to offer the packet again
  // later.
  if (!node) return 0;
  std::lock_guard w(st->writelock);
  // Held from the numbering to the insert, so an acknowledgement cannot be processed before the
  // node is in the sent queue.
  QUEUE_lock(&st->sentq);
  node->key = st->nextsend++;
  node->timer = -1;
  node->frame[0] = kMarker;
  node->frame[1] = static_cast<std::uint8_t>(L);
  node->frame[2] = static_cast<std::uint8_t>(node->key & 0x7F);
  if (L) std::memcpy(node->frame + kHeader, data, L);
  node->length = kHeader + L;
  const bool sent = writeframe(st, node->frame, node->length);
  // An unwritten frame gets 1, which the next poll counts down to 0 and so retries.
  node->timer = sent ? c->resendinterval : 1;
  QUEUE_insertsorted(&st->sentq, &node->link);
  QUEUE_unlock(&st->sentq);
  return 1;
}

void packetlayer_seqpoll(NetConnection* c) {
  SeqState* st = stateof(c);
  if (!st) return;
  if (!PKT_pollalive(c, st->device)) return;
  std::unique_lock w(st->writelock);
  QUEUE_lock(&st->sentq);
  for (QueueNode* q = st->sentq.head; q; q = q->next) {
    auto* node = reinterpret_cast<SeqNode*>(q);
    // Counting stops at the first frame that still has to wait: timers 1, 3, 3 become 0, 2, 3.
    if (node->timer > 0 && --node->timer > 0) break;
  }
  for (QueueNode* q = st->sentq.head; q; q = q->next) {
    auto* node = reinterpret_cast<SeqNode*>(q);
    if (node->timer > 0) continue;
    const bool written = writeframe(st, node->frame, node->length);
    node->timer = written ? c->resendinterval : 1;
    // When the device is full the remaining due frames keep their 0 and are tried in the next
    // poll.
    if (!written) break;
  }
  QUEUE_unlock(&st->sentq);
  // sendcontrol locks the same mutex, which is not recursive, so it must be released first.
  w.unlock();
  // An interval of 3 sends on the fourth poll without a written frame, and the write reloads the
  // countdown; more than 5 bytes free means the 6-byte header fits.
  if (st->keepalive.fetch_sub(1) <= 0 && st->device->freespace(c) > 5) sendcontrol(st, kKeepAlive);
}

int packetlayer_seqclose(NetConnection* c) {
  SeqState* st = stateof(c);
  if (!st || !PKT_close(c, st->device, [st] { return sendcontrol(st, kHangUp); }, st->lock)) return 0;
  freestate(c, st);
  return 1;
}

int packetlayer_state(NetConnection* c) {
  if (!c || !c->stream) return 0;
  if (c->stream->kind != 0) return -1;
  SeqState* st = stateof(c);
  if (!st || CONN_alive(c) == 0) return 0;
  // 0 is also the answer for an open link whose send buffers are all in use.
  return static_cast<int>(QUEUE_count(&st->freeq));
}

const PacketLayer packetlayer_sequenced = {0, [](NetConnection* c, const NetDeviceOps* d, std::uint32_t m,
                                                 std::uint32_t w) { return static_cast<int>(packetlayer_seqopen(c, d, m, w)); },
                                           packetlayer_seqsend, packetlayer_seqpoll, packetlayer_seqclose};

int PKT_openlink(NetConnection* link, const NetDeviceOps* device, std::uint16_t type, std::uint16_t keepalive,
                 std::uint16_t ackinterval, std::uint16_t resendinterval, std::uint32_t maxpayload,
                 std::uint32_t windowflags) {
  if (!link) return 0;
  // An interval of 0 counts as not set and is replaced by the argument.
  if (!link->keepalive) link->keepalive = keepalive;
  if (!link->ackinterval) link->ackinterval = ackinterval;
  if (!link->resendinterval) link->resendinterval = resendinterval;
  link->type = type;
  // Flags of 0x8000 alone have a zero low byte and so choose the unsequenced layer.
  const PacketLayer* layer = (windowflags & 0xFF) ? &packetlayer_sequenced : &packetlayer_unsequenced;
  return CONN_deviceopen(link, layer, device, maxpayload, windowflags);
}
