/*
 * Captures the live field as plain-view frames, packs them into the ring buffer and rebuilds a
 * stored frame on request. RPLY_capturefield gathers ball, players and controllers,
 * ReplayRecorder::record packs them as a key frame or as deltas from the frame stored before, and
 * loadframe runs the deltas forward from the key. The RPLY_ routines drive one static recorder:
 * RPLY_alloc has to come first, then start, record and stop. Stopping adds the animation banks,
 * which RPLY_loadanimbanks can bring back.
 */
#include "match/replay.h"

#include <algorithm>
#include <cstring>

#include "core/debug.h"
#include "core/gameclock.h"
#include "net/lobbywire.h"
#include "league/matchteam.h"
#include "match/gamestart.h"
#include "net/netgame.h"
#include "render/3d/anim.h"
#include "render/3d/animcache.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/lookat.h"
#include "sim/overlay.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

std::uint16_t replaywatched = 0;

namespace {

// Writes the low byte first whatever the machine's own order, and drops the bits above 15; put32
// relies on that for its low half.
void put16(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  put16(b, at, v);
  put16(b, at + 2, v >> 16);
}
std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::size_t headerat(int i) { return RPLY_HEADERSAT + FF_HEADERBYTES * static_cast<std::size_t>(i); }
// Leaves the key frames out of the count: frame 7 gives block 6 and frame 9 gives block 7. A
// multiple of 8 must not be passed, as frame 8 would also give 6.
std::size_t deltablock(int i) { return static_cast<std::size_t>(i - i / 8 - 1); }

}  // namespace

// ---- The recorder ----------------------------------------------------------------------

void ReplayRecorder::clearstate() {
  recording = available = playing = 0;
  accumulator = carried = 0;
  reference = {};
}

// Areas that already exist are reused, and of those just the ring buffer is zeroed again; the work
// areas keep their old bytes.
void ReplayRecorder::alloc() {
  clearstate();
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(RPLY_BUFFERBYTES);
  if (!work_) work_ = std::make_unique<std::uint8_t[]>(RPLY_WORKBYTES);
  if (!pairs_) pairs_ = std::make_unique<std::uint8_t[]>(RPLY_PAIRBYTES);
  std::fill_n(buffer_.get(), RPLY_BUFFERBYTES, 0);
  // An empty slot is marked 0xFFFF, because the zeros of the fill would read as bank entry 0.
  for (std::size_t s = 0; s < RPLY_BANKSLOTS; s++) put16(bytes(), RPLY_BANKSAT + RPLY_BANKRECORDBYTES * s, 0xFFFF);
}

void ReplayRecorder::free() {
  clearstate();
  buffer_.reset();
  work_.reset();
  pairs_.reset();
}

int ReplayRecorder::next() const { return buffer_ ? get16(bytes(), RPLY_NEXTAT) : 0; }
int ReplayRecorder::oldest() const { return buffer_ ? get16(bytes(), RPLY_OLDESTAT) : 0; }

// Old frames stay in the buffer and are overwritten from index 0. The reference positions need no
// reset, since frame 0 is a key frame and sets them before the first delta is made.
void ReplayRecorder::start(const ReplayStart& s) {
  if (!buffer_) return;
  available = 0;
  recording = 1;
  const std::span<std::uint8_t> b = bytes();
  put32(b, RPLY_CLOCKAT, s.clock);
  put16(b, RPLY_OFFENSEAT, s.offense);
  put16(b, RPLY_REVERSEDAT, s.reversed ? 1 : 0);
  put16(b, RPLY_OLDESTAT, 0);
  put16(b, RPLY_NEXTAT, 0);
  put32(b, RPLY_SCRIMMAGEAT, static_cast<std::uint32_t>(s.reversed ? -s.scrimmage : s.scrimmage));
  put32(b, RPLY_LINETOGAINAT, static_cast<std::uint32_t>(s.reversed ? -s.linetogain : s.linetogain));
  for (std::size_t i = 0; i < s.seats.size(); i++) put16(b, RPLY_SEATSAT + 2 * i, s.seats[i]);
  accumulator = 0;
  carried = 0;
}

