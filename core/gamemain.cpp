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
#include "core/gamemode.h"
#include "frontend/lobby.h"
#include "frontend/pak.h"
#include "frontend/profile.h"
#include "core/seams/gamemenus_seam.h"
#include "render/images/picobject.h"
#include "render/textures/texman.h"
#include "core/seams/leaguescreens_seam.h"
#include "render/objects.h"
#include "render/rend.h"
#include "render/views.h"
#include "audio/aud.h"
#include "core/swroutines.h"
#include "core/shelllog.h"
#include "core/tick.h"
#include "render/images/palobject.h"
#include "ui/menu.h"
#include "platform/clock.h"
#include "platform/processor.h"
#include "platform/window.h"

namespace {

// The standard view configuration: 640 x 480 reference size, 7 views,
// projection distance 600.
const ViewConfig kViewConfig = {640, 480, 16, 7, {56, 72}, 600, {3, 255, 255, 255, 0, 14336, 0}};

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
  TEX_syncpages();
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
  REND_suspend();
  if (FocusHook hook = appfocushook.load()) hook(0);
  SHELL_step("apppause");
  apppause();
  if (afterframe) syncpages();
  // The window thread holds the lock while the window is inactive.
  SYS_waitactive(true);
  if (FocusHook hook = appfocushook.load()) hook(1);
  SHELL_step("REND_resume");
  REND_resume();
  if (!afterframe) syncpages();
  SHELL_step("appresume");
  appresume();
  if (afterframe) syncpages();
  SHELL_step("resumed");
}

void showsplash(int first) {
  SHELL_step("showsplash");
  PROC_removeall();
  if (buildkind == BuildKind::Software && swroutines.openview)
    swroutines.openview(&kViewConfig);
  else {
    SHELL_step("VIEW_init");
    VIEW_init(&kViewConfig);
  }
  VIEW_setbackground(viewlist, 0, 0, 0);
  View* view = VIEW_create(4, 5);
  VIEW_setorigin(view, 0, 0);
  VIEW_setsize(view, 640, 480);
  SHELL_step("OBJ_init");
  OBJ_init(&frontendconfig);
  DisplayLayer* layer = OBJ_createlayer(0, 0, nullptr);
  modelayer = layer;
  VIEW_setlayer(view, layer);

  SHELL_step("PIC_openbank pix01.dat");
  PIC_openbank(0, "pix01.dat", 3384);
  if (gameloadsharedpix) gameloadsharedpix();
  GMEM_flushdeferred();

  // Eight tiles, four across and two down.
  DisplayObject* tiles[8];
  for (int k = 0; k < 8; k++) {
    PictureSpec picture{};
    picture.entry = static_cast<std::uint32_t>(first + k);
    picture.x = static_cast<std::int16_t>((k % 4) * (SYS_screenwidth() / 4));
    picture.y = static_cast<std::int16_t>((k / 4) * (SYS_screenheight() / 2));
    tiles[k] = OBJ_create(layer, 0, &picture);
    PIC_show(tiles[k]);
  }
  for (int f = 0; f < 4; f++) VIEW_renderframe();

  for (DisplayObject* t : tiles) OBJ_destroy(layer, t);
  SHELL_step("PIC_closebank");
  PIC_closebank();
  SHELL_step("OBJ_shutdown");
  OBJ_shutdown();
  VIEW_destroy(view);
  SHELL_step("VIEW_shutdown");
  VIEW_shutdown();
  modelayer = nullptr;
  GMEM_flushdeferred();
  // The last frame stays on the screen while the caller sleeps.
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
  PIXF_initpalettes();
  SHELL_step("PROC_init");
  PROC_init(16);
  SHELL_step("SYS_inithardware");
  SYS_inithardware(&displaysettings);
  SHELL_step("TICK_start");
  TICK_start(100);
  if (tickrate.load() == 0) winFatal("MM Timer failed - try restarting.\n");
  SHELL_step("AUD_detect");
  AUD_detect();
  initfolders();
  SHELL_step("CTEAM_startup");
  cteamroutines.startup();
  SHELL_step("PACK_init");
  PACK_init(32);
  gameclock = 0;

  showsplash(247);
  plat::sleep_ms(kSplashMs);
  appinactivecheck();
  showsplash(239);
  plat::sleep_ms(kSplashMs);
  appinactivecheck();

  initsignature();
  PROF_loadall();
  SHELL_step("MENU_setstyle");
  MENU_setstyle(kMenuStyle);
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

  PAK_loadsettingsfile();
  LOBBY_netbegin();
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
  LOBBY_netend();
  PAK_savesettingsfile();
  SHELL_step("CTEAM_shutdown");
  cteamroutines.shutdown();
  SHELL_step("IO_shutdown");
  IO_shutdown();
  SHELL_step("SYS_shutdownhardware");
  SYS_shutdownhardware();
  SHELL_step("PIXF_freepalettes");
  PIXF_freepalettes();
  // The process list lives in the game heap: it goes (with its clean-up
  // entry) before the heap does, so that a normal end leaves no clean-up
  // registered.
  SHELL_step("PROC_shutdown");
  PROC_shutdown();
  SHELL_step("GMEM_flushdeferred");
  GMEM_flushdeferred();
  // The profiles' block goes with the heap it lives in.
  PROF_shutdown();
  SHELL_step("GMEM_shutdown");
  GMEM_shutdown();
  SHELL_step("TICK_stop");
  TICK_stop();
  SHELL_step("destroy");
  plat::window_send(plat::WMSG_DESTROY, 0, 0);
}
