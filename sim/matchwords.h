// Match words that the field sets or reads while the match above it owns
// their meaning: the gain at which the next music cue plays (the ruling
// sets it at each ruled play, the match frame counts it up as the carrier
// gains) and the practice's kind of play (the practice frame and the play
// editor set it, the field's tracking reads it). They live here, with the
// lowest of their readers; match/game.h and match/practiceframe.h include
// this header for theirs.
#pragma once

#include <cstdint>

extern std::uint16_t musicyards;   // the gain at which the next music cue plays
extern std::uint8_t practicekind;  // 0-1 scrimmage plays, 2-3 kick-offs
