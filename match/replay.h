// The replay buffer: every play is recorded, from its set-up to its end,
// into a ring of 592 field frames (match/fieldframe.h), one frame every
// two game ticks, a full key frame every eighth frame and deltas between.
// The instant and automatic replays play it back; a saved replay stores
// it whole. In a network match the client records too, started and
// stopped with the host's recording (message 23, view-action bit 2).
//
// ReplayBuffer, 94,804 bytes, little-endian:
//       0  u32 game clock when recording started
//       4  u16 offense team at the start
//       6  u16 1 when the view was reversed at the start
//       8  u16 oldest frame index still complete (a multiple of 8)
//      10  u16 next frame index to write (0-591)
//      12  s32 line of scrimmage (16.16), 16 s32 line to gain (16.16), both
//          negated when the view was reversed
//      20  22 u16: the 11 on-field player entries of match team 0, then 1
//      64  592 frame headers of 16 bytes
//    9536  74 key-frame blocks of 26 full records (208 bytes each)
//   24928  518 delta blocks of 26 delta records (104 bytes each); frame i
//          (not a multiple of 8) at block i - i/8 - 1
//   78800  74 key facing arrays, 80724 518 delta facing arrays (26 bytes)
//   94192  592 carrier bytes
//   94784  4 animation-bank slot records {u16 entry, u16 family mask, u8
//          reference count} of bank slots 0-3 at the end of recording
//
// Settled choices:
// - A frame's tick count is 4 bits. Recording stores at most 15 ticks in
//   a frame and carries the rest into the next, so no frame stands for 0
//   ticks (playback divides by it).
// - When the write index catches up with the oldest complete group at
//   584, the oldest index moves on to group 0 (complete since the ring
//   wrapped), not to 8.
// - The recorder is an object (ReplayRecorder) that takes the frame's
//   ticks and the captured field as arguments; the RPLY_ routines run the
//   match's one recorder on the live field, `frameticks` and `gameclock`.
//   The buffer and its work areas are owned by the recorder, not the game
//   heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "match/fieldframe.h"

inline constexpr int RPLY_FRAMES = 592;
inline constexpr int RPLY_KEYS = 74;
inline constexpr int RPLY_DELTAS = 518;
inline constexpr int RPLY_BANKSLOTS = 4;

inline constexpr std::size_t RPLY_CLOCKAT = 0;
inline constexpr std::size_t RPLY_OFFENSEAT = 4;
inline constexpr std::size_t RPLY_REVERSEDAT = 6;
inline constexpr std::size_t RPLY_OLDESTAT = 8;
inline constexpr std::size_t RPLY_NEXTAT = 10;
inline constexpr std::size_t RPLY_SCRIMMAGEAT = 12;
inline constexpr std::size_t RPLY_LINETOGAINAT = 16;
inline constexpr std::size_t RPLY_SEATSAT = 20;
inline constexpr std::size_t RPLY_HEADERSAT = 64;
inline constexpr std::size_t RPLY_KEYSAT = 9536;
inline constexpr std::size_t RPLY_DELTASAT = 24928;
inline constexpr std::size_t RPLY_KEYFACINGAT = 78800;
inline constexpr std::size_t RPLY_DELTAFACINGAT = 80724;
inline constexpr std::size_t RPLY_CARRIERSAT = 94192;
inline constexpr std::size_t RPLY_BANKSAT = 94784;
inline constexpr std::size_t RPLY_BANKRECORDBYTES = 5;
inline constexpr std::size_t RPLY_BUFFERBYTES = 94804;
inline constexpr std::size_t RPLY_KEYBLOCK = FF_OBJECTS * FF_FULLBYTES;     // 208
inline constexpr std::size_t RPLY_DELTABLOCK = FF_OBJECTS * FF_DELTABYTES;  // 104
inline constexpr std::size_t RPLY_WORKBYTES = 3 * SNAP_FULLBYTES;           // three rebuilt frames
inline constexpr std::size_t RPLY_PAIRBYTES = 104;                          // 26 animation-weight pairs

static_assert(RPLY_SEATSAT + 2 * 2 * 11 == RPLY_HEADERSAT);
static_assert(RPLY_HEADERSAT + RPLY_FRAMES * FF_HEADERBYTES == RPLY_KEYSAT);
static_assert(RPLY_KEYSAT + RPLY_KEYS * RPLY_KEYBLOCK == RPLY_DELTASAT);
static_assert(RPLY_DELTASAT + RPLY_DELTAS * RPLY_DELTABLOCK == RPLY_KEYFACINGAT);
static_assert(RPLY_KEYFACINGAT + RPLY_KEYS * FF_OBJECTS == RPLY_DELTAFACINGAT);
static_assert(RPLY_DELTAFACINGAT + RPLY_DELTAS * FF_OBJECTS == RPLY_CARRIERSAT);
static_assert(RPLY_CARRIERSAT + RPLY_FRAMES == RPLY_BANKSAT);
static_assert(RPLY_BANKSAT + RPLY_BANKSLOTS * RPLY_BANKRECORDBYTES == RPLY_BUFFERBYTES);
static_assert(RPLY_KEYS + RPLY_DELTAS == RPLY_FRAMES);

