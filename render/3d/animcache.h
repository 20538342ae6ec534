// The animation-bank cache: a table of bank slots over the animation
// archive. Fixed slots come first; each has a buffer of its own that
// survives a release and a family mask that requests must fit. Dynamic
// slots follow; each gets a buffer of its entry's size when it is loaded.
// Banks load at once or asynchronously on the file thread; a completed
// asynchronous load is made usable (checked) by the next routine that
// resolves something in its slot.
//
// Settled choices:
// - "Relocating" a bank checks it whole (render/3d/animbank.h) and leaves
//   its offsets as they are; a bank that fails the check is released with
//   a diagnostic naming the entry and the field.
// - A slot's buffer is handed to the pack as the entry's memory while the
//   slot holds the entry; releasing the slot takes it back from the pack
//   (PACK_freeentry) before the buffer is reused or freed.
// - A load into a slot whose asynchronous load is still running waits for
//   it first; an entry larger than a fixed slot's buffer is refused.
// - Game message 13 {u8 13, u16 slot, u16 entry} is taken only when it is
//   5 bytes long, the cache is up, the slot is a fixed slot that is not
//   loading and the entry exists and fits the slot's buffer.
//
// Game thread only; the file thread touches only a slot's load signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct AnimBankInfo;
struct AnimFamily;

inline constexpr std::uint16_t ANIM_NOENTRY = 0xFFFF;
inline constexpr std::uint16_t ANIM_NOSLOT = 0xFFFF;
inline constexpr std::uint8_t ANIM_NOFIXEDSLOT = 255;

enum AnimSlotState : std::uint8_t {
  ANIMS_EMPTY = 0,
  ANIMS_LOADING = 1,
  ANIMS_RELOCATING = 2,
  ANIMS_READY = 3,
};

struct AnimBankSlot {
  std::uint32_t lastuse;     // game clock of the last load or request
  std::uint32_t buffersize;  // fixed slots; 0 for an empty dynamic slot
  std::uint8_t* buffer;
  std::uint16_t entry;       // ANIM_NOENTRY when free
  std::uint16_t mask;        // families a fixed slot may hold
  std::uint8_t fixed;
  std::uint8_t refs;         // instances whose target or blend-from pose lie here
  std::uint8_t state;        // AnimSlotState
  std::int32_t loadsignal;   // raised by the file thread when an asynchronous load completes
  std::uint32_t matchlist;   // direction list of the key last collected here (offset), 0 none
  std::uint32_t matchcount;  // its record count
};

struct AnimSlotSpec {
  std::uint32_t size;
  std::uint16_t mask;
};

// A family record: the entry and key of a family's default sequence, and
// the size value that the move command uses.
struct AnimFamilyRecord {
  std::uint32_t entry;
  std::uint32_t key;
  std::uint16_t value;
};

using AnimEventRoutine = void (*)(std::uint8_t event);

// 1 when the archive opened and the slots were made; 0 (nothing kept)
// otherwise.
int ANIM_init(int dynamiccount, int fixedcount, const AnimSlotSpec* specs, const char* archive,
              std::uint32_t indexbytes, const AnimFamily* families);
void ANIM_shutdown();
// Whether the cache is up.
int ANIM_active();

// Returns the slot, or the total slot count when no dynamic slot is free or
// the entry cannot be loaded.
std::uint32_t ANIM_loadbank(std::uint32_t entry);
std::uint32_t ANIM_loadbankasync(std::uint32_t entry);
// `slot` must be a fixed slot; the slot, or the total slot count when the
// load is refused.
std::uint32_t ANIM_loadintoslot(std::uint32_t slot, std::uint32_t entry);
// A fixed slot holding the entry, or one loaded with it; ANIM_NOFIXEDSLOT
// when none fits.
std::uint32_t ANIM_request(std::uint32_t entry, std::uint16_t mask);
void ANIM_release(std::uint32_t entry);
void ANIM_waitload(std::uint32_t slot);
// Makes a loaded bank usable (state 2 to 3); 1, or 0 when it was refused.
int ANIM_relocate(std::uint32_t slot);
void ANIM_freebuffer(std::uint32_t slot);
int ANIM_isloaded(std::uint32_t entry);
int ANIM_slotinfo(std::uint32_t slot, std::uint16_t* entry, std::uint16_t* mask);
int ANIM_fixedcount();
int ANIM_slotcount();
int ANIM_slotrefs(std::uint32_t slot);
void ANIM_setslotrefs(std::uint32_t slot, int n);
void ANIM_setslotname(int family, const AnimFamilyRecord* record);
const AnimFamilyRecord* ANIM_familyrecord(int family);
void ANIM_seteventroutine(AnimEventRoutine routine);
// Reloads the entry a slot holds, at once, into its buffer.
int ANIM_reloadslot(std::uint32_t slot);
// The slot record (tests and diagnostics), null outside the table.
const AnimBankSlot* ANIM_slot(std::uint32_t slot);

// Game message 13 from a peer (see above); 1 when taken.
int ANIM_message13(std::span<const std::uint8_t> message);

// For the playback: the bytes and the checked layout of a ready slot,
// finishing a completed load first; null when the slot is not ready.
const AnimBankInfo* ANIM_readybank(std::uint32_t slot, std::span<const std::uint8_t>* bytes);
// Moves a reference of an instance from one slot to another (either may
// be ANIM_NOSLOT); a slot gains or loses a reference only while it holds an
// entry (a released slot starts again from none).
void ANIM_moveref(std::uint16_t from, std::uint16_t to);
// Records the direction list that ANIM_countsequences collected in a slot
// (offset and record count; 0 and 0 for none).
void ANIM_setmatchlist(std::uint32_t slot, std::uint32_t list, std::uint32_t count);
// The family table given to ANIM_init.
const AnimFamily* ANIM_families();

// The event queue: at most 8 bytes, queued by the event command.
void ANIM_queueevent(std::uint8_t event);
// Hands the queued events to the event routine, last queued first, and
// empties the queue.
void ANIM_runevents();
int ANIM_queuedevents();
