// The latency trailer's reader on any packets: each packet (its length in
// the byte before it) goes through a link's filter chain with the latency
// filter in it; a packet of four bytes or more reaches the link without its
// trailer, a shorter one is dropped, and the measurements stay readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_setup.h"
#include "net/conn.h"
#include "net/late.h"

namespace {

std::uint32_t got = 0;
bool arrived = false;

int onpacket(NetConnection*, const std::uint8_t*, std::uint32_t length) {
  got = length;
  arrived = true;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap();
  NetConnection c;
  CONN_clear(&c);
  c.receive = onpacket;
  LateFilter* f = LATE_create(&c);
  if (!f) std::abort();
  std::size_t at = 0;
  while (at < size) {
    const std::size_t n = data[at++];
    if (n > size - at) break;
    arrived = false;
    CONN_deliver(&c, data + at, static_cast<std::uint32_t>(n));
    if (n >= 4 && (!arrived || got != n - 4)) std::abort();
    if (n < 4 && arrived) std::abort();
    at += n;
  }
  LATE_gettotalpackets(f);
  LATE_getlastfewticks(f);
  CONN_removefilters(&c);
  LATE_free(f);
  return 0;
}
