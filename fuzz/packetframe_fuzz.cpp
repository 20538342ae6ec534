// The frame parsers of both packet layers on any bytes, read from a
// byte-stream device and from a frame-mode device. The first byte picks:
// bit 0 frame mode, bit 1 the unsequenced layer, bit 2 a poll afterwards.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/crc.h"
#include "core/debug.h"
#include "net/conn.h"
#include "net/packetseq.h"
#include "net/packetunseq.h"

namespace {

// Bytes a pretended device still has to deliver. devread never moves at past the end of bytes, so
// size minus at cannot wrap below zero.
struct Feed {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};
// One feed and one link for each value of the low two input bits. A link carries its index in
// devicecontext, which is how the device callbacks find their feed and how both mode tests work.
Feed feeds[4];
NetConnection conns[4];

bool framemode(const NetConnection* c) { return c->devicecontext & 1; }
bool unsequenced(int i) { return i & 2; }

Feed& feedof(NetConnection* c) { return feeds[c->devicecontext]; }
int devopen(NetConnection*, NetDataReady) { return 1; }
void devclose(NetConnection*) {}
int devstatus(NetConnection*) { return 1; }
std::uint32_t devspace(NetConnection*) { return 4096; }
std::uint32_t devreadable(NetConnection* c) {
  const Feed& f = feedof(c);
  return static_cast<std::uint32_t>(f.bytes.size() - f.at);
}
std::int32_t devread(NetConnection* c, std::uint8_t* buffer, std::uint32_t maximum) {
  Feed& f = feedof(c);
  std::size_t n = std::min<std::size_t>(maximum, f.bytes.size() - f.at);
  // With 700 bytes waiting and room for them all, frame mode delivers 300, 300 and 100 over three
  // reads, while the byte stream hands over all 700 at once.
  if (framemode(c)) n = std::min<std::size_t>(n, 300);  // one piece per read
  std::memcpy(buffer, f.bytes.data() + f.at, n);
  f.at += n;
  return static_cast<std::int32_t>(n);
}
// Claims the whole length as written and drops it, so nothing sent ever comes back through a feed.
std::int32_t devwrite(NetConnection*, const std::uint8_t*, std::uint32_t length) {
  return static_cast<std::int32_t>(length);
}

const NetDeviceOps bytedevice = {devopen, devclose, devstatus, devspace, devreadable, devread, devwrite, 0, 0, 0};
const NetDeviceOps framedevice = {devopen, devclose, devstatus, devspace, devreadable, devread, devwrite, 0, 0, 1};

int taken(NetConnection*, const std::uint8_t*, std::uint32_t) { return 1; }

void receive(NetConnection* c) {
  if (unsequenced(static_cast<int>(c->devicecontext)))
    packetlayer_receive(c);
  else
    packetlayer_seqreceive(c);
}

// Opens link i; the peer's first keep-alive lets the open finish.
void open(int i) {
  NetConnection& c = conns[i];
  if (c.state) CONN_close(&c);
  CONN_clear(&c);
  // Set after the clear and before the open, since receive and the device callbacks index by it.
  c.devicecontext = static_cast<std::uintptr_t>(i);
  c.receive = taken;
  c.abortcheck = [](NetConnection* conn) -> std::int32_t {
    receive(conn);
    return 0;
  };
  std::vector<std::uint8_t> hello;
  if (unsequenced(i)) {
    hello = {0xFE, 0, 0, 0};
    // The check is taken while bytes 2 and 3 are still zero, then stored there high byte first:
    // 0x1234 becomes 0x12, 0x34.
    const std::uint16_t check = crc16(hello.data(), 4);
    hello[2] = static_cast<std::uint8_t>(check >> 8);
    hello[3] = static_cast<std::uint8_t>(check);
  } else {
    hello = {0xFE, 0, 251, 0, 0, 0};
    packetlayer_frame(hello.data(), 6);
  }
  // The keep-alive has to be queued before the open starts, because abortcheck reads from this
  // feed.
  feeds[i] = Feed{hello, 0};
  CONN_deviceopen(&c, unsequenced(i) ? &packetlayer_unsequenced : &packetlayer_sequenced,
                  framemode(&c) ? &framedevice : &bytedevice, 258, 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (DEBUG_setsink(nullptr), true);
  (void)quiet;
  if (size < 1) return 0;
  const int i = data[0] & 3;
  // A link that is still alive is used again, so its state carries over from earlier inputs with
  // the same low bits; only a dead one is opened anew.
  if (CONN_alive(&conns[i]) == 0) open(i);
  // Replaces whatever the last input left unread. A one-byte input gives an empty feed, and the
  // parser then runs with nothing to read.
  feeds[i] = Feed{std::vector<std::uint8_t>(data + 1, data + size), 0};
  receive(&conns[i]);
  if (data[0] & 4) {
    if (unsequenced(i))
      packetlayer_poll(&conns[i]);
    else
      packetlayer_seqpoll(&conns[i]);
  }
  return 0;
}
