// Game messages of type 18 and up through the dispatch table, as a peer
// sends them to a host or a client, in the front end or in a match. The
// first byte picks the side (bit 0 host), the state (bit 1 the front end,
// bit 2 the CHAT screen, bit 3 an in-game menu) and, with bit 4, calls the
// module's own handlers directly, past the table's length checks; the rest
// is the message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/appstate.h"
#include "core/debug.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "gamemenus/pause.h"
#include "frontend/femain.h"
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
  const std::uint8_t mode = data[0];
  const bool host = mode & 1;
  for (ControllerSlot& s : controllerslots) s = ControllerSlot{};
  slotcount = 1;
  LOBBY_reset();
  IGM_reset();
  appmode.current = (mode & 2) ? FE_main : nullptr;
  LOBBY_setchatshown(mode & 4);
  igmstate.active = (mode & 8) ? 1 : 0;
  NETG_init();
  const NetId app{};
  NetSettings settings{&app, nullptr, nullptr, nullptr, NETG_loopback, {}};
  NetGameSession* s = NETG_newsession(NETG_TCP, &settings);
  s->flags = host ? 1 : 0;
  s->state = NETS_OPEN;
  NETG_addplayer(NETG_TCP, 1, NETP_LOCAL | (host ? NETP_HOST : NETP_CLIENT), "ME", 1);
  NetPlayer* peer = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 2);
  peer->firstslot = 1;
  std::vector<std::uint8_t> m(data + 1, data + size);
  const auto n = static_cast<std::uint32_t>(m.size());
  if (mode & 0x10) {
    LOBBY_receivegamesetup(peer->conn, m.data(), n);
    LOBBY_receivesettings(peer->conn, m.data(), n);
    LOBBY_receivemenu(peer->conn, m.data(), n);
    LOBBY_shownotice(peer->conn, m.data(), n);
    if (n >= 2) LOBBY_onleave(peer->conn, m.data(), n);
  } else {
    LOBBY_dispatch(peer->conn, m.data(), n, 0);
  }
  // What the handlers sent to this machine itself.
  LOBBY_pollmessages();
  NETG_shutdown();
  LOBBY_reset();
  IGM_reset();
  appmode.current = nullptr;
  slotcount = 0;
  return 0;
}
