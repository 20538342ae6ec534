/*
 * Keeps animation banks from a pack archive in a table of slots. Fixed slots come first and own a
 * buffer from start to shutdown; dynamic slots follow and get a buffer for each load. A slot
 * passes from empty to relocating, by way of loading when the read is asynchronous, and becomes
 * ready once ANIM_relocate has checked its bytes; a refused bank empties it again. A finished
 * asynchronous load is noticed only when a caller asks, for example through ANIM_readybank,
 * ANIM_isloaded or ANIM_waitload. ANIM_init must succeed before banks can be loaded, and the state
 * is shared in one Cache object.
 */
#include "render/3d/animcache.h"

#include <atomic>
#include <string>
#include <vector>

#include "core/netlink.h"
#include "core/debug.h"
#include "core/files/pack.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "render/3d/anim.h"
#include "render/3d/animbank.h"

namespace {

// Index i means the same slot in `slots` and `infos`, and indices below fixedcount are the fixed
// ones. The pack is given the address of a slot's loadsignal, so `slots` must not be resized while
// a load is pending.
struct Cache {
  bool up = false;
  std::uint16_t pack = PACK_NONE;
  int fixedcount = 0;
  std::vector<AnimBankSlot> slots;
  std::vector<AnimBankInfo> infos;  // the checked layout of each ready slot
  const AnimFamily* families = nullptr;
  AnimFamilyRecord records[2] = {};
  std::uint8_t events[8] = {};
  int eventcount = 0;
  AnimEventRoutine eventroutine = nullptr;
};
Cache cache;

// One past the last slot index; the loading functions return it to report failure.
std::uint32_t total() { return static_cast<std::uint32_t>(cache.slots.size()); }
std::uint32_t round4(std::uint32_t n) { return (n + 3u) & ~3u; }

void freeblock(std::uint8_t*& p) {
  if (p) GMEM_free(0, p);
  p = nullptr;
}

// Zero means the load is still pending. The pack holds this address and signals through it, hence
// the atomic access.
std::int32_t signalof(AnimBankSlot& s) { return std::atomic_ref<std::int32_t>(s.loadsignal).load(); }

// Waits until the slot's asynchronous load (if any) has finished.
void settle(AnimBankSlot& s) {
  if (s.state == ANIMS_LOADING && signalof(s) == 0) PACK_waitloads(0);
}

// Gives the slot's buffer back from the pack's table of entries.
void detach(const AnimBankSlot& s) {
  // Needs the slot's entry number, so it has to run before that is cleared, and before the buffer
  // it detaches is freed.
  if (s.entry == ANIM_NOENTRY || cache.pack == PACK_NONE) return;
  if (PACK_entrystate(cache.pack, s.entry) & PACK_CALLERMEMORY) PACK_freeentry(cache.pack, s.entry);
}

// The order matters: a pending load is waited for first, as it still writes into the buffer, and
// the pack lets go of the buffer before the memory is freed. A fixed slot keeps its buffer for the
// next load.
void freeslot(std::uint32_t i) {
  AnimBankSlot& s = cache.slots[i];
  settle(s);
  detach(s);
  s.entry = ANIM_NOENTRY;
  s.state = ANIMS_EMPTY;
  s.refs = 0;
  s.matchlist = 0;
  s.matchcount = 0;
  std::atomic_ref<std::int32_t>(s.loadsignal).store(0);
  cache.infos[i] = AnimBankInfo{};
  if (!s.fixed) {
    freeblock(s.buffer);
    s.buffersize = 0;
  }
}

bool validslot(std::uint32_t slot) { return cache.up && slot < total(); }

bool entryexists(std::uint32_t entry, const char* who) {
  // ANIM_NOENTRY marks a slot without a bank, so an entry number that reaches it is refused even
  // if the archive were that large.
  if (entry >= PACK_entrycount(cache.pack) || entry >= ANIM_NOENTRY) {
    errorf("%s - no entry %u in the animation archive\n", who, entry);
    return false;
  }
  return true;
}

// A free dynamic slot, or -1.
int freedynamic() {
  for (std::uint32_t i = static_cast<std::uint32_t>(cache.fixedcount); i < total(); i++)
    if (cache.slots[i].entry == ANIM_NOENTRY && cache.slots[i].state == ANIMS_EMPTY) return static_cast<int>(i);
  return -1;
}

// Allocates a buffer for the entry and fills it. The synchronous path returns a slot whose bank is
// checked and ready; the asynchronous one returns while the slot may still be loading, so the
// caller must wait or poll.
std::uint32_t loaddynamic(std::uint32_t entry, bool async, const char* who) {
  if (!cache.up || !entryexists(entry, who)) return total();
  const int i = freedynamic();
  if (i < 0) {
    errorf("%s - no free bank slot for entry %u\n", who, entry);
    return total();
  }
  AnimBankSlot& s = cache.slots[static_cast<std::uint32_t>(i)];
  const std::uint32_t size = round4(PACK_entrysize(cache.pack, entry));
  void* block = size ? GMEM_alloc(0, size) : GMEM_FAILED;
  if (block == GMEM_FAILED) {
    errorf("%s - no memory for entry %u (%u bytes)\n", who, entry, size);
    return total();
  }
  s.buffer = static_cast<std::uint8_t*>(block);
  s.buffersize = size;
  s.refs = 0;
  s.entry = static_cast<std::uint16_t>(entry);
  s.lastuse = gameclock;
  std::atomic_ref<std::int32_t>(s.loadsignal).store(0);
  if (async) {
    // The signal is registered before the read starts, so that this read reports to this slot.
    PACK_setloadsignal(PACK_SIGNALCOUNT, &s.loadsignal);
    s.state = ANIMS_LOADING;
    if (!PACK_readentryasync(cache.pack, entry, s.buffer)) {
      PACK_setloadsignal(0, nullptr);
      // No load was started, so the state leaves ANIMS_LOADING first; otherwise freeslot would see
      // a zero signal and wait for one.
      s.state = ANIMS_EMPTY;
      freeslot(static_cast<std::uint32_t>(i));
      return total();
    }
    return static_cast<std::uint32_t>(i);
  }
  if (!PACK_readentry(cache.pack, entry, s.buffer)) {
    freeslot(static_cast<std::uint32_t>(i));
    return total();
  }
  s.state = ANIMS_RELOCATING;
  // On a refusal ANIM_relocate has already freed the slot and its buffer, so only the failure
  // value is left to return.
  return ANIM_relocate(static_cast<std::uint32_t>(i)) ? static_cast<std::uint32_t>(i) : total();
}

// A completed asynchronous load is checked now.
void finishload(std::uint32_t i) {
  AnimBankSlot& s = cache.slots[i];
  if (s.state == ANIMS_LOADING && signalof(s) != 0) {
    s.state = ANIMS_RELOCATING;
    ANIM_relocate(i);
  }
}

}  // namespace

