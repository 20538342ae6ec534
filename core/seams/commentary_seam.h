// Stand-in: what the commentary cues (match/cue.h) read of a play that no
// module keeps yet. The shared flags byte of chained background loads is
// the speech player's (loadflags, audio/speech.h).
#pragma once

#include <cstdint>

struct FieldPlayer;


// What the announcer cues read of a play that no module keeps yet: the
// status byte of a field player (low six bits; 0 a player standing free),
// the length in yards of the last pass as the statistics tally recorded it,
// and the quality of the last throw. Settable for tests; CUESEAM_reset
// clears them.
int PLYR_statusbyte(const FieldPlayer* player);
extern std::uint8_t cueseamstatus;
extern std::int16_t tallypasslength;
extern std::uint8_t throwquality;
void CUESEAM_reset();
