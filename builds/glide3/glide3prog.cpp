/*
 * Plugs the board layer into a running program: the drawing facade, back end row 3, the texture
 * manager's board routines and the window routines. GLIDE3_install saves what each place held and
 * GLIDE3_uninstall puts it back, with Glide3Program keeping the saved values between the two. In
 * use, the texture manager's pages are translated into Glide3Page and passed on, and present adds
 * the snapshot step after the swap.
 */
#include "builds/glide3/glide3prog.h"

#include <algorithm>
#include <cstdint>

#include "builds/glide3/glide3.h"
#include "core/winmain.h"
#include "platform/board3d3draw.h"
#include "render/d3d/snapshot.h"
#include "render/images/pixformat.h"
#include "render/textures/texman.h"

namespace {


struct Glide3Program {
  RenderBackEnd row{};
  std::uint64_t snapshotframe = ~0ull;
  const plat::board3d::Library3* previousfacade = nullptr;
  const RenderBackEnd* previousrow = nullptr;
  const TexBoardRoutines* previoustex = nullptr;
  Glide3WindowRoutines previouswindow{};
  bool installed = false;
};

Glide3Program& G3P() {
  static Glide3Program* p = new Glide3Program;
  return *p;
}

Glide3Page glide3progpage(const TexBoardPage& t) {
  Glide3Page p;
  p.slot = t.slot;
  p.width = t.width;
  p.height = t.height;
  p.levels = t.levels;
  // Levels decide the flag, so a page with more than one level may be split across both units by
  // GLIDE3_texturememory.
  p.flags = t.levels > 1 ? G3P_MIPCHAIN : 0;
  p.bits = t.format && t.format->bits == 8 ? 8 : 16;
  p.format = t.format ? GLIDE3_format(*t.format) : plat::board3d::kFmtArgb1555;
  p.pixels = t.pixels;
  p.bytes = t.bytes;
  return p;
}

int glide3progplace(const TexBoardPage& t) { return GLIDE3_texturememory(glide3progpage(t)); }
void glide3progdrop(std::uint32_t slot) { GLIDE3_releasetexture(slot); }
void glide3progload(const TexBoardPage& t, int first, int count) {
  GLIDE3_downloadtexture(glide3progpage(t), first, count);
}

// The board holds one palette: it is sent again only when a page's differs.
void glide3progpalette(const std::uint8_t* rgb, int count) {
  if (!rgb || count <= 0) return;
  count = std::min(count, 256);
  const std::uint32_t* held = GLIDE3_palette();
  for (int i = 0; i < count; i++) {
    // Must be packed as in GLIDE3_downloadpalette, with entry 0 at alpha 0, or unchanged palettes
    // would be sent again. Colour 255, 128, 0 at entry 5 gives 0xFFFF8000.
    const std::uint32_t want = (i == 0 ? 0u : 0xFF000000u) | static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                               static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    if (held[i] != want) {
      GLIDE3_downloadpalette(0, count, rgb);
      return;
    }
  }
}

std::uint32_t glide3progmemory() { return (glide3.unitmemory[0] + glide3.unitmemory[1]) << 20; }

const TexBoardRoutines kGlide3TexRoutines = {glide3progplace, glide3progdrop, glide3progload, glide3progpalette,
                                            glide3progmemory};

// The picture on the screen: the device's front surface, which the board
// facade draws into.
int glide3progsnapshot(const char* name) { return SNAP_writefront(name); }

void glide3progpresent() {
  GLIDE3_present();
  SNAP_runoption(GLIDE3_facade() != nullptr, glide3progsnapshot, &G3P().snapshotframe);
}

}  // namespace

void GLIDE3_install() {
  Glide3Program& p = G3P();
  // A second install would save this program's own routines as the previous ones, so it returns at
  // once.
  if (p.installed) return;
  p.previousfacade = plat::board3d::install_library3(&plat::board3d::drawing_library3());
  // The row is a copy because its present entry is replaced, and it lives in the static record
  // because its address is handed to the render front.
  p.row = GLIDE3_backend;
  p.row.present = glide3progpresent;
  p.snapshotframe = ~0ull;
  p.previousrow = REND_setbackendtable(3, &p.row);
  p.previoustex = TEX_setboardroutines(&kGlide3TexRoutines);
  p.previouswindow = glide3window;
  glide3window = {GLIDE3_load, GLIDE3_init, GLIDE3_opendisplay};
  p.installed = true;
}

void GLIDE3_uninstall() {
  Glide3Program& p = G3P();
  if (!p.installed) return;
  plat::board3d::install_library3(p.previousfacade);
  REND_setbackendtable(3, p.previousrow);
  TEX_setboardroutines(p.previoustex);
  glide3window = p.previouswindow;
  p.installed = false;
}
