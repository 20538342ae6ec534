// The sequenced packet layer's frame parser on any bytes, read from a
// byte-stream device and from a frame-mode device (the first byte picks).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "net/conn.h"
#include "net/packetseq.h"

namespace {

struct Feed {
  std::vector<std::uint8_t> bytes;
  // Read position, kept at or below bytes.size(), since devread advances it by no more than what
  // is left; the unsigned subtractions therefore cannot wrap.
  std::size_t at = 0;
};
Feed feeds[2];

// The devicecontext set in open() is the index into feeds: 0 for the byte stream, 1 for frame
// mode.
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
  // Frame mode: each read is one piece of up to 300 bytes.
  std::size_t n = std::min<std::size_t>(maximum, f.bytes.size() - f.at);
  // With 1000 bytes left and a maximum of 4096, device 1 gets 300 and device 0 all 1000.
  if (c->devicecontext == 1) n = std::min<std::size_t>(n, 300);
  std::memcpy(buffer, f.bytes.data() + f.at, n);
  f.at += n;
  return static_cast<std::int32_t>(n);
}
std::int32_t devwrite(NetConnection*, const std::uint8_t*, std::uint32_t length) {
  return static_cast<std::int32_t>(length);
}

const NetDeviceOps bytedevice = {devopen, devclose, devstatus, devspace, devreadable, devread, devwrite, 0, 0, 0};
const NetDeviceOps framedevice = {devopen, devclose, devstatus, devspace, devreadable, devread, devwrite, 0, 0, 1};
NetConnection conns[2];

int taken(NetConnection*, const std::uint8_t*, std::uint32_t) { return 1; }

// Restarts connection i from a cleared state; the fields are set after CONN_clear so that it
// cannot wipe them.
void open(int i) {
  if (conns[i].state) CONN_close(&conns[i]);
  CONN_clear(&conns[i]);
  conns[i].devicecontext = static_cast<std::uintptr_t>(i);
  conns[i].receive = taken;
  // The peer's first keep-alive lets the open finish.
  std::uint8_t hello[6] = {0xFE, 0, 251, 0, 0, 0};
  // Framed in place before the copy below, so the feed holds the finished frame.
  packetlayer_frame(hello, 6);
  feeds[i].bytes.assign(hello, hello + 6);
  feeds[i].at = 0;
  conns[i].abortcheck = [](NetConnection* c) -> std::int32_t {
    packetlayer_seqreceive(c);
    return 0;
  };
  CONN_deviceopen(&conns[i], &packetlayer_sequenced, i ? &framedevice : &bytedevice, 258, 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (DEBUG_setsink(nullptr), true);
  (void)quiet;
  if (size < 1) return 0;
  const int i = data[0] & 1;
  // Connections outlive one input, so state from earlier inputs carries over until CONN_alive
  // gives 0.
  if (CONN_alive(&conns[i]) == 0) open(i);
  // Set after open(), which fills the same feed with its keep-alive. A first byte of 3 picks frame
  // mode and also polls.
  feeds[i].bytes.assign(data + 1, data + size);
  feeds[i].at = 0;
  packetlayer_seqreceive(&conns[i]);
  if (data[0] & 2) packetlayer_seqpoll(&conns[i]);
  return 0;
}
