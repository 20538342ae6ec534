/*
 * Brings the display up and down through a chosen back end, keeps the render states and closes
 * each frame. REND_init starts the driver, REND_setmode opens a mode and restores the textures,
 * and REND_suspend and REND_resume give up the mode and take it back; renderstate records how far
 * this ladder has been climbed. State changes are written to pendingstates and reach the driver
 * later, when REND_sendstates compares a wanted set with appliedstates. A recursive lock guards
 * many of the entry points. The shell calls in through a table filled at program start.
 */
#include "render/rend.h"

#include <cstdio>
#include <cstring>

#include "core/debug.h"
#include "core/hardware.h"
#include "core/shellroutines.h"
#include "render/textures/texman.h"
#include "platform/clock.h"
#include "platform/dbgout.h"
#include "platform/sync.h"
#include "render/batch.h"
#include "render/d3d/d3ddriver.h"
#include "render/glide2/glidedriver.h"
#include "render/d3d/snapshot.h"
#include "render/ddraw/ddraw.h"
#include "render/images/palobject.h"
#include "render/splash.h"

// The current rung of the ladder. The rungs are compared by order in winddown, so their numeric
// order matters.
std::uint32_t renderstate = RS_NONE;
// What the render code has asked for; appliedstates is what the driver was last told. The two may
// differ until states are sent.
StateSet pendingstates{};
StateSet appliedstates{};
StateList defaultstates{};
// The mode last opened successfully, reopened by REND_resume.
DisplayMode keptmode{};
std::uint32_t hwrenderflag = 0;
std::uint32_t renderflags = 0;
const RenderBackEnd* currentbackend = nullptr;

