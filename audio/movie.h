// The chunked movie player: pictures coded with the DCT decoder
// (audio/vdec.h) and soundtrack chunks for the sample streams, interleaved
// in one file of chunks {4-byte id, u32 size including the 8-byte header}.
//
//   "TOLk"  key picture (every macroblock intra); becomes the reference
//   "TOLm"  picture predicted from the reference; becomes the reference
//   "TOLe"  predicted picture that never becomes the reference (droppable)
//   "SC.."  soundtrack chunk (audio/sndstream.h)
//
// Picture chunk: id, size, 4 unused bytes, i32 frame period (milliseconds
// in 16.16), i16 width, i16 height, 1 unused byte, u8 quantiser scale, 2
// unused bytes, then the coded picture. Period and size come from the
// first picture chunk.
//
// The player decodes up to six pictures ahead, presents each at its due
// time (milliseconds since the clock start), keeps the clock in step with
// the soundtrack, drops droppable pictures due within 133 ms, skips to the
// next key picture when one is due within 67 ms, and can be stopped by a
// button. It runs on the game thread as a modal loop.
//
// Settled here:
// - The first picture's header is checked: width and height multiples of
//   16 within 16-320 by 16-240 (the 320 x 240 window), a period above 0
//   and at most one second; a movie that fails plays nothing, with a
//   diagnostic. A later picture chunk of another size or shorter than its
//   24-byte header is skipped with a diagnostic (counted as skipped; its
//   period still passes, so the pictures keep step with the soundtrack).
// - After "showtol - no TOL chunks found" the player stops at once.
// - More than 16 frame buffers is refused, not only reported.
// - A damaged picture (its codes run past its chunk or are corrupt) is
//   still shown: the broken part repeats the reference (or is grey), and
//   it is reported once per movie.
// - Everything the player reaches outside itself (chunks, soundtrack,
//   clock, display, controllers) goes through a MovieIo table, so that the
//   player runs the same under tests with a fake clock and no display.
#pragma once

#include <cstdint>
#include <span>

struct SoundStreamStatus;

inline constexpr int MOVIE_MAXBUFFERS = 16;
inline constexpr int MOVIE_BUFFERS = 6;
inline constexpr int MOVIE_HEADERBYTES = 24;
inline constexpr int MOVIE_MAXWIDTH = 320;
inline constexpr int MOVIE_MAXHEIGHT = 240;
inline constexpr std::int32_t MOVIE_MAXPERIOD = 1000 << 16;
inline constexpr std::int32_t MOVIE_DROPMARGIN = 133;  // droppable pictures
inline constexpr std::int32_t MOVIE_SKIPMARGIN = 67;   // skip to the next key
inline constexpr std::int32_t MOVIE_DRIFTLIMIT = 264;

// Picture kinds by chunk id: 0 not a picture.
inline constexpr int MOVIE_KEY = 1;
inline constexpr int MOVIE_PREDICTED = 2;
inline constexpr int MOVIE_DROPPABLE = 3;
int MOVIE_chunkkind(std::span<const std::uint8_t> chunk);
bool MOVIE_issoundchunk(std::span<const std::uint8_t> chunk);

struct MovieHeader {
  int kind;
  std::int32_t period;  // 16.16 milliseconds
  int width, height;
  int quantiser;
};
// Reads a picture chunk's header; null when it is one, else the reason.
const char* MOVIE_readheader(std::span<const std::uint8_t> chunk, MovieHeader* header);
// The first picture's header must also describe a picture the window
// holds; null when it does, else the reason.
const char* MOVIE_checkfirst(const MovieHeader& header);

// What the player reaches outside itself. Every routine gets `context`.
struct MovieIo {
  void* context;
  // The next picture chunk (header included), waiting for the stream as
  // needed; an empty span at the end of the stream. Other chunks are let go.
  std::span<const std::uint8_t> (*nextpicture)(void* context);
  void (*release)(void* context, std::span<const std::uint8_t> chunk);
  int (*soundwaiting)(void* context);  // soundtrack chunks held so far
  void (*discardsound)(void* context);
  std::int32_t (*opensound)(void* context);  // the soundtrack item, -1 none
  int (*soundstatus)(void* context, std::int32_t item, SoundStreamStatus* status);
  void (*closesound)(void* context);
  std::uint32_t (*ticks)(void* context);
  void (*runtasks)(void* context);
  void (*idle)(void* context);  // one turn of a wait
  int (*pollstop)(void* context);  // 1: a button is down or the game stops
  void (*show)(void* context, const std::uint8_t* frame, int width, int height, std::int32_t due);
};

struct MovieStats {
  int pictures;  // decoded
  int dropped;   // droppable pictures not decoded
  int skipped;   // other pictures not decoded
  int shown;
  int unseen;    // decoded but overtaken in the queue
  int broken;    // damaged pictures
  std::int64_t late;  // sum of (now - due) of the shown frames
};

// The clock with the soundtrack lock.
struct MovieClock {
  std::uint32_t start;
  std::int32_t lastposition;
  std::int32_t drift;
};
std::int32_t MOVIE_clocknow(MovieClock& clock, const MovieIo& io, std::int32_t item);
// The due-time step: the period's fraction is carried in `fraction`.
void MOVIE_advance(std::int32_t& due, std::uint32_t& fraction, std::int32_t period);

// Plays a movie through `io`: 1 when it played, 0 when it could not start
// (no picture, a bad header, too many buffers).
int MOVIE_play(const MovieIo& io, int buffers, int alwaysdrop, int stopbybutton, MovieStats* stats);

// Game side.
void MOVIE_entermode();
void MOVIE_leavemode();
// 0 when the file does not exist, else the result of showtol.
int MOVIE_playfile(const char* name, int stopbybutton);
int showtol(const char* name, const int* alwaysdrop, int placement, int mode);
