// Every game message type through NETG_dispatch, on a host and on a
// client, from a peer whose link is not open (so replies go nowhere). The
// first byte picks the side; the rest is the message.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "frontend/lobby.h"
#include "net/netgame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HeapDesc heap = [] {
    DEBUG_setsink(nullptr);
    HeapDesc h = gmemheap0;
    h.size = 1u << 20;
    GMEM_init(&h);
    NETG_setframeroutine([](int) {});
    return h;
  }();
  (void)heap;
  if (size < 2) return 0;
  const bool host = data[0] & 1;
  for (ControllerSlot& s : controllerslots) s = ControllerSlot{};
  slotcount = 1;
  NETG_init();
  const NetId app{};
  NetSettings settings{&app, nullptr, nullptr, nullptr, NETG_loopback, {}};
  NetGameSession* s = NETG_newsession(NETG_TCP, &settings);
  s->flags = host ? 1 : 0;
  s->state = NETS_OPEN;
  std::memcpy(s->password, "PW", 3);
  NetPlayer* me = NETG_addplayer(NETG_TCP, 1, NETP_LOCAL | (host ? NETP_HOST : 0), "ME", 1);
  NetPlayer* peer = NETG_addplayer(NETG_TCP, host ? 0 : 2, (data[0] & 2) ? NETP_ANNOUNCING : 0, "PEER", 2);
  (void)me;
  peer->inputs = new std::uint32_t[2]();
  peer->inputcount = 2;
  NETG_dispatch(peer->conn, data + 1, static_cast<std::uint32_t>(size - 1));
  // What the messages looped back into the ring.
  LOBBY_pollmessages();
  NETG_shutdown();
  slotcount = 0;
  return 0;
}