namespace {

// Created on first use and never deleted, so it stays usable during static start-up and exit. It
// has to be recursive: REND_setmode holds it while applydefaults takes it again, and REND_endframe
// while REND_fps does.
plat::RecursiveLock& renderlock() {
  static plat::RecursiveLock* l = new plat::RecursiveLock;
  return *l;
}

// Releases the lock on every return path. Copying is forbidden because a copy would leave the lock
// twice.
struct Guard {
  Guard() { renderlock().enter(); }
  ~Guard() { renderlock().leave(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

// Indexed by the driver number given to REND_init. Row 0 is empty, so choosing it fails unless
// REND_setbackendtable has filled it; rows 2 and 3 share one back end.
const RenderBackEnd* backendtables[REND_BACKENDCOUNT] = {nullptr, &D3D_backend, &GLIDE_backend, &GLIDE_backend};

int backendnumber = 0;
bool modechanged = false;

constexpr int kRingSize = 512;
std::uint32_t frametimes[kRingSize];
int frameindex = 0;
std::uint32_t framesended = 0;

// States are stored as 32-bit words, so a float is kept as its bit pattern: 1.0f becomes
// 0x3F800000.
std::uint32_t fbits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Lists 13 states for each of four texture stages and 12 single ones, 64 pairs in all. Starting
// from count 0 keeps a second REND_init from appending; add does not check the capacity, so a new
// state needs room in the list.
void builddefaults() {
  StateList& l = defaultstates;
  l.count = 0;
  l.capacity = ST_COUNT;
  auto add = [&](std::uint32_t id, std::uint32_t v) { l.pairs[l.count++] = StatePair{id, v}; };
  for (std::uint32_t s = 0; s < 4; s++) {
    add(ST_ADDRESSU + s, 1);
    add(ST_ADDRESSV + s, 1);
    add(ST_ANTIALIAS + s, 0);
    add(ST_ALPHAFUNC + s, 1);
    add(ST_ALPHAREF + s, 255);
    add(ST_TEXCOMBINE + s, 0);
    add(ST_LODBIAS + s, fbits(-0.5f));
    add(ST_PERSPECTIVE + s, 1);
    add(ST_FILTER + s, 1);
    add(ST_TEXPAGE + s, 0xFFFFFFFFu);
    add(ST_UNUSED40 + s, 0xFFFFFFFFu);
    add(ST_USCALE + s, fbits(1.0f));
    add(ST_VSCALE + s, fbits(1.0f));
  }
  add(ST_STAGES, 1);
  add(ST_UNUSED53, 4);
  add(ST_DITHER, 1);
  add(ST_CULL, 0);
  add(ST_ZBIAS, 0);
  add(ST_ZWRITE, 1);
  add(ST_ZFUNC, 1);
  add(ST_FOG, 0);
  add(ST_FOGCOLOUR, 0xFFFFFFFFu);
  add(ST_FOGSTART, fbits(0.0f));
  add(ST_FOGFULL, fbits(1.0f));
  add(ST_FOGDENSITY, fbits(1.0f));
}

// Changes the pending set only; the driver hears of it through a later send. Writing directly
// instead of through REND_setstate keeps the texture page entry from triggering a size lookup.
void applydefaults() {
  Guard g;
  for (std::uint32_t i = 0; i < defaultstates.count; i++) {
    const StatePair& p = defaultstates.pairs[i];
    if (pendingstates.values[p.id] != p.value) REND_writestate(pendingstates, p.id, p.value);
  }
}

// Every pending state to the driver, recorded as applied.
void sendall() {
  // Sends without comparing, because after a mode is opened appliedstates says nothing reliable
  // about what the driver holds.
  for (std::uint32_t id = 0; id < ST_COUNT; id++) {
    if (currentbackend && currentbackend->setstate) currentbackend->setstate(id, pendingstates.values[id]);
    REND_writestate(appliedstates, id, pendingstates.values[id]);
  }
}

// Last step of opening a mode. States set before it are lost, since the defaults replace them
// before everything is sent.
void becomeready(const DisplayMode& mode) {
  keptmode = mode;
  renderstate = RS_READY;
  applydefaults();
  sendall();
}

// Winds the ladder down to `floor` (0 ends with the driver shut down).
void winddown(std::uint32_t floor) {
  // The steps run in sequence, each testing the rung the one before has left. From RS_READY with
  // floor RS_TEXTURESSTARTED, the textures are released and the mode closed, then the remaining
  // tests fail and the driver stays up.
  if (renderstate == RS_READY && floor < RS_READY) renderstate = RS_TEXTURESRESTORED;
  if (renderstate == RS_TEXTURESRESTORED && floor < RS_TEXTURESRESTORED) {
    TEX_release();
    renderstate = RS_MODESET;
  }
  if (renderstate == RS_MODESET && floor < RS_MODESET) {
    if (currentbackend) currentbackend->closemode();
    renderstate = RS_TEXTURESSTARTED;
  }
  if (renderstate == RS_TEXTURESSTARTED && floor < RS_TEXTURESSTARTED) {
    if (currentbackend) currentbackend->closetextures();
    renderstate = RS_DRIVERUP;
  }
  if (renderstate == RS_DRIVERUP && floor < RS_DRIVERUP) {
    if (currentbackend) currentbackend->shutdown();
    renderstate = RS_NONE;
  }
}

}  // namespace

// Swaps a row and returns the old one; null means either a bad number or an empty row. The back
// end in use does not change until the next REND_init.
const RenderBackEnd* REND_setbackendtable(int n, const RenderBackEnd* row) {
  if (n < 0 || n >= REND_BACKENDCOUNT) return nullptr;
  const RenderBackEnd* old = backendtables[n];
  backendtables[n] = row;
  return old;
}

void REND_lock() { renderlock().enter(); }
void REND_unlock() { renderlock().leave(); }

void REND_writestate(StateSet& set, std::uint32_t id, std::uint32_t value) {
  if (id >= ST_COUNT) return;
  set.setbits[id >> 5] |= 1u << (id & 31);
  // XOR takes the old value out and puts the new one in, so the checksum stays the XOR of all
  // values without a rescan. This holds only if a set starts zeroed and is changed through here.
  // For the bit above, id 37 is bit 5 of word 1.
  set.checksum ^= set.values[id] ^ value;
  set.values[id] = value;
}

int REND_init(int n) {
  Guard g;
  std::memset(&pendingstates, 0, sizeof pendingstates);
  std::memset(&appliedstates, 0, sizeof appliedstates);
  builddefaults();
  bool ok = BATCH_createpages();
  const std::uint32_t now = plat::clock_ms();
  // With every slot at the start time, REND_fps never reads an unset entry before the ring has
  // filled.
  for (std::uint32_t& t : frametimes) t = now;
  frameindex = 0;
  framesended = 0;
  renderflags &= ~1u;
  hwrenderflag = 1;
  modechanged = false;
  backendnumber = n;
  currentbackend = n >= 0 && n < REND_BACKENDCOUNT ? backendtables[n] : nullptr;
  if (!currentbackend) errorf("REND_init - no display driver %d\n", n);
  int result = 0;
  if (ok && currentbackend) {
    result = currentbackend->init();
    if (result) renderstate = RS_DRIVERUP;
  }
  if (!result) {
    // After a failure no back end stays selected, so REND_setmode and REND_modeavailable return 0
    // until a later REND_init succeeds.
    BATCH_freepages();
    if (renderstate == RS_DRIVERUP) winddown(RS_NONE);
    currentbackend = nullptr;
  }
  return result;
}

int REND_shutdown() {
  Guard g;
  BATCH_freepages();
  winddown(RS_NONE);
  // winddown has no step for a suspended display, so the two rungs still up are taken down here.
  if (renderstate == RS_SUSPENDED) {
    // Suspended: the mode and textures are already down.
    if (currentbackend) {
      currentbackend->closetextures();
      currentbackend->shutdown();
    }
    renderstate = RS_NONE;
  }
  currentbackend = nullptr;
  return 1;
}

int REND_setmode(const DisplayMode& mode) {
  Guard g;
  int result = 0;
  // Set even if the mode set then fails; the next REND_endframe synchronises the texture pages and
  // clears it.
  modechanged = true;
  if (!currentbackend) return 0;
  if (renderstate == RS_DRIVERUP) {
    result = currentbackend->starttextures();
    if (!result) return 0;
    renderstate = RS_TEXTURESSTARTED;
  }
  if (renderstate == RS_MODESET) {
    // Left here by a texture restore that failed while resuming: close the
    // mode so that it can be opened again.
    currentbackend->closemode();
    renderstate = RS_TEXTURESSTARTED;
  }
  // A mode is already open: its textures are released and it is closed before the new one is
  // tried. If opening the new one fails, the old one is not brought back.
  if (renderstate == RS_READY) {
    TEX_release();
    renderstate = RS_MODESET;
    currentbackend->closemode();
    renderstate = RS_TEXTURESSTARTED;
  }
  // Refuses any other rung, including a suspended display, which has to go through REND_resume.
  if (renderstate != RS_TEXTURESSTARTED) return 0;
  result = currentbackend->setmode(mode);
  if (!result) return 0;
  renderstate = RS_MODESET;
  result = TEX_restore();
  if (!result) {
    // Wind back to "textures started", so that a later mode set works.
    TEX_release();
    currentbackend->closemode();
    renderstate = RS_TEXTURESSTARTED;
    return 0;
  }
  renderstate = RS_TEXTURESRESTORED;
  becomeready(mode);
  return result;
}

// Closes the mode and releases the textures but keeps the driver up. With no mode work started
// there is nothing to do, and that counts as success.
int REND_suspend() {
  if (renderstate < RS_TEXTURESSTARTED) return 1;
  winddown(RS_TEXTURESSTARTED);
  renderstate = RS_SUSPENDED;
  return 1;
}

int REND_resume() {
  if (renderstate != RS_SUSPENDED || !currentbackend) return 0;
  int result = currentbackend->setmode(keptmode);
  // Still suspended here, so the call can be repeated. If the texture restore below fails instead,
  // the rung is RS_MODESET: REND_resume then refuses, and REND_setmode is the way back.
  if (!result) return 0;
  renderstate = RS_MODESET;
  result = TEX_restore();
  if (!result) return 0;
  renderstate = RS_TEXTURESRESTORED;
  becomeready(keptmode);
  return result;
}

int REND_modeavailable(int width, int height, int bpp) {
  Guard g;
  return currentbackend ? currentbackend->modeavailable(width, height, bpp) : 0;
}

void REND_setstate(std::uint32_t id, std::uint32_t value) {
  if (id >= ST_COUNT) {
    errorf("REND_setstate - bad state %u\n", id);
    return;
  }
  // An unchanged value ends here, so selecting the same page again does not look up its size. A
  // page resized while selected is handled by REND_pagechanged.
  if (pendingstates.values[id] == value) return;
  REND_writestate(pendingstates, id, value);
  if (id == ST_TEXPAGE && value != 0xFFFFFFFFu) {
    std::uint32_t w = 0, h = 0;
    if (TEX_pagesize(value, &w, &h) && w && h) {
      // Packets give texture coordinates in texels, and these scales bring them to the range 0 to
      // 1: on a page 256 wide, texel 128 becomes 0.5.
      REND_setstatefloat(ST_USCALE, 1.0f / static_cast<float>(w));
      REND_setstatefloat(ST_VSCALE, 1.0f / static_cast<float>(h));
    }
  }
}

void REND_pagechanged(std::uint32_t slot) {
  if (pendingstates.values[ST_TEXPAGE] != slot) return;
  std::uint32_t w = 0, h = 0;
  if (TEX_pagesize(slot, &w, &h) && w && h) {
    REND_setstatefloat(ST_USCALE, 1.0f / static_cast<float>(w));
    REND_setstatefloat(ST_VSCALE, 1.0f / static_cast<float>(h));
  }
}

void REND_setstatefloat(std::uint32_t id, float value) {
  if (id >= ST_COUNT) return;
  const std::uint32_t v = fbits(value);
  if (pendingstates.values[id] == v) return;
  REND_writestate(pendingstates, id, v);
}

const StateSet* REND_statelist() { return &appliedstates; }

// Copies the states of each stage in use one stage up, leaving stage 0 free to be set anew. It
// runs from the highest stage down so that no value is overwritten before it is copied: with two
// stages, 1 goes to 2, then 0 to 1. The index arithmetic needs the 13 per-stage groups to come
// first among the ids, four ids each.
void REND_pushstage() {
  const std::uint32_t count = pendingstates.values[ST_STAGES];
  if (count >= 4) return;
  for (std::uint32_t group = 0; group < 13; group++) {
    for (std::uint32_t k = count; k-- > 0;) {
      const std::uint32_t from = group * 4 + k;
      if (pendingstates.values[from + 1] != pendingstates.values[from])
        REND_writestate(pendingstates, from + 1, pendingstates.values[from]);
    }
  }
  REND_writestate(pendingstates, ST_STAGES, count + 1);
}

// Lowers the count only, and not below one; the stage values are not moved back down.
void REND_popstage() {
  const std::uint32_t count = pendingstates.values[ST_STAGES];
  if (count > 1) REND_writestate(pendingstates, ST_STAGES, count - 1);
}

// Only differences from what the driver already has are sent, so the cost follows the number of
// changes.
void REND_sendstates(const StateSet& wanted) {
  for (std::uint32_t id = 0; id < ST_COUNT; id++) {
    if (wanted.values[id] == appliedstates.values[id]) continue;
    if (currentbackend && currentbackend->setstate) currentbackend->setstate(id, wanted.values[id]);
    REND_writestate(appliedstates, id, wanted.values[id]);
  }
}

void REND_clear(std::uint32_t flags, std::uint32_t colour) {
  Guard g;
  if (!currentbackend) return;
  // Flag bit 1 asks for a depth clear, which needs depth writing on. The change is recorded in
  // appliedstates alone, so a wanted set with depth writing off differs again and switches it back
  // at the next send.
  if ((flags & 2) && appliedstates.values[ST_ZWRITE] == 0) {
    currentbackend->setstate(ST_ZWRITE, 1);
    REND_writestate(appliedstates, ST_ZWRITE, 1);
  }
  currentbackend->clear(colour, flags);
}

void REND_clearscreen() {
  Guard g;
  // Resets the pending states as well, so the caller's own settings are gone after this call.
  applydefaults();
  {
    Guard inner;
    sendall();
  }
  REND_clear(3, 0xFF000000u);
}

void REND_endframe() {
  Guard g;
  // Batched vertices must be drawn before the picture is presented. The frame time below is
  // recorded even when nothing is presented.
  REND_flush();
  if (frameflag && currentbackend && renderstate == RS_READY) currentbackend->present();
  frametimes[frameindex] = plat::clock_ms();
  frameindex = (frameindex + 1) % kRingSize;
  if (++framesended % 30 == 0) {
    char line[32];
    std::snprintf(line, sizeof line, "fps: %.1f\n", static_cast<double>(REND_fps(10)));
    plat::debug_output(line);
  }
  if (modechanged) {
    TEX_syncpages();
    modechanged = false;
  }
}

float REND_fps(int n) {
  Guard g;
  if (n < 1 || n > kRingSize) return 0.0f;
  // frameindex is the next slot to write, so the newest time lies one behind it. With frameindex 3
  // and n 10, newest is 2 and older 504; ten frames in 200 ms give 50.
  const int newest = (frameindex + kRingSize - 1) % kRingSize;
  const int older = (newest + kRingSize - n) % kRingSize;
  // The unsigned difference stays right when the millisecond clock wraps around. Frames within the
  // same millisecond would divide by zero, so they report 1000.
  const std::int32_t d = static_cast<std::int32_t>(frametimes[newest] - frametimes[older]);
  if (d <= 0) return 1000.0f;
  return static_cast<float>(n) * 1000.0f / static_cast<float>(d);
}

void REND_setrenderflag(std::uint32_t mask, int on) {
  if (on) renderflags |= mask;
  else renderflags &= ~mask;
}

// The game shell reaches the display through its table
// (core/shellroutines.h), filled when this module starts.
namespace {
// The flag exists only so that its initialiser runs once, during static start-up, and fills the
// table.
[[maybe_unused]] const bool rend_shellfilled = [] {
  shelldisplay.init = REND_init;
  // The shell passes three plain integers, which are packed into a DisplayMode here.
  shelldisplay.setmode = [](int width, int height, int depth) {
    return REND_setmode(DisplayMode{1, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                    static_cast<std::uint32_t>(depth)});
  };
  shelldisplay.modeavailable = REND_modeavailable;
  shelldisplay.shutdown = REND_shutdown;
  shelldisplay.endframe = REND_endframe;
  shelldisplay.suspend = REND_suspend;
  shelldisplay.resume = REND_resume;
  shelldisplay.syncpages = TEX_syncpages;
  shelldisplay.chosendevice = D3D_chosendevice;
  shelldisplay.snapshot = D3D_snapshot;
  shelldisplay.boardload = GLIDE_load;
  shelldisplay.plainstart = winDDrawStart;
  shelldisplay.plainstop = winDDrawStop;
  shelldisplay.plainflip = winFlip;
  shelldisplay.initpalettes = PIXF_initpalettes;
  shelldisplay.freepalettes = PIXF_freepalettes;
  shelldisplay.splash = showsplash;
  return true;
}();
}  // namespace
