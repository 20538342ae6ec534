// The statistics store's rating helpers. For now only the passer rating,
// which the all-time records need; the rest of the statistics store joins
// it here.
#pragma once

#include <cstdint>

// The passer rating of a stat line, in whole points (high 16 bits) and
// tenths (low 16 bits). Each of its four parts is clamped to 0 .. 2.375;
// no attempts give 0. Worked in 16.16 fixed point, wide enough for any
// 16-bit statistics.
std::uint32_t STAT_passerrating(int attempts, int completions, int yards, int touchdowns, int interceptions);
