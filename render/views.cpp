/*
 * Keeps the priority list of screen views and draws them once per frame. A static root view heads
 * the list and supplies the reference size and projection to which the others are scaled; those
 * come from a fixed pool, each with its own ordering table. VIEW_init must succeed before
 * VIEW_create can hand out a view. VIEW_renderframe walks the list, sets up each enabled view,
 * lets its layer fill the table and draws the table's passes, then waits for the frame and empties
 * the frame layer.
 */
#include "render/views.h"

#include <cstring>

#include "core/appstate.h"
#include "core/buildkind.h"
#include "core/gamemain.h"
#include "core/debug.h"
#include "core/gameclock.h"
#include "core/gmem.h"
#include "core/hardware.h"
#include "render/textures/texman.h"
#include "render/3d/mathlib.h"
#include "render/3d/matrix.h"
#include "render/3d/proj.h"
#include "core/swroutines.h"
#include "core/systask.h"
#include "render/batch.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/rend.h"
#include "softrender/raster.h"
#include "softrender/swcallbacks.h"

View* viewlist = nullptr;
View* currentview = nullptr;
std::uint16_t viewright = 0, viewbottom = 0;
std::uint8_t frameparity = 0;

namespace {

View rootview;
MemPool* viewpool = nullptr;
std::uint16_t userword = 0;
const ScreenDesc* viewpreviewscreen = nullptr;

// Must follow a change of origin or size, since edges and centres are stored. The centre uses
// whole division while the half size keeps the fraction: x0 10 and width 5 give right 15,
// halfwidth 2.5 and centrex 12.
void derive(View* v) {
  v->right = static_cast<std::uint16_t>(v->x0 + v->width);
  v->bottom = static_cast<std::uint16_t>(v->y0 + v->height);
  v->halfwidth = static_cast<float>(v->width) * 0.5f;
  v->halfheight = static_cast<float>(v->height) * 0.5f;
  v->centrex = static_cast<float>(v->x0 + v->width / 2);
  v->centrey = static_cast<float>(v->y0 + v->height / 2);
}

// 16.16 value to a whole number, rounding down.
std::int16_t floor16(std::int64_t v) { return static_cast<std::int16_t>(v >> 16); }

}  // namespace

View* VIEW_root() { return &rootview; }

// Returns 1 on success, 0 on a null config or a failed allocation. The old views are torn down
// first, so a second call starts afresh; a null config leaves them running.
int VIEW_init(const ViewConfig* config) {
  if (!config) return 0;
  VIEW_shutdown();
  std::memset(&rootview, 0, sizeof rootview);
  rootview.projdist = config->projdist;
  rootview.width = config->refwidth;
  rootview.height = config->refheight;
  rootview.flags = VIEWF_ENABLED;
  derive(&rootview);
  rootview.scalex = rootview.scaley = 1.0f;
  rootview.table = PRIM_createtable(2, 1);
  viewlist = &rootview;
  viewpool = GMEM_createpool(0, config->maxviews ? config->maxviews : 1, sizeof(View));
  if (!rootview.table || !viewpool || !PRIM_init()) {
    errorf("VIEW_init - no memory for the views\n");
    VIEW_shutdown();
    return 0;
  }
  return 1;
}

void VIEW_shutdown() {
  // The tables are allocated apart from the pool, so they go first, while the list inside the
  // pool's memory can still be walked.
  for (View* v = rootview.next; v; v = v->next) PRIM_destroytable(v->table);
  rootview.next = nullptr;
  GMEM_destroypool(viewpool);
  viewpool = nullptr;
  PRIM_destroytable(rootview.table);
  rootview.table = nullptr;
  // The software program's callback pool goes with its views.
  SWV_destroycallbacks();
  PRIM_shutdown();
  viewlist = nullptr;
  currentview = nullptr;
}

