// The detail settings (DETAILsetting from SYSTEMoptions, and the shorter
// one of the pause menu) and the machine test behind AUTO DETECT, which
// plays a recorded replay of a test scene, measures the frame rate from
// eight camera views and raises the player detail and shadows step by step
// while the machine keeps up.
//
// The rules are plain routines here (the resolutions offered, the memory
// checks, the test's steps and measurement), so that they are checked
// without a screen or a replay; DETAIL_frametick reads the platform's
// millisecond clock.
//
// Settled here:
// - A machine test frame rate is 8000 / the sum of the kept frame times; a
//   sum of 0 counts as fast (never a division by zero).
// - The "large" game heap is the one of a machine with at least
//   GMEM_LARGEMACHINE bytes of memory (plat::physical_memory, which tests
//   and the input script's "memory" line may fix); texture memory is the
//   display's (its "texturememory" line).
// - A test replay (holding.dat entry 87) too short for a replay image
//   cancels the test with the aborted message and changes nothing.
// - The software-rendering program's variant (fewer items, its own steps
//   and measurement) is chosen from the BuildKind.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frontend/settings.h"
#include "ui/screen.h"

inline constexpr std::uint16_t DETAIL_MENUITEM = 4608;
inline constexpr int DETAIL_STEPS = 7, DETAIL_VIEWS = 8, DETAIL_MAXSAMPLES = 12;
inline constexpr std::uint32_t DETAIL_TESTENTRY = 87, DETAIL_TESTOFFSET = 24, DETAIL_HOLDINGINDEX = 1068;

// Offsets of the detail fields in the settings block's detail arrays.
enum DetailField : int { DF_PLAYERS = 0, DF_STADIUM = 1, DF_WEATHER = 2, DF_SHADOWS = 3, DF_FIELD = 4 };

// The measurement of a program: samples per view, samples ignored at the
// start, the smallest share of the largest frame time the smallest may
// have, the frame rate the weighted rate must reach, and the steps
// (players, shadows, field detail; field detail only for the software
// program).
struct DetailRules {
  int samples;
  int ignored;
  double variance;
  double threshold;
  std::array<std::array<std::uint8_t, 3>, DETAIL_STEPS> steps;
  bool fielddetail;
};
const DetailRules& DETAIL_rules(bool software);
// The views' weights (sum 1.0).
extern const std::array<double, DETAIL_VIEWS> DETAIL_weights;

struct DetailTest {
  int step = 0, view = 0, count = 0;
  std::array<std::uint32_t, DETAIL_MAXSAMPLES> samples{};
  std::uint32_t last = 0;
  std::array<std::int32_t, DETAIL_VIEWS> fps{};
  int retries = 3;
  bool slowonce = false, completed = false, justfinished = false, running = false, initialised = false;
  UserSettings saved{};
};
extern DetailTest detailtest;

// Sets PLAYERS and SHADOWS (and the software program's field detail) of a
// step into the settings.
void DETAIL_applystep(UserSettings& s, const DetailRules& rules, int step);
// One frame of the test at time `now` (ms): 1 go on, 0 the test is over.
int DETAIL_measure(DetailTest& t, const DetailRules& rules, UserSettings& s, std::uint32_t now);
// The same on the live test, block and the platform's clock (the replay
// playback calls it once per frame while the test runs).
int DETAIL_frametick();
// Puts back the settings saved when the test started (the user aborted).
void DETAIL_restore();
// Starts a test: the settings saved, step 0 applied, the flags set.
void DETAIL_begintest(DetailTest& t, UserSettings& s, const DetailRules& rules, std::uint32_t now);
// The 56-byte preset of the current view.
std::span<const std::uint8_t, 56> DETAIL_preset();

// SCREEN RES: how many resolutions are offered (1-3) for the largest
// supported width, and the stored size cut to fit.
int DETAIL_resolutions(int widest);
void DETAIL_limitsize(int widest, std::uint16_t* width, std::uint16_t* height);
int DETAIL_resindex(int width);
// The software program's count from the display's modes.
int DETAIL_resolutionsfrommodes(bool has1024, bool has800);

// The memory checks: whether the heap is the large one, and the box (if
// any) choosing STADIUM DETAIL HIGH gives: 0 none, 1 refused (set back to
// LOW), 2 warned (kept).
bool DETAIL_largeheap();
int DETAIL_stadiumcheck(bool largeheap, std::uint32_t texturebytes);
// What a finished test sets besides PLAYERS and SHADOWS: SIDELINES, FIELD
// and STADIUM DETAIL all on/high, or all off/low.
bool DETAIL_fullscene(int players, std::uint32_t texturebytes, bool largeheap);

// DETAIL_testresult: reports a finished test (and sets the scene) or
// prepares the state; the box's answer is not needed.
void DETAIL_testresult();
EventCode DETAIL_autodetect(ScreenItem* item = nullptr);

// The screens; the in-game one is put in the pause menu's table by
// DETAIL_install.
extern ScreenDesc DETAILingame;
extern ScreenDesc DETAILsetting;
void DETAIL_install();
