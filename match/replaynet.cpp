/*
 * Carries a running match from the host's field to the peers' screens. On the host
 * RPLY_sendsnapshot captures the field, the sender turns it into a full or a delta snapshot, and
 * sendtoplayer packs, compresses and sends a copy to one player. On receipt RPLY_netsnapshot
 * checks the message and files it in the ring, rebuilt to a full frame where the slot before
 * allows it; RPLY_applysnapshot later picks the pair around the game clock and places ball,
 * objects, carrier and markers in that order. Sender and ring share one static NetState, and
 * RPLY_netinit must have set its enabled flag before anything is sent or drawn.
 */
#include "match/replaynet.h"

#include <algorithm>
#include <cstring>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/files/lz.h"
#include "core/gameclock.h"
#include "core/safediv.h"
#include "match/seams/matchstart_seam.h"
#include "core/seams/simplay_seam.h"
#include "core/shelllog.h"
#include "frontend/lobby.h"
#include "match/gamestart.h"
#include "match/replay.h"
#include "match/stadium.h"
#include "net/netgame.h"
#include "render/3d/anim.h"
#include "render/objects.h"
#include "render/views.h"
#include "sim/ball.h"
#include "sim/control.h"
#include "sim/fieldplayer.h"
#include "sim/lookat.h"
#include "sim/overlay.h"
#include "sim/playeranim.h"
#include "sim/vocab.h"

namespace {

inline constexpr std::uint32_t STARTEDFLAG = 0x10000;  // the local player's match has started
// Objects of this class id take an animation pose in RPLY_placeobjects; others get position and
// facing only.
inline constexpr std::uint16_t MODELCLASS = 7;

// Objects 0 to 21 are the two elevens, and FF_NOBODY is the one value beyond them that is
// accepted.
bool validindex(std::uint8_t v) { return v <= 21 || v == FF_NOBODY; }

}  // namespace

// ---- Checks and transforms ------------------------------------------------------------

bool RPLY_checksnapshot(const NetSnapshot& s, const char** why) {
  // Once a reason is set every later test is skipped, so the caller is told the first fault found.
  const char* reason = nullptr;
  if (s.type != NETM_SNAPFULL && s.type != NETM_SNAPDELTA) reason = "type";
  for (std::uint8_t c : s.header.controlled)
    if (!reason && !validindex(c)) reason = "controlled player";
  if (!reason && s.header.cursor > FF_DEFAULTCURSOR) reason = "cursor colour";
  // Team 2 is the group objectplayer uses for objects 22 and up. RPLY_placecarrier hands team and
  // slot straight to PLYR_get, so both are checked here.
  if (!reason && s.carrier.team == 2) reason = "carrier team";
  if (!reason && s.carrier.slot > 10) reason = "carrier slot";
  // Only a full snapshot needs this test: the ring reads nothing but the facing from a delta's own
  // objects.
  if (!reason && s.type == NETM_SNAPFULL)
    for (const FieldObject& o : s.objects)
      if (!reason && !(o.followed <= FF_NOTPLAYER || o.followed == FF_NOBODY)) reason = "followed object";
  if (why) *why = reason;
  return reason == nullptr;
}

// Turning a snapshot twice gives back the first one, apart from values at the edge of their range.
void RPLY_mirrorsnapshot(NetSnapshot& s) {
  for (FieldObject& o : s.objects) {
    o.x = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(-o.x), 12));
    o.y = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(-o.y), 12));
    // The byte wraps as the angle does: 200 + 128 = 328 is stored as 72.
    o.facing = static_cast<std::uint8_t>(o.facing + 128);
  }
  s.header.ballx = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(-s.header.ballx), 11));
  s.header.bally = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(-s.header.bally), 12));
  // The flag records how the stored values now stand. RPLY_applysnapshot reads it to avoid turning
  // a slot again, and the ring reads it to fit the next delta to a slot already turned.
  s.mirror ^= 1;
}

