/*
 * Brings the renderer up and down, switches display modes and drives the frame clock, choosing by
 * buildkind between the software program's swroutines table and the SHL_ calls. SYS_inithardware
 * sets the mode globals and zeroes gameclock, which SYS_waitframe then advances. A frame passes
 * through SYS_waitframe in a fixed order: count it, wait for the clock, run the clip and music
 * services, present, apply the run options, open the next frame. SYS_takeframeticks turns the
 * clock's advance into frameticks, and SYS_waitactive counts its idle steps in the same
 * SYS_framecount.
 */
#include "core/hardware.h"

#include <cstring>

#include "core/buildkind.h"
#include "core/debug.h"
#include "core/fatal.h"
#include "core/framedraw.h"
#include "core/input/ctrl.h"
#include "core/input/devices.h"
#include "core/safediv.h"
#include "core/swroutines.h"
#include "core/appstate.h"
#include "core/shelllog.h"
#include "core/shellroutines.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "platform/window.h"

std::uint32_t lasttickcount = 0;
std::uint8_t tickremainder = 0;
std::uint32_t fixedstepmode = 0;
std::uint32_t fixedstepunits = 3;
std::uint32_t frameflag = 1;
std::uint32_t frameflagperiod = 20;
std::uint32_t framecounter = 0;
std::uint8_t renderertype = 3;
std::int32_t screenwidth = 640;
std::int32_t screenheight = 480;
std::uint16_t screendepth = 16;
std::uint64_t SYS_framecount = 0;
DisplaySettings displaysettings = {3};

namespace {

// The software program's mode switch, through the table its build fills.
int hardware_swsetmode(int width, int height, int depth) {
  // A table without setmode yields 0, which SYS_inithardware treats as a fatal display failure.
  return swroutines.setmode ? swroutines.setmode(width, height, depth) : 0;
}

}  // namespace

int SYS_inithardware(DisplaySettings* settings) {
  frameflag = 1;
  fixedstepunits = 3;
  frameflagperiod = 20;
  fixedstepmode = 0;
  if (buildkind == BuildKind::Software) {
    renderertype = settings ? settings->rendererkind : 0;
    if (!SHL_plainstart()) {
      winFatal("Unable to Initialize Hardware.\n");
      return 0;
    }
    screendepth = 16;
    screenwidth = 640;
    screenheight = 480;
    if (!hardware_swsetmode(640, 480, 16)) {
      winFatal("Unable to Initialize Display.\n");
      return 0;
    }
    // Unlike setmode, this entry may be null: start-up then skips the textures and still succeeds.
    if (swroutines.starttextures && !swroutines.starttextures(1)) {
      winFatal("Unable to Initialize Textures.\n");
      return 0;
    }
  } else {
    const bool glide = buildkind == BuildKind::Glide3;
    renderertype = glide ? 1 : 3;
    SHELL_step("REND_init");
    messagef(0, 0, "SYS_inithardware - RENDER BACK END %d, RENDERER KIND %d\n", glide ? 3 : 1, renderertype);
    if (!SHL_rendinit(glide ? 3 : 1)) {
      winFatal("Unable to Initialize Hardware.\n");
      return 0;
    }
    screendepth = 16;
    screenwidth = 640;
    screenheight = 480;
    SHELL_step("REND_setmode");
    if (!SHL_setmode(640, 480, 16)) {
      winFatal("Unable to Initialize Display.\n");
      return 0;
    }
  }
  gameclock = 0;
  // With this cleared, the next CTRL_init also resets edgemask.
  controllersready = 0;
  return 1;
}

void SYS_shutdownhardware() {
  if (buildkind != BuildKind::Software) {
    SHELL_step("REND_shutdown");
    SHL_rendshutdown();
  } else {
    // The pages live in the game heap, which goes after this.
    if (swroutines.closetextures) swroutines.closetextures();
    SHL_plainstop();
  }
  SHELL_step("INPUT_shutdown");
  INPUT_shutdown();
}

int SYS_setdisplaymode(int width, int height, int depth) {
  // The globals are set before the switch, so they hold the requested size whether or not it
  // succeeds.
  screendepth = static_cast<std::uint16_t>(depth);
  screenwidth = width;
  screenheight = height;
  if (buildkind == BuildKind::Software) return hardware_swsetmode(width, height, depth) ? 1 : 0;
  return SHL_setmode(width, height, depth) & 0xFF;
}

int SYS_hasdisplaymode(int width, int height, int depth) {
  if (buildkind == BuildKind::Software)
    return swroutines.hasdisplaymode ? swroutines.hasdisplaymode(width, height, depth) : 0;
  return SHL_modeavailable(width, height, depth);
}