void ReplayRecorder::record(std::uint32_t ticks, const FieldFrame& frame) {
  if (!buffer_ || !recording) return;
  // Two 1-tick calls make one stored frame: the first leaves the accumulator at 1 and carries its
  // tick, the second reaches 2 and stores both. The accumulator is at most 1 on entry, so a call
  // with 0 ticks never stores a frame.
  accumulator += ticks;
  if (accumulator < 2) {
    carried += ticks;
    return;
  }
  // The clamp keeps a slow frame from causing a burst of stores: 5 ticks would leave 3, but 1
  // remains, and the time itself is kept in the tick count.
  accumulator = std::min<std::uint32_t>(accumulator - 2, 1);
  const std::span<std::uint8_t> b = bytes();
  const int n = next();
  const std::uint32_t total = carried + ticks;
  // With a total of 20, this frame gets 15 and the other 5 are carried; a following call of 2
  // ticks then has a total of 7.
  const std::uint32_t stored = std::min<std::uint32_t>(total, 15);
  FrameHeader header = frame.header;
  header.ticks = static_cast<std::uint8_t>(stored);
  RPLY_packheader(header, b.subspan(headerat(n)).first<FF_HEADERBYTES>());
  b[RPLY_CARRIERSAT + static_cast<std::size_t>(n)] = RPLY_packcarrier(frame.carrier);
  const bool key = n % 8 == 0;
  for (std::size_t i = 0; i < FF_OBJECTS; i++) {
    const FieldObject& o = frame.objects[i];
    if (key) {
      const std::size_t at = RPLY_KEYSAT + RPLY_KEYBLOCK * static_cast<std::size_t>(n / 8) + FF_FULLBYTES * i;
      RPLY_packfull(o, b.subspan(at).first<FF_FULLBYTES>());
      b[RPLY_KEYFACINGAT + FF_OBJECTS * static_cast<std::size_t>(n / 8) + i] = o.facing;
    } else {
      const std::size_t at = RPLY_DELTASAT + RPLY_DELTABLOCK * deltablock(n) + FF_DELTABYTES * i;
      RPLY_packdelta(RPLY_makedelta(reference[i], o), b.subspan(at).first<FF_DELTABYTES>());
      b[RPLY_DELTAFACINGAT + FF_OBJECTS * deltablock(n) + i] = o.facing;
    }
    // Updated on key frames too, so the first delta of a group is measured from its key and the
    // later ones from the frame just before.
    reference[i] = {o.x, o.y, o.z};
  }
  int nx = n + 1;
  int old = oldest();
  // The frame written next is the key of its group, and overwriting a key makes the deltas after
  // it useless. So the oldest index leaves a group before its key is replaced: on the wrap to 0 it
  // becomes 8, and when the write index reaches 8 it becomes 16.
  if (nx == RPLY_FRAMES) {
    nx = 0;
    old = 8;
  } else if (nx == old) {
    old += 8;
    if (old == RPLY_FRAMES) old = 0;  // group 0 is complete again since the wrap
  }
  put16(b, RPLY_NEXTAT, static_cast<std::uint32_t>(nx));
  put16(b, RPLY_OLDESTAT, static_cast<std::uint32_t>(old));
  carried = total - stored;
}

void ReplayRecorder::storebanks(const ReplayBanks& banks) {
  if (!buffer_) return;
  for (std::size_t s = 0; s < RPLY_BANKSLOTS; s++) {
    const std::size_t at = RPLY_BANKSAT + RPLY_BANKRECORDBYTES * s;
    put16(bytes(), at, banks[s].entry);
    put16(bytes(), at + 2, banks[s].mask);
    bytes()[at + 4] = banks[s].refs;
  }
}

ReplayBanks ReplayRecorder::banks() const {
  ReplayBanks r;
  if (!buffer_) return r;
  for (std::size_t s = 0; s < RPLY_BANKSLOTS; s++) {
    const std::size_t at = RPLY_BANKSAT + RPLY_BANKRECORDBYTES * s;
    r[s] = ReplayBankSlot{get16(bytes(), at), get16(bytes(), at + 2), bytes()[at + 4]};
  }
  return r;
}

// A second stop does nothing, so the banks stored by the first one are not replaced by later ones.
void ReplayRecorder::stop(const ReplayBanks& banks) {
  if (!buffer_ || !recording) return;
  available = 1;
  storebanks(banks);
  recording = 0;
}

