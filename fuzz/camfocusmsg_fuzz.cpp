// Message 64 (the camera focus) on any bytes, received by a client or a
// host of a pretended network game, from the host's link or from none.
// The first byte chooses the receiving side and the link; the rest is the
// message. Only 4 bytes {64, 255, code 0-15} or 8 bytes {64, kind, code
// 0-15, object} are taken; a dropped message leaves the camera as it was.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_setup.h"
#include "fuzz/netgamefuzz.h"
#include "match/camera.h"
#include "match/camerapresets.h"
#include "render/objects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsetup::heap(1u << 20);
  if (size < 1) return 0;
  const bool host = (data[0] & 1) != 0;
  const bool nolink = (data[0] & 2) != 0;
  NetPlayer* me = NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  if (!me) return 0;
  NetPlayer* other = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 1);
  if (!other) return 0;
  CAM_shutdown();
  static DisplayObject ball;
  CAM_register(&matchcamera);
  CAM_setbasefocus(&matchcamera, &ball);
  matchcamera.focuscode = 2;
  const std::span<const std::uint8_t> message(data + 1, size - 1);
  const NetConnection* from = nolink ? nullptr : &me->link;
  const int taken = CAM_netreceivefocus(from, message);
  const std::size_t n = message.size();
  const bool shape = n >= 4 && message[0] == NETM_CAMFOCUS && (message[2] | message[3] << 8) <= 15 &&
                     ((n == 4 && message[1] == 255) || (n == 8 && message[1] != 255));
  if (taken && (host || nolink || !shape)) __builtin_trap();
  if (!taken && (matchcamera.focuscode != 2 || matchcamera.focus != &ball)) __builtin_trap();
  if (taken && matchcamera.focuscode > 15) __builtin_trap();
  CAM_shutdown();
  NETG_shutdown();
  return 0;
}
