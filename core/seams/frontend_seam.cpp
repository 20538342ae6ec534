#include "core/seams/frontend_seam.h"

#include "net/netgame.h"

std::uint8_t netcustombook = 0;
std::uint8_t netcustomplays = 0;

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