// Checks the index against the ring's size, not against what was recorded; the caller has to keep
// to frames between oldest() and next(), across the wrap.
bool ReplayRecorder::loadframe(int index, FieldFrame& f) const {
  if (!buffer_ || index < 0 || index >= RPLY_FRAMES) return false;
  const std::span<const std::uint8_t> b = bytes();
  // Index 13 starts from key frame 8, in key block 1, and applies the deltas of frames 9 to 13.
  // Header and carrier are stored whole for each frame and are read directly.
  const int key = index & ~7;
  f.header = RPLY_unpackheader(b.subspan(headerat(index)).first<FF_HEADERBYTES>());
  f.carrier = RPLY_unpackcarrier(b[RPLY_CARRIERSAT + static_cast<std::size_t>(index)]);
  for (std::size_t i = 0; i < FF_OBJECTS; i++) {
    const std::size_t at = RPLY_KEYSAT + RPLY_KEYBLOCK * static_cast<std::size_t>(key / 8) + FF_FULLBYTES * i;
    f.objects[i] = RPLY_unpackfull(b.subspan(at).first<FF_FULLBYTES>());
    f.objects[i].facing = b[RPLY_KEYFACINGAT + FF_OBJECTS * static_cast<std::size_t>(key / 8) + i];
  }
  for (int j = key + 1; j <= index; j++) {
    for (std::size_t i = 0; i < FF_OBJECTS; i++) {
      const std::size_t at = RPLY_DELTASAT + RPLY_DELTABLOCK * deltablock(j) + FF_DELTABYTES * i;
      const ObjectDelta d = RPLY_unpackdelta(b.subspan(at).first<FF_DELTABYTES>());
      f.objects[i] = RPLY_applydelta(f.objects[i], d, b[RPLY_DELTAFACINGAT + FF_OBJECTS * deltablock(j) + i], 1);
    }
  }
  return true;
}

// Goes through the network snapshot's packer so that the image has its layout; a packed size other
// than the full one counts as failure.
bool ReplayRecorder::loadframe(int index, std::span<std::uint8_t, SNAP_FULLBYTES> image) const {
  FieldFrame f;
  if (!loadframe(index, f)) return false;
  NetSnapshot s;
  s.type = NETM_SNAPFULL;
  s.header = f.header;
  s.carrier = f.carrier;
  s.objects = f.objects;
  return RPLY_packsnapshot(s, image) == SNAP_FULLBYTES;
}

// ---- The match's recorder --------------------------------------------------------------

namespace {

ReplayRecorder& R() {
  static ReplayRecorder r;
  return r;
}

int viewreversed() { return fieldview && VIEW_isreversed(fieldview) ? 1 : 0; }

// Stops at the first record that would not fit whole, so a short span is never overrun.
void bankstobytes(const ReplayBanks& banks, std::span<std::uint8_t> out) {
  for (std::size_t s = 0; s < RPLY_BANKSLOTS && RPLY_BANKRECORDBYTES * (s + 1) <= out.size(); s++) {
    const std::size_t at = RPLY_BANKRECORDBYTES * s;
    put16(out, at, banks[s].entry);
    put16(out, at + 2, banks[s].mask);
    out[at + 4] = banks[s].refs;
  }
}

}  // namespace

ReplayRecorder& RPLY_recorder() { return R(); }

ReplayBanks RPLY_currentbanks() {
  ReplayBanks r;
  for (std::size_t s = 0; s < RPLY_BANKSLOTS; s++) {
    std::uint16_t entry = 0xFFFF, mask = 0;
    // A slot without information keeps the defaults: entry 0xFFFF, mask 0 and no references.
    if (!ANIM_slotinfo(static_cast<std::uint32_t>(s), &entry, &mask)) continue;
    r[s] = ReplayBankSlot{entry, mask, static_cast<std::uint8_t>(ANIM_slotrefs(static_cast<std::uint32_t>(s)))};
  }
  return r;
}

void RPLY_alloc() {
  replaywatched = 0;
  R().alloc();
}

void RPLY_free() {
  replaywatched = 0;
  R().free();
}

// The host sends its byte after the buffer check. Start and stop send the same value and the
// client toggles on it, so a byte without a recording would put the two out of step.
void RPLY_startrecord() {
  if (!R().allocated()) return;
  if (NETG_ishost(1)) LOBBY_sendbyte(4);
  replaywatched = 0;
  ReplayStart s;
  s.clock = gameclock;
  s.offense = offenseteam;
  s.reversed = viewreversed() != 0;
  s.scrimmage = scrimmagey;
  s.linetogain = linetogain;
  // Team 1 follows team 0 directly: its seat 0 goes to index 11 and its seat 10 to 21.
  for (std::size_t t = 0; t < 2; t++)
    for (std::size_t i = 0; i < 11; i++) s.seats[11 * t + i] = matchteams[t].seat[i];
  R().start(s);
}

