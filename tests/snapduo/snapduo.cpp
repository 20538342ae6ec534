// snapduo: the field of a network match drawn on a client from the host's
// snapshots, between two processes: the host in this process and the
// client in a child, joined over TCP on the loopback addresses 127.0.0.1
// and 127.0.0.2 on ports the system picks (tests/support/netduo.h).
//
// The host plays two seeded computer-against-computer plays with the real
// simulation and play flow (the run play of tests/support/runplay.h on
// first and twenty, whistled, ruled, the ball spotted and the next play
// snapped): every snap starts the replay recording and every whistle stops
// it, and each frame the match's own sender (RPLY_sendsnapshot) sends the
// field when the client is due. The client runs no simulation: each frame
// it takes what arrived (message 15 with 21 or 22, and 23 for the
// recording) through the game message dispatch and draws the field with
// RPLY_clientview, recording with RPLY_record while the host's play runs.
//
// The machines keep step through a pipe (not the network): after each of
// its frames the host writes the frame's clock and ticks and whether it
// sent its client a snapshot; the client runs the same frame on the same
// clock, after waiting (at most 5 seconds) for that snapshot. The game
// clock is virtual; the sockets are real. The host makes its pacing
// records as the front end does when a network match starts, and its
// figures play through the animation layer's own update.
//
// Each side writes a per-frame trace (snapduo.host.trace and
// snapduo.client.trace in the working folder): the clock, the recording
// flag, the camera's focus code, the 26 objects and the ball in 16.16
// units and the carrier; the client adds the pair of snapshots it drew,
// their show times and sequences and the fraction between them. The host
// then checks the two traces against each other:
// - the client draws nothing before its first full snapshot, and every
//   pair it draws is made of full snapshots shown at or before now;
// - each drawn snapshot is the host's field of a frame that lies its show
//   delay (5 to 60 ticks, the client's measure of the gaps between
//   snapshots) before the show time;
// - every object, and the ball when nobody carries it, is where the host's
//   two frames put it in whole units, blended by the fraction (one unit of
//   slack), except an object whose move between snapshots did not fit a
//   delta, until the next full snapshot; the snapshots' carrier is the
//   host's, and the client's carrier is he once both snapshots have him;
// - both machines start and stop recording on the same plays.
//
// Output: one line per machine and the checker's verdict; exit 0 when both
// machines ran to the end and the traces agree.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/debug.h"
#include "core/gameclock.h"
#include "core/proc.h"
#include "core/random.h"
#include "core/gamemain.h"
#include "core/seams/match_seam.h"
#include "frontend/femain.h"
#include "frontend/lobby.h"
#include "league/matchteam.h"
#include "match/camera.h"
#include "match/fieldframe.h"
#include "match/replay.h"
#include "match/replaynet.h"
#include "net/netgame.h"
#include "platform/clock.h"
#include "render/objects.h"
#include "sim/ball.h"
#include "sim/fieldplayer.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/vocab.h"
#include "tests/support/frameloop.h"
#include "tests/support/netannounce.h"
#include "tests/support/netduo.h"
#include "tests/support/runplay.h"
#include "tests/support/sim_world.h"

