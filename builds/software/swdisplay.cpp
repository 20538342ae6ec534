#include "builds/software/swdisplay.h"

#include <cstdio>

#include "core/hardware.h"
#include "core/shelllog.h"
#include "core/threads.h"
#include "core/winmain.h"
#include "platform/options.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "render/ddraw/ddraw.h"
#include "render/images/palette.h"
#include "render/views.h"
#include "softrender/overlay.h"
#include "softrender/raster.h"

SwModeRequest swmoderequest{0, 0, 0, 0};

namespace {

char overlay[64];

// Set by the window thread when it has carried a mode request out. It
// lives as long as the program: a window thread that gets to a request
// after the game thread stopped waiting (the window closed) still finds it.
plat::Event& modedone() {
  static plat::Event* e = new plat::Event(false);
  return *e;
}

}  // namespace

int SWV_setmode(int width, int height, int depth) {
  SHELL_step("SWV_setmode");
  swmoderequest = SwModeRequest{width, height, depth, 0};
  modedone().reset();
  if (!plat::window_post(WINMSG_SOFTWAREMODE, 0, 0)) return 0;
  const int level = THREAD_getpriority(THREAD_SELF);
  THREAD_setpriority(THREAD_SELF, THREAD_LOWEST);
  bool finished = true;
  while (!modedone().wait(10))
    if (plat::window_closed()) {
      finished = false;
      break;
    }
  THREAD_setpriority(THREAD_SELF, level);
  if (!finished) return 0;
  if (depth == 8 && swmoderequest.result) {
    winSetPaletteEntries(0, 256, reinterpret_cast<const std::uint8_t*>(logicalpalette.data()));
    winRestorePalette();
  }
  return swmoderequest.result;
}

void SWV_modeonwindow() {
  swmoderequest.result = winSetMode(swmoderequest.width, swmoderequest.height, swmoderequest.depth);
  modedone().set();
}

int SWV_hasdisplaymode(int width, int height, int depth) {
  for (int i = 0; i < winmodecount; i++)
    if (winmodes[i].width == width && winmodes[i].height == height && winmodes[i].depth == depth) return 1;
  return 0;
}

void SWV_beginframe() {
  const View* root = VIEW_root();
  std::uint32_t colour;
  if (screendepth == 8) {
    const std::uint8_t rgb[3] = {root->bgred, root->bggreen, root->bgblue};
    colour = PAL_nearest(rgb, palettecolours);
  } else {
    colour = winPixelFromRgb(root->bgred | root->bggreen << 8 | static_cast<std::uint32_t>(root->bgblue) << 16);
  }
  winFill(colour);
  // The software fills draw into the locked surface until the frame ends.
  if (winLock()) SRAST_settarget(winsurface, winpitch, winwidth, winheight, static_cast<std::uint16_t>(screendepth));
}

void SWV_endframe() {
  SWV_drawoverlay();
  SRAST_settarget(nullptr, 0, 0, 0, 16);
  winUnlock();
  // The line naming the mode is a debug mark, like the screens' banners.
  if (plat::options().debug_overlay) winDrawText(SWV_overlayline(), 8, 8);
}

const char* SWV_overlayline() {
  std::snprintf(overlay, sizeof overlay, "SOFTWARE DISPLAY %d X %d X %d", winwidth, winheight, static_cast<int>(screendepth));
  return overlay;
}
