/*
 * Keeps a player waiting in a network game while anyone's pause flag is set, and opens the pause
 * or chat screen over the wait. WAIT_enter must come first, as it sets the time of the first check
 * that WAIT_frame makes.
 */
#include "frontend/waitmenu.h"

#include "audio/aud.h"
#include "core/gameclock.h"
#include "core/seams/lobby_seam.h"
#include "frontend/chat.h"
#include "frontend/netscreens.h"
#include "gamemenus/pause.h"
#include "net/netgame.h"
#include "sim/control.h"
#include "ui/screen.h"

namespace {

void waitpush(ScreenDesc* screen) {
  if (SCR_manager()) SCR_push(screen);
}

}  // namespace

void WAIT_enter(WaitMenuState& s) {
  s = WaitMenuState{};
  s.nextstep = gameclock + WAIT_STEP;
  if (NetPlayer* me = NETG_localplayer()) NETG_setflags(me, ~IGMF_HOLDER, 2);
}

void WAIT_frame(WaitMenuState& s) {
  if (LOBBY_chatnewline()) {
    // Plays the sound once per new line, when the signal rises, not on every frame it stays up.
    if (!s.newline) {
      s.sounds++;
      AUD_playeffect(LOBBY_NEWLINEEFFECT, WAIT_NEWLINEVOLUME, WAIT_NEWLINEPAN);
    }
    s.newline = true;
  } else {
    s.newline = false;
  }
  // The signed difference survives a wrap of the clock: clock 0xFFFFFFFE and nextstep 5 give -7,
  // still early.
  if (static_cast<std::int32_t>(gameclock - s.nextstep) < 0 || s.ended) return;
  s.nextstep = gameclock + WAIT_STEP;
  if (NetPlayer* me = NETG_localplayer()) NETG_setflags(me, ~IGMF_PAUSE, 2);
  if (NETG_countflags(IGMF_PAUSE) == 0) {
    s.ended = true;
    if (SCR_manager()) SCR_push(nullptr);
  }
}

int WAIT_leave(WaitMenuState& s) {
  s.result = LOBBYSEAM_state().menuowner;
  return s.result;
}

// Prefers the asking controller if it is in the match, then the first local one, then 0. With
// controllers 2 and 5, only 5 local, asking 7 gives 5.
int WAIT_pausecontroller(int asking) {
  int firstlocal = -1;
  for (int i = 0; i < 16 && matchcontrollers[i] != 0xFF; i++) {
    const int c = matchcontrollers[i];
    if (c == asking) return c;
    if (firstlocal < 0)
      if (const NetPlayer* p = NETG_playerbycontroller(c); p && (p->flags & NETP_LOCAL)) firstlocal = c;
  }
  return firstlocal >= 0 ? firstlocal : 0;
}

void WAIT_pause(WaitMenuState& s, int asking) {
  s.menucontroller = WAIT_pausecontroller(asking);
  s.menuteam = controllerteam[s.menucontroller & 15];
  s.pushed = 1;
  waitpush(&PAUSEmenu);
  if (NetPlayer* me = NETG_localplayer()) NETG_setflags(me, WAIT_TAKEOVER, 1);
}

void WAIT_chat(WaitMenuState& s) {
  s.pushed = 2;
  waitpush(&CHATscreen);
  if (NetPlayer* me = NETG_localplayer()) NETG_setflags(me, WAIT_TAKEOVER, 1);
}

void WAIT_disconnect(WaitMenuState&, bool yes) {
  if (NetPlayer* me = NETG_localplayer()) NETG_setflags(me, IGMF_PAUSE, 1);
  if (yes) NETG_postleave(0);
}
