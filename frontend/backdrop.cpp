/*
 * Fills a display layer with the tiles, the logo and the alternative animations, and holds their
 * pointers in one shared record that both the screen hooks and a background process read. That
 * process moves from checkchance to waitlastframe to playalternative and back, swapping
 * FE_gridanim for a random alternative and then restoring it. Entering builds only what the record
 * lacks, so a null pointer means "build again" and leaving must null whatever it retires.
 * GFX_gridclear drops the pointers without retiring anything, so it belongs where the objects are
 * already gone.
 */
#include "frontend/backdrop.h"

#include <array>

#include "core/gameclock.h"
#include "core/proc.h"
#include "core/random.h"
#include "frontend/fehelpers.h"
#include "frontend/femain.h"
#include "render/images/flic.h"
#include "render/images/flicobject.h"
#include "render/images/picobject.h"
#include "render/objects.h"
#include "ui/screen.h"

namespace {

constexpr std::int16_t kTileDepth = 15;
constexpr std::int16_t kLogoDepth = 2;
constexpr std::int16_t kTileW = 160, kTileH = 240;
constexpr std::int16_t kLogoX = 0, kLogoY = 40;

struct Backdrop {
  std::array<DisplayObject*, GFX_GRIDTILES> tiles{};
  DisplayObject* logo = nullptr;
  std::array<DisplayObject*, GFX_GRIDALTERNATIVES> alternatives{};
  int set = 0;
  // Written as 0 or 1, because playalternative also passes it straight to PIC_setflicmode.
  std::uint8_t running = 1;
};

Backdrop grid;

void checkchance(Process* p);
void waitlastframe(Process* p);
void playalternative(Process* p);

// All three routines are removed because the one process may be in any of its stages.
void stopprocess() {
  PROC_removefn(checkchance);
  PROC_removefn(waitlastframe);
  PROC_removefn(playalternative);
}

// The process changes what it does by changing its routine and period.
void become(Process* p, ProcessRoutine routine, std::uint16_t period) {
  PROC_setroutine(p, routine);
  p->period = period;
  // Restarting the countdown makes the new period count from now; otherwise the rest of the old
  // one would run first.
  p->countdown = period;
}

const FlicState* flicof(DisplayObject* o) {
  const PictureObject* pic = PIC_instance(o);
  return pic ? pic->flic : nullptr;
}

bool showsframe(DisplayObject* o, int fromend) {
  const FlicState* f = flicof(o);
  // Frames count from 0: with 10 frames, fromend 1 matches frame 9 and fromend 2 matches frame 8.
  // The framecount test keeps the subtraction from going below zero.
  return f && f->framecount >= fromend && f->frame == f->framecount - fromend;
}

void checkchance(Process* p) {
  DisplayObject* main = FE_gridanim;
  const FlicState* f = flicof(main);
  if (!grid.alternatives[0] || !f) {
    PROC_remove(p);
    return;
  }
  // The swap needs a looping, visible main animation, and the low bit of gameclock serves as a
  // coin toss. A failed check leaves routine and period alone, so the next try comes a full period
  // later.
  if (grid.running && (f->flags & FLIC_LOOP) && (main->flags & OBJF_VISIBLE) && (gameclock & 1))
    become(p, waitlastframe, 2);
}

void waitlastframe(Process* p) {
  DisplayObject* main = FE_gridanim;
  if (!grid.alternatives[0] || !flicof(main)) {
    PROC_remove(p);
    return;
  }
  // Swapping only on the last frame lets the main loop finish its pass before it is hidden.
  if (!showsframe(main, 1)) return;
  const std::uint32_t n = SYS_randrange(GFX_GRIDALTERNATIVES);
  DisplayObject* alternative = grid.alternatives[n];
  if (!flicof(alternative)) {
    PROC_remove(p);
    return;
  }
  PIC_show(alternative);
  FLIC_showat(alternative, GFX_GRIDRATE);
  PIC_hide(main);
  // The choice travels in the process itself, for playalternative to read back.
  p->user[0] = n;
  become(p, playalternative, 1);
}

void playalternative(Process* p) {
  DisplayObject* main = FE_gridanim;
  // The stored index is checked against the array before use; a bad one gives null, which ends the
  // process below.
  DisplayObject* alternative = p->user[0] < grid.alternatives.size() ? grid.alternatives[p->user[0]] : nullptr;
  if (!flicof(main) || !flicof(alternative)) {
    PROC_remove(p);
    return;
  }
  // Paused, the alternative plays to its end and stops there.
  PIC_setflicmode(alternative, grid.running);
  // The hand-back happens at the next-to-last frame, not the last as in waitlastframe.
  if (!showsframe(alternative, 2)) return;
  PIC_show(main);
  FLIC_showat(main, GFX_GRIDRATE);
  FLIC_update(alternative);
  PIC_hide(alternative);
  become(p, checkchance, GFX_GRIDCHECKPERIOD);
}

// Puts an object at the old end of its layer (drawn first).
void tobottom(DisplayLayer* layer, DisplayObject* o) {
  // The object must leave its present place before it is linked in at the old end, or its
  // neighbours would still point to it.
  OBJ_unlink(layer, o);
  o->prev = nullptr;
  o->next = layer->oldest;
  if (layer->oldest)
    layer->oldest->prev = o;
  else
    layer->newest = o;
  layer->oldest = o;
}

DisplayObject* picture(DisplayLayer* layer, std::uint32_t entry, std::int16_t depth, std::int16_t x, std::int16_t y,
                       std::uint32_t flags) {
  PictureSpec desc{};
  desc.entry = entry;
  desc.depth = depth;
  desc.x = x;
  desc.y = y;
  desc.flags = flags;
  return OBJ_create(layer, 0, &desc);
}

void buildtiles(DisplayLayer* layer, int backdrop) {
  std::uint32_t first;
  if (backdrop == GFX_ANYBACKDROP) {
    // Only a random pick updates grid.set; an explicit backdrop number leaves the earlier value.
    // Set 2, for example, starts at picture 4 + 8 x 2 = 20 and uses 20 to 27.
    grid.set = static_cast<int>(SYS_randrange(GFX_GRIDSETS));
    first = GFX_GRIDFIRSTTILE + GFX_GRIDTILES * static_cast<std::uint32_t>(grid.set);
  } else {
    first = static_cast<std::uint32_t>(backdrop);
  }
  for (int i = 0; i < GFX_GRIDTILES; i++) {
    // Four tiles to a row: tile 5 lands at x 160, y 240.
    grid.tiles[i] = picture(layer, first + static_cast<std::uint32_t>(i), kTileDepth,
                            static_cast<std::int16_t>(kTileW * (i % 4)), static_cast<std::int16_t>(kTileH * (i / 4)), 0);
    if (grid.tiles[i]) PIC_show(grid.tiles[i]);
  }
  grid.logo = picture(layer, GFX_GRIDLOGO, kLogoDepth, kLogoX, kLogoY, 0);
  if (grid.logo) PIC_show(grid.logo);
  // Logo above the tiles, both under everything made before them.
  if (grid.logo) tobottom(layer, grid.logo);
  // Each call goes beneath the one before, so counting down leaves tile 0 oldest, then tiles 1 to
  // 7, then the logo, then the earlier objects.
  for (int i = GFX_GRIDTILES; i-- > 0;)
    if (grid.tiles[i]) tobottom(layer, grid.tiles[i]);
}

void buildalternatives(DisplayLayer* layer) {
  for (int i = 0; i < GFX_GRIDALTERNATIVES; i++) {
    DisplayObject* o = picture(layer, GFX_GRIDALTERNATIVE + static_cast<std::uint32_t>(i), 1, 19, 16, PIC_FLIC);
    grid.alternatives[i] = o;
    if (!o) continue;
    FLIC_showat(o, GFX_GRIDRATE);
    PIC_setflicmode(o, 1);
    FLIC_update(o);
    PIC_hide(o);
  }
  // Removing any earlier process first keeps a rebuild from leaving two of them switching the same
  // objects.
  stopprocess();
  PROC_add(checkchance, GFX_GRIDPRIORITY, GFX_GRIDCHECKPERIOD);
}

// The descriptors name no backdrop of their own (see the header).
int backdropof(const ScreenDesc*) { return GFX_ANYBACKDROP; }

}  // namespace