namespace {

constexpr std::uint32_t kDuoSeed = 0x2800u;
constexpr std::int32_t kDuoLine = -300;
constexpr int kDuoAlign = 120;      // frames before the first snap
constexpr int kDuoSnaps = 2;        // plays snapped
constexpr int kDuoAfterSnap = 360;  // frames after the last snap (the play runs to its whistle)
constexpr int kDuoMaxFrames = 3000; // a run that gets no further fails
constexpr std::uint32_t kDuoTicks = 2;
constexpr const char* kHostTrace = "snapduo.host.trace";
constexpr const char* kClientTrace = "snapduo.client.trace";

bool hosting = false;
const char* where = "start";

void duoframe(int) {
  LOBBY_pollmessages();
  if (hosting) NETG_pollpending();
  plat::sleep_ms(1);
}

// Frames of the network until done, at most `ms` of real time.
bool duountil(const char* what, const std::function<bool()>& done, std::uint32_t ms = 10000) {
  where = what;
  const std::uint32_t start = plat::clock_ms();
  while (!done()) {
    if (plat::clock_ms() - start > ms) return false;
    NETG_idle(0);
  }
  return true;
}

// One frame as the host tells it to the client. frame -1 ends the run.
struct FrameNote {
  std::int32_t frame = 0;
  std::uint32_t clock = 0;
  std::uint32_t ticks = 0;
  std::uint32_t made = 0;  // the host made a snapshot this frame
  std::uint32_t sequence = 0;
};

bool putnote(int fd, const FrameNote& n) { return write(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n); }

// A read that keeps the link polled while it waits.
bool duoread(int fd, void* to, std::size_t n) {
  pollfd pf{fd, POLLIN, 0};
  if (!duountil("the pipe", [&pf] { return poll(&pf, 1, 0) > 0; }, 30000)) return false;
  return NETDUO_readall(fd, to, n);
}

FieldPlayer* duoobject(int i) {
  if (i < 11) return PLYR_get(0, i);
  if (i < 22) return PLYR_get(1, i - 11);
  return PLYR_get(2, i - 22);
}

// The objects, the ball and the carrier as a trace line's tail.
void tracefield(std::ostream& out) {
  for (int i = 0; i < FF_OBJECTS; i++) {
    const FieldPlayer* p = duoobject(i);
    const DisplayObject* d = p ? p->model : nullptr;
    out << ' ' << (d ? d->x : 0) << ' ' << (d ? d->y : 0) << ' ' << (d ? d->z : 0);
  }
  out << ' ' << (ballobject ? ballobject->x : 0) << ' ' << (ballobject ? ballobject->y : 0) << ' '
      << (ballobject ? ballobject->z : 0);
  out << ' ' << (ballcarrier ? static_cast<int>(ballcarrier->team) : -1) << ' '
      << (ballcarrier ? static_cast<int>(ballcarrier->slot) : -1);
}

// Both machines, on a started world: the same field to start from (the host's generator drives
// the play; the client only places what it is sent).
bool makefield(SimWorld& world) {
  runplay::start(world, kDuoSeed, kDuoLine);
  linetogain = UNITS(kDuoLine + 320);  // first and twenty: the back is tackled short
  period = 1;
  quarterlength = 300;
  FLOW_resetclock();
  matchteams[0].score = matchteams[1].score = 0;
  matchteams[0].timeouts = matchteams[1].timeouts = 3;
  static const std::vector<std::uint8_t> palette46(OFF_PALETTE16, 0), palette47(OFF_PALETTE256, 0);
  OfficialsDesc desc;
  desc.officialspalette = palette46;
  desc.chainpalette = palette47;
  if (FLOW_init(world.playerlayer, desc) != 1) return false;
  COLL_sortlist();
  return true;
}

// The client's pacing record still holds a delta (it was not sent).
bool heldback() {
  for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
    if (p != NETG_localplayer())
      if (const PeerPacing* r = LOBBY_peerpacing(p)) return r->data[0] == NETM_SNAPDELTA;
  return false;
}

// ---- The host ---------------------------------------------------------------------------------

int host(SimWorld& world, int topeer, int frompeer) {
  std::ofstream trace(kHostTrace, std::ios::trunc);
  const std::vector<int> ticks = {static_cast<int>(kDuoTicks)};
  FrameLoop loop(world, ticks, true);
  int snaps = 0, lastsnap = -1;
  bool linedup = false;
  std::int16_t snaptime = 0;
  loop.pauseended = [&]() {
    runplay::lineup(scrimmagey >> 16);
    for (int i = 0; i < 11; i++) PLYR_get(offenseteam, i)->flags |= PL_OFFENSE;
    teamlinestate[0] = teamlinestate[1] = 1;
    playflags |= PF_ATLINE;
    PLYR_resetcarriertrack();
    snaptime = 0;
    linedup = true;
  };
  loop.beforefield = [&]() {
    if ((playflags & PF_LIVE) || !linedup || down == -1 || snaps >= kDuoSnaps || !HARNESS_readytosnap()) return;
    if (snaptime == 0) snaptime = static_cast<std::int16_t>(std::max(1, playclock - (1 + static_cast<int>(SYS_randrange(7)))));
    if (playclock > snaptime) return;
    HARNESS_snap();
    snaps++;
    lastsnap = loop.f;
    linedup = false;
  };
  SnapshotSender& sender = RPLY_sender();
  while (loop.f < kDuoMaxFrames && !(snaps == kDuoSnaps && loop.f >= lastsnap + kDuoAfterSnap)) {
    if (loop.f == kDuoAlign && snaps == 0) {
      HARNESS_snap();
      snaps++;
      lastsnap = loop.f;
    }
    loop.step();
    gameclock += frameticks;
    RPLY_record();
    const int countdown = sender.countdown;
    RPLY_sendsnapshot();
    NETG_pollpending();
    LOBBY_pollmessages();
    const bool made = sender.countdown != countdown;
    const bool full = made && sender.countdown == 0;
    // A delta the link held back stays in the peer's pacing record, merged
    // into the next one; only what left is waited for.
    FrameNote n{loop.f, gameclock, frameticks, made && (full || !heldback()) ? 1u : 0u, gameclock & 0xFF};
    trace << "H " << n.frame << ' ' << n.clock << ' ' << made << ' ' << n.made << ' ' << full
          << ' ' << RPLY_recorder().recording << ' ' << matchcamera.focuscode;
    tracefield(trace);
    trace << '\n';
    std::uint32_t ack = 0;
    if (!putnote(topeer, n) || !duoread(frompeer, &ack, sizeof ack) || ack != static_cast<std::uint32_t>(n.frame)) {
      where = "the client's frame";
      return 3;
    }
  }
  trace.close();
  if (snaps != kDuoSnaps) {
    where = "the second snap";
    return 3;
  }
  return putnote(topeer, FrameNote{-1}) ? 0 : 3;
}

// ---- The client -------------------------------------------------------------------------------

// Something new reached the ring: its newest slot or that slot's sequence
// changed.
struct RingMark {
  int write = -1;
  int sequence = -1;
  bool operator==(const RingMark&) const = default;
};
RingMark ringmark() {
  const SnapshotRing& r = RPLY_ring();
  return RingMark{r.write, r.slots[static_cast<std::size_t>(r.write)].snapshot.sequence};
}

int client(int topeer, int frompeer) {
  std::ofstream trace(kClientTrace, std::ios::trunc);
  int late = 0;
  for (;;) {
    FrameNote n;
    // A plain read: what the host sends meanwhile waits in the socket, so
    // that it is taken on this frame's clock, as a running client takes it.
    where = "the host's frame";
    if (!NETDUO_readall(frompeer, &n, sizeof n)) return 3;
    if (n.frame < 0) break;
    gameclock = n.clock;
    frameticks = n.ticks;
    const RingMark before = ringmark();
    if (n.made) {
      // The host's snapshot of this frame (one the link held back is not
      // announced: it is merged into the next).
      if (!duountil("the snapshot", [&] { return ringmark() != before && ringmark().sequence == static_cast<int>(n.sequence); },
                    5000))
        late++;
    } else {
      LOBBY_pollmessages();
    }
    SnapshotRing& ring = RPLY_ring();
    const SnapshotPair pair = ring.pickpair(gameclock);  // the pair RPLY_clientview takes (it starts from a)
    RPLY_clientview();
    RPLY_record();
    auto slotfield = [&](int s) {
      if (s < 0) return std::string(" -1 0 0 0 3");
      const SnapshotSlot& k = ring.slots[static_cast<std::size_t>(s)];
      return " " + std::to_string(s) + " " + std::to_string(k.full ? 1 : 0) + " " + std::to_string(k.showtime) + " " +
             std::to_string(k.snapshot.sequence) + " " + std::to_string(k.snapshot.carrier.team);
    };
    trace << "C " << n.frame << ' ' << n.clock << ' ' << RPLY_recorder().recording << ' ' << matchcamera.focuscode << ' '
          << pair.fraction << slotfield(pair.a) << slotfield(pair.b);
    tracefield(trace);
    trace << '\n';
    const std::uint32_t ack = static_cast<std::uint32_t>(n.frame);
    if (write(topeer, &ack, sizeof ack) != sizeof ack) return 3;
  }
  if (late) {
    std::fprintf(stderr, "client: %d snapshots the host sent never came\n", late);
    where = "a snapshot that never came";
    return 3;
  }
  return 0;
}

// ---- The checker ------------------------------------------------------------------------------

struct HostFrame {
  std::uint32_t clock = 0;
  int made = 0, sent = 0, full = 0, recording = 0, focus = 0;
  std::array<std::int64_t, 3 * FF_OBJECTS + 3> at{};
  int carrierteam = -1, carrierslot = -1;
};
struct DrawnSlot {
  int slot = -1, full = 0;
  std::uint32_t showtime = 0;
  int sequence = 0, carrierteam = FF_NOCARRIER;
};
struct ClientFrame {
  int frame = 0;
  std::uint32_t clock = 0;
  int recording = 0, focus = 0, fraction = 0;
  DrawnSlot a, b;
  std::array<std::int64_t, 3 * FF_OBJECTS + 3> at{};
  int carrierteam = -1, carrierslot = -1;
};

bool readtraces(std::vector<HostFrame>* host, std::vector<ClientFrame>* client) {
  std::ifstream h(kHostTrace), c(kClientTrace);
  std::string line;
  while (std::getline(h, line)) {
    std::istringstream s(line);
    std::string tag;
    int frame = 0;
    HostFrame f;
    s >> tag >> frame >> f.clock >> f.made >> f.sent >> f.full >> f.recording >> f.focus;
    for (std::int64_t& v : f.at) s >> v;
    s >> f.carrierteam >> f.carrierslot;
    if (!s || tag != "H") return false;
    host->push_back(f);
  }
  while (std::getline(c, line)) {
    std::istringstream s(line);
    std::string tag;
    ClientFrame f;
    s >> tag >> f.frame >> f.clock >> f.recording >> f.focus >> f.fraction;
    for (DrawnSlot* d : {&f.a, &f.b}) s >> d->slot >> d->full >> d->showtime >> d->sequence >> d->carrierteam;
    for (std::int64_t& v : f.at) s >> v;
    s >> f.carrierteam >> f.carrierslot;
    if (!s || tag != "C") return false;
    client->push_back(f);
  }
  return !host->empty() && host->size() == client->size();
}

std::int64_t wholeunits(std::int64_t v) { return v >> 16; }  // as the capture takes it (floor)

// Recording starts (+1) and stops (-1) by frame.
std::vector<std::pair<int, int>> recordchanges(const std::vector<int>& flags) {
  std::vector<std::pair<int, int>> c;
  for (std::size_t i = 0; i < flags.size(); i++) {
    const int was = i ? flags[i - 1] : 0;
    if (flags[i] != was) c.emplace_back(static_cast<int>(i), flags[i] ? 1 : -1);
  }
  return c;
}

int check() {
  std::vector<HostFrame> host;
  std::vector<ClientFrame> client;
  if (!readtraces(&host, &client)) {
    std::fprintf(stderr, "check: the traces could not be read or differ in length\n");
    return 5;
  }
  std::vector<std::string> faults;
  auto fault = [&](int frame, const std::string& what) {
    if (faults.size() < 20) faults.push_back("frame " + std::to_string(frame) + ": " + what);
    else if (faults.size() == 20) faults.push_back("...");
  };
  // The host frame of each snapshot clock that reached the link.
  std::map<std::uint32_t, std::size_t> made;
  std::uint32_t firstfull = 0;
  bool anyfull = false;
  for (std::size_t i = 0; i < host.size(); i++)
    if (host[i].sent) {
      made[host[i].clock] = i;
      if (host[i].full && !anyfull) anyfull = true, firstfull = host[i].clock;
    }
  // Objects whose move between two snapshots did not fit a delta (a
  // line-up puts the men back on their spots): the delta carries the
  // clamped change and the client is off until the next full snapshot puts
  // it right. Such objects are not compared until then. Held-back deltas
  // are merged, and their sum clamped, so the move since the last one that
  // left counts as well.
  std::vector<std::array<bool, FF_OBJECTS>> clamped(host.size());
  {
    std::array<bool, FF_OBJECTS> now{};
    const HostFrame* lastmade = nullptr;
    const HostFrame* lastsent = nullptr;
    auto outside = [](const HostFrame& a, const HostFrame& b, int o) {
      const auto d = [&](int k) {
        return wholeunits(b.at[static_cast<std::size_t>(3 * o + k)]) - wholeunits(a.at[static_cast<std::size_t>(3 * o + k)]);
      };
      return d(0) < FF_DELTAXYMIN || d(0) > FF_DELTAXYMAX || d(1) < FF_DELTAXYMIN || d(1) > FF_DELTAXYMAX ||
             d(2) < FF_DELTAZMIN || d(2) > FF_DELTAZMAX;
    };
    for (std::size_t i = 0; i < host.size(); i++) {
      const HostFrame& h = host[i];
      if (h.made && h.full) now = {};
      if (h.made && !h.full)
        for (int o = 0; o < FF_OBJECTS; o++)
          if ((lastmade && outside(*lastmade, h, o)) || (lastsent && outside(*lastsent, h, o))) now[static_cast<std::size_t>(o)] = true;
      if (h.made) lastmade = &h;
      if (h.sent) lastsent = &h;
      clamped[i] = now;
    }
  }
  // The host frame whose snapshot of sequence `seq` is the newest sent at
  // or before `now`.
  auto sent = [&](int seq, std::uint32_t now) -> const HostFrame* {
    for (auto it = made.upper_bound(now); it != made.begin();) {
      --it;
      if (static_cast<int>(it->first & 0xFF) == seq) return &host[it->second];
    }
    return nullptr;
  };
  int drawn = 0, blended = 0, ballchecked = 0, skipped = 0;
  std::int64_t worst = 0;
  std::uint32_t mindelay = ~0u, maxdelay = 0;
  for (const ClientFrame& c : client) {
    if (c.a.slot < 0) {
      if (drawn) fault(c.frame, "drew nothing after it had drawn");
      continue;
    }
    drawn++;
    if (!c.a.full || !c.b.full) fault(c.frame, "drew a slot without a full snapshot");
    if (static_cast<std::int32_t>(c.a.showtime - c.clock) > 0) fault(c.frame, "drew a snapshot shown after now");
    if (static_cast<std::int32_t>(c.b.showtime - c.a.showtime) < 0) fault(c.frame, "the pair's show times run back");
    const HostFrame* ha = sent(c.a.sequence, c.clock);
    const HostFrame* hb = sent(c.b.sequence, c.clock);
    if (!ha || !hb) {
      fault(c.frame, "drew a snapshot the host never made");
      continue;
    }
    if (!anyfull || ha->clock < firstfull) fault(c.frame, "drew before the host's first full snapshot");
    const std::uint32_t delay = c.a.showtime - ha->clock;
    mindelay = std::min(mindelay, delay);
    maxdelay = std::max(maxdelay, delay);
    if (delay < SNAP_MININTERVAL || delay > 60) fault(c.frame, "show delay " + std::to_string(delay) + " ticks");
    if (ha != hb) blended++;
    // The blend as the client makes it, from the host's whole units.
    auto expect = [&](std::int64_t a, std::int64_t b) {
      return (wholeunits(a) * 256 + c.fraction * (wholeunits(b) - wholeunits(a))) << 8;
    };
    const auto& ca = clamped[static_cast<std::size_t>(ha - host.data())];
    const auto& cb = clamped[static_cast<std::size_t>(hb - host.data())];
    for (int k = 0; k < 3 * FF_OBJECTS; k++) {
      if (ca[static_cast<std::size_t>(k / 3)] || cb[static_cast<std::size_t>(k / 3)]) {
        skipped++;
        continue;
      }
      const std::int64_t off = std::abs(c.at[static_cast<std::size_t>(k)] -
                                        expect(ha->at[static_cast<std::size_t>(k)], hb->at[static_cast<std::size_t>(k)]));
      worst = std::max(worst, off);
      if (off > 65536)
        fault(c.frame, "object " + std::to_string(k / 3) + " axis " + std::to_string(k % 3) + " off by " +
                           std::to_string(off / 65536.0) + " units");
    }
    if (c.a.carrierteam == FF_NOCARRIER && c.b.carrierteam == FF_NOCARRIER) {
      ballchecked++;
      for (int k = 3 * FF_OBJECTS; k < 3 * FF_OBJECTS + 3; k++) {
        const std::int64_t off = std::abs(c.at[static_cast<std::size_t>(k)] -
                                          expect(ha->at[static_cast<std::size_t>(k)], hb->at[static_cast<std::size_t>(k)]));
        if (off > 65536) fault(c.frame, "the ball is off by " + std::to_string(off / 65536.0) + " units");
      }
    }
    // The carrier byte is the host's carrier; the client hands the ball to
    // him once both snapshots have him (between a free ball and a catch the
    // ball flies in from a's spot, carried by nobody).
    for (const auto& [d, hf] : {std::pair{&c.a, ha}, std::pair{&c.b, hb}})
      if ((d->carrierteam == FF_NOCARRIER ? -1 : d->carrierteam) != hf->carrierteam)
        fault(c.frame, "a snapshot's carrier team " + std::to_string(d->carrierteam) + ", the host's " +
                           std::to_string(hf->carrierteam));
    const bool carried = c.a.carrierteam != FF_NOCARRIER && c.b.carrierteam != FF_NOCARRIER;
    const int wantteam = carried ? hb->carrierteam : -1;
    const int wantslot = carried ? hb->carrierslot : -1;
    if (c.carrierteam != wantteam || c.carrierslot != wantslot)
      fault(c.frame, "carrier " + std::to_string(c.carrierteam) + "/" + std::to_string(c.carrierslot) + ", expected " +
                         std::to_string(wantteam) + "/" + std::to_string(wantslot));
  }
  if (drawn == 0 || blended == 0) fault(0, "the client drew no field between two snapshots");
  // Recording: the same plays on both machines, the client's start and
  // stop after the host's and before the host's next change.
  std::vector<int> hostrec, clientrec;
  for (const HostFrame& h : host) hostrec.push_back(h.recording);
  for (const ClientFrame& c : client) clientrec.push_back(c.recording);
  const auto hc = recordchanges(hostrec), cc = recordchanges(clientrec);
  int plays = 0;
  if (hc.size() != cc.size() || hc.size() < 2u * kDuoSnaps) {
    fault(0, "the host changed recording " + std::to_string(hc.size()) + " times, the client " + std::to_string(cc.size()));
  } else {
    for (std::size_t i = 0; i < hc.size(); i++) {
      const int next = i + 1 < hc.size() ? hc[i + 1].first : static_cast<int>(host.size());
      if (hc[i].second != cc[i].second || cc[i].first < hc[i].first || cc[i].first >= next)
        fault(cc[i].first, "recording change " + std::to_string(i) + " not on the host's play");
      if (hc[i].second > 0) plays++;
    }
  }
  std::printf("check: %zu frames, %d drawn (%d blended), %d with a free ball, %d recorded plays, show delay %u-%u ticks, "
              "worst miss %.3f units, %d positions after a clamped move\n",
              client.size(), drawn, blended, ballchecked, plays, mindelay, maxdelay, worst / 65536.0, skipped / 3);
  for (const std::string& f : faults) std::fprintf(stderr, "check: %s\n", f.c_str());
  return faults.empty() ? 0 : 5;
}

// ---- Both -----------------------------------------------------------------------------------

int run(int port, int reportfd, int topeer, int frompeer) {
  if (!NETDUO_options("snapduo", hosting)) return 2;
  DEBUG_setsink([](std::string_view s) {
    std::fprintf(stderr, "%s: %.*s", hosting ? "host" : "client", static_cast<int>(s.size()), s.data());
  });
  SimWorld world;  // game memory, which the network takes its buffers from
  if (!world.start()) return 2;
  PROC_init(16);
  frameticks = kDuoTicks;
  gameclock = 1000;
  FE_gamemode = FEMODE_EXHIBITION;
  RPLY_alloc();
  NETG_setframeroutine(duoframe);
  LOBBY_netbegin();
  static const NetId app{{'T', 'O', 'L', 'V', 'S', 'D'}};
  int status = NETDUO_join(app, hosting, port, reportfd);
  if (status == 0 && !duountil("players", [] { return NETG_countplayers() == 2 && NETTEST_announced(hosting); }))
    status = 3;
  if (status == 0) {
    // In the match: the game flags and the started mark on both (the host
    // sends full snapshots only to a started client), the host sending its
    // view actions and pacing its peer.
    NetPlayer* me = NETG_localplayer();
    NETG_setgameflags(me);
    NETG_setflags(me, LOBBYP_STARTED, 1);
    if (hosting) NETG_setflags(me, LOBBYP_VIEWSYNC, 1);
    if (!duountil("game flags", [] {
          for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++) {
            const bool mine = p == NETG_localplayer();
            if ((hosting || mine) && (p->flags & (NETP_GAMEFLAGS | LOBBYP_STARTED)) != (NETP_GAMEFLAGS | LOBBYP_STARTED))
              return false;
          }
          return true;
        }))
      status = 3;
  }
  // The field after the join, so that the play's generator starts from
  // its seed however many numbers the join took.
  if (status == 0 && !makefield(world)) {
    std::fprintf(stderr, "%s: the field could not be made\n", hosting ? "host" : "client");
    status = 2;
  }
  if (status == 0) {
    // Both machines make their pacing records when the match starts, as
    // the front end's game set-up does.
    LOBBY_newpeerpacing();
    RPLY_netinit();
    status = hosting ? host(world, topeer, frompeer) : client(topeer, frompeer);
  }
  std::printf("%s %s%s\n", hosting ? "host" : "client", status ? "stuck at " : "ran to the end", status ? where : "");
  std::fflush(stdout);
  // The client leaves first; the host waits for the leave.
  if (!hosting && write(reportfd, &status, sizeof status) != sizeof status) status = 2;
  if (hosting) duountil("the leave", [] { return NETG_countplayers() < 2; });
  RPLY_netexit();
  LOBBY_netend();
  RPLY_free();
  RPLY_netreset();
  PROC_shutdown();
  world.stop();
  return status;
}

}  // namespace

int main() {
  std::remove(kHostTrace);
  std::remove(kClientTrace);
  const int status = NETDUO_runpaced(run, hosting);
  return status != 0 ? status : check();
}