// Returns 1 with the slots empty, or 0 with nothing kept. A running cache is shut down first, so
// calling it again drops the loaded banks.
int ANIM_init(int dynamiccount, int fixedcount, const AnimSlotSpec* specs, const char* archive,
              std::uint32_t indexbytes, const AnimFamily* families) {
  ANIM_shutdown();
  if (dynamiccount < 0 || fixedcount < 0 || dynamiccount + fixedcount <= 0 || dynamiccount + fixedcount > 254 ||
      (fixedcount > 0 && !specs)) {
    errorf("ANIM_init - bad slot counts %d and %d\n", dynamiccount, fixedcount);
    return 0;
  }
  const std::uint16_t pack = PACK_open(archive, indexbytes);
  if (pack == PACK_NONE) {
    errorf("ANIM_init - cannot open '%s'\n", archive ? archive : "");
    return 0;
  }
  cache.pack = pack;
  cache.fixedcount = fixedcount;
  cache.slots.assign(static_cast<std::size_t>(dynamiccount + fixedcount), AnimBankSlot{});
  cache.infos.assign(cache.slots.size(), AnimBankInfo{});
  for (AnimBankSlot& s : cache.slots) s.entry = ANIM_NOENTRY;
  for (int i = 0; i < fixedcount; i++) {
    AnimBankSlot& s = cache.slots[static_cast<std::size_t>(i)];
    s.fixed = 1;
    s.mask = specs[i].mask;
    s.buffersize = round4(specs[i].size);
    void* block = s.buffersize ? GMEM_alloc(0, s.buffersize) : GMEM_FAILED;
    if (block == GMEM_FAILED) {
      errorf("ANIM_init - no memory for fixed slot %d\n", i);
      cache.up = true;
      // Frees the buffers of the fixed slots already set up; the remaining slots still have none
      // and are skipped.
      ANIM_shutdown();
      return 0;
    }
    s.buffer = static_cast<std::uint8_t*>(block);
  }
  cache.families = families;
  cache.up = true;
  ANIM_resetplayback();
  return 1;
}