void RPLY_record() {
  if (!R().allocated() || !R().recording) return;
  FieldFrame f;
  RPLY_capturefield(f, true);
  R().record(frameticks, f);
}

void RPLY_stoprecord() {
  if (!R().recording) return;
  // Without a buffer there is nowhere to store the banks, so the flag drops without a message and
  // the recording is not made available.
  if (!R().allocated()) {
    R().recording = 0;
    return;
  }
  if (NETG_ishost(1)) LOBBY_sendbyte(4);
  R().stop(RPLY_currentbanks());
}

// The client's side of the host's start and stop: an idle recorder starts,
// a running one stops.
void RPLY_netrecord() {
  ReplayRecorder& r = R();
  if (!r.recording) {
    RPLY_startrecord();
    return;
  }
  LOBBY_sendbyte(4);
  r.available = 1;
  r.storebanks(RPLY_currentbanks());
  r.recording = 0;
}

void RPLY_clearavail() { R().available = 0; }
int RPLY_available() { return R().available; }
int RPLY_playing() { return R().playing; }

void RPLY_storeanimbanks(std::span<std::uint8_t> records) { bankstobytes(RPLY_currentbanks(), records); }

// The present banks are written to `current` before `wanted` is read, so the two spans must not
// overlap. `current` is filled even when nothing is loaded, and can be passed as `wanted` later to
// go back.
void RPLY_loadanimbanks(std::span<const std::uint8_t> wanted, std::span<std::uint8_t> current) {
  const ReplayBanks now = RPLY_currentbanks();
  bankstobytes(now, current);
  if (wanted.size() < RPLY_BANKSLOTS * RPLY_BANKRECORDBYTES || !ANIM_active()) return;
  bool loaded[RPLY_BANKSLOTS] = {};
  for (std::size_t s = 0; s < RPLY_BANKSLOTS; s++) {
    const std::size_t at = RPLY_BANKRECORDBYTES * s;
    const std::uint16_t entry = get16(wanted, at);
    // Slots the recording had empty, or that already hold the right entry, are left alone along
    // with their reference counts.
    if (entry == 0xFFFF || entry == now[s].entry) continue;
    const auto slot = static_cast<std::uint32_t>(s);
    if (now[s].entry != 0xFFFF) ANIM_release(now[s].entry);
    // The bank has to land in the very slot that was recorded, because captured frames name a bank
    // by its number. On failure the reference count is not set and the other slots are still
    // tried.
    if (ANIM_loadintoslot(slot, entry) != slot) {
      errorf("RPLY_loadanimbanks - bank %u could not be loaded into slot %u\n", entry, slot);
      continue;
    }
    ANIM_setslotrefs(slot, wanted[at + 4]);
    loaded[s] = true;
  }
  // Waiting in a second pass lets all the loads be started before the first wait.
  for (std::size_t s = 0; s < RPLY_BANKSLOTS; s++)
    if (loaded[s]) ANIM_waitload(static_cast<std::uint32_t>(s));
}

int RPLY_loadframe(int index, std::span<std::uint8_t, SNAP_FULLBYTES> image) {
  return R().loadframe(index, image) ? 1 : 0;
}

// ---- The live field --------------------------------------------------------------------

namespace {

inline constexpr std::uint16_t MODELCLASS = 7;
inline constexpr std::uint16_t SPRITECLASS = 6;

// Maps a frame's object index to its player: 0-10 are team 0, 11-21 team 1, and 22-25 slots 0 to 3
// of group 2. Index 14 is team 1, slot 3.
FieldPlayer* objectplayer(int i) {
  if (i < 11) return PLYR_get(0, i);
  if (i < 22) return PLYR_get(1, i - 11);
  return PLYR_get(2, i - 22);
}

// The second model is taken just when the first exists and is not of the sprite class; otherwise
// the first is used, which may be null.
DisplayObject* displayof(const FieldPlayer* p, bool alt) {
  if (!p) return nullptr;
  if (alt && p->model2 && p->model && p->model->classid != SPRITECLASS) return p->model2;
  return p->model;
}

// The inverse of objectplayer for the first 22 indices: team 1, slot 3 gives 14. Group 2 and null
// give FF_NOBODY.
std::uint8_t playerindex(const FieldPlayer* p) {
  if (!p || p->team > 1 || p->slot > 10) return FF_NOBODY;
  return static_cast<std::uint8_t>(p->team * 11 + p->slot);
}

std::int16_t whole(std::int32_t v, int sign) { return static_cast<std::int16_t>((sign * v) >> 16); }

std::uint8_t cursorindex() {
  for (std::size_t i = 0; i < controllercolours.size(); i++)
    if (controllercolours[i] == cursorcolour) return static_cast<std::uint8_t>(i);
  return FF_DEFAULTCURSOR;
}

}  // namespace

