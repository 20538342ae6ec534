#include "core/gamemain.h"

#include <string>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/cinemaroutines.h"
#include "core/cteamroutines.h"
#include "core/fatal.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "core/files/filedev.h"
#include "core/files/io.h"
#include "core/files/pack.h"
#include "core/input/ctrl.h"
#include "core/save/bram.h"
#include "core/save/storeslots.h"
#include "core/gamemode.h"
#include "core/seams/gamemenus_seam.h"
#include "core/seams/leaguescreens_seam.h"
#include "core/shelllog.h"
#include "core/shellroutines.h"
#include "core/tick.h"
#include "platform/clock.h"
#include "platform/processor.h"
#include "platform/window.h"

namespace {

constexpr std::uint32_t kSplashMs = 3000;
constexpr std::uint32_t kEdgeMask = 0xC080000;
constexpr std::uint16_t kMenuStyle = 22;

}  // namespace

StateRoutine gamefrontend = nullptr;

bool (*gameloadsharedpix)() = nullptr;
std::uint16_t quarterlength = 0;
std::uint16_t matchsetup[2] = {0, 0};
DisplayLayer* modelayer = nullptr;
std::uint32_t modeword = 0;

std::uintptr_t gameheapsize(std::uint64_t physicalmemory, std::uintptr_t stored) {
  return physicalmemory >= GMEM_LARGEMACHINE ? GMEM_LARGEHEAP : stored;
}

namespace {

void syncpages() {
  SHELL_step("TEX_syncpages");
  SHL_syncpages();
}

}  // namespace

void appinactivecheck(bool afterframe) {
  if (buildkind == BuildKind::Software) {
    // The window thread has paused the parts that run on their own itself.
    SYS_waitactive(false);
    return;
  }
  if (appstatus.load() != APP_INACTIVE) return;
  SHELL_step("paused");
  SHELL_step("REND_suspend");
  SHL_suspend();
  if (FocusHook hook = appfocushook.load()) hook(0);
  SHELL_step("apppause");
  apppause();
  if (afterframe) syncpages();
  // The window thread holds the lock while the window is inactive.
  SYS_waitactive(true);
  if (FocusHook hook = appfocushook.load()) hook(1);
  SHELL_step("REND_resume");
  SHL_resume();
  if (!afterframe) syncpages();
  SHELL_step("appresume");
  appresume();
  if (afterframe) syncpages();
  SHELL_step("resumed");
}

void initsignature() {
  SHELL_step("initsignature");
  std::uint8_t local[SIGNATURE_BYTES];
  void* block = GMEM_alloc(0, SIGNATURE_BYTES);
  std::uint8_t* rec = block == GMEM_FAILED ? local : static_cast<std::uint8_t*>(block);
  for (int i = 0; i < SIGNATURE_BYTES; i++) rec[i] = 0;
  rec[0] = 'T';
  rec[1] = 'F';
  rec[2] = '9';
  rec[3] = '8';
  rec[4] = 0;
  rec[5] = 32;  // the 16-bit value 32, low byte first
  rec[6] = 0;
  SHELL_step("BRAM_init");
  BRAM_init(rec);  // keeps its own copy
  if (block != GMEM_FAILED) GMEM_free(0, block);

  const BramLayout* const layouts[5] = {&storelayout_season, &storelayout_settings, &storelayout_savedgame,
                                        &storelayout_replay, &storelayout_customteam};
  const int slots[5] = {STORE_SEASON, STORE_SETTINGS, STORE_SAVEDGAME, STORE_REPLAY, STORE_CUSTOMTEAM};
  for (int i = 0; i < 5; i++) {
    SHELL_step("BRAM_create");
    storeslots[slots[i]] = static_cast<std::uint16_t>(BRAM_create(layouts[i]));
  }
  // The franchise and profile stores are made by their owners when needed.
  storeslots[STORE_FRANCHISE] = STORE_NONE;
  storeslots[STORE_PROFILE] = STORE_NONE;
  appmode.startupflag = 1;
}

void initfolders() {
  SHELL_step("initfolders");
  SHELL_step("FILE_init");
  FILE_init(0, 0);
  SHELL_step("IO_init");
  IO_init(30, 1, 12, 12);
  SHELL_step("IO_creategroup");
  const int group = IO_creategroup(30);
  static const char* const folders[] = {"", "rosters\\"};
  for (const char* f : folders) {
    const std::string path = std::string(IO_datafolder()) + f;
    SHELL_step(("IO_addpath " + path).c_str());
    const int p = IO_addpath(path.c_str());
    SHELL_step("IO_addtogroup");
    IO_addtogroup(group, p);
  }
}

