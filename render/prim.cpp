/*
 * Carves primitive packets from a fixed arena, sorts them into the depth buckets of an ordering
 * table and runs the table's passes. Callbacks are queued first with PRIM_addcallback;
 * PRIM_drawpasses then sets the states of each active pass and calls them, and the packets they
 * insert go straight to the renderer or wait in buckets, as the pass decides. Packets and
 * callbacks are linked by plain pointers into shared storage. The arena may therefore be reset
 * only after the buckets are flushed, and the callback array only together with clearing the
 * tables that use it.
 */
#include "render/prim.h"

#include <cstring>

#include "core/debug.h"
#include "core/gmem.h"
#include "render/batch.h"
#include "render/rend.h"
#include "render/views.h"

std::uint8_t fogon = 0;
std::uint8_t fogred = 0, foggreen = 0, fogblue = 0;
std::uint32_t fogmode = 0;

namespace {

struct Arena {
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
  std::uint8_t* current = nullptr;
  std::size_t remaining = 0;
};
Arena arena;

// Packets are kept on pointer alignment (their headers hold a link).
constexpr std::size_t kAlign = alignof(PrimPacket);
// Rounds up by masking, which needs a power of two: with an alignment of 8, 20 becomes 24 and 24
// stays 24.
constexpr std::size_t roundup(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// Indexed by packet type, so the order must follow the type numbers. A type listed with the bare
// header gets no body; the two triangle lists count one triangle and grow through PRIM_extend.
constexpr std::size_t kLengths[PRIM_TYPECOUNT] = {
    sizeof(PktLine),          // 0
    sizeof(PktTriOutline),    // 1
    sizeof(PktFlatTri),       // 2
    sizeof(PktGouraudTri),    // 3
    sizeof(PktTexTri),        // 4
    sizeof(PrimPacket),       // 5
    sizeof(PktTexTri),        // 6
    sizeof(PktTexGouraudTri), // 7
    sizeof(PktQuadOutline),   // 8
    sizeof(PktFlatQuad),      // 9
    sizeof(PktGouraudQuad),   // 10
    sizeof(PktGradientQuad),  // 11
    sizeof(PktGradientQuad),  // 12
    sizeof(PktFlatQuad),      // 13
    sizeof(PktGouraudQuad),   // 14
    sizeof(PktGradientQuad),  // 15
    sizeof(PktGradientQuad),  // 16
    sizeof(PktTexQuad),       // 17
    sizeof(PrimPacket),       // 18
    sizeof(PktTexQuad),       // 19
    sizeof(PktTexGouraudQuad),// 20
    sizeof(PrimPacket),       // 21
    sizeof(PrimPacket),       // 22
    sizeof(PktSprite),        // 23
    sizeof(PktScaledSprite),  // 24
    sizeof(PrimPacket),       // 25
    sizeof(PrimPacket),       // 26
    sizeof(PrimPacket),       // 27
    sizeof(PrimPacket),       // 28
    sizeof(PktTriList),       // 29
    sizeof(PktTexTriList),    // 30
};

// The shared end of every bucket list.
PrimPacket sentinel{0, 0, 0, 0, 0, nullptr};

DrawCallback callbackarray[PRIM_MAXCALLBACKS];
int nextcallback = 0;

// Empties the table from the deepest bucket to bucket 0. Each head returns to the sentinel before
// its list is walked, so the table is ready for new packets. The flush before each submit keeps a
// packet out of the batch of the one before it.
void flushbuckets(OrderingTable* t) {
  for (std::uint32_t b = t->bucketcount; b-- > 0;) {
    PrimPacket* p = t->buckets[b];
    t->buckets[b] = &sentinel;
    while (p != &sentinel) {
      PrimPacket* next = p->pnext;
      REND_flush();
      REND_submitpacket(p);
      p = next;
    }
  }
}

}  // namespace

std::size_t PRIM_length(int type) {
  return type >= 0 && type < PRIM_TYPECOUNT ? kLengths[type] : 0;
}

int PRIM_init() {
  // Frees the arena of an earlier call, so a repeated start does not leak it.
  PRIM_shutdown();
  void* block = GMEM_alloc(0, PRIM_ARENASIZE);
  if (block == GMEM_FAILED) {
    errorf("PRIM_init - no memory for the packet arena\n");
    return 0;
  }
  arena.base = static_cast<std::uint8_t*>(block);
  arena.size = PRIM_ARENASIZE;
  PRIM_resetarena();
  return 1;
}

void PRIM_shutdown() {
  if (arena.base) GMEM_free(0, arena.base);
  arena = Arena{};
}

void PRIM_resetarena() {
  arena.current = arena.base;
  arena.remaining = arena.size;
}

std::size_t PRIM_arenaremaining() { return arena.remaining; }

// Takes the next bytes of the arena; the table argument is unused. The whole record is cleared,
// body included, and a failed call uses up nothing.
PrimPacket* PRIM_alloc(OrderingTable*, std::uint8_t type) {
  if (type >= PRIM_TYPECOUNT) {
    errorf("PRIM_alloc - unknown packet type %d\n", type);
    return nullptr;
  }
  const std::size_t n = roundup(kLengths[type]);
  if (!arena.base || n > arena.remaining) {
    errorf("PRIM_alloc - packet arena full\n");
    return nullptr;
  }
  auto* p = reinterpret_cast<PrimPacket*>(arena.current);
  std::memset(p, 0, n);
  p->ptype = type;
  arena.current += n;
  arena.remaining -= n;
  return p;
}

// The new bytes directly follow the last packet, so no other PRIM_alloc may come in between. They
// are not cleared and can hold data of an earlier frame; the caller must fill them.
bool PRIM_extend(std::size_t bytes) {
  const std::size_t n = roundup(bytes);
  if (!arena.base || n > arena.remaining) {
    errorf("PRIM_extend - packet arena full\n");
    return false;
  }
  arena.current += n;
  arena.remaining -= n;
  return true;
}

OrderingTable* PRIM_createtable(std::uint32_t bucketcount, std::uint32_t passcount) {
  if (bucketcount == 0 || bucketcount > PRIM_MAXBUCKETS || passcount == 0 || passcount > 32) {
    errorf("PRIM_createtable - bad table size\n");
    return nullptr;
  }
  void* t = GMEM_alloc(0, sizeof(OrderingTable));
  void* passes = GMEM_alloc(0, sizeof(Pass) * passcount);
  void* buckets = GMEM_alloc(0, sizeof(PrimPacket*) * bucketcount);
  // The three requests are tested together, so a partial failure has to give back just the blocks
  // that were obtained.
  if (t == GMEM_FAILED || passes == GMEM_FAILED || buckets == GMEM_FAILED) {
    if (t != GMEM_FAILED) GMEM_free(0, t);
    if (passes != GMEM_FAILED) GMEM_free(0, passes);
    if (buckets != GMEM_FAILED) GMEM_free(0, buckets);
    errorf("PRIM_createtable - no memory\n");
    return nullptr;
  }
  auto* table = static_cast<OrderingTable*>(t);
  table->bucketed = 1;
  table->bucketcount = bucketcount;
  table->passcount = passcount;
  table->passes = static_cast<Pass*>(passes);
  table->buckets = static_cast<PrimPacket**>(buckets);
  for (std::uint32_t i = 0; i < bucketcount; i++) table->buckets[i] = &sentinel;
  for (std::uint32_t i = 0; i < passcount; i++) table->passes[i] = Pass{PASS_DEPTHWRITE, 4, nullptr};
  return table;
}

void PRIM_destroytable(OrderingTable* table) {
  if (!table) return;
  // The table itself goes last because the other two pointers are read from it. Packets belong to
  // the arena and are not freed here.
  GMEM_free(0, table->buckets);
  GMEM_free(0, table->passes);
  GMEM_free(0, table);
}

void PRIM_setpass(OrderingTable* table, std::uint32_t pass, std::uint32_t settings, std::uint32_t value) {
  if (!table || pass >= table->passcount) {
    errorf("PRIM_setpass - no such pass\n");
    return;
  }
  table->passes[pass].settings = settings;
  table->passes[pass].value = value;
}

// Unhooks the callbacks only; buckets and pass settings stay. The records are shared between
// tables, so a table not cleared before PRIM_resetcallbacks would follow its old list into records
// filled anew.
void PRIM_cleartable(OrderingTable* table) {
  if (!table) return;
  for (std::uint32_t i = 0; i < table->passcount; i++) table->passes[i].callbacks = nullptr;
}

void PRIM_resetcallbacks() { nextcallback = 0; }

bool PRIM_addcallback(OrderingTable* table, DrawRoutine routine, void* data, std::uint32_t pass) {
  if (!table || pass >= table->passcount) {
    errorf("PRIM_addcallback - no such pass\n");
    return false;
  }
  if (nextcallback >= PRIM_MAXCALLBACKS) {
    errorf("PRIM_addcallback - too many callbacks\n");
    return false;
  }
  DrawCallback* cb = &callbackarray[nextcallback++];
  cb->routine = routine;
  cb->data = data;
  // Linked in at the front, so the callbacks of a pass run last added first.
  cb->next = table->passes[pass].callbacks;
  table->passes[pass].callbacks = cb;
  return true;
}

void PRIM_insert(OrderingTable* table, PrimPacket* packet, std::uint32_t depth) {
  if (!packet) return;
  if (!table || !table->bucketed) {
    REND_submitpacket(packet);
    return;
  }
  if (depth >= table->bucketcount) depth = table->bucketcount - 1;
  PrimPacket*& head = table->buckets[depth];
  // An empty bucket holds the sentinel, whose key 0 lets any packet pass this test; the same key
  // ends the search below without a null check. A packet goes ahead of older ones with an equal
  // key: a new 5 put into 9, 5 gives 9, new 5, old 5.
  if (packet->key >= head->key) {
    packet->pnext = head;
    head = packet;
    return;
  }
  PrimPacket* q = head;
  while (q->pnext->key > packet->key) q = q->pnext;
  packet->pnext = q->pnext;
  q->pnext = packet;
}

void PRIM_submit(PrimPacket* packet) {
  if (packet) REND_submitpacket(packet);
}

void PRIM_drawpasses(OrderingTable* table) {
  if (!table) return;
  // Clear requests are collected from skipped passes too and carried out by the next pass that
  // runs.
  bool clearcolour = false, cleardepth = false;
  for (std::uint32_t i = table->passcount; i-- > 0;) {
    Pass& pass = table->passes[i];
    if (pass.settings & PASS_CLEARCOLOUR) clearcolour = true;
    if (pass.settings & PASS_CLEARDEPTH) cleardepth = true;
    if (pass.callbacks || (pass.settings & PASS_ALWAYS)) {
      // PRIM_insert reads this while the callbacks run, so it must be set before they are called.
      table->bucketed = (pass.settings & PASS_BUCKETED) ? 1 : 0;
      std::uint32_t clear;
      if ((pass.settings & PASS_FOGGED) && fogon) {
        REND_setstate(ST_FOG, 2);
        // With fog on, the screen is cleared to the fog colour instead of the root view's
        // background. Red 16, green 32 and blue 48 give 0xFF102030.
        clear = 0xFF000000u | static_cast<std::uint32_t>(fogred) << 16 | static_cast<std::uint32_t>(foggreen) << 8 |
                fogblue;
        REND_setstate(ST_FOGCOLOUR, clear);
        if (fogmode == 0) {
          REND_setstatefloat(ST_FOGDENSITY, 1.0f);
          REND_setstatefloat(ST_FOGFULL, 0.9f);
        } else if (fogmode <= 3) {
          REND_setstatefloat(ST_FOGDENSITY, 2.0f);
          REND_setstatefloat(ST_FOGFULL, 0.8f);
        }
      } else {
        REND_setstate(ST_FOG, 0);
        const View* root = VIEW_root();
        clear = 0xFF000000u | static_cast<std::uint32_t>(root->bgred) << 16 |
                static_cast<std::uint32_t>(root->bggreen) << 8 | root->bgblue;
      }
      if (clearcolour || cleardepth) {
        REND_clear((clearcolour ? 1u : 0u) | (cleardepth ? 2u : 0u), clear);
        clearcolour = cleardepth = false;
      }
      REND_setstate(ST_ZWRITE, pass.settings & PASS_DEPTHWRITE);
      REND_setstate(ST_ZFUNC, pass.value);
      const int clip = (pass.settings & PASS_NOCLIP) ? 0 : 1;
      REND_setrenderflag(1, clip);
      for (DrawCallback* cb = pass.callbacks; cb; cb = cb->next) {
        // Set again for each callback, since the one before may have changed the flag.
        REND_setrenderflag(1, clip);
        if (cb->routine) cb->routine(cb->data);
      }
      if (!(pass.settings & PASS_DEFERRED)) REND_flush();
    }
    if ((pass.settings & PASS_ALWAYS) || (table->bucketed && !(pass.settings & PASS_DEFERRED))) flushbuckets(table);
  }
  // Draws what deferred passes left in the buckets. This must come before the arena reset, as the
  // buckets point into the arena.
  flushbuckets(table);
  PRIM_resetarena();
}
