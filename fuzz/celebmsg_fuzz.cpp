// Messages 42 and 43 (the scoring celebration's start and end) on any
// bytes, received by a client or a host of a pretended network game, from
// the host's link or from nobody known, with the 22 field players of a
// match on the field and a fake animation layer. The first byte chooses the
// receiving side (bit 0 host), the sender (bit 1 the host) and whether a
// celebration already runs (bit 2); the rest is the message. Only a client
// takes them, at their exact lengths and from the host; a dropped message
// changes nothing; every bank loaded is released by the end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/debug.h"
#include "core/gmem.h"
#include "core/proc.h"
#include "render/3d/playermodel.h"
#include "fuzz/netgamefuzz.h"
#include "match/celeb.h"
#include "render/2d/sprite.h"
#include "render/3d/model.h"
#include "render/objects.h"
#include "match/closeup.h"
#include "sim/collision.h"
#include "sim/fieldplayer.h"

namespace {

int loads = 0, releases = 0;

const CelebLayer layer{
    [](std::uint32_t entry) -> std::uint32_t {
      if (entry < 53 || entry > 64) __builtin_trap();
      loads++;
      return 1;
    },
    [](std::uint32_t) { releases++; },
    [](FieldPlayer* p, int id) -> int {
      p->animid = id;
      return 0;
    },
    [](DisplayObject*, std::int32_t) {},
    [](DisplayObject*) {},
};

bool field() {
  static DisplayConfig config = ingameconfig;
  MDL_installclass(&config);
  MODEL_installclass(&config);
  SPR_installclass(&config);
  if (!OBJ_init(&config)) return false;
  DisplayLayer* l = OBJ_createlayer(0, 0, nullptr);
  return l && COLL_init(COLL_MATCHSHAPES) && PLYR_createall(22, l) == 1;
}

int processes() {
  int n = 0;
  for (Process* q = PROC_first(); q; q = q->next) n++;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    DEBUG_setsink(nullptr);
    HeapDesc h = gmemheap0;
    h.size = 4u << 20;
    GMEM_init(&h);
    PROC_init(8);
    return field();
  }();
  if (!ready || size < 1) return 0;
  const bool host = (data[0] & 1) != 0;
  NetPlayer* me = NETFUZZ_localgame(host ? NETP_HOST : NETP_CLIENT);
  if (!me) return 0;
  NetPlayer* other = NETG_addplayer(NETG_TCP, 2, host ? NETP_CLIENT : NETP_HOST, "PEER", 1);
  if (!other) return 0;
  const NetConnection* from = (data[0] & 2) ? (host ? &me->link : &other->link) : nullptr;
  CELEB_clear();
  CELEB_setlayer(&layer);
  loads = releases = 0;
  if (data[0] & 4) CELEB_start(PLYR_get(1, 5));
  const int activebefore = CELEB_active();
  const std::uint16_t variantbefore = celebvariant;
  const int procsbefore = processes();
  const std::span<const std::uint8_t> m(data + 1, size - 1);
  const int type = m.empty() ? 0 : m[0];
  const int taken = type == CELEB_STARTMSG ? CELEB_netstart(from, m) : CELEB_netend(from, m);
  if (taken && host) __builtin_trap();
  if (taken && type == CELEB_STARTMSG && m.size() != CELEB_STARTBYTES) __builtin_trap();
  if (taken && type != CELEB_STARTMSG && m.size() != CELEB_ENDBYTES) __builtin_trap();
  if (taken && type == CELEB_STARTMSG && (!CELEB_active() || !CELEB_subject())) __builtin_trap();
  if (!taken && (CELEB_active() != activebefore || celebvariant != variantbefore || processes() != procsbefore))
    __builtin_trap();
  if (celebvariant > CELEB_FORCEDVARIANT) __builtin_trap();
  CELEB_stop();
  if (loads != releases) __builtin_trap();
  PROC_removeall();
  INJ_resetscene();
  CELEB_clear();
  NETG_shutdown();
  return 0;
}
