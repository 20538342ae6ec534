#include "core/seams/swbuild_seam.h"

#include <vector>

#include "core/hardware.h"
#include "core/shelllog.h"
#include "core/threads.h"
#include "core/winmain.h"
#include "platform/clock.h"
#include "platform/present.h"
#include "platform/window.h"
#include "render/views.h"

SwModeRequest swmoderequest{0, 0, 0, {0}};

int winDDrawStart() {
  SHELL_step("winDDrawStart");
  return 1;
}

int SWV_setmode(int width, int height, int depth) {
  SHELL_step("SWV_setmode");
  swmoderequest.width = width;
  swmoderequest.height = height;
  swmoderequest.depth = depth;
  swmoderequest.done = 0;
  if (!plat::window_post(WINMSG_SOFTWAREMODE, 0, 0)) return 0;
  const int level = THREAD_getpriority(THREAD_SELF);
  THREAD_setpriority(THREAD_SELF, THREAD_LOWEST);
  while (!swmoderequest.done.load() && !plat::window_closed()) plat::yield();
  THREAD_setpriority(THREAD_SELF, level);
  return swmoderequest.done.load();
}

void* SWR_starttextures(int) {
  SHELL_step("SWR_starttextures");
  return nullptr;
}

int SWV_hasdisplaymode(int width, int height, int depth) {
  return depth == 16 && width == 640 && height == 480;
}

void winFlip() {
  if (!frameflag) return;
  static const std::vector<std::uint16_t> black(640 * 480, 0);
  plat::present_frame(black.data(), 640, 480, 640, plat::PixelLayout::R5G6B5);
}

// Until the software program's own views exist, its view opening is the
// common one, so that its frames pass through the same frame loop.
void SWV_openview(const ViewConfig* config) {
  SHELL_step("SWV_openview");
  VIEW_init(config);
}

int winSetMode(int, int, int) {
  SHELL_step("winSetMode");
  return 1;
}
