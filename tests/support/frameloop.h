// The per-frame loop of the simulation's harness programs, in the match
// frame's order as far as the simulation has it: the defense's play
// reading, the dead-ball pause (with the play flow), the caller's snap
// timing, the field layer's routines (players, ball, officials), FLOW_tick
// (with the play flow), the blocking passes, the carrier's tracking (with
// the play flow), the animation layer and the ball in the carrier's hand.
// Each frame's ticks come from the harness's list; the loop never reads a
// clock.
//
// Also here: the dead-ball pause after the whistle, the snap of a computer
// offense and the test that the ball may be snapped, as the match's
// between-plays cycle runs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/seams/snap_seam.h"
#include "match/snap.h"
#include "render/objects.h"
#include "sim/ai.h"
#include "sim/ball.h"
#include "sim/blocking.h"
#include "sim/flow.h"
#include "sim/officials.h"
#include "sim/paircontact.h"
#include "sim/penalty.h"
#include "sim/playerupdate.h"
#include "sim/playscript.h"
#include "sim/tracking.h"
#include "sim/vocab.h"
#include "tests/support/sim_world.h"

// GAME_deadball: the pause after the whistle counts down; a penalty flag
// not yet shown holds it (the ball is called dead again until it shows).
// When the pause ends the play clock starts if it may, the play's words
// are cleared for the line-up, the players are reset for the next play and
// the ones beyond the line are cleared: true in that frame, for the caller
// to line the teams up.
inline bool HARNESS_deadball() {
  if (playover == 0) return false;
  playover = static_cast<std::int16_t>(playover - static_cast<int>(frameticks));
  if (playover > 0) return false;
  if (PEN_pending() && !PEN_flagshown()) {
    playover = 0;
    FLOW_balldead(40, 210);
    return false;
  }
  playover = 0;
  if (playclockstate == 1 || FLOW_readyforsnap()) FLOW_startplayclock();
  playflags &= ~(PF_ATLINE | 1u | 1u << 5 | 1u << 12 | 1u << 21);
  PLYR_resetforplay();
  AI_clearbeyondline();
  return true;
}

// The ball may be snapped: placed, no whistle, no pause, and the flow
// ready.
inline bool HARNESS_readytosnap() {
  return ballstate == BS_PLACED && whistle == 0 && playover == 0 && FLOW_readyforsnap();
}

// The match's snap: the officials in play, the clocks, the play's
// animation sequences measured.
inline void HARNESS_snap() { GAME_snap(); }

struct FrameLoop {
  SimWorld& world;
  const std::vector<int>& ticks;  // frame ticks, repeated
  bool flow = false;              // the play flow runs: dead-ball pause, FLOW_tick, carrier tracking
  int f = 0;                      // frames played
  // With the flow: called in the frame the dead-ball pause ends (the
  // line-up), then each frame before the field layer (the snap timing).
  std::function<void()> pauseended;
  std::function<void()> beforefield;

  FrameLoop(SimWorld& w, const std::vector<int>& t, bool withflow = false) : world(w), ticks(t), flow(withflow) {}

  // One frame with the next ticks of the list; f counts it.
  void step() {
    frameticks = static_cast<std::uint32_t>(ticks[static_cast<std::size_t>(f) % ticks.size()]);
    AI_playtick();
    if (flow) {
      if (HARNESS_deadball() && pauseended) pauseended();
      if (beforefield) beforefield();
    }
    OBJ_runcallbacks(world.fieldlayer);
    if (flow) FLOW_tick();
    AI_blockframe();
    if (flow) PLYR_trackcarrier();
    ANIM_updatelayer(world.playerlayer, frameticks);
    BALL_attachtocarrier();
    f++;
  }
};
