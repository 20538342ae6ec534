/*
 * Holds the CHAT screen's state for one visit and takes its grid texts live from the network
 * player list and the lobby's chat lines. CHATS_enter has to come first, because it resets the
 * whole state and settles there whether this machine is the host. CHATS_frame then raises the
 * redraw flags and, on a front-end host, recounts the players to show or hide the eject and start
 * items.
 */
#include "frontend/chatrules.h"

#include <cstring>

#include "core/gameclock.h"
#include "frontend/chat.h"
#include "frontend/lobby.h"
#include "net/netgame.h"

namespace {

NetPlayer* chatsclient() {
  // The list ends at the first null player; a player without the host flag counts as the client.
  for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
    if (!(p->flags & NETP_HOST)) return p;
  return nullptr;
}

}  // namespace

void CHATS_enter(ChatScreenState& s, bool fromgame) {
  s = ChatScreenState{};
  s.fromgame = fromgame;
  const NetPlayer* me = NETG_localplayer();
  s.host = me && (me->flags & NETP_HOST);
  // A client never shows EJECT PLYR nor, in the front end, START; the host
  // shows them once the lobby is full (CHATS_frame); in a match only
  // CONTINUE shows.
  s.showeject = false;
  s.showstart = fromgame;
  s.polling = s.host && !fromgame;
  s.redrawplayers = s.redrawchat = true;
  // Makes the first frame's time check due at once.
  s.nextack = gameclock;
}

const char* CHATS_thirdlabel(const ChatScreenState& s) { return s.fromgame ? "CONTINUE" : "START"; }

void CHATS_shown(const ChatScreenState& s) {
  if (!s.host && !s.fromgame) LOBBY_sendinchat();
}

void CHATS_frame(ChatScreenState& s) {
  if (s.host && !s.fromgame) {
    int named = 0;
    for (int i = 0; NetPlayer* p = NETG_getplayer(i); i++)
      if (p->name[0]) named++;
    const bool full = named == 2 && LOBBY_clientready();
    const bool changed = full != s.showeject || full != s.showstart;
    s.showeject = s.showstart = full;
    // Reading the unsigned difference as signed survives a clock wrap: nextack 0xFFFFFFF0 and
    // gameclock 0x10 give 32, so it is due.
    if (changed || static_cast<std::int32_t>(gameclock - s.nextack) >= 0) {
      NETG_sendack();
      s.acks++;
      s.redrawplayers = true;
      s.nextack = gameclock + CHATS_ACKPERIOD;
    }
  } else if (static_cast<std::int32_t>(gameclock - s.nextack) >= 0) {
    // Elsewhere the players come and go by the host's lists: the grid
    // follows them every 3 seconds.
    s.redrawplayers = true;
    s.nextack = gameclock + CHATS_ACKPERIOD;
  }
  if (LOBBY_chatnewline()) {
    s.redrawchat = true;
    LOBBY_clearchatnewline();
  }
}

std::string CHATS_playerrow(int n) {
  const NetPlayer* p = n >= 0 && n < CHATS_PLAYERROWS ? NETG_getplayer(n) : nullptr;
  return p ? std::string(p->name, strnlen(p->name, sizeof p->name)) : std::string();
}

const char* CHATS_chatrow(int n) {
  const int count = LOBBY_chatcount();
  // An empty list must stop here, before the remainder below divides by count.
  if (count <= 0 || n < 0) return "";
  return LOBBY_chatline((LOBBY_chatcursor() + n) % count);
}

std::string CHATS_ejectquestion() {
  const NetPlayer* p = chatsclient();
  return p ? "REALLY KICK " + std::string(p->name, strnlen(p->name, sizeof p->name)) + "?" : std::string();
}

void CHATS_disconnect(ChatScreenState& s) {
  NETG_postleave(0);
  s.polling = false;
  NETG_enumcontrol(0);
}

void CHATS_eject(ChatScreenState& s) {
  if (NetPlayer* p = chatsclient()) NETG_dropplayer(p->conn);
  s.showeject = s.showstart = false;
}
