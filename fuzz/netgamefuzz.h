// For the fuzz targets whose messages depend on this machine's part in a
// network game: the game message layer started anew with one session and
// a local player of the flags given (host 0x1, client 0x2, the game's own
// bits), no peer. The game heap must be up (the receive ring lives there).
#pragma once

#include <cstdint>

#include "net/netgame.h"

inline NetPlayer* NETFUZZ_localgame(std::uint32_t flags) {
  NETG_shutdown();
  NETG_init();
  static const NetId app{};
  const NetSettings settings{&app, nullptr, nullptr, nullptr, NETG_loopback, {}};
  NetGameSession* s = NETG_newsession(NETG_TCP, &settings);
  if (!s) return nullptr;
  s->flags = flags & NETP_HOST;
  s->state = NETS_OPEN;
  NetPlayer* me = NETG_addplayer(NETG_TCP, 1, NETP_LOCAL, "ME", 0);
  if (me) me->flags = flags | NETP_LOCAL;
  return me;
}
