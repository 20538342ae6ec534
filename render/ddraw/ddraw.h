// The plain display surfaces of the window shell, over the platform's
// plain display (platform/surfaces.h): the display of the software-drawing
// program tolvpcl. A flip chain, a system-memory frame buffer that software
// drawing goes into, an 8-bit palette, locking and flipping with recovery
// from lost surfaces, a text overlay for diagnostics, and the conversion of
// colours between the game's 1-5-5-5 words and the screen's pixel format.
//
// The other two programs carry the module too but use only the palette
// routines, the 1-5-5-5 conversions, winGetPixelFormat and winKeyColour.
// Until a mode is set the screen format is taken to be 5-6-5 (the format of
// every 16-bit mode this platform starts with), so that the conversions
// give that screen's values.
//
// Recovery, where the display used to wait without end or stop the
// program:
// - restoring lost surfaces gives up after WIN_RESTORETRIES rounds; the
//   frame being drawn is then dropped (not shown), and while the window is
//   inactive the game thread waits for it to come back, as it does at its
//   other check points, and tries once more;
// - a surface lost while locked is restored at unlock and the frame dropped
//   (it used to end the program);
// - waiting for the previous flip, and copying and flipping again after a
//   loss, are bounded too;
// - every reference the module takes is released exactly once (releasing
//   "until the count reaches 0" would drop references others hold); that
//   includes the back buffer's, which the module takes when it looks the
//   back buffer up;
// - the copy of the restore used by the other two programs waits for the
//   window as the inactive handling does instead of suspending its thread.
//
// The text overlay draws into the surface the next flip shows: the draw
// surface. (On the back buffer, the text would be painted over by the
// frame buffer's copy at every flip whenever the back buffer lives in video
// memory, and never be seen.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A display mode as the display reports it.
struct DDrawModeEntry {
  std::uint16_t width, height, depth, refresh;
  std::uint32_t caps;
};
inline constexpr int WIN_MAXMODES = 47;
inline constexpr int WIN_RESTORETRIES = 8;
// Turns of waiting for the previous flip, and copies and flips tried
// after losses, before a frame is given up.
inline constexpr int WIN_FLIPWAITS = 1000;
inline constexpr int WIN_FLIPTRIES = 4;

// The modes reported by winDDrawStart (at most 47) and the selectable ones:
// the 8-bit modes that also exist in 16 bits, in table order.
extern DDrawModeEntry winmodes[WIN_MAXMODES];
extern int winmodecount;
extern DDrawModeEntry winselectable[WIN_MAXMODES];
extern int winselectablecount;

// Set by winLock for software drawing; null while unlocked.
extern std::uint8_t* winsurface;
extern std::int32_t winpitch;
extern std::int32_t winwidth, winheight;
// The screen format (modes above 8 bits): masks and the index of each
// mask's highest bit.
extern std::uint32_t winredmask, wingreenmask, winbluemask;
extern std::int32_t winredtop, wingreentop, winbluetop;
// The three channels ordered from the highest to the lowest: how far an
// 8-bit channel moves to its place (negative: to the right), and the bits
// of the 8-bit channel that are kept (for packing colours when drawing).
extern std::int32_t winordershift[3];
extern std::uint32_t winordermask[3];

int winDDrawStart();
void winDDrawStop();
// 1, or 0 after a fatal stop.
int winSetMode(int width, int height, int depth);
void winReleaseSurfaces();
// 1 when every surface is back; 0 after WIN_RESTORETRIES rounds of
// failures.
int winRestoreSurfaces();
// 1 locked (winsurface and winpitch set), 0 failed.
int winLock();
// 1 unlocked (also when it was not locked), 0 otherwise (a surface lost
// while locked: restored, and the frame dropped).
int winUnlock();
// Fills the draw surface with a raw screen pixel (an index in 8-bit
// modes); 1 filled, 0 failed.
int winFill(std::uint32_t colour);
// Shows the frame; 0 or the platform's result of the failure. A dropped
// frame is not shown.
int winFlip();
// One line of diagnostics, yellow on blue, at (x, y); 0 or the failure.
int winDrawText(const char* text, int x, int y);
// Sets entries of the display palette from 4-byte entries {red, green,
// blue, flags} (flag 0x02: red and green name a colour of the screen's own
// palette); they are also kept for the next palette the module creates.
// 0 or the failure.
int winSetPaletteEntries(int first, int count, const std::uint8_t* entries);
// Re-attaches the palette in 8-bit modes.
void winRestorePalette();
// Whether the frame being drawn was given up (its surfaces were lost and
// could not be restored in time).
bool winFrameDropped();
// Alt+C in the software program (any thread): the next frame shown is
// written to the file as a screenshot.
void winRequestSnapshot(const char* name);

std::uint16_t winPixelFrom1555(std::uint16_t colour);
std::uint16_t winPixelTo1555(std::uint16_t pixel);
// Red in bits 0-7, green 8-15, blue 16-23.
std::uint16_t winPixelFromRgb(std::uint32_t rgb);

struct WinRect16 {
  std::uint16_t x, y, width, height;
};
// Converts 1-5-5-5 words (little-endian, rows `pitch` bytes apart) to the
// screen format in place; nothing when the rectangle does not fit the
// bytes.
void winConvert1555Rect(std::uint8_t* pixels, std::size_t bytes, int width, int height, int pitch);
void winConvert1555Rect(std::span<std::uint8_t> pixels, const WinRect16& rect, int pitch);
// The mirrored forms: screen pixels back to 1-5-5-5.
void winConvertTo1555Rect(std::span<std::uint8_t> pixels, int width, int height, int pitch);
void winConvertTo1555Rect(std::span<std::uint8_t> pixels, const WinRect16& rect, int pitch);

// Masks of the primary surface (of the screen format while none exists).
void winGetPixelFormat(std::uint32_t* red, std::uint32_t* green, std::uint32_t* blue, std::uint32_t* alpha);
std::uint16_t winKeyColour();

// Back to the start-up state: no display, a 5-6-5 screen format (tests; the
// platform's display is reset by its own hook).
void winResetDisplayState();
