// Message 46 (the play log) on any bytes, received by a client or a host
// of a pretended network game, with the 22 field players of a match on the
// field so that player references resolve. The first byte chooses the
// receiving side; the rest is the message.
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
#include "sim/collision.h"
#include "sim/fieldplayer.h"
#include "sim/playlog.h"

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
  curlogevent = PlayLogEvent{};
  EVT_clear();
  int last = 0, spot = 0;
  if (EVT_netreceive(std::span<const std::uint8_t>(data + 1, size - 1), &last, &spot)) {
    if (last >= EVT_count()) __builtin_trap();
    for (int i = 0; i < EVT_count(); i++) {
      const PlayLogEvent* e = EVT_get(i);
      if (e->kind > EVT_MAXKIND || (e->player != -1 && !PLYR_fromref(e->player))) __builtin_trap();
    }
  }
  NETG_shutdown();
  return 0;
}
