#include "core/seams/lobby_seam.h"

#include <cstring>
#include <vector>

#include "core/seams/frontend_seam.h"
#include "core/seams/match_seam.h"
#include "frontend/gamesetup.h"
#include "core/shelllog.h"
#include "gamemenus/cointoss.h"
#include "gamemenus/ctrlselect.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/statdrive.h"
#include "net/netgame.h"
#include "render/images/holding.h"
#include "render/objects.h"

namespace {
LobbySeamHandler handler = nullptr;
LobbySeamTrace trace = nullptr;
bool discardnext = false;
}  // namespace

void LOBBY_netbegin() {
  SHELL_step("LOBBY_netbegin");
  NETG_init();
}

void LOBBY_netend() {
  SHELL_step("LOBBY_netend");
  NETG_shutdown();
}

void LOBBY_pollmessages(int) {
  if (!NETG_pumpenabled()) return;
  static std::vector<std::uint8_t> buffer(NETG_RINGBYTES);
  const bool discard = discardnext;
  discardnext = false;
  NetConnection* conn = nullptr;
  for (int n; (n = NETG_takemessage(&conn, buffer.data(), buffer.size())) >= 0;) {
    if (n == 0) continue;
    const std::uint8_t type = buffer[0];
    if (trace) trace(type, static_cast<std::uint32_t>(n), n > 1 && type != NETM_PASSWORD ? buffer[1] : 0);
    LOBBY_dispatch(conn, buffer.data(), static_cast<std::uint32_t>(n), discard ? 1 : 0);
    NETG_notemessage(type);
    if (type == NETM_PASSWORD) std::memset(buffer.data(), 0, static_cast<std::size_t>(n));
  }
}

void LOBBY_dispatch(NetConnection* conn, const std::uint8_t* message, std::uint32_t length, int discard) {
  if (!message || length < 1) return;
  if (message[0] < NETM_GAME) {
    NETG_dispatch(conn, message, length);
    return;
  }
  if (discard) return;
  switch (message[0]) {
    case 27:
      if (!NETG_ishost(1)) FE_gamemode = 12;
      LOBBY_receiveteam(message, length);
      break;
    case TOSSMSG_REPORT:
      PRE_netreceivetoss(conn, message, length);
      break;
    case TOSSMSG_COMMAND:
      PRE_netreceivetossreply(conn, message, length);
      break;
    case CSELMSG_CHANGES:
      PRE_netexchangecontrollers(conn, message, length);
      break;
    case CSELMSG_LIST:
      PRE_netreceivecontrollers(conn, message, length);
      break;
    case CSELMSG_START:
      PRE_netreceivestart(conn, message, length);
      break;
    case CSELMSG_PROFILE:
      PRE_netreceiveprofile(conn, message, length);
      break;
    case 40:
      LINEUP_receive(message, length);
      break;
    case 41:
      if (HOLD_isfree() && modelayer) holdingobject = OBJ_create(modelayer, 14, nullptr);
      break;
    case 65:
      FE_netreceiveteam(message, length);
      break;
    case 72:
      ROSTER_recvdepth(message, length);
      break;
    case NETM_STATDRIVE:
      STAT_recvmsg(std::span<const std::uint8_t>(message, length));
      break;
    case NETM_STATTEAM0:
    case NETM_STATTEAM1:
      STAT_recvteam(std::span<const std::uint8_t>(message, length));
      break;
    default:
      break;
  }
  if (handler) handler(conn, message, length);
}

LobbySeamHandler LOBBYSEAM_sethandler(LobbySeamHandler h) {
  const LobbySeamHandler old = handler;
  handler = h;
  return old;
}

void LOBBYSEAM_discardnext() { discardnext = true; }

LobbySeamTrace LOBBYSEAM_settrace(LobbySeamTrace t) {
  const LobbySeamTrace old = trace;
  trace = t;
  return old;
}
