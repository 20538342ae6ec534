/*
 * Passes each call on to a function pointer in one shared table, or gives a fixed answer when that
 * entry is null. Callers therefore need no check of their own for a network game, but a 0 may come
 * from the routine or from an empty entry.
 */
#include "core/netlink.h"

// Value-initialised, so every entry is null and the fixed answers apply until the table is filled.
NetLinkRoutines netlinkroutines{};

NetPlayer* NETL_localplayer() { return netlinkroutines.localplayer ? netlinkroutines.localplayer() : nullptr; }

std::uint32_t NETL_playerflags(const NetPlayer* player) {
  // A null player gives 0 here and is not passed to the routine.
  return player && netlinkroutines.playerflags ? netlinkroutines.playerflags(player) : 0;
}

int NETL_ishost(int def) {
  if (netlinkroutines.ishost) return netlinkroutines.ishost(def);
  return def == 0 ? 1 : 0;
}

int NETL_broadcast(const void* message, int length, std::uint32_t mask) {
  return netlinkroutines.broadcast ? netlinkroutines.broadcast(message, length, mask) : 0;
}

int NETL_setflags(NetPlayer* player, std::uint32_t value, int op) {
  return netlinkroutines.setflags ? netlinkroutines.setflags(player, value, op) : 0;
}

int NETL_countplayers() { return netlinkroutines.countplayers ? netlinkroutines.countplayers() : 0; }

void NETL_enumcontrol(int op) {
  if (netlinkroutines.enumcontrol) netlinkroutines.enumcontrol(op);
}

std::uint32_t NETL_pushflags(NetPlayer* player, std::uint32_t mask) {
  return netlinkroutines.pushflags ? netlinkroutines.pushflags(player, mask) : 0;
}

std::uint32_t NETL_popflags(NetPlayer* player, std::uint32_t mask) {
  return netlinkroutines.popflags ? netlinkroutines.popflags(player, mask) : 0;
}

void NETL_sendinput(std::uint32_t word, int controller, NetPlayer* player) {
  if (netlinkroutines.sendinput) netlinkroutines.sendinput(word, controller, player);
}

std::uint32_t NETL_getinput(int slot, NetPlayer* player) {
  return netlinkroutines.getinput ? netlinkroutines.getinput(slot, player) : 0;
}
