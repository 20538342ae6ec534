/*
 * Builds a temporary view, layer and picture bank, draws eight tiles through them and takes
 * everything down again before returning. The order of teardown matters: the tiles go first, then
 * the bank they came from, the object system, and last the view and the view system.
 */
#include "render/splash.h"

#include <cstdint>
#include <type_traits>

#include "core/buildkind.h"
#include "core/gamemain.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "core/proc.h"
#include "core/shelllog.h"
#include "core/swroutines.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "render/views.h"

namespace {

// The standard view configuration: 640 x 480 reference size, 7 views,
// projection distance 600.
const ViewConfig kSplashViewConfig = {640, 480, 16, 7, {56, 72}, 600, {3, 255, 255, 255, 0, 14336, 0}};

// The picture class's creation record, as its loader reads it.
template <typename>
struct SplashRecordOf;
// Takes the type of the second parameter of PIC_loadimage without const or reference, so the
// record below follows the loader's signature.
template <typename R, typename O, typename D>
struct SplashRecordOf<R (*)(O, D)> {
  using type = std::remove_cvref_t<D>;
};
using SplashTileRecord = SplashRecordOf<decltype(&PIC_loadimage)>::type;

}  // namespace

void showsplash(int first) {
  SHELL_step("showsplash");
  PROC_removeall();
  // A software build without an openview routine falls through to VIEW_init with the same
  // configuration.
  if (buildkind == BuildKind::Software && swroutines.openview)
    swroutines.openview(&kSplashViewConfig);
  else {
    SHELL_step("VIEW_init");
    VIEW_init(&kSplashViewConfig);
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
    SplashTileRecord picture{};
    picture.entry = static_cast<std::uint32_t>(first + k);
    // Positions are fractions of the screen size: on a 640 x 480 screen tile 6 is in column 2 of
    // row 1, at x = 320 and y = 240.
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
  // The global still names the layer made above, so it is cleared with it.
  modelayer = nullptr;
  GMEM_flushdeferred();
  // The last frame stays on the screen while the caller sleeps.
}