// Loads are waited for before buffers are freed, and the pack is closed only after each slot has
// been detached from it. Without an open pack or slots the steps fall through, which lets
// ANIM_init call it first.
void ANIM_shutdown() {
  if (cache.pack != PACK_NONE) PACK_waitloads(0);
  for (std::uint32_t i = 0; i < total(); i++) {
    detach(cache.slots[i]);
    freeblock(cache.slots[i].buffer);
  }
  if (cache.pack != PACK_NONE) PACK_close(cache.pack);
  cache = Cache{};
  ANIM_resetplayback();
}

int ANIM_active() { return cache.up ? 1 : 0; }

std::uint32_t ANIM_loadbank(std::uint32_t entry) { return loaddynamic(entry, false, "ANIM_loadbank"); }
std::uint32_t ANIM_loadbankasync(std::uint32_t entry) { return loaddynamic(entry, true, "ANIM_loadbankasync"); }

// Starts an asynchronous load into a fixed slot, replacing what it held whatever its reference
// count. The returned slot is not ready yet. When the cache is down it returns 0.
std::uint32_t ANIM_loadintoslot(std::uint32_t slot, std::uint32_t entry) {
  if (!cache.up) return 0;
  if (slot >= static_cast<std::uint32_t>(cache.fixedcount)) {
    errorf("ANIM_loadintoslot - slot %u is not a fixed slot\n", slot);
    return total();
  }
  if (!entryexists(entry, "ANIM_loadintoslot")) return total();
  AnimBankSlot& s = cache.slots[slot];
  const std::uint32_t size = round4(PACK_entrysize(cache.pack, entry));
  if (size == 0 || size > s.buffersize) {
    errorf("ANIM_loadintoslot - entry %u (%u bytes) does not fit slot %u (%u bytes)\n", entry, size, slot,
           s.buffersize);
    return total();
  }
  if (NETL_ishost(1)) {
    // Slot and entry go out low byte first, as ANIM_message13 reads them: slot 3 and entry 0x0123
    // give 13, 3, 0, 0x23, 0x01.
    const std::uint8_t message[5] = {13, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8),
                                     static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(entry >> 8)};
    NETL_broadcast(message, 5, 2);
  }
  // Finishes a load still running into this buffer and zeroes the signal, so the new load cannot
  // be taken for complete too early.
  freeslot(slot);
  s.entry = static_cast<std::uint16_t>(entry);
  s.lastuse = gameclock;
  s.state = ANIMS_LOADING;
  PACK_setloadsignal(PACK_SIGNALCOUNT, &s.loadsignal);
  if (!PACK_readentryasync(cache.pack, entry, s.buffer)) {
    PACK_setloadsignal(0, nullptr);
    s.state = ANIMS_EMPTY;
    s.entry = ANIM_NOENTRY;
    return total();
  }
  return slot;
}

// Finds a fixed slot that already holds the entry, loading or ready, or else replaces the least
// recently used one that qualifies. The result may still be loading.
std::uint32_t ANIM_request(std::uint32_t entry, std::uint16_t mask) {
  if (!cache.up) return ANIM_NOFIXEDSLOT;
  for (int i = 0; i < cache.fixedcount; i++) {
    AnimBankSlot& s = cache.slots[static_cast<std::size_t>(i)];
    if (s.entry == entry && s.state != ANIMS_EMPTY) {
      s.lastuse = gameclock;
      return static_cast<std::uint32_t>(i);
    }
  }
  if (entry >= PACK_entrycount(cache.pack)) return ANIM_NOFIXEDSLOT;
  const std::uint32_t size = round4(PACK_entrysize(cache.pack, entry));
  int best = -1;
  for (int i = 0; i < cache.fixedcount; i++) {
    const AnimBankSlot& s = cache.slots[static_cast<std::size_t>(i)];
    // A slot qualifies when it is idle, unreferenced, large enough and has each bit asked for: a
    // request of 0x3 suits a slot mask of 0x7 but not 0x1. On equal last use the lower index
    // stays.
    if (s.state == ANIMS_LOADING || s.refs != 0 || (s.mask & mask) != mask || s.buffersize < size) continue;
    if (best < 0 || s.lastuse < cache.slots[static_cast<std::size_t>(best)].lastuse) best = i;
  }
  if (best < 0) return ANIM_NOFIXEDSLOT;
  const std::uint32_t r = ANIM_loadintoslot(static_cast<std::uint32_t>(best), entry);
  // ANIM_loadintoslot reports failure with the slot count, which is turned here into this
  // function's own failure value.
  return r == static_cast<std::uint32_t>(best) ? r : ANIM_NOFIXEDSLOT;
}