void GFX_gridclear() {
  stopprocess();
  grid = Backdrop{};
}

int GFX_gridstate() { return grid.set; }
// Stops checkchance from starting a new swap; a process already in waitlastframe does not look at
// the flag and carries on.
void GFX_gridpause() { grid.running = 0; }
void GFX_gridresume() { grid.running = 1; }

void GFX_gridenter(DisplayLayer* layer, int backdrop) {
  if (!layer) return;
  if (!grid.tiles[0] && !grid.logo) buildtiles(layer, backdrop);
  if (!grid.alternatives[0]) buildalternatives(layer);
}

void GFX_gridleave(DisplayLayer* layer, int backdrop, bool another, int nextbackdrop) {
  // An equal number keeps everything, so the next enter finds the pointers set and builds nothing.
  if (another && nextbackdrop == backdrop) return;
  for (DisplayObject*& o : grid.tiles) {
    FE_retire(layer, o);
    o = nullptr;
  }
  FE_retire(layer, grid.logo);
  grid.logo = nullptr;
  // Between screens with different backdrops the alternatives and their process live on; only the
  // end of the run takes them down.
  if (another) return;
  stopprocess();
  for (DisplayObject*& o : grid.alternatives) {
    FE_retire(layer, o);
    o = nullptr;
  }
}

void GFX_gridenterarea(ScreenManager*, ScreenDesc* descriptor) {
  GFX_gridenter(FE_screenlayer(), backdropof(descriptor));
}

void GFX_gridswitch(ScreenManager*, ScreenDesc* from, ScreenDesc* to) {
  GFX_gridleave(FE_screenlayer(), backdropof(from), to != nullptr, backdropof(to));
}

DisplayObject* GFX_gridtile(int n) { return n >= 0 && n < GFX_GRIDTILES ? grid.tiles[n] : nullptr; }
DisplayObject* GFX_gridlogo() { return grid.logo; }
DisplayObject* GFX_gridalternative(int n) { return n >= 0 && n < GFX_GRIDALTERNATIVES ? grid.alternatives[n] : nullptr; }
