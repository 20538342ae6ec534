#include "core/seams/render_seam.h"

#include <cstring>
#include <vector>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/gamemain.h"
#include "core/gameclock.h"
#include "core/hardware.h"
#include "core/seams/frontend_seam.h"
#include "core/seams/match_seam.h"
#include "core/shelllog.h"
#include "core/systask.h"
#include "core/winmain.h"
#include "platform/present.h"
#include "platform/sync.h"
#include "platform/window.h"

struct DisplayConfig {
  int unused;
};
struct DisplayLayer {
  int unused;
};
struct DisplayObject {
  int unused;
};
struct View {
  int unused;
};

namespace {
const DisplayConfig kFrontend{0};
View g_root{0};
View g_views[7];
int g_nextview = 0;
DisplayLayer g_layer{0};
DisplayObject g_objects[16];
int g_nextobject = 0;
}  // namespace

const DisplayConfig* const frontendconfig = &kFrontend;
DisplayLayer* framelayer = nullptr;
View* const viewlist = &g_root;

namespace {

// Waits for a request the window thread carries out; false when the window
// has gone before it did.
bool waitwindow(plat::Event& done) {
  while (!done.wait(10))
    if (plat::window_closed()) return false;
  return true;
}

}  // namespace

int REND_init(int backend) {
  SHELL_step("REND_init");
  if (backend == 3) {
    // The Glide 3 layer starts the board and opens its display on the
    // window thread.
    plat::Event done(false);
    Glide3InitRequest init{0, &done};
    if (!plat::window_post(WINMSG_GLIDE3INIT, 0, reinterpret_cast<std::intptr_t>(&init)) || !waitwindow(done))
      return 0;
    if (!init.result) return 0;
    Glide3OpenRequest open{640, 480, 0, &done};
    if (!plat::window_post(WINMSG_GLIDE3OPEN, 0, reinterpret_cast<std::intptr_t>(&open)) || !waitwindow(done))
      return 0;
    return static_cast<int>(open.result);
  }
  return 1;
}
int REND_shutdown() {
  SHELL_step("REND_shutdown");
  return 1;
}
int REND_setmode(const DisplayMode&) {
  SHELL_step("REND_setmode");
  return 1;
}
int REND_suspend() {
  SHELL_step("REND_suspend");
  return 1;
}
int REND_resume() {
  SHELL_step("REND_resume");
  return 1;
}
int REND_modeavailable(int width, int height, int bpp) {
  return bpp == 16 && ((width == 640 && height == 480) || (width == 800 && height == 600) ||
                       (width == 1024 && height == 768));
}

void REND_endframe() {
  if (!frameflag) return;
  static const std::vector<std::uint16_t> black(640 * 480, 0);
  plat::present_frame(black.data(), 640, 480, 640, plat::PixelLayout::R5G6B5);
}

void TEX_syncpages() {}
bool D3D_chosendevice(std::uint8_t out[16]) {
  std::memset(out, 0, 16);
  return false;
}
void D3D_snapshot() { SHELL_step("D3D_snapshot"); }
int GLIDE_load() { return 0; }

void OBJ_init(const DisplayConfig*) {
  SHELL_step("OBJ_init");
  g_nextobject = 0;
  framelayer = &g_layer;
}
void OBJ_shutdown() {
  SHELL_step("OBJ_shutdown");
  framelayer = nullptr;
}
DisplayLayer* OBJ_createlayer(std::uint16_t, std::uint16_t, const void*) { return &g_layer; }
DisplayObject* OBJ_create(DisplayLayer*, std::uint16_t, const void*) {
  return &g_objects[g_nextobject++ % 16];
}
void OBJ_destroy(DisplayLayer*, DisplayObject*) {}

void VIEW_init(const ViewConfig*) {
  SHELL_step("VIEW_init");
  g_nextview = 0;
}
void VIEW_shutdown() { SHELL_step("VIEW_shutdown"); }
View* VIEW_create(std::uint16_t, int) { return &g_views[g_nextview++ % 7]; }
void VIEW_destroy(View*) {}
void VIEW_setorigin(View*, int, int) {}
void VIEW_setsize(View*, int, int) {}
void VIEW_setlayer(View*, DisplayLayer*) {}
void VIEW_setbackground(View*, std::uint8_t, std::uint8_t, std::uint8_t) {}

void VIEW_renderframe() {
  if (appstatus.load() == APP_CLOSEREQUESTED) FRATE_devicepoll();
  LOBBY_pollmessages();
  SYS_waitframe();
  // The software-rendering program's window thread pauses the game itself.
  if (buildkind != BuildKind::Software) appinactivecheck();
  frameticks = (gameclock - prevgameclock) & 0xFFFF;
  prevgameclock = gameclock;
  if (frameticks > 15) frameticks = 15;
  if (frameticks < 1) frameticks = 1;
  runsystemtasks(0);
}