View* VIEW_create(std::uint16_t priority, int n) {
  if (!viewpool) {
    errorf("VIEW_create - views not started\n");
    return nullptr;
  }
  auto* v = static_cast<View*>(GMEM_poolalloc(viewpool));
  if (!v) {
    errorf("VIEW_create - too many views\n");
    return nullptr;
  }
  std::memset(v, 0, sizeof *v);
  // The bucket count is two to the power n, held between 1 and 2048: n 5 gives 32, n 0 or less
  // gives 1.
  const std::uint32_t buckets = n >= 11 ? 2048u : (n <= 0 ? 1u : (1u << n));
  v->table = PRIM_createtable(buckets, 14);
  if (!v->table) {
    GMEM_poolfree(viewpool, v);
    return nullptr;
  }
  PRIM_setpass(v->table, 3, PASS_BUCKETED | PASS_DEFERRED, 1);
  PRIM_setpass(v->table, 2, PASS_BUCKETED, 1);
  PRIM_setpass(v->table, 1, 0, 1);
  PRIM_setpass(v->table, 0, 0, 1);
  v->flags = VIEWF_ENABLED;
  v->priority = priority;
  v->projdist = rootview.projdist;
  // Stops before the first higher priority number, so equal priorities keep their order of
  // creation: 3 put into 1, 3, 5 lands between 3 and 5. The root stays at the head even for
  // priority 0.
  View* after = &rootview;
  while (after->next && after->next->priority <= priority) after = after->next;
  v->next = after->next;
  after->next = v;
  return v;
}

// Null and the root are ignored, and a view not in the list is reported but not freed. currentview
// falls back to the root so that it does not point into released memory.
void VIEW_destroy(View* view) {
  if (!view || view == &rootview) return;
  for (View* p = &rootview; p; p = p->next) {
    if (p->next == view) {
      p->next = view->next;
      PRIM_destroytable(view->table);
      if (currentview == view) currentview = &rootview;
      GMEM_poolfree(viewpool, view);
      return;
    }
  }
  errorf("VIEW_destroy - view not in the list\n");
}

void VIEW_setorigin(View* v, std::uint16_t x, std::uint16_t y) {
  v->x0 = x;
  v->y0 = y;
  derive(v);
}

void VIEW_setsize(View* v, std::uint16_t width, std::uint16_t height) {
  v->width = width;
  v->height = height;
  if (rootview.width) {
    // Half the reference width halves the distance: 320 of 640 turns 600 into 300 and scalex into
    // 0.5. This overwrites an earlier VIEW_setprojection, so the size must be set first.
    v->projdist = static_cast<std::uint16_t>(static_cast<std::uint32_t>(width) * rootview.projdist / rootview.width);
    v->scalex = static_cast<float>(width) / static_cast<float>(rootview.width);
  }
  if (rootview.height) v->scaley = static_cast<float>(height) / static_cast<float>(rootview.height);
  derive(v);
}

void VIEW_setprojection(View* v, std::uint16_t value) {
  if (rootview.width)
    v->projdist = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) * v->width / rootview.width);
}

void VIEW_setlayer(View* v, DisplayLayer* layer) { v->layer = layer; }
DisplayLayer* VIEW_getlayer(const View* v) { return v->layer; }
void VIEW_enable(View* v) { v->flags |= VIEWF_ENABLED; }
void VIEW_setreversed(View* v) { v->flags2 |= VIEWF2_MIRRORED; }
void VIEW_clearreversed(View* v) { v->flags2 &= static_cast<std::uint8_t>(~VIEWF2_MIRRORED); }
int VIEW_isreversed(const View* v) { return (v->flags2 & VIEWF2_MIRRORED) ? 1 : 0; }

void VIEW_setbackground(View* v, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  v->bgred = r;
  v->bggreen = g;
  v->bgblue = b;
}

void VIEW_getangles(const View* v, std::uint16_t out[3]) { std::memcpy(out, v->angles, sizeof v->angles); }
void VIEW_setangles(View* v, const std::uint16_t a[3]) { std::memcpy(v->angles, a, sizeof v->angles); }

void VIEW_setposition(View* v, const std::int32_t pos[3]) {
  for (int i = 0; i < 3; i++) {
    std::int64_t p = pos[i];
    if (i < 2 && (v->flags2 & VIEWF2_MIRRORED)) p = -p;
    v->position[i] = floor16(p);
    v->renderpos[i] = floor16((p * 0x4CCCC) >> 16);
  }
}

// The fraction is lost, and the rounding down came after the mirror negation: 1.5 returns as 1.0,
// or as 2.0 in a mirrored view. The flag must be the same as when the position was set, or x and y
// change sign.
void VIEW_getposition(const View* v, std::int32_t out[3]) {
  for (int i = 0; i < 3; i++) {
    std::int32_t p = static_cast<std::int32_t>(v->position[i]) * 65536;
    if (i < 2 && (v->flags2 & VIEWF2_MIRRORED)) p = -p;
    out[i] = p;
  }
}