// Joins two steps into one for a peer that missed the first: a pending dx of 5 and a new one of -2
// give 3. A sum beyond the limits is cut, and the peer's object stays off by the remainder until a
// full snapshot replaces it.
NetSnapshot RPLY_mergedelta(const NetSnapshot& pending, const NetSnapshot& d) {
  NetSnapshot m = d;
  if (pending.type != NETM_SNAPDELTA) return m;
  for (std::size_t i = 0; i < FF_OBJECTS; i++) {
    const ObjectDelta& p = pending.deltas[i];
    ObjectDelta& n = m.deltas[i];
    n.dx = static_cast<std::int8_t>(std::clamp(p.dx + n.dx, FF_DELTAXYMIN, FF_DELTAXYMAX));
    n.dy = static_cast<std::int8_t>(std::clamp(p.dy + n.dy, FF_DELTAXYMIN, FF_DELTAXYMAX));
    n.dz = static_cast<std::int8_t>(std::clamp(p.dz + n.dz, FF_DELTAZMIN, FF_DELTAZMAX));
  }
  return m;
}

// Writes a five byte head and the compressed image behind it. Both lengths go low byte first, the
// compressed one in bytes 1 and 2 and the plain one in bytes 3 and 4: 300 is written as 0x2C,
// 0x01. Every failure, the compressor's 0 included, comes back as 0, so callers need one test.
std::size_t RPLY_wrapsnapshot(std::span<const std::uint8_t> image, std::span<std::uint8_t> out) {
  if (image.empty() || image.size() > SNAP_MAXCOMPRESSED || out.size() < SNAP_WRAPBYTES) return 0;
  const std::size_t room = std::min(out.size() - SNAP_WRAPBYTES, SNAP_MAXCOMPRESSED);
  const std::uint32_t c = LZ_compressto(image, out.subspan(SNAP_WRAPBYTES, room), LZ_BITFORM, 0, NETG_LZWINDOW);
  if (c == 0) return 0;
  out[0] = NETM_COMPRESSED;
  out[1] = static_cast<std::uint8_t>(c);
  out[2] = static_cast<std::uint8_t>(c >> 8);
  out[3] = static_cast<std::uint8_t>(image.size());
  out[4] = static_cast<std::uint8_t>(image.size() >> 8);
  return SNAP_WRAPBYTES + c;
}

// ---- The sender ---------------------------------------------------------------------------

void SnapshotSender::init() { *this = SnapshotSender{}; }

// The countdown starts at SNAP_FULLCOUNT, so the first snapshot is full; eleven deltas then raise
// it from 0 to 11 again, and the twelfth snapshot after a full one is full.
NetSnapshot SnapshotSender::next(const FieldFrame& f, std::uint8_t sequence, std::uint16_t ballevent,
                                 std::uint32_t playflags) {
  NetSnapshot s;
  s.sequence = sequence;
  s.mirror = 0;
  s.ballevent = ballevent;
  // The bits removed here are the same as SNAP_KEPTFLAGS, the ones RPLY_applysnapshot leaves to
  // the client. The two constants have to stay equal.
  s.playflags = playflags & ~SNAP_FLAGMASK;
  s.header = f.header;
  s.carrier = f.carrier;
  s.objects = f.objects;
  if (countdown < SNAP_FULLCOUNT) {
    s.type = NETM_SNAPDELTA;
    for (std::size_t i = 0; i < FF_OBJECTS; i++) s.deltas[i] = RPLY_makedelta(reference[i], f.objects[i]);
    countdown++;
  } else {
    s.type = NETM_SNAPFULL;
    countdown = 0;
  }
  // The reference moves for both kinds, so each delta covers just the step since the previous
  // snapshot. It moves even when a peer's copy is held back, which works because sendtoplayer adds
  // up the steps that peer has not received.
  for (std::size_t i = 0; i < FF_OBJECTS; i++) reference[i] = {f.objects[i].x, f.objects[i].y, f.objects[i].z};
  return s;
}

