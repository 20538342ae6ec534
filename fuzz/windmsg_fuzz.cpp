// Message 60 (start or stop the kick aiming) on any bytes, received by a
// client owning two controllers from slot 3. A start names one of them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "sim/vocab.h"
#include "sim/wind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  NetPlayer* me = NETFUZZ_localgame(NETP_CLIENT);
  if (!me) return 0;
  me->firstslot = 3;
  me->controllers = 2;
  playflags = 0;
  UCTL_windshutdown();
  if (UCTL_netreceivewind(std::span<const std::uint8_t>(data, size)) && (playflags & PF_WINDSHOWN)) {
    if (netaim.slot != 3 && netaim.slot != 4) __builtin_trap();
    for (int k = 0; k < 80; k++) UCTL_runaimprocess();
  }
  UCTL_windshutdown();
  NETG_shutdown();
  return 0;
}