// The flag, not the routine, makes VIEW_setup load the 3D transform, so a null routine still gives
// a camera view using the stored angles and position.
void VIEW_setcamera(View* v, CameraRoutine routine, void* data) {
  v->camera = routine;
  v->cameradata = data;
  v->flags2 |= VIEWF2_CAMERA;
}

void VIEW_clearcamera(View* v) {
  v->camera = nullptr;
  v->cameradata = nullptr;
  v->flags2 &= static_cast<std::uint8_t>(~VIEWF2_CAMERA);
}

void VIEW_setpreviewscreen(const ScreenDesc* screen) { viewpreviewscreen = screen; }

ViewFrameRoutines viewframeroutines{};

int VIEW_devicepoll() { return viewframeroutines.devicepoll ? viewframeroutines.devicepoll() : 0; }

void VIEW_setup(View* v) {
  viewright = v->right;
  viewbottom = v->bottom;
  // The software fills clip to the view, kept inside their surface.
  SRAST_setclip(v->x0, v->y0, v->right, v->bottom);
  REND_setviewport(static_cast<float>(v->x0), static_cast<float>(v->y0), static_cast<float>(v->right),
                   static_cast<float>(v->bottom));
  if (!(v->flags2 & VIEWF2_CAMERA)) return;
  if (!viewpreviewscreen || !viewframeroutines.currentscreen ||
      viewframeroutines.currentscreen() != viewpreviewscreen) {
    if (viewframeroutines.sendsnapshot) viewframeroutines.sendsnapshot();
    if (viewframeroutines.clientview) viewframeroutines.clientview();
  }
  // Runs before the matrices are built, so angles and a position set by the routine count in this
  // same frame.
  if (v->camera) v->camera(v);
  PROJ_setnearplane(225, 100.0f);
  MAT_loadmathlib();
  MAT_loadmathlibb();
  MAT_rotatex(v->angles[0]);
  MAT_rotatey(v->angles[1]);
  MAT_rotatez(v->angles[2]);
  MAT_rotatexb(3840);
  MAT_rotateyb(512);
  MAT_rotatezb(0);
  const std::int32_t t[3] = {-v->renderpos[0] * 65536, -v->renderpos[1] * 65536, -v->renderpos[2] * 65536};
  MAT_translate(t);
}

void VIEW_renderframe() {
  frameparity ^= 1;
  currentview = &rootview;
  if (appstatus.load() == APP_CLOSEREQUESTED) VIEW_devicepoll();
  PRIM_resetarena();
  if (viewframeroutines.pollmessages) viewframeroutines.pollmessages();
  // The software program draws into its locked draw surface, over the root
  // background.
  if (buildkind == BuildKind::Software && swroutines.beginframe) swroutines.beginframe();
  // List order is drawing order. A view without a layer is still set up, so its camera routine
  // runs though nothing is drawn.
  for (View* v = viewlist; v; v = v->next) {
    currentview = v;
    if (!(v->flags & VIEWF_ENABLED)) continue;
    VIEW_setup(v);
    if (v->layer) {
      PRIM_resetcallbacks();
      PRIM_cleartable(v->table);
      OBJ_drawlayer(v->layer, v->table);
      // The software program's sorted callbacks queued by this layer draw
      // with the table's passes.
      if (buildkind == BuildKind::Software) SWV_drawcallbackframe();
      PRIM_drawpasses(v->table);
    }
  }
  if (buildkind == BuildKind::Software && swroutines.endframe) swroutines.endframe();
  SYS_waitframe();
  // The same wait for the window's return as at the game thread's other
  // check points; the software program's window thread pauses it itself.
  if (buildkind != BuildKind::Software) appinactivecheck(true);
  SYS_takeframeticks();
  if (framelayer) {
    // The frame layer's contents last one frame: the layer goes before the frame memory is
    // released, then an empty one takes its place.
    OBJ_destroylayer(framelayer);
    GMEM_framefree();
    framelayer = OBJ_createlayer(0, 0, nullptr);
  }
  runsystemtasks(0);
}

void VIEW_flushframelayer() {
  if (!framelayer) return;
  OBJ_destroylayer(framelayer);
  framelayer = OBJ_createlayer(0, 0, nullptr);
  GMEM_framefree();
}

void VIEW_setuserword(std::uint16_t value) { userword = value; }
std::uint16_t VIEW_userword() { return userword; }
std::int32_t VIEW_stub(std::int32_t value) { return value; }
void emptyhook() {}
