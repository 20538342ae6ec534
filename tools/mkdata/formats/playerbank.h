// The box-built figure of the sample animation banks, and the field
// players' bank built on it: one key for every sequence id the field
// players start (0-62), each with three directions (plain, mirrored, and
// the plain one again for the second mirror value). Locomotion, stances
// and rests loop; every other id is a one-shot of 24 ticks that sets its
// event marks at fixed ticks and releases the lock and the busy bit at its
// end. Shared by mkdata (sprites.dat entry 0), the simulation's harness and
// its tests, so that all of them play the same figure.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mkdata/formats/modelwriters.h"

// Fills the figure's 18 part records (feet 3 and 6, the ball hand 15, the
// head 17) and its 8 key poses, in this order.
enum MkFigurePose : std::int16_t {
  MKPOSE_STAND,
  MKPOSE_RUNA,
  MKPOSE_RUNB,
  MKPOSE_WAVE,
  MKPOSE_WAVE2,
  MKPOSE_CROUCH,
  MKPOSE_CHEER,
  MKPOSE_LOOK,
  MKPOSE_COUNT
};
void MKANIM_boxfigure(MkAnimBank* bank);

// One sequence of the players' bank: its key, its length in ticks (0: it
// loops), the tick at which each event mark is set (marks 1-4 and the
// ruled-down mark; 0xFFFF never) and whether its end releases the lock.
struct MkPlayerSequence {
  std::uint16_t id = 0;
  std::uint16_t ticks = 24;
  std::uint16_t marks[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  bool unlocks = true;
  // The paired contacts (61, 62): the number of their sequences, one for
  // each way two players meet (tools/mkdata/formats/contactbank.h); 0 makes
  // the id an ordinary one-shot.
  std::uint16_t contacts = 0;
};
inline constexpr std::uint16_t MKANIM_NOMARK = 0xFFFF;
inline constexpr int MKANIM_PLAYERKEYS = 63;

// The sequences of every id 0-62, the stand (54) first; 61 and 62 are the
// paired contacts.
std::vector<MkPlayerSequence> MKANIM_playersequences();
// The bank of family 0 holding the sequences given, in that order. Every
// pose step lasts one tick, so marks fall on whole ticks.
MkAnimBank MKANIM_playerbank(const std::vector<MkPlayerSequence>& sequences);