void moviestate() {
  APP_capturescreen();
  // The entry after the last clip ends the list; a full list needs none.
  if (appmode.clipcount < 4) appmode.cliplist[appmode.clipcount] = -1;
  appmode.clipcount = 0;
  GMEM_flushdeferred();
  SHELL_step("CINEMA_playclips");
  cinemaroutines.playclips(appmode.cliplist[0], appmode.cliplist[1], appmode.cliplist[2], appmode.cliplist[3]);
  appmode.current = appmode.afterclips;
}

void gamemain() {
  SHELL_step("memorytest");
  gmemheap0.size = gameheapsize(plat::physical_memory(), gmemheap0.size);
  SHELL_step("GMEM_init");
  GMEM_init(&gmemheap0);
  // Running, unless the window went inactive or was asked to close meanwhile.
  APP_setrunning(true);
  SHELL_step("PIXF_initpalettes");
  SHL_initpalettes();
  SHELL_step("PROC_init");
  PROC_init(16);
  SHELL_step("SYS_inithardware");
  SYS_inithardware(&displaysettings);
  SHELL_step("TICK_start");
  TICK_start(100);
  if (tickrate.load() == 0) winFatal("MM Timer failed - try restarting.\n");
  SHELL_step("AUD_detect");
  SHL_sounddetect();
  initfolders();
  SHELL_step("CTEAM_startup");
  cteamroutines.startup();
  SHELL_step("PACK_init");
  PACK_init(32);
  gameclock = 0;

  SHL_splash(247);
  plat::sleep_ms(kSplashMs);
  appinactivecheck();
  SHL_splash(239);
  plat::sleep_ms(kSplashMs);
  appinactivecheck();

  initsignature();
  SHL_loadprofiles();
  SHELL_step("MENU_setstyle");
  SHL_menustyle(kMenuStyle);
  appinactivecheck();
  SHELL_step("CTRL_init");
  CTRL_init();
  SHELL_step("CTRL_setedgemask");
  CTRL_setedgemask(kEdgeMask);
  SHELL_step("PACK_init");
  PACK_init(32);  // closes whatever start-up left open

  frameticks = 1;
  prevgameclock = 1;
  gameteams[0] = 19;
  gameteams[1] = 3;
  quarterlength = 300;
  matchsetup[0] = 0;
  matchsetup[1] = 0;
  for (std::uint8_t& b : slotstyles) b = 0;
  modelayer = nullptr;
  modeword = 0;
  appmode.current = gamefrontend;
  FE_gamemode = 0;

  SHL_loadsettings();
  SHL_netbegin();
  SHELL_step("CINEMA_startup");
  cinemaroutines.startup();
  SHELL_step("CINEMA_playclips");
  cinemaroutines.playclips(2, 4, -1, -1);
  // Divisions in game logic that may meet a zero divisor use the saturating
  // helpers of core/safediv.h, so no fault handler is needed around the loop.
  appinactivecheck();

  SHELL_step("stateloop");
  while (appmode.current && appstatus.load() != APP_QUITTING) {
    CTRL_poll();
    appmode.current();
    PROC_run();
    if (appstatus.load() == APP_TOFRONTEND) appmode.current = gamefrontend;
  }

  SHELL_step("shutdown");
  SHL_netend();
  SHL_savesettings();
  SHELL_step("CTEAM_shutdown");
  cteamroutines.shutdown();
  SHELL_step("IO_shutdown");
  IO_shutdown();
  SHELL_step("SYS_shutdownhardware");
  SYS_shutdownhardware();
  SHELL_step("PIXF_freepalettes");
  SHL_freepalettes();
  // The process list lives in the game heap: it goes (with its clean-up
  // entry) before the heap does, so that a normal end leaves no clean-up
  // registered.
  SHELL_step("PROC_shutdown");
  PROC_shutdown();
  SHELL_step("GMEM_flushdeferred");
  GMEM_flushdeferred();
  // The profiles' block goes with the heap it lives in.
  SHL_shutdownprofiles();
  SHELL_step("GMEM_shutdown");
  GMEM_shutdown();
  SHELL_step("TICK_stop");
  TICK_stop();
  SHELL_step("destroy");
  plat::window_send(plat::WMSG_DESTROY, 0, 0);
}