// Lengthens the interval when deltas were held back since it last grew, and shortens it slowly
// after a quiet stretch. RPLY_sendsnapshot calls it once per full snapshot.
std::uint32_t SnapshotSender::adapt(bool started) {
  if (fullsent < 8) {
    fullsent++;
  } else if (fullsent == 8) {
    // Reached on the ninth call. From then on the interval can still grow, but it shrinks only if
    // the flag is set again.
    adaptflag = false;  // once; RPLY_setsending may turn it on again
    fullsent = 9;
  }
  if (started && interval < SNAP_MAXINTERVAL && heldback) {
    // The first seven calls grow by half: 5, 7, 10, 15, 22, then 33 cut to 30. Later calls add one
    // at a time.
    interval = fullsent < 8 ? interval * 3 / 2 : interval + 1;
    interval = std::min(interval, SNAP_MAXINTERVAL);
    heldback = 0;
    clean = 0;
  } else if (!heldback && clean < 5) {
    // Five calls without a held back delta are counted before the next one may take a single step
    // off the interval.
    clean++;
  } else if (adaptflag && interval > SNAP_MININTERVAL) {
    interval--;
    clean = 0;
  }
  return interval;
}

// ---- The client's ring ---------------------------------------------------------------------

void SnapshotRing::clear() { *this = SnapshotRing{}; }

// The sequence is only the low byte of the sender's clock, so wrapbase counts the wraps and
// sequence + wrapbase forms a steadily running time. timeoffset, set anew by each full snapshot,
// carries that time over to the local clock.
void SnapshotRing::receive(const NetSnapshot& s, std::uint32_t now, bool onhost, std::uint32_t latency) {
  const SnapshotSlot prev = slots[static_cast<std::size_t>(write)];  // a copy: the write may land on it
  std::uint32_t gap;
  if (s.sequence < prev.snapshot.sequence) {
    // A smaller byte than the last one means the clock passed 256: after 250, a 4 is a gap of 4 +
    // 256 - 250 = 10.
    wrapbase += 256;
    gap = s.sequence + 256u - prev.snapshot.sequence;
  } else {
    gap = static_cast<std::uint32_t>(s.sequence - prev.snapshot.sequence);
  }
  gapsum += gap;
  gapcount++;
  const int nx = (write + 1) % SNAP_RINGSLOTS;
  // The ring is full when the next write would land on the read slot. An oldest slot that holds no
  // full frame is given up; otherwise write stays put and this snapshot replaces the newest one.
  if (nx == read) {
    if (!slots[static_cast<std::size_t>(read)].full) {
      write = nx;
      read = (read + 1) % SNAP_RINGSLOTS;
    }
  } else {
    write = nx;
  }
  SnapshotSlot slot;
  if (s.type == NETM_SNAPFULL) {
    if (onhost) {
      // Makes this snapshot due 5 ticks after now plus a share for latency; a latency of 500 adds
      // 500 * 60 / 10000 = 3.
      timeoffset = now - s.sequence - wrapbase + 5 + latency * 60u / 10000u;
    } else {
      // The delay on a client follows the spacing of arrivals. Twelve gaps of 5 sum to 60, and 60
      // / 11 gives 5. A single gap gives no average, so the longest delay of 60 is used.
      std::uint32_t average = gapcount > 1 ? SAFE_udiv(gapsum, gapcount - 1) : 60;
      average = std::clamp<std::uint32_t>(average, 5, 60);
      timeoffset = now - s.sequence - wrapbase + average;
    }
    slot.snapshot = s;
    slot.full = true;
    gapsum = gapcount = 0;
  } else if (prev.full) {
    const NetSnapshot& p = prev.snapshot;
    NetSnapshot r = s;
    int sign = 1;
    // RPLY_applysnapshot may have turned the previous slot for a reversed view, while this delta
    // still has the sender's direction. The delta is brought to the slot's direction, with its
    // steps negated and its facings half a turn on, so that the sum stays in one frame of
    // reference.
    if (s.mirror != p.mirror) {
      sign = -1;
      r.header.ballx = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(-r.header.ballx), 11));
      r.header.bally = static_cast<std::int16_t>(FF_signextend(static_cast<std::uint32_t>(-r.header.bally), 12));
      r.mirror = p.mirror;
    }
    r.type = NETM_SNAPFULL;
    for (std::size_t i = 0; i < FF_OBJECTS; i++) {
      const std::uint8_t facing = static_cast<std::uint8_t>(s.objects[i].facing + (sign < 0 ? 128 : 0));
      r.objects[i] = RPLY_applydelta(p.objects[i], s.deltas[i], facing, sign);
    }
    // The steps are now part of the positions and must not be read as a further change.
    r.deltas = {};
    slot.snapshot = r;
    slot.full = true;
  } else {
    slot.snapshot = s;  // kept unapplied until the next full one
    slot.full = false;
  }
  const std::uint32_t show = timeoffset + s.sequence + wrapbase;
  // A new timeoffset could place this snapshot before the last one. Its time is raised to the last
  // one's, so show times never run backwards along the ring; the signed difference still holds
  // when the clock wraps.
  slot.showtime = static_cast<std::int32_t>(show - prev.showtime) < 0 ? prev.showtime : show;
  slots[static_cast<std::size_t>(write)] = slot;
}

