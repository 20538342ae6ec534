// Stand-in: what the ball carrier's moves, the man in motion's stick
// control and the scoring celebration need of parts not built yet: the
// human control's stick heading, the line-up's first-step mark, the match
// flow's second flag byte and pre-snap cadence countdown, the match flag and stored field position of the match set-up.
// The values are what a test may set.
#pragma once

#include <cstdint>

// The motion first-step mark is the line-up's and the routes'
// (motionfirststep, sim/routes.h).
// The match flow's second flag byte (bit 2: the man in motion was steered
// by a stick) and its pre-snap cadence countdown (above 0 while the
// quarterback calls the signals).
extern std::uint8_t flowflags2;
extern std::int16_t presnapcadence;
// Whether the commentary streams a sample is the speech player's
// (SPEECH_busy, audio/speech.h).
// The match flag of the match set-up and its stored field position (whole
// units; 51 at load).
extern std::uint8_t matchflag;
extern std::int16_t storedfieldx;

void MOVESEAM_reset();
