// The session layer's dispatcher over any datagram: the first byte picks
// the code (one of the layer's own or any other), the second the
// receiving side (a host with a password and a client with a request
// pending) and the sender, the rest is the payload. Short and garbled
// payloads must be dropped without a read past the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_setup.h"
#include "net/conn.h"
#include "net/session.h"

namespace {

std::uint32_t nullstart() { return 8192; }
int nullstop() { return 1; }
int endpointword = 0;
void* nullopen(std::uint16_t, NetTransportReceive, std::uintptr_t) { return &endpointword; }
void nullclose(void*) {}
std::uint16_t nullport(void*) { return 1; }
int nullyes(void*, const char*) { return 1; }
int nullyes1(void*) { return 1; }
int nullsame(void*, const NetAddress* a, const NetAddress* b) { return std::memcmp(a->bytes, b->bytes, 12) == 0; }
int nulllocal(void*, NetAddress* out) {
  *out = NetAddress{};
  out->bytes[0] = 1;
  return 1;
}
int nullsend(void*, const NetAddress*, std::uint32_t, const std::uint8_t*, std::uint32_t) { return 1; }
std::int32_t nullreceive(void*, const NetAddress*, NetAddress*, std::uint32_t* code, std::uint8_t*, std::uint32_t) {
  *code = 0;
  return -1;
}
int nulldiscard(void*, const NetAddress*, std::uint32_t) { return 0; }

NetProvider nullprovider = {
    "NULL",
    {{0x4E, 0x55, 0x4C, 0x4C}},
    {nullstart, nullstop, nullopen, nullclose, nullport, nullyes, nullyes1, nullyes, nullyes1, nullptr, nullptr,
     nullsame, nulllocal, nullptr, nullyes1, nullyes1, nullsend, nullreceive, nulldiscard},
    0,
};

int admit(NetConnection*, const NetAddress*, int slot, int) { return slot % 3 != 0; }

struct Sides {
  NetConnection host{};
  NetConnection client{};
};

Sides& sides() {
  static Sides* s = [] {
    fuzzsetup::heap();
    auto* s = new Sides;
    const NetId session = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    CONN_registerprovider(&net_protocol, &nullprovider);
    CONN_openbyprovider(&s->host, nullptr, &session, &nullprovider.id, 0, "HOST", "");
    CONN_openbyprovider(&s->client, nullptr, &session, &nullprovider.id, 0, "CLIENT", "");
    LobGameRecord r{};
    r.playerlimit = 8;
    CONN_host(&s->host, &r, "PASSWORD", admit);
    return s;
  }();
  return *s;
}

const std::uint32_t kCodes[] = {NET_ADD, NET_RSP, NET_REQ, NET_DEC, NET_SRV, NET_GET, NET_PLY, NET_BAD,
                                NET_OLA, NET_BYE, NET_OUT, NET_OPN, NET_DAT, NET_NO,  NET_BRD};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Sides& s = sides();
  const std::size_t pick = data[0];
  const std::uint32_t code = pick < std::size(kCodes) ? kCodes[pick] : 0xB6000000u | (pick << 8) | data[1];
  NetConnection* to = (data[1] & 1) ? &s.client : &s.host;
  NetAddress sender{};
  sender.bytes[0] = 2;
  sender.bytes[7] = static_cast<std::uint8_t>(data[1] >> 1);
  // The payload in a buffer of its own size, so that a read past it is seen.
  std::vector<std::uint8_t> payload(data + 2, data + size);
  int out = 1;
  NET_dispatch(to, &sender, code, payload.empty() ? nullptr : payload.data(),
               static_cast<std::uint32_t>(payload.size()), &out);
  return 0;
}