// Walks from the read slot towards the newest. The last full slot already due becomes a, and the
// first full one still to come becomes b.
SnapshotPair SnapshotRing::pickpair(std::uint32_t now) {
  SnapshotPair p;
  const int start = read;
  int i = read;
  const int last = (start + SNAP_RINGSLOTS - 1) % SNAP_RINGSLOTS;
  for (int steps = 0; steps < SNAP_RINGSLOTS; steps++) {
    const SnapshotSlot& s = slots[static_cast<std::size_t>(i)];
    if (!s.full) {
      if (p.a >= 0) break;  // before a, deltas left unapplied are passed over
    } else if (static_cast<std::int32_t>(s.showtime - now) <= 0) {
      p.a = i;
      // Slots before a are finished with, and moving read past them gives receive room to write.
      read = i;
    } else if (p.a >= 0) {
      p.b = i;
      break;
    }
    if (i == write || i == last) break;
    i = (i + 1) % SNAP_RINGSLOTS;
  }
  // Nothing is due yet, and read has not moved.
  if (p.a < 0) return SnapshotPair{};
  if (p.b < 0) {
    // With no later frame the picture rests on a.
    p.b = p.a;
    p.fraction = 0;
  } else {
    const std::uint32_t ta = slots[static_cast<std::size_t>(p.a)].showtime;
    const std::uint32_t tb = slots[static_cast<std::size_t>(p.b)].showtime;
    // b is later than now and a is not, so the divisor is above zero. With a at 100, b at 106 and
    // now 103, 3 * 256 / 6 = 128, which is halfway.
    p.fraction = std::clamp<std::int32_t>(
        SAFE_div(static_cast<std::int32_t>((now - ta) * 256), static_cast<std::int32_t>(tb - ta)), 0, 255);
  }
  return p;
}

// ---- The match's sender and ring -----------------------------------------------------------

