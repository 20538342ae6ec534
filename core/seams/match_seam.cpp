#include "core/seams/match_seam.h"

#include "audio/aud.h"
#include "core/appstate.h"
#include "core/seams/frontend_seam.h"
#include "frontend/quit.h"
#include "core/shelllog.h"

std::uint16_t quarterlength = 0;
std::uint16_t matchsetup[2] = {0, 0};
DisplayLayer* modelayer = nullptr;
std::uint32_t modeword = 0;

void GAME_start() { appmode.current = FE_main; }
void SVGM_continue() { appmode.current = FE_main; }
void RPLY_load() { appmode.current = FE_main; }

void GFX_loadpix() { SHELL_step("GFX_loadpix"); }

int FRATE_devicepoll() { return PAK_confirmquit(); }

void RPLY_sendsnapshot() {}
void RPLY_clientview() {}

std::uint32_t matchstateflags = 0;

namespace {
int movesounds = 0;
int selectsounds = 0;
}  // namespace

// Effect 35 (move) at the left, 36 (select) at the right, volume 70.
void GFX_movesound() {
  movesounds++;
  AUD_playeffectat(35, 70, 0xF800, 0);
}
int GFXSEAM_movesounds() { return movesounds; }
void GFX_selectsound() {
  selectsounds++;
  AUD_playeffectat(36, 70, 0x0800, 0);
}
int GFXSEAM_selectsounds() { return selectsounds; }

namespace {
int practiceopened = 0;
}
void PCALL_practicemenu() { practiceopened++; }
int PCALLSEAM_opened() { return practiceopened; }

std::uint32_t inputlockflags = 0;

std::uint16_t restoringgame = 0;
