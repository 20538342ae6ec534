/*
 * Shows movie pictures by one of two paths: a table of device routines, or a software conversion
 * into the locked frame buffer. SWV_movieframe sets the window up when the picture size changes,
 * locks the buffer and makes it the raster target; makevideowindow then picks the path from the
 * mode. The size, mode and surface flags live in vwstate, which has no lock of its own, and
 * SWV_videosetup has to fill it before a picture is shown.
 */
#include "builds/software/videowin.h"

#include <algorithm>

#include "audio/vdec.h"
#include "core/debug.h"
#include "render/ddraw/ddraw.h"
#include "softrender/raster.h"

namespace {

SwvVideoCaps vw_nocaps() { return {}; }
const SwvVideoDevice vw_platform{vw_nocaps};

struct VwState {
  const SwvVideoDevice* device = &vw_platform;
  int x = 0, y = 0, width = 0, height = 0;
  bool doubled = false;
  int mode = 2;
  bool created = false;
  bool overlayshown = false;
};
VwState vwstate;

void vw_software(const std::uint8_t* picture) {
  const RasterTarget& t = rastertarget;
  if (!t.base || t.depth != 16 || !picture) return;
  // A green mask of 0x07E0 is six bits wide, which means 5-6-5 pixels (16); other masks are taken
  // as 15-bit.
  const VdecTarget target{wingreenmask == 0x07E0 ? 16 : 15, t.base, t.pitch, 0, 0, std::min(t.width, 640),
                          std::min(t.height, 480)};
  VDEC_settarget(&target);
  VDEC_blitframe(vwstate.x, vwstate.y, picture, vwstate.width, vwstate.height, vwstate.doubled ? 3 : 0);
  VDEC_settarget(nullptr);
}

// Any failure but a lost surface or a busy one sends the rest of the movie
// to the software conversion.
int vw_fail(int result) {
  if (result != SWV_VIDEO_OK && result != SWV_VIDEO_LOST && result != SWV_VIDEO_STILLDRAWING) vwstate.mode = 2;
  return result;
}

}  // namespace

// Keeps the pointer, not a copy, so the table must outlive its use. The built-in table is returned
// as null, so a caller can hand the result back to restore it.
const SwvVideoDevice* SWV_setvideodevice(const SwvVideoDevice* device) {
  const SwvVideoDevice* old = vwstate.device;
  vwstate.device = device ? device : &vw_platform;
  return old == &vw_platform ? nullptr : old;
}

void SWV_videosetup(int x, int y, int width, int height, bool doubled, bool softwareonly) {
  messagef(0, 0, "redshift = %d, gshift = %d, bshift = %d\n", static_cast<int>(winredtop),
           static_cast<int>(wingreentop), static_cast<int>(winbluetop));
  // Must come before the resets below: the release looks at created, which they clear.
  SWV_videorelease();
  vwstate.x = x;
  vwstate.y = y;
  vwstate.width = std::max(width, 0);
  vwstate.height = std::max(height, 0);
  vwstate.doubled = doubled;
  vwstate.mode = 2;
  vwstate.created = false;
  vwstate.overlayshown = false;
  if (softwareonly || !vwstate.device->caps) return;
  const SwvVideoCaps caps = vwstate.device->caps();
  if (caps.overlayfourcc && caps.overlaystretch) vwstate.mode = 1;
  else if (caps.bltfourcc && caps.bltstretch) vwstate.mode = 0;
}

SwvVideoRect SWV_videodest() {
  const int f = vwstate.doubled ? 2 : 1;
  return {vwstate.x, vwstate.y, vwstate.x + vwstate.width * f, vwstate.y + vwstate.height * f};
}

int SWV_videopresent(const std::uint8_t* picture) {
  const SwvVideoDevice& d = *vwstate.device;
  if (!d.create || !d.copy || !d.show) return vw_fail(SWV_VIDEO_FAILED);
  const bool overlay = vwstate.mode == 1;
  bool restored = false;
  // The surface is made at the first picture, not at set-up. If that fails, mode 2 lets
  // makevideowindow still draw this same picture in software.
  if (!vwstate.created) {
    const int r = d.create(vwstate.width, vwstate.height, overlay);
    if (r != SWV_VIDEO_OK) {
      vwstate.mode = 2;
      return r;
    }
    vwstate.created = true;
  }
  const bool firstoverlay = overlay && !vwstate.overlayshown;
  if (firstoverlay) {
    vwstate.overlayshown = true;
    if (d.fillkey) d.fillkey();
  }
  int r = d.copy(picture, vwstate.width, vwstate.height);
  if (r == SWV_VIDEO_LOST) {
    const int rr = d.restore ? d.restore() : SWV_VIDEO_FAILED;
    if (rr != SWV_VIDEO_OK) {
      // A restore in the wrong display mode keeps the hardware path, so a later picture can try
      // again.
      if (rr != SWV_VIDEO_WRONGMODE) vwstate.mode = 2;
      return rr;
    }
    restored = true;
    r = d.copy(picture, vwstate.width, vwstate.height);
  }
  if (r != SWV_VIDEO_OK) return vw_fail(r);
  const SwvVideoRect src{0, 0, vwstate.width, vwstate.height};
  // The overlay keeps showing the surface once it is up; a blit is needed
  // every picture.
  if (!overlay || firstoverlay || restored) return vw_fail(d.show(src, SWV_videodest(), overlay));
  return SWV_VIDEO_OK;
}

void makevideowindow(const std::uint8_t* picture) {
  if (vwstate.mode != 2) {
    SWV_videopresent(picture);
    // Tested again because the call above may have dropped to mode 2. A lost or busy surface
    // leaves the mode alone, and this picture is then skipped.
    if (vwstate.mode != 2) return;
  }
  vw_software(picture);
}

void SWV_videorelease() {
  if (vwstate.created && vwstate.device->release) vwstate.device->release();
  vwstate.created = false;
  vwstate.overlayshown = false;
}

int SWV_videomode() { return vwstate.mode; }

void SWV_movieframe(const std::uint8_t* picture, int width, int height) {
  if (!picture || width <= 0 || height <= 0) return;
  // The stored size starts as 0 x 0, so the first valid picture runs the set-up too.
  if (width != vwstate.width || height != vwstate.height) {
    const bool doubled = width * 2 <= 640 && height * 2 <= 480;
    const int shown = doubled ? 2 : 1;
    // For 320 x 180 the doubled picture is 640 x 360, which fits, so it goes to x = 0, y = (480 -
    // 360) / 2 = 60.
    SWV_videosetup(std::max(0, (640 - width * shown) / 2), std::max(0, (480 - height * shown) / 2), width, height,
                   doubled, true);
  }
  winFill(0);
  if (!winLock()) return;
  SRAST_settarget(winsurface, winpitch, winwidth, winheight, 16);
  makevideowindow(picture);
  // Clears the target before unlocking, so no later fill writes through a pointer to the unlocked
  // surface.
  SRAST_settarget(nullptr, 0, 0, 0, 16);
  winUnlock();
}