void ANIM_release(std::uint32_t entry) {
  if (!cache.up) return;
  for (std::uint32_t i = 0; i < total(); i++)
    if (cache.slots[i].entry == entry) freeslot(i);
}

void ANIM_waitload(std::uint32_t slot) {
  if (!validslot(slot)) return;
  AnimBankSlot& s = cache.slots[slot];
  if (s.state != ANIMS_LOADING) return;
  settle(s);
  // A signal still at zero after the wait means that no data arrived, so the slot is emptied and
  // not checked.
  if (signalof(s) == 0) {
    errorf("ANIM_waitload - the load of slot %u never completed\n", slot);
    freeslot(slot);
    return;
  }
  finishload(slot);
}

// Acts only on a slot in ANIMS_RELOCATING; for a ready slot it just returns 1. The bytes are not
// changed: the work is the check and the layout it yields.
int ANIM_relocate(std::uint32_t slot) {
  if (!validslot(slot)) return 0;
  AnimBankSlot& s = cache.slots[slot];
  if (s.state != ANIMS_RELOCATING) return s.state == ANIMS_READY ? 1 : 0;
  const std::uint32_t size = PACK_entrysize(cache.pack, s.entry);
  std::string why;
  AnimBankInfo info;
  // The check gets the entry's true size, not the rounded buffer: a 10-byte entry sits in 12
  // bytes, and the 2 of padding must not count as sequence words.
  if (!ANIMB_check(std::span<const std::uint8_t>(s.buffer, size <= s.buffersize ? size : s.buffersize), &info,
                   &why)) {
    errorf("ANIM_relocate - bank entry %u refused: %s\n", s.entry, why.c_str());
    freeslot(slot);
    return 0;
  }
  cache.infos[slot] = std::move(info);
  s.state = ANIMS_READY;
  s.lastuse = gameclock;
  return 1;
}

void ANIM_freebuffer(std::uint32_t slot) {
  if (validslot(slot)) freeslot(slot);
}

int ANIM_isloaded(std::uint32_t entry) {
  for (std::uint32_t i = 0; i < total(); i++) {
    // Completes a finished load before the test, so polling this function is enough to bring an
    // asynchronous bank to ready.
    finishload(i);
    if (cache.slots[i].entry == entry && cache.slots[i].state == ANIMS_READY) return 1;
  }
  return 0;
}

int ANIM_slotinfo(std::uint32_t slot, std::uint16_t* entry, std::uint16_t* mask) {
  if (!validslot(slot)) return 0;
  if (entry) *entry = cache.slots[slot].entry;
  if (mask) *mask = cache.slots[slot].mask;
  return 1;
}

int ANIM_fixedcount() { return cache.fixedcount; }
int ANIM_slotcount() { return static_cast<int>(total()); }
int ANIM_slotrefs(std::uint32_t slot) { return validslot(slot) ? cache.slots[slot].refs : 0; }
void ANIM_setslotrefs(std::uint32_t slot, int n) {
  // The count is kept in a byte, so it is clamped to 0..255 before the cast; 300 would otherwise
  // become 44.
  if (validslot(slot)) cache.slots[slot].refs = static_cast<std::uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n));
}

void ANIM_setslotname(int family, const AnimFamilyRecord* record) {
  if (family >= 0 && family < 2 && record) cache.records[family] = *record;
}
const AnimFamilyRecord* ANIM_familyrecord(int family) {
  return family >= 0 && family < 2 ? &cache.records[family] : nullptr;
}

void ANIM_seteventroutine(AnimEventRoutine routine) { cache.eventroutine = routine; }

