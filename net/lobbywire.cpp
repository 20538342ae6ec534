/*
 * Keeps the host's pacing record for each player, sends two small messages, and holds the flags
 * that tell the match about a lost link or dropped game messages. LOBBY_newpeerpacing must run
 * first: it hangs a record on each player's aux, and the other pacing routines skip a player
 * without one. LOBBY_checkpeers then marks the players whose time has come and sets their next due
 * time.
 */
#include "net/lobbywire.h"

#include <algorithm>
#include <cstring>

#include "core/gameclock.h"
#include "core/gmem.h"
#include "net/netgame.h"

namespace {
std::uint32_t pacingperiod = 5;  // the period of the last LOBBY_setpeerperiod
}  // namespace

bool lobbylinkbroken = false;
bool lobbydropgame = false;

void LOBBY_dropgamemessages() { lobbydropgame = true; }
void LOBBY_enabledispatch() { lobbydropgame = false; }

void LOBBY_linkbroken(int* done) {
  if (!done) {
    lobbylinkbroken = false;
    return;
  }
  // When the condition fails, *done is left as the caller set it.
  if (lobbylinkbroken && NETG_localplayer()) *done = 1;
}

bool LOBBY_islinkbroken() { return lobbylinkbroken; }

void LOBBY_sendping() {
  const std::uint8_t m[1] = {LOBBYMSG_STARTED};
  if (NetPlayer* host = NETG_connectedplayer()) NETG_sendto(host, m, 1);
}

std::uint32_t LOBBY_peerrosterdate(const NetPlayer* p) {
  if (!p) return 0;
  const std::uint8_t* b = p->info;  // u32 little-endian
  // Bytes D2 04 00 00 give 1234. Each half is made unsigned before the shift by 16, so a high top
  // byte cannot overflow a signed int.
  return static_cast<std::uint32_t>(b[0] | b[1] << 8) | static_cast<std::uint32_t>(b[2] | b[3] << 8) << 16;
}

void LOBBY_peerversion(const NetPlayer* p, char out[9]) {
  std::memset(out, 0, 9);
  if (p) std::memcpy(out, p->info + 4, 8);
}

void LOBBY_sendbyte(int bits) {
  const std::uint8_t m[2] = {LOBBYMSG_VIEW, static_cast<std::uint8_t>(bits)};
  // LOBBYP_VIEWSYNC covers two bits; either one set is enough.
  if (NetPlayer* me = NETG_localplayer(); me && (me->flags & NETP_HOST) && (me->flags & LOBBYP_VIEWSYNC))
    NETG_broadcast(m, sizeof m, NETG_ALLCLIENTS);
}

PeerPacing* LOBBY_peerpacing(NetPlayer* p) { return p ? static_cast<PeerPacing*>(p->aux) : nullptr; }

void LOBBY_newpeerpacing() {
  NETG_forplayers(
      [](NetPlayer* p, std::uintptr_t, std::uintptr_t) -> std::uintptr_t {
        GMEM_heapfree(p->aux);
        auto* r = static_cast<PeerPacing*>(GMEM_heapalloc(sizeof(PeerPacing)));
        // Stored even when the allocation failed, so aux never keeps pointing at the freed record.
        p->aux = r;
        if (!r) return 0;
        std::memset(r, 0, sizeof *r);
        r->period = 5;
        std::memset(r->tail, 1, sizeof r->tail);
        return 1;
      },
      0, 0);
  if (NetPlayer* me = NETG_localplayer(); me && (me->flags & NETP_HOST)) NETG_setflags(me, LOBBYP_PACING, 1);
}

void LOBBY_setpeerperiod(std::uint32_t ticks) {
  NETG_forplayers(
      [](NetPlayer* p, std::uintptr_t t, std::uintptr_t) -> std::uintptr_t {
        if ((p->flags & NETP_CLIENT) && !(p->flags & NETP_LOCAL) && p->aux)
          static_cast<PeerPacing*>(p->aux)->period = static_cast<std::uint32_t>(t);
        return 0;
      },
      ticks, 0);
  pacingperiod = ticks;
}

std::uint32_t LOBBY_pacingperiod() { return pacingperiod; }
void LOBBY_resetpacingperiod() { pacingperiod = 5; }

bool LOBBY_checkpeers() {
  return NETG_forplayers(
             [](NetPlayer* p, std::uintptr_t, std::uintptr_t) -> std::uintptr_t {
               p->flags &= ~LOBBYP_DUE;
               auto* r = static_cast<PeerPacing*>(p->aux);
               // The signed difference keeps the test right when the clock wraps. With due at 100
               // the player is not yet due at clock 100, but is at 101.
               if (!r || static_cast<std::int32_t>(r->due - gameclock) >= 0) return 0;
               p->flags |= LOBBYP_DUE;
               // Counted from now and not from the old due time, so a late check does not cause a
               // burst of catch-up snapshots.
               r->due = gameclock + r->period;
               return 1;
             },
             0, 0) != 0;
}

int LOBBY_clearpeerbuf(NetPlayer* p, std::size_t count) {
  PeerPacing* r = LOBBY_peerpacing(p);
  if (!r) return 0;
  // The count is capped at the data area: 300 clears 262 bytes and leaves tail alone.
  std::memset(r->data, 0, std::min(count, sizeof r->data));
  return 1;
}
