// Frames drawn on demand.
//
// A headless run shows no window, so a frame's pixels matter only when
// something will look at them: the screenshot of --snapshot-at, an Alt+C
// shot from the input script, the last frames of the run (which the
// presenter keeps for tests and the demonstration's summary). Every other
// frame runs exactly as a drawn one (object routines, draw callbacks, the
// scene build, the game clock, frame counts and pacing, sound, the random
// stream) and only the display device's pixel work is left out: its fills,
// its rasterizing and its copies to the front (see plat::dev3d's
// set_pixels_wanted).
//
// The cut is at the device, not at the views, because the views' per-frame
// work is not only drawing: a display object's render routine and the
// ordering table's draw callbacks update the objects, pull movie frames
// and retire objects, so skipping them would change the game.
//
// Which frames are drawn is settled at the start of each frame, before any
// of its drawing: on-demand drawing needs to know its readers ahead of
// time. The Alt+C shots of an input script given by frame are known from
// the script; one given by time cannot be placed on a frame ahead, so such a
// script draws every frame. A window run, and a headless run with
// --draw-all, draws every frame.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {
struct RunOptions;
struct InputScript;
}  // namespace plat

struct FrameDrawPlan {
  bool ondemand = false;           // false: every frame is drawn
  std::int64_t snapshotat = -1;    // --snapshot-at
  std::int64_t lastframe = -1;     // --frames
  std::vector<std::uint64_t> shots;  // frames of the script's Alt+C shots
};

// The frames around a shot that are drawn: an Alt+C key of frame F is read
// by the game in a following frame, and the driver writes the picture on
// the screen then, the frame before that present; a few frames either side
// cover that hand-over.
inline constexpr std::uint64_t FDRAW_SHOTBEFORE = 2;
inline constexpr std::uint64_t FDRAW_SHOTAFTER = 4;

// The plan of a run from its options and input script.
FrameDrawPlan FDRAW_plan(const plat::RunOptions& options, const plat::InputScript& script);
// Whether `frame` (counted as SYS_framecount counts frames: the first
// frame is 1) is drawn under `plan`, with `quitting` true once the game is
// ending (its last frames are drawn).
bool FDRAW_wanted(const FrameDrawPlan& plan, std::uint64_t frame, bool quitting);

// Starts on-demand drawing for this run (the shell, after reading the
// options); FDRAW_stop draws every frame again.
void FDRAW_start(const FrameDrawPlan& plan);
void FDRAW_stop();
// The frame loop, as frame `frame` begins: tells the display device whether
// this frame's pixels are wanted. Reports once when a drawn frame needed
// pixels of a frame that was not drawn, and draws every frame from then on.
void FDRAW_beginframe(std::uint64_t frame);
// Frames drawn since FDRAW_start, and frames left undrawn.
std::uint64_t FDRAW_drawncount();
std::uint64_t FDRAW_skippedcount();
