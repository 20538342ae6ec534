/*
 * Gives fixed answers in place of a renderer: set-up and mode calls succeed, and no sprite package
 * or 3D device is reported.
 */
#include "core/seams/render_seam.h"

#include <cstring>

int REND_init(int) { return 1; }
int REND_shutdown() { return 1; }
int REND_setmode(const DisplayMode&) { return 1; }
int REND_suspend() { return 1; }
int REND_resume() { return 1; }
int REND_modeavailable(int width, int height, int bpp) {
  return bpp == 16 && ((width == 640 && height == 480) || (width == 800 && height == 600) ||
                       (width == 1024 && height == 768));
}
void REND_endframe() {}
void TEX_syncpages() {}
int prmPackageLoaded() { return 0; }
bool D3D_chosendevice(std::uint8_t out[16]) {
  // Clears all 16 bytes, so a caller that ignores the false result reads zeros.
  std::memset(out, 0, 16);
  return false;
}
