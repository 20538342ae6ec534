#include "core/seams/glide3_seam.h"

#include <string>

#include "core/shelllog.h"
#include "core/winmain.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "render/d3d/d3ddriver.h"
#include "render/rend.h"

int GLIDE3S_init() {
  SHELL_step("GLIDE3_init");
  return 1;
}

int GLIDE3S_opendisplay(int width, int height) {
  SHELL_step(("GLIDE3_opendisplay " + std::to_string(width) + "x" + std::to_string(height)).c_str());
  return 1;
}

namespace {

// Waits for a request the window thread carries out; false when the window
// has gone before it did.
bool waitwindow(plat::Event& done) {
  while (!done.wait(10))
    if (plat::window_closed()) return false;
  return true;
}

int glide3init() {
  // The Glide 3 layer starts the board and opens its display on the window
  // thread.
  plat::Event done(false);
  Glide3InitRequest init{0, &done};
  if (!plat::window_post(WINMSG_GLIDE3INIT, 0, reinterpret_cast<std::intptr_t>(&init)) || !waitwindow(done))
    return 0;
  if (!init.result) return 0;
  Glide3OpenRequest open{640, 480, 0, &done};
  if (!plat::window_post(WINMSG_GLIDE3OPEN, 0, reinterpret_cast<std::intptr_t>(&open)) || !waitwindow(done))
    return 0;
  if (!open.result) return 0;
  return D3D_backend.init();
}

}  // namespace

const RenderBackEnd GLIDE3S_backend = {
    glide3init,           D3D_backend.shutdown, D3D_backend.starttextures, D3D_backend.closetextures,
    D3D_backend.modeavailable, D3D_backend.setmode, D3D_backend.closemode,  D3D_backend.setstate,
    D3D_backend.clear,    D3D_backend.present,  D3D_backend.snapshotfile,  D3D_backend.drawtriangles};
