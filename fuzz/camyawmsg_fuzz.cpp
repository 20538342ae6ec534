// Message 73 (the client's camera yaw) on any bytes, received by a host or
// a client of a pretended network game, from the client's link or from
// none. The first byte chooses the receiving side and the link; the rest
// is the message. Only 3 bytes {73, yaw} reaching a host from a client's
// link are taken; a dropped message leaves the yaw as it was.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "match/camera.h"
#include "match/camerapresets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  const bool host = (data[0] & 1) != 0;
  const bool nolink = (data[0] & 2) != 0;
  NetPlayer* me = NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  if (!me) return 0;
  NetPlayer* other = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 1);
  if (!other) return 0;
  peeryaw = 0x1234;
  const std::span<const std::uint8_t> message(data + 1, size - 1);
  const NetConnection* from = nolink ? nullptr : &other->link;
  const int taken = CAM_netsetcode(from, message);
  const bool valid = host && !nolink && message.size() == 3 && message[0] == NETM_CAMYAW;
  if (taken != (valid ? 1 : 0)) __builtin_trap();
  if (!taken && peeryaw != 0x1234) __builtin_trap();
  CAM_shutdown();
  NETG_shutdown();
  return 0;
}
