// Message 62 (the player close-up) on any bytes, received by a client or a
// host of a pretended network game, with the 22 field players of a match
// on the field so that player references resolve. The first byte chooses
// the receiving side; the rest is the message. A taken start leaves a
// scene on a player of the match (or on nobody); every scene ends before
// the next input, so that no record is left behind.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/3d/playermodel.h"
#include "fuzz/netgamefuzz.h"
#include "render/2d/sprite.h"
#include "render/3d/model.h"
#include "render/objects.h"
#include "match/closeup.h"
#include "sim/collision.h"
#include "sim/fieldplayer.h"

namespace {

bool field() {
  static DisplayConfig config = ingameconfig;
  MDL_installclass(&config);
  MODEL_installclass(&config);
  SPR_installclass(&config);
  if (!OBJ_init(&config)) return false;
  DisplayLayer* layer = OBJ_createlayer(0, 0, nullptr);
  return layer && COLL_init(COLL_MATCHSHAPES) && PLYR_createall(22, layer) == 1;
}

bool onfield(const DisplayObject* model) {
  if (!model) return true;
  for (int t = 0; t < 2; t++)
    for (int s = 0; s < 11; s++)
      if (const FieldPlayer* p = PLYR_get(t, s); p && p->model == model) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    HeapDesc h = gmemheap0;
    h.size = 4u << 20;
    GMEM_init(&h);
    return field();
  }();
  if (!ready || size < 1) return 0;
  NETFUZZ_localgame((data[0] & 1) ? NETP_HOST : NETP_CLIENT);
  const std::span<const std::uint8_t> message(data + 1, size - 1);
  const int taken = INJ_netreceivescene(message);
  if (taken && (data[0] & 1)) __builtin_trap();  // the host takes none
  if (taken && message.size() != CLOSEUP_STARTSIZE && message.size() != CLOSEUP_ENDSIZE) __builtin_trap();
  if (!onfield(INJ_sceneplayer())) __builtin_trap();
  if (closeupcamera) {
    const std::int32_t d = closeupcamera->camera.distance;
    if (d != 80 << 16 && (d < CLOSEUP_NEAR || d > CLOSEUP_FAR)) __builtin_trap();
  }
  INJ_resetscene();
  NETG_shutdown();
  return 0;
}
