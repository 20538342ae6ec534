// The match's wind: direction (4096ths), strength, and the match's base
// strength. The simulation blows it on the ball (sim/motion.h), the set-up
// and the match choose it, and the weather drawer leans the rain and snow
// with it, the lowest of its readers.
#pragma once

#include <cstdint>

extern std::uint16_t winddirection;
extern std::uint16_t windstrength;
extern std::uint16_t windbase;
