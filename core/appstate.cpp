#include "core/appstate.h"

#include "core/buildkind.h"
#include "core/seams/frontend_seam.h"
#include "core/seams/net_seam.h"
#include "core/seams/images_seam.h"
#include "core/seams/sound_seam.h"

BuildKind buildkind = BuildKind::Direct3D;

std::atomic<std::uint32_t> appstatus{APP_STARTING};
plat::RecursiveLock windowlock;
std::atomic<FocusHook> appfocushook{nullptr};
AppMode appmode = {{0, 0, 0, 0}, nullptr, 0, nullptr, 0};

namespace {

constexpr std::uint32_t kPausedFlag = 0x10000;
constexpr std::uint32_t kPauseSetFlags = 0x404000;

// Marks the local network player as paused (or not) for the other machine.
void netpause(bool pause) {
  NetPlayer* me = NETG_localplayer();
  if (!me) return;
  const bool host = NETG_playerflags(me) & 0x1;
  if (host && NETG_countplayers() != 2) NETG_enumcontrol(pause ? 0 : 1);
  if (pause) {
    NETG_pushflags(me, kPausedFlag);
    NETG_setflags(me, kPauseSetFlags, 1);
    NETG_setflags(me, ~kPausedFlag, 2);
  } else {
    NETG_popflags(me, kPausedFlag);
  }
}

}  // namespace

void apppause() {
  if (buildkind != BuildKind::Software) TEX_syncpages();
  LOAD_pause(0);
  CINEMA_onfocus(0);
  netpause(true);
}

void appresume() {
  if (buildkind != BuildKind::Software) TEX_syncpages();
  LOAD_pause(1);
  CINEMA_onfocus(1);
  netpause(false);
}
