// The pre-game peer messages on any bytes: the coin toss's report (29) and
// command (30), the controller selection's changes (33), whole list (34),
// start (35) and profile (68), received by a host or a client of a
// pretended network game with a peer of two controllers. The first byte
// chooses the receiving side; the rest is the message. After it the toss
// runs a few frames and the selection applies its changes.
#include <cstddef>
#include <cstdint>

#include "core/debug.h"
#include "core/fatal.h"
#include "core/gmem.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "frontend/profile.h"
#include "fuzz/netgamefuzz.h"
#include "gamemenus/cointoss.h"
#include "gamemenus/ctrlselect.h"

namespace {

struct Stop {};

void setup() {
  static const bool ready = [] {
    static HeapDesc heap = gmemheap0;
    GMEM_init(&heap);
    DEBUG_setsink(nullptr);
    FATAL_sethandler([](std::string_view) { throw Stop{}; });
    static ProfileBlock block{};
    block.controllers.fill(PROF_NOCONTROLLER);
    PROF_block = &block;
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setup();
  if (size < 2) return 0;
  const bool host = data[0] & 1;
  NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  NetPlayer* peer = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 0);
  for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i] = ControllerSlot{};
  controllerslots[0].kind = INPUT_KEYBOARD;
  slotcount = 1;
  int first = 0;
  if (peer) {
    CTRL_addremote(peer, 2, &first, SLOT_PEER);
    peer->firstslot = static_cast<std::uint8_t>(first);
    peer->controllers = 2;
  }
  PRE_selectreset();
  PRE_tossreset();
  PRE_tossbegin();
  NetConnection* conn = peer ? peer->conn : nullptr;
  const std::uint8_t* m = data + 1;
  const auto n = static_cast<std::uint32_t>(size - 1);
  try {
    switch (m[0]) {
      case 29: PRE_netreceivetoss(conn, m, n); break;
      case 30: PRE_netreceivetossreply(conn, m, n); break;
      case 33: PRE_netexchangecontrollers(conn, m, n); break;
      case 34: PRE_netreceivecontrollers(conn, m, n); break;
      case 35: PRE_netreceivestart(conn, m, n); break;
      default: PRE_netreceiveprofile(conn, m, n); break;
    }
    for (int i = 0; i < 4; i++) PRE_tossstep();
    PRE_applychanges();
  } catch (const Stop&) {
  }
  PRE_tossreset();
  PRE_selectreset();
  for (int i = 0; i < CTRL_SLOTS; i++) controllerslots[i] = ControllerSlot{};
  slotcount = 0;
  NETG_shutdown();
  return 0;
}
