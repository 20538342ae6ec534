#include "core/seams/frontend_seam.h"

#include <cstdio>
#include <new>
#include <string>

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/files/io.h"
#include "frontend/pak.h"
#include "core/files/pack.h"
#include "core/hardware.h"
#include "core/seams/match_seam.h"
#include "core/seams/net_seam.h"
#include "gamemenus/teamload.h"
#include "league/depth.h"
#include "league/matchteam.h"
#include "league/roster.h"
#include "render/2d/prm.h"
#include "render/images/box.h"
#include "render/images/font.h"
#include "render/images/holding.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"
#include "core/shelllog.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "ui/pointer.h"

std::uint8_t netcustombook = 0;
std::uint8_t netcustomplays = 0;



void LOBBY_dispatch(const std::uint8_t* message, std::uint32_t length) {
  if (!message || length < 1) return;
  switch (message[0]) {
    case 27:
      if (!NETG_ishost(1)) FE_gamemode = 12;
      LOBBY_receiveteam(message, length);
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
    default:
      break;
  }
}

namespace {
int lastbyte = -1;
}

void LOBBY_sendbyte(int bits) {
  lastbyte = bits;
  const std::uint8_t m[2] = {23, static_cast<std::uint8_t>(bits)};
  if (NetPlayer* me = NETG_localplayer(); me && NETG_ishost(1) && (NETG_playerflags(me) & 0x180000))
    NETG_broadcast(m, sizeof m, 2);
}
int FESEAM_lastbyte() { return lastbyte; }

void LOBBY_netbegin() { SHELL_step("LOBBY_netbegin"); }
void LOBBY_netend() { SHELL_step("LOBBY_netend"); }
void LOBBY_pollmessages() {}

std::uint16_t FE_submode = 0;
void* FE_quitpanel = nullptr;
void LOBBY_hidepanel(void*) {}
void LOBBY_showpanel(void*) {}
void LOBBY_linkbroken(int*) {}

namespace {
constexpr int kSlideQueue = 64;
FeSlide slides[kSlideQueue];
int slidecount = 0;
}  // namespace

void FE_queueslide(DisplayObject* object, int offset, int kind, int speed) {
  if (slidecount >= kSlideQueue) return;
  slides[slidecount++] = FeSlide{object, offset, kind, speed};
}
int FESEAM_slidecount() { return slidecount; }
FeSlide FESEAM_slide(int n) { return n >= 0 && n < slidecount ? slides[n] : FeSlide{}; }
void FESEAM_clearslides() { slidecount = 0; }