namespace {

// The controlled players are kept as signed bytes, where -1 stands for a controller without one.
struct NetState {
  SnapshotSender sender;
  SnapshotRing ring;
  std::array<std::int8_t, FF_CONTROLLERS> controlled{};
};
NetState& N() {
  static NetState n;
  return n;
}

// Object numbers run through the two elevens and then group 2: 15 is team 1, slot 4, and 22 is
// group 2, slot 0.
FieldPlayer* objectplayer(int i) {
  if (i < 11) return PLYR_get(0, i);
  if (i < 22) return PLYR_get(1, i - 11);
  return PLYR_get(2, i - 22);
}

bool onclient() { return !NETG_ishost(0); }

NetPlayer* localplayer() { return NETG_localplayer(); }

// One player's copy of a snapshot (`value` 1 full, 0 delta).
std::uintptr_t sendtoplayer(NetPlayer* player, std::uintptr_t argument, std::uintptr_t value) {
  // The argument is the address of a local in RPLY_sendsnapshot, good only while NETG_forplayers
  // runs, so it must not be stored.
  const auto* s = reinterpret_cast<const NetSnapshot*>(argument);
  std::array<std::uint8_t, SNAP_FULLBYTES> image{};
  std::array<std::uint8_t, SNAP_WRAPBYTES + SNAP_MAXCOMPRESSED> wire{};
  SnapshotSender& sender = N().sender;
  if (value) {
    const std::size_t n = RPLY_packsnapshot(*s, image);
    const std::size_t w = RPLY_wrapsnapshot(std::span<const std::uint8_t>(image.data(), n), wire);
    if (w == 0) {
      errorf("RPLY_sendsnapshot - a full snapshot does not fit its wrapper, not sent\n");
      return 0;
    }
    const int sent = NETG_sendifflags(player, wire.data(), static_cast<int>(w), NETG_BLOCKPLAYERS);
    PeerPacing* pacing = LOBBY_peerpacing(player);
    // The mark lies just past the pending delta's bytes. Only a marked peer can raise heldback
    // further down, and so lengthen the interval.
    if (pacing && (player->flags & NETP_CLIENT) && sender.interval > 15) pacing->data[SNAP_CONGESTEDAT] |= SNAP_CONGESTED;
    // A full frame makes the pending steps pointless, but only once it has gone out; if sending
    // failed they are kept.
    if (sent) LOBBY_clearpeerbuf(player, SNAP_DELTABYTES);
    return static_cast<std::uintptr_t>(sent);
  }
  PeerPacing* pacing = LOBBY_peerpacing(player);
  NetSnapshot pending;
  bool havepending = false;
  if (pacing) havepending = RPLY_unpacksnapshot(std::span<const std::uint8_t>(pacing->data, SNAP_DELTABYTES), pending);
  const NetSnapshot merged = havepending ? RPLY_mergedelta(pending, *s) : *s;
  const std::size_t n = RPLY_packsnapshot(merged, image);
  // The merged delta is stored before any attempt to send. If the link is busy or the send fails,
  // the next call starts from it and no step is lost.
  if (pacing) std::memcpy(pacing->data, image.data(), n);
  const bool own = (player->flags & NETP_LOCAL) != 0;
  // The host's own copy goes out without the link tests.
  if (!own) {
    const bool due = (player->flags & LOBBYP_DUE) != 0;
    const bool congested = pacing && (pacing->data[SNAP_CONGESTEDAT] & SNAP_CONGESTED);
    // The count starts at a link reading under 50, while deltas are held only under 40, so the
    // pacing can react while they still flow.
    if (NETG_linkbelow(50) && due && congested) sender.heldback++;
    if (NETG_linkbelow(40)) return 0;  // held back: it keeps accumulating
  }
  const std::size_t w = RPLY_wrapsnapshot(std::span<const std::uint8_t>(image.data(), n), wire);
  if (w == 0) return 0;
  NETG_setabort(1);
  const int sent = NETG_sendto(player, wire.data(), static_cast<int>(w));
  NETG_setabort(0);
  if (sent) LOBBY_clearpeerbuf(player, SNAP_DELTABYTES);
  return static_cast<std::uintptr_t>(sent);
}

}  // namespace

SnapshotSender& RPLY_sender() { return N().sender; }
SnapshotRing& RPLY_ring() { return N().ring; }

void RPLY_netinit() {
  SHELL_step("RPLY_netinit");
  // The ring must start empty, as a delta would otherwise be added to a frame of an earlier match.
  N().ring.clear();
  N().sender.init();
  // init has just put enabled back to false, so this has to follow it.
  N().sender.enabled = true;
  LOBBY_setpeerperiod(SNAP_MININTERVAL);
}

void RPLY_netexit() {
  SHELL_step("RPLY_netexit");
  // Stops both RPLY_sendsnapshot and RPLY_applysnapshot; the ring keeps its contents.
  N().sender.enabled = false;
}

// Decides only whether adapt may shorten the interval.
void RPLY_setsending(int on) { N().sender.adaptflag = on != 0; }

// Makes the next snapshot a full one.
void RPLY_resetpacing() { N().sender.countdown = SNAP_FULLCOUNT; }

