// Network snapshots: in a network match only the host runs the play. Each
// time a peer's send interval has passed it captures the field (the
// network stream of match/fieldframe.h), packs it as a full snapshot
// (message 21, every twelfth) or a delta against the frame before
// (message 22), and sends it compressed inside message 15. The client
// keeps the last 24 snapshots in a ring, each stamped with the local time
// at which it should be shown, and every frame draws the field between
// the two snapshots around now.
//
// Settled choices:
// - Snapshots are taken only from the host (its own copy included), only
//   at their exact lengths, and only with every index in range: the
//   controlled players 0-21 or 31, the carrier team 0, 1 or 3 with slot
//   0-10, followed objects 0-22 or 31, the cursor colour 0-8. Anything
//   else is dropped with a diagnostic. Animation sequences and banks are
//   resolved through the animation cache before they are used; one it
//   does not know leaves the object's animation as it was.
// - A delta that lands in the ring's newest slot (a full ring whose oldest
//   slot is full keeps its write index) is rebuilt into a temporary, since
//   the slot it is rebuilt from is the slot it is written to.
// - The compressed wrapper is written for the message layer's 256-byte
//   window into at most 512 bytes; a snapshot that does not fit is not
//   sent.
// - The walk for the pair to show passes over slots that hold no full
//   snapshot (deltas that arrived before any full one) until it has found
//   a slot to show; after that such a slot ends it. Otherwise deltas left
//   at the front of the ring would hide every later full snapshot until
//   the ring wrapped.
// - The sender, the client ring and the pacing are objects that take the
//   clock as an argument, so that one process can run a host and a
//   client; the RPLY_ routines run the match's own on `gameclock`.
// - The pending delta of a peer is kept as its 156-byte image in the
//   peer's pacing record (PeerPacing::data), followed by the peer's
//   congestion mark (0x02).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "match/fieldframe.h"

struct NetConnection;
struct NetPlayer;

inline constexpr int SNAP_RINGSLOTS = 24;
inline constexpr int SNAP_FULLCOUNT = 11;      // deltas between two full snapshots
inline constexpr std::uint32_t SNAP_MININTERVAL = 5, SNAP_MAXINTERVAL = 30;
inline constexpr std::uint32_t SNAP_FLAGMASK = 0x10 | 0x2000 | 0x10000;  // play flags not sent
inline constexpr std::uint32_t SNAP_KEPTFLAGS = 0x12010;                 // play flags the client keeps
inline constexpr std::size_t SNAP_WRAPBYTES = 5;
inline constexpr std::size_t SNAP_MAXCOMPRESSED = 512;
inline constexpr std::size_t SNAP_CONGESTEDAT = SNAP_DELTABYTES;  // in the peer's pending buffer
inline constexpr std::uint8_t SNAP_CONGESTED = 0x02;

// Whether a snapshot from a peer holds only values in range; *why names
// the first that is not.
bool RPLY_checksnapshot(const NetSnapshot& snapshot, const char** why);
// Every object's x and y and the ball's negated, facings turned half a
// turn, the mirror flag toggled.
void RPLY_mirrorsnapshot(NetSnapshot& snapshot);
// A pending delta with a new one merged in: the changes added and
// clamped, everything else from the new one. A pending image that holds
// no delta counts as no change.
NetSnapshot RPLY_mergedelta(const NetSnapshot& pending, const NetSnapshot& delta);
// Message 15 around a snapshot image; its length, 0 when it does not fit.
std::size_t RPLY_wrapsnapshot(std::span<const std::uint8_t> image, std::span<std::uint8_t> out);

// ---- The host's sender and pacing -------------------------------------------------------

class SnapshotSender {
 public:
  void init();
  // The next snapshot from the captured field: full when the countdown has
  // reached 11 (then 0), else a delta against the stream's reference
  // positions (countdown + 1). The references move to the field.
  NetSnapshot next(const FieldFrame& frame, std::uint8_t sequence, std::uint16_t ballevent, std::uint32_t playflags);
  // The pacing after a full snapshot; `started` is the local player's
  // 0x10000 flag. Returns the interval.
  std::uint32_t adapt(bool started);

  int countdown = SNAP_FULLCOUNT;
  std::uint32_t interval = SNAP_MININTERVAL;
  int fullsent = 0;
  int heldback = 0;
  int clean = 0;
  bool adaptflag = true;
  bool enabled = false;
  std::array<std::array<std::int16_t, 3>, FF_OBJECTS> reference{};
};

// ---- The client's ring ----------------------------------------------------------------

struct SnapshotSlot {
  std::uint32_t showtime = 0;
  bool full = false;  // holds a full snapshot (a delta without one before does not)
  NetSnapshot snapshot;
};

struct SnapshotPair {
  int a = -1, b = -1;  // slots; a -1: nothing to show
  int fraction = 0;    // 0-255
};

class SnapshotRing {
 public:
  void clear();
  // A snapshot received at `now`; `onhost` when this machine hosts the
  // game, `latency` the message layer's average latency.
  void receive(const NetSnapshot& snapshot, std::uint32_t now, bool onhost, std::uint32_t latency);
  // The two slots around now and the fraction between them (the read
  // index moves to a).
  SnapshotPair pickpair(std::uint32_t now);

  std::array<SnapshotSlot, SNAP_RINGSLOTS> slots{};
  int write = 0;
  int read = 0;
  std::uint32_t wrapbase = 0;
  std::uint32_t timeoffset = 0;
  std::uint32_t gapsum = 60;
  std::uint32_t gapcount = 12;
};

// ---- The match's sender and ring ------------------------------------------------------

SnapshotSender& RPLY_sender();
SnapshotRing& RPLY_ring();
void RPLY_netinit();
void RPLY_netexit();
void RPLY_setsending(int on);
void RPLY_resetpacing();
void RPLY_sendsnapshot();
// Messages 21 and 22 from the link `conn`; 1 when taken, 0 when dropped.
int RPLY_netsnapshot(const NetConnection* conn, std::span<const std::uint8_t> message);
void RPLY_clientview();
void RPLY_applysnapshot();

// ---- Placing the field from two frames ----------------------------------------------

// Objects, ball and carrier from frames a and b at fraction f (0-255).
// `pairs` (26 {first, second} animation weights in 4096ths) or null.
void RPLY_placeobjects(const NetSnapshot& a, const NetSnapshot& b, int fraction,
                       const std::array<std::array<std::uint16_t, 2>, FF_OBJECTS>* pairs);
void RPLY_placeball(const NetSnapshot& a, const NetSnapshot& b, int fraction);
void RPLY_placecarrier(const NetSnapshot& a, const NetSnapshot& b, int fraction);
// The cursor colour, the controllers' players and their markers from b's
// header; nothing on a network host unless a replay shows.
void RPLY_setmarkers(const NetSnapshot& b);

// Everything of this module back to its start (tests).
void RPLY_netreset();
