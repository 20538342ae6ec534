#include "core/seams/net_seam.h"

NetPlayer* NETG_localplayer() { return nullptr; }
std::uint32_t NETG_playerflags(NetPlayer*) { return 0; }
int NETG_countplayers() { return 0; }
void NETG_enumcontrol(int) {}
void NETG_setflags(NetPlayer*, std::uint32_t, int) {}
void NETG_pushflags(NetPlayer*, std::uint32_t) {}
void NETG_popflags(NetPlayer*, std::uint32_t) {}
std::uint32_t NETG_getinput(int, NetPlayer*) { return 0; }
void NETG_sendinput(std::uint32_t, int, NetPlayer*) {}
int NETG_ishost() { return 1; }