void RPLY_sendsnapshot() {
  SnapshotSender& sender = N().sender;
  if (!NETG_ishost(1) || !sender.enabled || !LOBBY_checkpeers()) return;
  LOBBY_sendsettings56();
  LOBBY_sendsettings57();
  LOBBY_sendsettings58();
  FieldFrame f;
  RPLY_capturefield(f, false);
  // The clock is cut to its low byte. The ring can count one wrap between two arrivals, so a pause
  // of 256 ticks or more cannot be told from a shorter one.
  const NetSnapshot s = sender.next(f, static_cast<std::uint8_t>(gameclock), 0, playflags);
  const bool full = s.type == NETM_SNAPFULL;
  NETG_forplayers(sendtoplayer, reinterpret_cast<std::uintptr_t>(&s), full ? 1 : 0);
  if (full) {
    const std::uint32_t before = sender.interval;
    const std::uint32_t after = sender.adapt((NETG_playerflags(localplayer()) & STARTEDFLAG) != 0);
    // The lobby is told only when the interval has really changed.
    if (after != before) LOBBY_setpeerperiod(after);
  }
}

// Sender, length and value ranges are tested in that order before the ring is touched, so a
// refused message leaves it unchanged.
int RPLY_netsnapshot(const NetConnection* conn, std::span<const std::uint8_t> m) {
  const NetPlayer* from = conn ? NETG_playerbyconn(conn) : nullptr;
  if (!from || !(from->flags & NETP_HOST)) {
    errorf("RPLY_netsnapshot - a snapshot not from the host, dropped\n");
    return 0;
  }
  NetSnapshot s;
  if (!RPLY_unpacksnapshot(m, s)) {
    errorf("RPLY_netsnapshot - message %u of %zu bytes, dropped\n", m.empty() ? 0u : m[0], m.size());
    return 0;
  }
  const char* why = nullptr;
  if (!RPLY_checksnapshot(s, &why)) {
    errorf("RPLY_netsnapshot - message %u with a bad %s, dropped\n", s.type, why);
    return 0;
  }
  N().ring.receive(s, gameclock, NETG_ishost(1) != 0, NETG_averagelatency(0));
  return 1;
}

// ---- Placing -----------------------------------------------------------------------------

namespace {

// Works in 256ths and shifts up to 16.16: from 10 to 14 at f 128, (2560 + 512) << 8 is 12 * 65536.
// Both ends must be whole units.
std::int32_t blend(std::int32_t a, std::int32_t b, int f) { return (a * 256 + f * (b - a)) << 8; }

// Points the player's look at whatever b says he follows.
void applytarget(const NetSnapshot& b, FieldPlayer* p, int index) {
  const std::uint8_t v = b.objects[static_cast<std::size_t>(index)].followed;
  if (v == FF_NOBODY) {
    OBJFX_release(p);
    return;
  }
  DisplayObject* target = nullptr;
  if (v == FF_NOTPLAYER) {
    target = ballobject;
  } else if (v < FF_PLAYERS) {
    // 14 is team 1, slot 3.
    const FieldPlayer* q = PLYR_get(v / 11, v % 11);
    target = q ? q->model : nullptr;
  }
  // Leaving an unchanged target alone keeps the look from being attached afresh on every frame.
  if (!target || OBJFX_target(p) == target) return;
  OBJFX_attach(p, target, LOOK_FOREVER);
  p->lookkind = target != ballobject ? 1 : 0;
}

}  // namespace