// Reads the same entry again into the same buffer, synchronously, and rebuilds its layout. On
// success references and match list survive, because freeslot runs only on failure.
int ANIM_reloadslot(std::uint32_t slot) {
  if (!validslot(slot)) return 0;
  AnimBankSlot& s = cache.slots[slot];
  settle(s);
  if (s.entry == ANIM_NOENTRY || !s.buffer) return 0;
  if (!PACK_readentry(cache.pack, s.entry, s.buffer)) {
    freeslot(slot);
    return 0;
  }
  s.state = ANIMS_RELOCATING;
  return ANIM_relocate(slot);
}

const AnimBankSlot* ANIM_slot(std::uint32_t slot) { return validslot(slot) ? &cache.slots[slot] : nullptr; }

int ANIM_message13(std::span<const std::uint8_t> m) {
  if (m.size() != 5 || m[0] != 13) {
    errorf("ANIM_message13 - message of %zu bytes ignored\n", m.size());
    return 0;
  }
  if (!cache.up) {
    errorf("ANIM_message13 - no animation cache\n");
    return 0;
  }
  const std::uint32_t slot = m[1] | m[2] << 8, entry = m[3] | m[4] << 8;
  // Without this, a load that has finished but was not yet noticed would still count as loading
  // and block the message.
  if (slot < total()) finishload(slot);
  // The slot bound is tested first, so the state is read only for an index inside the table.
  if (slot >= static_cast<std::uint32_t>(cache.fixedcount) || cache.slots[slot].state == ANIMS_LOADING) {
    errorf("ANIM_message13 - slot %u is not a fixed slot ready for a load\n", slot);
    return 0;
  }
  if (entry >= PACK_entrycount(cache.pack) || round4(PACK_entrysize(cache.pack, entry)) > cache.slots[slot].buffersize ||
      PACK_entrysize(cache.pack, entry) == 0) {
    errorf("ANIM_message13 - entry %u cannot go into slot %u\n", entry, slot);
    return 0;
  }
  return ANIM_loadintoslot(slot, entry) == slot ? 1 : 0;
}

// The way to reach a bank's bytes and layout. Both results point into the cache, so they must not
// be kept past a free or reload of the slot.
const AnimBankInfo* ANIM_readybank(std::uint32_t slot, std::span<const std::uint8_t>* bytes) {
  if (!validslot(slot)) return nullptr;
  finishload(slot);
  AnimBankSlot& s = cache.slots[slot];
  if (s.state != ANIMS_READY || s.entry == ANIM_NOENTRY) return nullptr;
  if (bytes) {
    const std::uint32_t size = PACK_entrysize(cache.pack, s.entry);
    *bytes = std::span<const std::uint8_t>(s.buffer, size <= s.buffersize ? size : s.buffersize);
  }
  return &cache.infos[slot];
}

// Moves one reference between slots. An index outside the table is skipped, so one call can also
// just take or just drop a reference. ANIM_request will not replace a slot while its count is
// above zero.
void ANIM_moveref(std::uint16_t from, std::uint16_t to) {
  if (from == to) return;
  if (validslot(from)) {
    AnimBankSlot& s = cache.slots[from];
    if (s.entry != ANIM_NOENTRY && s.refs > 0) s.refs--;
  }
  if (validslot(to)) {
    AnimBankSlot& s = cache.slots[to];
    if (s.entry != ANIM_NOENTRY && s.refs < 255) s.refs++;
  }
}

void ANIM_setmatchlist(std::uint32_t slot, std::uint32_t list, std::uint32_t count) {
  if (!validslot(slot)) return;
  cache.slots[slot].matchlist = list;
  cache.slots[slot].matchcount = count;
}

const AnimFamily* ANIM_families() { return cache.families; }

void ANIM_queueevent(std::uint8_t event) {
  // The queue holds eight events; further ones are dropped without a message until ANIM_runevents
  // empties it.
  if (cache.eventcount < 8) cache.events[cache.eventcount++] = event;
}

void ANIM_runevents() {
  if (cache.eventroutine)
    for (int i = cache.eventcount - 1; i >= 0; i--) cache.eventroutine(cache.events[i]);
  // The queue is emptied even when no routine is set, so old events do not reach a routine
  // installed later.
  cache.eventcount = 0;
}

int ANIM_queuedevents() { return cache.eventcount; }
