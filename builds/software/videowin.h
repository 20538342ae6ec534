// The software program's movie video window: each decoded movie picture
// (two bytes per pixel, YUY2 order) is shown through a hardware YUY2
// surface where the display offers one, scaled by the card, or else
// converted into the 640 x 480 frame buffer in software by the movie
// decoder's picture blitter.
//
// The display's video services are a table of routines (SwvVideoDevice).
// This platform's display has neither overlays nor YUY2 blits, so it
// reports no capabilities and every movie runs the software conversion
// (mode 2); tests install a fake table to check the choice and the
// hardware path.
//
// Choices settled here:
// - The hardware source rectangle is the picture's full width and height
//   (right and bottom edges exclusive), so no column or row is lost.
// - The software conversion writes into the current frame buffer (the
//   rastertarget of the software fills), 16-bit only, cut to its size;
//   the doubled picture uses the blitter's interpolating double size.
// - The mode moves only from 0 or 1 to 2 within a movie, never back.
#pragma once

#include <cstdint>

struct SwvVideoCaps {
  bool overlayfourcc = false, overlaystretch = false;
  bool bltfourcc = false, bltstretch = false;
};

struct SwvVideoRect {
  int left, top, right, bottom;  // right and bottom exclusive
};

// Result codes of the device's routines.
inline constexpr int SWV_VIDEO_OK = 0;
inline constexpr int SWV_VIDEO_LOST = 1;         // the surface was lost; restore and go on
inline constexpr int SWV_VIDEO_STILLDRAWING = 2; // busy; try again next picture
inline constexpr int SWV_VIDEO_WRONGMODE = 3;    // a restore in the wrong display mode
inline constexpr int SWV_VIDEO_FAILED = 4;

struct SwvVideoDevice {
  SwvVideoCaps (*caps)() = nullptr;
  // Makes the YUY2 surface: an overlay (true) or an off-screen surface.
  int (*create)(int width, int height, bool overlay) = nullptr;
  int (*restore)() = nullptr;
  // Locks the surface, copies width x 2 bytes per row of the picture,
  // unlocks.
  int (*copy)(const std::uint8_t* picture, int width, int height) = nullptr;
  // Fills the screen with the key colour 1 and presents it.
  void (*fillkey)() = nullptr;
  // Shows the overlay keyed over colour 1 (overlay) or blits the surface
  // onto the screen, src scaled to dst.
  int (*show)(const SwvVideoRect& src, const SwvVideoRect& dst, bool overlay) = nullptr;
  void (*release)() = nullptr;
};
// Installs the device table (null: the platform's, which has no video
// services) and returns the previous one.
const SwvVideoDevice* SWV_setvideodevice(const SwvVideoDevice* device);

// Prepares the window for a movie; releases a surface left from an
// earlier one. Chooses mode 1 (overlay) when the display can stretch
// YUY2 overlays, else 0 (blit) when it can stretch YUY2 blits, else 2.
void SWV_videosetup(int x, int y, int width, int height, bool doubled, bool softwareonly);
// Shows one picture (width x height of the set-up).
void makevideowindow(const std::uint8_t* picture);
// The hardware path; returns the device's result.
int SWV_videopresent(const std::uint8_t* picture);
void SWV_videorelease();
// The movie player's picture in tolvpcl: the window set up for the
// picture's size (doubled when it fits the screen twice over; again at a
// change of size), the frame buffer cleared to black and locked, the
// picture shown, the buffer unlocked. The caller presents the frame.
void SWV_movieframe(const std::uint8_t* picture, int width, int height);
int SWV_videomode();
// The destination rectangle on the screen.
SwvVideoRect SWV_videodest();