// Positions and facings are blended between the frames, while the followed object comes from b
// alone.
void RPLY_placeobjects(const NetSnapshot& a, const NetSnapshot& b, int f,
                       const std::array<std::array<std::uint16_t, 2>, FF_OBJECTS>* pairs) {
  for (int i = 0; i < FF_OBJECTS; i++) {
    FieldPlayer* p = objectplayer(i);
    DisplayObject* d = p ? p->model : nullptr;
    if (!d) continue;
    const FieldObject& oa = a.objects[static_cast<std::size_t>(i)];
    const FieldObject& ob = b.objects[static_cast<std::size_t>(i)];
    d->x = blend(oa.x, ob.x, f);
    d->y = blend(oa.y, ob.y, f);
    d->z = blend(oa.z, ob.z, f);
    // A facing byte becomes a 4096 step angle: 64 << 4 is 1024, a quarter turn.
    PLYR_setnodefacing(d, RPLY_lerpangle(oa.facing << 4, ob.facing << 4, f));
    if (d->classid == MODELCLASS) {
      // Only poses the animation cache holds (a peer may name any).
      const std::uint32_t from = ANIM_id(oa.bank, oa.sequence);
      const std::uint32_t to = ANIM_id(ob.bank, ob.sequence);
      if (ANIM_resolve(from) == from && ANIM_resolve(to) == to) {
        ANIM_setnextkey(d, from);
        ANIM_setcurrent(d, to);
        // Without weights the fraction serves directly: 128 * 16 is 2048, half of 4096.
        int weight = f * 16;
        if (pairs) {
          const auto& w = (*pairs)[static_cast<std::size_t>(i)];
          // Weights 1024 and 3072 at f 128 give 1024 + 128 * 2048 / 256 = 2048.
          weight = w[0] + f * (w[1] - w[0]) / 256;
        }
        ANIM_setblend(d, static_cast<std::uint16_t>(std::clamp(weight, 0, 4096)));
      }
    }
    if (i < FF_PLAYERS) applytarget(b, p, i);
  }
}

void RPLY_placeball(const NetSnapshot& a, const NetSnapshot& b, int f) {
  if (!ballobject) return;
  const FrameHeader& ha = a.header;
  const FrameHeader& hb = b.header;
  // A ball free in a is blended. One that was carried goes straight to b's spot, and
  // RPLY_placecarrier then moves it again if b has a carrier too.
  if (a.carrier.team == FF_NOCARRIER) {
    ballobject->x = blend(ha.ballx, hb.ballx, f);
    ballobject->y = blend(ha.bally, hb.bally, f);
    ballobject->z = blend(ha.ballz, hb.ballz, f);
  } else {
    ballobject->x = hb.ballx * 65536;
    ballobject->y = hb.bally * 65536;
    ballobject->z = hb.ballz * 65536;
  }
  if (onclient())
    for (std::size_t k = 0; k < 3; k++)
      ballangles[k] = static_cast<std::uint16_t>(RPLY_lerpangle(ha.ballangles[k], hb.ballangles[k], f));
  // A carried ball is shown whatever the visible flag says.
  const bool hidden = !hb.ballvisible && b.carrier.team == FF_NOCARRIER;
  if (hidden)
    OBJ_hide(ballobject);
  else
    OBJ_show(ballobject);
  if (ballshadow) {
    if (hidden) {
      OBJ_hide(ballshadow);
    } else {
      OBJ_show(ballshadow);
      ballshadow->x = ballobject->x;
      ballshadow->y = ballobject->y;
    }
  }
}

// Must follow RPLY_placeobjects, because the ball's place is read from the carrier's model as it
// now stands. If the carrier or that part of his model cannot be had, the ball stays where
// RPLY_placeball put it.
void RPLY_placecarrier(const NetSnapshot& a, const NetSnapshot& b, int f) {
  if (!ballobject) return;
  const bool client = onclient();
  if (b.carrier.team == FF_NOCARRIER) {
    MDL_detach(ballobject);
    if (client) ballcarrier = nullptr;
    return;
  }
  FieldPlayer* p = PLYR_get(b.carrier.team, b.carrier.slot);
  if (!p || !p->model) return;
  if (client) ballcarrier = p;
  std::int32_t at[3] = {};
  std::uint16_t angles[3] = {};
  if (!MDL_partworld(p->model, -2, at, angles)) return;
  ballobject->x = at[0];
  ballobject->y = at[1];
  ballobject->z = at[2];
  if (a.carrier.team == FF_NOCARRIER) {
    // Caught between a and b: the ball flies in from a's spot.
    ballobject->x = blend(a.header.ballx, at[0] >> 16, f);
    ballobject->y = blend(a.header.bally, at[1] >> 16, f);
    ballobject->z = blend(a.header.ballz, at[2] >> 16, f);
    MDL_detach(ballobject);
    // On a client nobody counts as carrier until b itself is the earlier frame.
    if (client) ballcarrier = nullptr;
  }
  if (ballshadow && (ballobject->flags & OBJF_VISIBLE)) {
    ballshadow->x = ballobject->x;
    ballshadow->y = ballobject->y;
  }
}

