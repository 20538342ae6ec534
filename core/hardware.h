// Hardware start-up for the game thread, display modes, the screen-size
// globals and the pacing of every frame to the game clock.
#pragma once

#include <cstdint>

#include "core/gameclock.h"

extern std::uint32_t lasttickcount;   // millisecond count at the last clock advance
extern std::uint8_t tickremainder;    // milliseconds not yet a clock unit, 0..16
extern std::uint32_t fixedstepmode;   // non-zero: each frame adds fixedstepunits
extern std::uint32_t fixedstepunits;
extern std::uint32_t frameflag;       // 1: present the frame just paced
extern std::uint32_t frameflagperiod;
extern std::uint32_t framecounter;
extern std::uint8_t renderertype;     // 0 software, 1 Glide, 3 Direct3D
extern std::int32_t screenwidth;
extern std::int32_t screenheight;
extern std::uint16_t screendepth;
// Frames of the run since the program started: every SYS_waitframe, and
// every 17 ms that the game waits for an inactive window (SYS_waitactive);
// the run options --frames and --snapshot-at and the input script's frame
// numbers count these.
extern std::uint64_t SYS_framecount;

inline constexpr std::uint32_t GAMECLOCK_MS = 17;

// The display settings record of the game thread; only the software
// program reads its renderer-kind byte.
struct DisplaySettings {
  std::uint8_t rendererkind;
};
extern DisplaySettings displaysettings;

int SYS_inithardware(DisplaySettings* settings);
void SYS_shutdownhardware();
int SYS_setdisplaymode(int width, int height, int depth);
int SYS_hasdisplaymode(int width, int height, int depth);
void SYS_displayguid(std::uint8_t out[16]);
// Tests: the identifier SYS_displayguid reports in place of the chosen
// device's (null: the device's again).
void SYS_testdisplayguid(const std::uint8_t* guid);
int SYS_isnullguid(const std::uint8_t guid[16]);
int SYS_alwaystrue();
// Paces the frame to the game clock and presents it (the clock advances
// here, drawn frame or not: see core/framedraw.h), then settles whether the
// next frame is drawn.
int SYS_waitframe();
// The game-clock ticks of the frame just paced, into frameticks (1..15):
// the clock's advance since the last call.
void SYS_takeframeticks();
// Waits while the window is inactive: until the window thread lets go of
// windowlock (or, when `bylock` is false, until the status is no longer
// inactive), or until the game is quitting. The wait goes in steps of one
// game-clock unit, each counted as a frame of the run, so that a run with
// --frames ends even when its window never comes back.
void SYS_waitactive(bool bylock);
std::int16_t SYS_screenwidth();
std::int16_t SYS_screenheight();
