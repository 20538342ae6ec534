// The media player: plays movie files of the common media formats into a
// frame buffer the game draws as textures (the movie-in-texture object).
//
// The system's own media framework is not available here, so this is a
// stand-in that keeps the player's contract: a present file "plays" a
// generated test picture (a colour taken from the file's name, a moving
// bar and a frame counter) for a set length on the platform clock; a
// missing file ends at once. Frames come out in the session's pixel
// format, bottom row first, as the framework delivers them.
//
// Settled here:
// - The end routine runs on the caller's thread, from the next frame pull
//   after the movie has ended; no thread of the player's own ever calls it.
//   Stopping (MEDIA_STOP) does not call it.
// - Searching plays at four times the normal speed, forward or backward,
//   until MEDIA_NORMAL or MEDIA_PLAY; a backward search stops at the start.
// - Frames change every 33 ms of movie time; a pull returns a frame only
//   when the picture has changed since the last pull.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

enum MediaOperation : int {
  MEDIA_NORMAL = 0,    // normal play speed
  MEDIA_PLAY = 1,      // start or resume
  MEDIA_PAUSE = 2,     // pause, or resume when paused
  MEDIA_FORWARD = 4,   // search forward
  MEDIA_BACKWARD = 5,  // search backward
  MEDIA_STOP = 7,
};

enum class MediaPixels { R5G6B5, A1R5G5B5 };

// What the player needs of the movie's owner: the picture's size and pixel
// format, and the routine to call when the movie has finished (may be null).
struct MediaTarget {
  std::uint16_t width = 0, height = 0;
  MediaPixels pixels = MediaPixels::R5G6B5;
  void (*onend)() = nullptr;
};

struct MediaSession;

// Opens the file and prepares playback into a new session (null when the
// target has no size). Playback starts with MEDIA_PLAY.
MediaSession* media_open(const std::string& file, const MediaTarget& target);
// The latest frame (width x height pixels of 2 bytes, bottom row first),
// or null when the picture has not changed since the last call. Runs the
// end routine when the movie has ended.
const std::uint8_t* media_frame(MediaSession* session);
void media_operation(MediaSession* session, int operation);
void media_close(MediaSession* session);

// The length every present file plays for (milliseconds; default 5000).
void media_setlength(std::uint32_t ms);
std::uint32_t media_length();

// Whether the session's file was found; its position in movie time.
bool media_found(const MediaSession* session);
std::uint32_t media_position(const MediaSession* session);

}  // namespace plat