void RPLY_capturefield(FieldFrame& f, bool forreplay) {
  // A reversed view is undone by negating x and y and turning the facings by half a circle;
  // heights stay as they are.
  const int sign = viewreversed() ? -1 : 1;
  const bool alt = forreplay && (NETG_playerflags(NETG_localplayer()) & RPLY_ALTVIEWFLAG) != 0;
  f = FieldFrame{};
  FrameHeader& h = f.header;
  bool ended = false;
  for (std::size_t i = 0; i < FF_CONTROLLERS; i++) {
    const std::uint8_t slot = matchcontrollers[i];
    // The first 0xFF ends the controller list, so entries after it are stored as nobody even if
    // they hold a slot number. The range test keeps other values from indexing past
    // controlledplayers.
    ended = ended || slot == 0xFF;
    h.controlled[i] = ended || slot >= CTL_SLOTS ? FF_NOBODY : playerindex(controlledplayers[slot]);
  }
  DisplayObject* ball = alt && ballaltobject ? ballaltobject : ballobject;
  if (ball) {
    h.ballx = whole(ball->x, sign);
    h.bally = whole(ball->y, sign);
    h.ballz = whole(ball->z, 1);
    h.ballvisible = (ball->flags & OBJF_VISIBLE) != 0;
  }
  h.ballangles = {ballangles[0], ballangles[1], ballangles[2]};
  h.cursor = cursorindex();
  const std::uint8_t carrier = playerindex(ballcarrier);
  if (carrier != FF_NOBODY) f.carrier = CarrierByte{ballcarrier->team, ballcarrier->slot};
  for (int i = 0; i < FF_OBJECTS; i++) {
    FieldObject& o = f.objects[static_cast<std::size_t>(i)];
    const FieldPlayer* p = objectplayer(i);
    DisplayObject* d = displayof(p, alt);
    // An object without a display keeps the defaults set when the frame was cleared, and still
    // takes its place so that the indices hold.
    if (!d) continue;
    o.x = whole(d->x, sign);
    o.y = whole(d->y, sign);
    o.z = whole(d->z, 1);
    int facing = PLYR_getnodefacing(d);
    // A full circle is 4096, so 2048 is half a turn, and the mask wraps the sum: 3000 becomes
    // 5048, then 952, and is stored as 59 in steps of 16.
    if (sign < 0) facing += 2048;
    o.facing = static_cast<std::uint8_t>((facing & 0xFFF) >> 4);
    if (d->classid == MODELCLASS) {
      const std::uint32_t id = ANIM_getsequence(d);
      if (id != ANIM_NOID) {
        // The low 10 bits are the sequence and bits 16-19 the bank: 0x20015 gives sequence 21 in
        // bank 2.
        o.sequence = static_cast<std::uint16_t>(id & 0x3FF);
        o.bank = static_cast<std::uint8_t>(id >> 16 & 15);
      }
      o.animflag = static_cast<std::uint8_t>(ANIM_isunflagged(d) ? 1 : 0);
    }
    if (i < FF_PLAYERS) {
      const DisplayObject* t = OBJFX_target(p);
      if (!t) {
        o.followed = FF_NOBODY;
      } else {
        // Assumes a target that is no player until one matches. Both models are compared, since
        // either may be the object followed.
        o.followed = FF_NOTPLAYER;
        for (int k = 0; k < FF_PLAYERS; k++) {
          const FieldPlayer* q = objectplayer(k);
          if (q && (q->model == t || q->model2 == t)) {
            o.followed = static_cast<std::uint8_t>(k);
            break;
          }
        }
      }
    }
  }
}

void RPLY_reset() {
  R().free();
  replaywatched = 0;
}
