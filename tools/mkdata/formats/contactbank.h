// The paired contact sequences of the box figure's bank: animation 61 (the
// leading player of a tackle) and 62 (his partner), one sequence for each
// of a few ways two players meet. A sequence of 61 places the figure so
// that its ball hand lies, at the first pose, at the tackle's distance and
// angle from the figure's spot, and at the second pose in the direction
// the partner faces; both then go to the ground over 24 ticks. Shared by
// mkdata (the players' bank of sprites.dat) and the simulation's tests.
#pragma once

#include <cstdint>

#include "tools/mkdata/formats/modelwriters.h"

struct MkPlayerSequence;

// The ways two players meet: the ball hand's distance (field units) and
// angle at the first pose, its angle at the second (4096ths of a turn,
// 0 ahead of the figure, 1024 to its right), and the sequence's kind.
struct MkContactWay {
  std::int16_t distance;
  std::int16_t angle;
  std::int16_t angle2;
  std::uint8_t kind;
};
inline constexpr int MKANIM_CONTACTWAYS = 4;
extern const MkContactWay MKANIM_contactways[MKANIM_CONTACTWAYS];

// 1 for the ids of the paired contacts (61, 62).
bool MKANIM_iscontact(std::uint16_t id);
// Adds the key of a contact id with `count` sequences (more than the ways
// repeat them) to a bank whose first poses are the figure's
// (MKANIM_boxfigure).
void MKANIM_addcontact(MkAnimBank* bank, std::uint16_t id, int count);