void RPLY_setmarkers(const NetSnapshot& b) {
  // The host's own markers are its own, except while a replay shows
  // recorded frames over them.
  if (NETG_ishost(1) && !RPLY_playing()) return;
  UCTL_setcursorcolour(b.header.cursor);
  auto& c = N().controlled;
  for (std::size_t i = 0; i < FF_CONTROLLERS; i++)
    c[i] = b.header.controlled[i] == FF_NOBODY ? static_cast<std::int8_t>(-1) : static_cast<std::int8_t>(b.header.controlled[i]);
  // The client's markers show the players the host's controllers drive:
  // controller i of the match list drives the player of byte i.
  for (std::size_t i = 0; i < FF_CONTROLLERS && i < std::size(matchcontrollers); i++) {
    const std::uint8_t slot = matchcontrollers[i];
    if (slot == 0xFF) break;
    // A controller without a player has its entry cleared, so no marker stays on the man it had
    // before.
    if (slot < CTL_SLOTS) controlledplayers[slot] = c[i] >= 0 && c[i] < FF_PLAYERS ? objectplayer(c[i]) : nullptr;
  }
  for (int icon = 0; icon < 8; icon++) UCTL_seticon(icon, c[static_cast<std::size_t>(icon)] < 0 ? -1 : icon);
  // The ninth icon shows the cursor colour instead of its own number, and is off for the default
  // colour.
  UCTL_seticon(8, c[8] < 0 || b.header.cursor == FF_DEFAULTCURSOR ? -1 : b.header.cursor);
}

void RPLY_applysnapshot() {
  if (!N().sender.enabled || !(NETG_playerflags(localplayer()) & STARTEDFLAG)) return;
  SnapshotRing& ring = N().ring;
  const SnapshotPair p = ring.pickpair(gameclock);
  if (p.a < 0) return;
  NetSnapshot& a = ring.slots[static_cast<std::size_t>(p.a)].snapshot;
  NetSnapshot& b = ring.slots[static_cast<std::size_t>(p.b)].snapshot;
  const std::uint8_t reversed = fieldview && VIEW_isreversed(fieldview) ? 1 : 0;
  // The slot is turned inside the ring, so later frames find it right already and pay nothing.
  if (a.mirror != reversed) RPLY_mirrorsnapshot(a);
  if (p.b != p.a && b.mirror != reversed) RPLY_mirrorsnapshot(b);
  RPLY_placeball(a, b, p.fraction);
  RPLY_placeobjects(a, b, p.fraction, nullptr);
  RPLY_placecarrier(a, b, p.fraction);
  RPLY_setmarkers(b);
  // The client's own kept bits stay, and every other flag is taken from the host.
  if (onclient()) playflags = (playflags & SNAP_KEPTFLAGS) | b.playflags;
  for (int i = 0; i < FF_PLAYERS; i++)
    if (FieldPlayer* q = objectplayer(i)) OBJFX_tick(q);
}

void RPLY_clientview() {
  if (!NETG_localplayer()) return;
  RPLY_applysnapshot();
  SIDE_propfade();
  SIDE_propfade();
  if (buildkind != BuildKind::Software) setmodelpulse(SCENE_objects().sky);
  // Markers are placed last, over the players' new positions.
  UCTL_placemarkers();
}

void RPLY_netreset() { N() = NetState{}; }

// A camera view's set-up sends and applies the network snapshots through
// the views' table (render/views.h), filled when this module starts.
namespace {
// The constant exists only for its initialiser, which fills the table before main starts using the
// views.
[[maybe_unused]] const bool replaynet_viewsfilled = [] {
  viewframeroutines.sendsnapshot = RPLY_sendsnapshot;
  viewframeroutines.clientview = RPLY_clientview;
  return true;
}();
}  // namespace
