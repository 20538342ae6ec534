// Whether a test program's network game has settled: every player has an
// id, none is still connecting or announcing itself, and this machine is
// listed (a host is listed from the start).
#pragma once

#include <cstdint>

#include "net/netgame.h"

inline bool NETTEST_announced(bool hosting) {
  const auto pending = [](NetPlayer* p, std::uintptr_t, std::uintptr_t) -> std::uintptr_t {
    // A host's copy of a client keeps the client's announce mark.
    const bool announcing = (p->flags & NETP_ANNOUNCING) && (p->flags & NETP_LOCAL);
    return p->id == 0 || (p->flags & NETP_CONNECTING) || announcing ? 1 : 0;
  };
  if (NETG_forplayers(pending, 0, 0)) return false;
  NetPlayer* me = NETG_localplayer();
  return me && (hosting || (me->flags & NETP_LISTED));
}
