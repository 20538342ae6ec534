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
// - From the front end a match is built around the loaded replay: the
//   snapshot restored, a custom team looked up again by its names (one
//   that is gone plays as team 106), the match started as a restored one
//   with its resuming process taken off, the buffer played, and the match
//   ended through GAME_end as an abandoned one (period 7, so that no
//   winner's movie follows a replay), which names the front end as the
//   successor. A refused or missing replay goes straight back to the
//   front end.
// - Over a running match the scene is rebuilt for the replay's match and
//   again for the running one (RPLY_reloadscene). The rebuild leaves the
//   match's random generator and wind as they were: the weather step of
//   the scene draws a new wind for a windy game, which must not change the
//   match that goes on.
// - A replay shown over a running match leaves the match's game mode as
//   it was: a season, network or practice match goes on as one.
// - The scene reload destroys the stadium's models and weather objects
//   that are still objects of the field layer and makes them again; the
//   mesh records of the model display are hidden, not freed (the model
//   display keeps them until the match ends). Players' models keep no
//   texture pages here, so there are none to free; their uniforms are put
//   on again from the seated roster records of both team blocks.
// - The scene reload shows no loading screen: it only runs over a running
//   match, and the loading screen switches the display to the front end's
//   640 x 480 and starts the pointer afresh when it stops, which would
//   take the screen size and the pointer modes from under the menu that
//   opened the replay.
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
// Rebuilds the stadium scene and the players' uniforms for the match now
// in memory (a saved replay's match, or the running one given back).
void RPLY_reloadscene();
// Tests: what the front end's load calls to start and to end the match
// around a replay (GAME_start and GAME_end when null).
void RPLY_setmatchroutines(void (*start)(), void (*end)());
// The custom team whose names match a team block's (full name, city and
// abbreviation), or -1 when none does.
int RPLY_findcustom(const TeamInfo& info);
