// Saved replays: chunk "IRSV" of the saved-replay store holds the match
// snapshot of the match a replay belongs to (match/savedgame.h) and the
// replay buffer (match/replay.h) byte for byte, 117,902 bytes:
//
//       0  23,098  the MatchSnapshot record
//   23,098  94,804  the ReplayBuffer
//
// A saved replay loads over a running match (the match is kept aside as an
// image of its own and put back when the user leaves the replay) or from
// the front end.
//
// Settled choices:
// - A saved replay is outside input. It is taken only when the chunk is
//   exactly 117,902 bytes, its snapshot passes the saved game's checks
//   (SVGM_readimage), the buffer's next and oldest frames lie below 592
//   with the oldest on a group of 8, every recorded frame stands for 1 to
//   15 ticks, the recorded bank slots name an entry (below 0xFFFF, which
//   the animation cache checks against its archive when it loads one) or
//   none, and the 22 recorded player entries lie inside the team blocks'
//   55 roster slots. Anything else is refused with a diagnostic and
//   nothing is changed.
// - From the front end the loaded snapshot is restored and the buffer
//   played in a recorder of its own, freed afterwards; the state routine
//   then hands back to the front end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "match/replay.h"
#include "match/savedgame.h"

inline constexpr std::size_t RPLY_IMAGEBYTES = 117902;
inline constexpr std::size_t RPLY_IMAGEBUFFERAT = SVGM_BYTES;
static_assert(SVGM_BYTES + RPLY_BUFFERBYTES == RPLY_IMAGEBYTES);
inline constexpr const char* RPLY_CHUNK = "IRSV";

// Whether a replay buffer image is one playback can walk; *why names the
// first fault.
bool RPLY_checkbuffer(std::span<const std::uint8_t> buffer, const char** why);
// The snapshot and buffer of a saved replay; false (with a diagnostic,
// nothing changed) for an image that is refused.
bool RPLY_readimage(std::span<const std::uint8_t> image, MatchSnapshot& snapshot, std::vector<std::uint8_t>& buffer);
// The running match's snapshot and buffer as an image (false without a
// buffer).
bool RPLY_takeimage(std::span<std::uint8_t, RPLY_IMAGEBYTES> image);
// The snapshot back into the match and the buffer into the recorder
// (allocated when needed); the image must have passed RPLY_readimage.
void RPLY_putimage(const MatchSnapshot& snapshot, std::span<const std::uint8_t> buffer);

// 1 when chunk IRSV of the saved-replay store was written, 0 otherwise.
int RPLY_save();
// Loads and shows the saved replay of the saved-replay store (the front
// end's state routine for a replay, and the in-game menus').
void RPLY_load();