namespace {
bool testguidset = false;
std::uint8_t testguid[16] = {};
}  // namespace

void SYS_testdisplayguid(const std::uint8_t* guid) {
  testguidset = guid != nullptr;
  if (guid) std::memcpy(testguid, guid, 16);
}

void SYS_displayguid(std::uint8_t out[16]) {
  std::memset(out, 0, 16);
  if (testguidset) {
    std::memcpy(out, testguid, 16);
    return;
  }
  if (renderertype == 3) SHL_chosendevice(out);
}

int SYS_isnullguid(const std::uint8_t guid[16]) {
  for (int i = 0; i < 16; i++)
    if (guid[i]) return 1;
  return 0;
}

int SYS_alwaystrue() { return 1; }

namespace {

// What the run options ask of a frame: the end of the run after a number
// of frames through the normal quit. (The screenshot of --snapshot-at is
// taken by the display driver as it presents that frame.)
void afterframe() {
  plat::window_frame_paced(SYS_framecount);
  const plat::RunOptions& o = plat::options();
  if (o.frames >= 0 && SYS_framecount >= static_cast<std::uint64_t>(o.frames) &&
      appstatus.load() != APP_QUITTING)
    APP_quit();
}

}  // namespace

void SYS_waitactive(bool bylock) {
  for (;;) {
    if (bylock) {
      // The lock is probed and released at once, so the caller returns without holding it.
      if (windowlock.try_enter()) {
        windowlock.leave();
        return;
      }
    } else if (appstatus.load() != APP_INACTIVE) {
      return;
    }
    if (appstatus.load() == APP_QUITTING) return;
    plat::sleep_ms(GAMECLOCK_MS);
    SYS_framecount++;
    afterframe();
  }
}

int SYS_waitframe() {
  SYS_framecount++;
  if (fixedstepmode) {
    gameclock += fixedstepunits;
    // Keeping the millisecond mark current means that leaving fixed-step mode does not add the
    // whole stretch to the clock at once.
    lasttickcount = plat::clock_ms();
  } else {
    const std::uint32_t start = gameclock;
    bool first = true;
    while (gameclock == start) {
      // The first pass does not yield, so a frame that is already late goes on without giving up
      // its time slice.
      if (!first) plat::yield();
      first = false;
      const std::uint32_t now = plat::clock_ms();
      // Unsigned subtraction keeps the difference right when the millisecond counter wraps.
      const std::uint32_t delta = now - lasttickcount;
      if (delta == 0) continue;
      lasttickcount = now;
      gameclock += delta / GAMECLOCK_MS;
      // Leftover milliseconds carry over, so the clock does not drift. With a remainder of 12 and
      // a delta of 40, the clock gains 2 and the remainder becomes 12 + 6 = 18, which gives one
      // more unit and leaves 1. Both parts are at most 16, so one subtraction is enough.
      tickremainder = static_cast<std::uint8_t>(tickremainder + delta % GAMECLOCK_MS);
      if (tickremainder >= GAMECLOCK_MS) {
        tickremainder = static_cast<std::uint8_t>(tickremainder - GAMECLOCK_MS);
        gameclock++;
      }
    }
  }
  SHL_clipservice();
  SHL_servicemusic();
  if (buildkind == BuildKind::Software)
    SHL_plainflip();
  else
    SHL_endframe();
  if (fixedstepmode) {
    framecounter++;
    // With the period at 20, counts 20, 40 and so on raise the flag and the frames between clear
    // it.
    frameflag = SAFE_umod(framecounter, frameflagperiod) == 0 ? 1 : 0;
  } else {
    frameflag = 1;
  }
  afterframe();
  // The next frame begins: whether its pixels are wanted is settled before
  // any of its drawing.
  FDRAW_beginframe(SYS_framecount + 1);
  return 1;
}

void SYS_takeframeticks() {
  // The previous mark catches up fully before the clamp, so ticks above 15 are dropped, not
  // carried: an advance of 40 gives 15 now and nothing extra next time. An advance of 0 still
  // gives 1.
  frameticks = (gameclock - prevgameclock) & 0xFFFF;
  prevgameclock = gameclock;
  if (frameticks > 15) frameticks = 15;
  if (frameticks < 1) frameticks = 1;
}

std::int16_t SYS_screenwidth() { return static_cast<std::int16_t>(screenwidth & 0xFFFF); }
std::int16_t SYS_screenheight() { return static_cast<std::int16_t>(screenheight & 0xFFFF); }
