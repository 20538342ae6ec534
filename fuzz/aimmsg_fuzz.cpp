// Message 61 (the kicker's aim and power) on any bytes, received by a host
// that waits for the peer owning controller 5. A taken message leaves the
// aim within -240..240 and the power within 0..48.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "sim/fieldplayer.h"
#include "sim/wind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  if (!NETFUZZ_localgame(NETP_HOST)) return 0;
  NetPlayer* peer = NETG_addplayer(NETG_TCP, 2, NETP_CLIENT, "PEER", 2);
  if (!peer) return 0;
  peer->firstslot = 4;
  peer->controllers = 2;
  UCTL_windshutdown();
  static FieldPlayer kicker;
  kicker = FieldPlayer{};
  windkicker = &kicker;
  netaimcontroller = (data[0] & 1) ? 5 : -1;
  if (UCTL_netreceiveaim(peer->conn, std::span<const std::uint8_t>(data + 1, size - 1))) {
    const std::int32_t aim = kicker.scratch[KICK_AIMWORD];
    if (aim < -WIND_AIMLIMIT || aim > WIND_AIMLIMIT || netkickpower < 0 || netkickpower > WIND_POWERLIMIT) __builtin_trap();
  }
  UCTL_windshutdown();
  NETG_shutdown();
  return 0;
}
