// Stand-in: the live match options that the settings block sets and whose
// owners are not built yet: the injuries switch,
// the fatigue and commentary switches, the pass mode
// (match flow) and the commentary volume (sound). The crowd volume is
// the in-game sound's (match/gaud.h).
#pragma once

#include <cstdint>

void INJ_enable();
void INJ_disable();
int INJ_enabled();

// The penalty levels are the penalty module's (sim/penalty.h).
#include "sim/penalty.h"

extern std::uint8_t fatigueon;  // the simulation's fatigue owns it (sim/fatigue.cpp)
extern std::uint8_t commentaryon;
// 0 normal, 1 directional.
extern std::uint8_t passmode;
// The player lock is the control overlay's (sim/overlay.h).
#include "sim/overlay.h"

// 0-127.
void SPEECH_setvolume(int volume);
int SPEECH_volume();


// Tests: everything back to its start.
void OPTSEAM_reset();
