/*
 * Measures how long frames take while the ball is live and, once play has run slow for long
 * enough, puts one notice into a single shared slot. FRATE_check expects one call per frame: it
 * gathers the counters during live play and turns a slow verdict into a notice only when the play
 * is dead. The notice waits in pendingnotice until FRATE_shownotice or FRATE_clearnotice empties
 * the slot, and sampling stops meanwhile.
 */
#include "core/gamemode.h"
#include "match/framerate.h"

#include "core/gameclock.h"
#include "render/views.h"
#include "sim/vocab.h"

std::uint8_t frameratearmed = 1;
std::uint8_t slowwindows = 0;
std::uint16_t framesamples = 0;
std::uint16_t sampleticks = 0;
std::int16_t samplepause = 0;
std::uint8_t framerateslow = 0;
PendingNotice pendingnotice{};

namespace {

void clearcounters() {
  framesamples = 0;
  sampleticks = 0;
  samplepause = 0;
  slowwindows = 0;
  framerateslow = 0;
}

}  // namespace

PendingNotice FRATE_makenotice(const char* line1, const char* line2, const char* line3, const char* button) {
  PendingNotice n{};
  MSGBOX_clear(&n.description);
  n.description.lines[0] = line1;
  n.description.lines[1] = line2;
  n.description.lines[2] = line3;
  n.description.buttons[0] = button;
  n.flag = 1;
  return n;
}

void FRATE_start() {
  clearcounters();
  pendingnotice = PendingNotice{};
}

void FRATE_reset() { clearcounters(); }

void FRATE_check() {
  if (frameratearmed != 1 || pendingnotice.flag) return;
  if (FE_gamemode == FEMODE_PRACTICE || FE_gamemode == FEMODE_DEMO) return;
  const bool live = (playflags & PF_LIVE) != 0;
  if (live && framerateslow == 0) {
    // At rest the pause is 0, so a frame of 5 ticks takes it to -5 and is sampled. After a slow
    // window it starts at 300, and frames go uncounted until it drops below zero.
    samplepause = static_cast<std::int16_t>(samplepause - static_cast<int>(frameticks));
    if (samplepause >= 0) return;
    samplepause = 0;
    framesamples++;
    sampleticks = static_cast<std::uint16_t>(sampleticks + frameticks);
    // The division drops the fraction: 30 frames need 210 ticks to count as slow, while 209 gives
    // 6 and breaks the run.
    if (framesamples >= FRATE_WINDOW) {
      // framesamples is FRATE_WINDOW here, never 0.
      if (sampleticks / framesamples >= FRATE_SLOWTICKS) {
        slowwindows++;
        samplepause = FRATE_SLOWPAUSE;
      } else {
        slowwindows = 0;
      }
      framesamples = 0;
      sampleticks = 0;
      if (slowwindows == FRATE_SLOWRUN) framerateslow = 1;
    }
  } else if (!live && framerateslow == 1) {
    const PendingNotice n = FRATE_makenotice("THE CURRENT FRAME RATE IS LOW.  LOWER", "DETAIL SETTINGS AND QUIT ANY OTHER",
                                             "APPLICATIONS TO IMPROVE GAME PLAY.", "CONTINUE");
    // Disarming limits this to one notice until FRATE_resetall; FRATE_start and FRATE_reset leave
    // frameratearmed alone.
    if (FRATE_setnotice(n)) frameratearmed = 0;
    clearcounters();
  }
}

int FRATE_noticepending() { return pendingnotice.flag ? 1 : 0; }

void FRATE_shownotice() {
  if (!pendingnotice.flag) return;
  MessageBox box = pendingnotice.description;
  pendingnotice.flag = 0;
  MSGBOX_show(&box);
}

int FRATE_setnotice(const PendingNotice& notice) {
  if (pendingnotice.flag) return 0;
  pendingnotice = notice;
  pendingnotice.flag = 1;
  return 1;
}

void FRATE_clearnotice() { pendingnotice.flag = 0; }

int FRATE_devicepoll() { return VIEW_devicepoll(); }

void FRATE_resetall() {
  clearcounters();
  frameratearmed = 1;
  pendingnotice = PendingNotice{};
}