// An animation-bank slot as recorded: the entry it held (0xFFFF none), its
// family mask and reference count.
struct ReplayBankSlot {
  std::uint16_t entry = 0xFFFF;
  std::uint16_t mask = 0;
  std::uint8_t refs = 0;
  bool operator==(const ReplayBankSlot&) const = default;
};
using ReplayBanks = std::array<ReplayBankSlot, RPLY_BANKSLOTS>;

// What the buffer's header records when a recording starts.
struct ReplayStart {
  std::uint32_t clock = 0;
  std::uint16_t offense = 0;
  bool reversed = false;
  std::int32_t scrimmage = 0;   // 16.16, as on the view (negated here when reversed)
  std::int32_t linetogain = 0;
  std::array<std::uint16_t, 22> seats{};  // team 0's 11 entries, then team 1's
};

class ReplayRecorder {
 public:
  bool allocated() const { return buffer_ != nullptr; }
  // A cleared buffer and work areas (kept when they exist).
  void alloc();
  void free();
  void clearstate();

  // The start of a recording: header filled, frames reset.
  void start(const ReplayStart& start);
  // One drawn frame of `ticks` game ticks while recording; `frame` is the
  // field as it stands (its header's tick count is set here).
  void record(std::uint32_t ticks, const FieldFrame& frame);
  // The end of a recording; the bank slots are stored.
  void stop(const ReplayBanks& banks);
  void storebanks(const ReplayBanks& banks);
  ReplayBanks banks() const;

  // Rebuilds frame `index` as a full 260-byte frame image (type 21, the
  // NetSnapshot layout); false for an index outside the ring or without a
  // buffer.
  bool loadframe(int index, std::span<std::uint8_t, SNAP_FULLBYTES> image) const;
  // The same, unpacked.
  bool loadframe(int index, FieldFrame& frame) const;

  int next() const;
  int oldest() const;
  std::span<std::uint8_t> bytes() { return buffer_ ? std::span<std::uint8_t>(buffer_.get(), RPLY_BUFFERBYTES) : std::span<std::uint8_t>(); }
  std::span<const std::uint8_t> bytes() const {
    return buffer_ ? std::span<const std::uint8_t>(buffer_.get(), RPLY_BUFFERBYTES) : std::span<const std::uint8_t>();
  }
  std::span<std::uint8_t> workarea() { return work_ ? std::span<std::uint8_t>(work_.get(), RPLY_WORKBYTES) : std::span<std::uint8_t>(); }

  int recording = 0;
  int available = 0;
  int playing = 0;
  std::uint32_t accumulator = 0;
  std::uint32_t carried = 0;
  std::array<std::array<std::int16_t, 3>, FF_OBJECTS> reference{};  // the replay stream's positions

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::unique_ptr<std::uint8_t[]> work_;
  std::unique_ptr<std::uint8_t[]> pairs_;
};

// ---- The match's recorder -------------------------------------------------------------

// 1 when the user left the instant replay (the play was watched); cleared
// when a recording starts and by RPLY_alloc and RPLY_free.
extern std::uint16_t replaywatched;

ReplayRecorder& RPLY_recorder();
void RPLY_alloc();
void RPLY_free();
void RPLY_startrecord();
void RPLY_record();
void RPLY_stoprecord();
void RPLY_netrecord();
void RPLY_clearavail();
int RPLY_available();
int RPLY_playing();
void RPLY_storeanimbanks(std::span<std::uint8_t> records);
// Loads the wanted bank slots (records as stored) where they differ from
// the current ones, after storing the current ones into `current`.
void RPLY_loadanimbanks(std::span<const std::uint8_t> wanted, std::span<std::uint8_t> current);
// Rebuilds a recorded frame into a 260-byte image (0 when it cannot).
int RPLY_loadframe(int index, std::span<std::uint8_t, SNAP_FULLBYTES> image);

// ---- The live field -------------------------------------------------------------------

// The local player's network flag of the alternate view (its own ball and
// player models are the ones drawn).
inline constexpr std::uint32_t RPLY_ALTVIEWFLAG = 0x200000;
// The field as it stands, normalised to a plain view; `forreplay` takes the
// alternate view's objects where they are in use.
void RPLY_capturefield(FieldFrame& frame, bool forreplay);
// The four bank slots as they stand.
ReplayBanks RPLY_currentbanks();

// Everything back to its start (tests).
void RPLY_reset();
