// The loading screen: a full-screen picture with a progress bar and a
// blinking picture that covers the seconds in which the game thread loads
// the front end, a match or a replay. Two layouts: the plain one (entering
// the front end, and practice) and the match one (the picture of the coming
// match, composed by the front end just before it is left). It also owns
// the switch from the front end's 640 x 480 to the user's screen size when
// a match starts.
//
// Settled here: the game thread draws every frame of the loading screen.
// No thread draws beside it: LOAD_step and LOAD_stop redraw when the
// progress or the blink has changed, and the blink clock advances from the
// platform clock at each step (16-millisecond units, the remainder carried).
// LOAD_pause only sets a flag the redraw checks. The progress, the blink
// clock and the blink flag are atomics, so a watcher on another thread
// (tests, a future helper) reads whole values.
//
// loaddata.dat (228 entries): plain backgrounds 8-39 (four sets of eight
// 160 x 240 tiles), match backgrounds 40-111 (nine sets), blink pictures
// 112-121 (match A and B, then plain A for the four sets, then plain B),
// bar frames 122 (match) and 123 (plain). Each is a picture record with its
// 10-byte header; width, height and depth are checked against the entry's
// size before a texture is made, and only depths 8 and 16 make one.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::uint32_t LOAD_INDEXBYTES = 2736;
inline constexpr int LOAD_ENTRIES = 228;
inline constexpr int LOAD_PLAINTILES = 8;
inline constexpr int LOAD_MATCHTILES = 40;
inline constexpr int LOAD_MATCHBLINKA = 112;
inline constexpr int LOAD_MATCHBLINKB = 113;
inline constexpr int LOAD_PLAINBLINKA = 114;
inline constexpr int LOAD_PLAINBLINKB = 118;
inline constexpr int LOAD_MATCHBAR = 122;
inline constexpr int LOAD_PLAINBAR = 123;
inline constexpr int LOAD_BLINKUNITS = 45;  // units of 16 ms between blinks

enum class LoadLayout { Plain, Match };

void LOAD_start();
void LOAD_step();
void LOAD_stop();
// 0 pauses the redraws, 1 lets them go on; the previous state.
int LOAD_pause(int run);
void LOAD_matchpictures();
void LOAD_capturescreen();

// A loaddata.dat entry read into "a1 r5 g5 b5" pixels: false for an entry
// that is not a picture record (its header's width, height and depth do
// not fit its size), or whose depth is not 8 or 16, or that is larger than
// a texture page.
struct LoadPicture {
  std::uint16_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
bool LOAD_readpicture(std::span<const std::uint8_t> entry, LoadPicture* out);

// The layout the next LOAD_start chooses now.
LoadLayout LOAD_layoutnow();
// Where the shade over the part not yet loaded starts and ends at a
// progress (x0 inclusive, x1 exclusive; y and height in the other two).
struct LoadShade {
  int x0, x1, y, height;
};
LoadShade LOAD_shade(LoadLayout layout, int percent);

// State, for tests and the loading screen's watchers.
extern std::atomic<std::uint16_t> LOAD_progress;
extern std::atomic<std::uint8_t> LOAD_drawnprogress;
extern std::atomic<std::int8_t> LOAD_blinkclock;
extern std::atomic<std::uint8_t> LOAD_blinkflag;
// Redraws since the program started, and whether one is running now.
int LOAD_redraws();
bool LOAD_active();
// The 16 texts of the match picture last composed (8 per side, 30 bytes).
const char* LOAD_matchtext(int n);
