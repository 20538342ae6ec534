// The play's human moments: behaviour 37 (the scorer's touchdown
// celebration, with the ball spiked, thrown or tossed at the right frame,
// or a run to a spot), 41 (the short run into the end zone), 38 (a penalty
// act: after a delay, contact of the right kind within a window asks the
// penalties for a flag against the opponent) and 39 (an offensive
// lineman's pre-snap flinch that can draw a false start).
//
// Scratch words: 37: 0, 1 the run target x, y; 2 the facing at the target
// (-1 the run's direction); 3 set while he runs to the target, mirrored in his model's
// CELEB_TOSPOT bit, which holds the celebration's start back until he is there. 38: 0 delay ticks left, 1 window ticks left, 2
// the contact threshold base (8 - the act kind's penalty level). 39: 0 the
// flinch draw's range, 1 the range before scaling, 2 flinch ticks left (-1
// not flinching). 41: 0 ticks run.
//
// Settled choices:
// - The celebration waits for heap 0 to have a block of 15000 bytes free
//   (the celebration's sequences are loaded into it); with less, only the
//   official is sent.
// - The celebration run is marked in scratch word 3, not in a display
//   flag: the display flag bits 16-22 are the animation's event marks.
// - The celebration run's target of variant 4 is 939.2 units deep when the
//   match flag is clear; variant 5 runs to (-1.6, 1008), or to the stored
//   field position less 12 at y 820 with the match flag.
#pragma once

#include <cstdint>

struct FieldPlayer;

// The free bytes heap 0 must offer for a celebration.
inline constexpr std::int64_t CELEB_MINFREE = 15000;

// Rows 37, 38, 39 and 41 of the behaviour table.
void ACTS_install();
