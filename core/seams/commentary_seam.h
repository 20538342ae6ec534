// Stand-in: what the commentary player (audio/speech.h) needs of
// subsystems that are not built yet, or whose Parts do not name it:
// - the front end's commentary settings (on or off, and the volume);
// - the match presentation's cue groups: the used-flags store that opening
//   and closing the commentary bank create and free, and the test of the
//   optional phrase block;
// - the shared flags byte whose bit 0x02 marks a chained background load
//   in progress (streamed loads of other modules keep out while it is set).
#pragma once

#include <cstdint>

struct CommentarySettings {
  std::uint8_t on = 1;        // 0: commentary off (the optional block is dropped)
  std::uint8_t volume = 127;  // 0-127
};
extern CommentarySettings commentarysettings;

// The used-flags store of the commentary cue groups: the stand-in only
// notes whether it exists (CUESEAM_groupsopen, for tests).
void CUE_groupsinit();
void CUE_groupsexit();
bool CUESEAM_groupsopen();
// 1 when the first phrase of a list lies in the optional block 292-2090.
int CUE_optionalsample(const std::int32_t* list);

extern std::uint8_t loadflags;
inline constexpr std::uint8_t backgroundloadflag = 0x02;
