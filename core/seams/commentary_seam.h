// Stand-in: what the commentary player (audio/speech.h) needs of
// subsystems that are not built yet, or whose Parts do not name it:
// - the shared flags byte whose bit 0x02 marks a chained background load
//   in progress (streamed loads of other modules keep out while it is set).
#pragma once

#include <cstdint>

struct FieldPlayer;


extern std::uint8_t loadflags;
inline constexpr std::uint8_t backgroundloadflag = 0x02;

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
