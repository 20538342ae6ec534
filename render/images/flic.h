// FLIC animations (8-bit pixels): the header, frames and every chunk kind
// the game's animations use, decoded into an 8-bit frame buffer with its
// 768-byte palette. The FLIC picture (a picture display object) steps the
// animation at its period, streams long animations through two buffers and
// copies each changed frame into its textures.
//
// Layout read, little-endian:
//   file header, 128 bytes: 6 u16 frame count, 8 u16 width, 10 u16 height,
//     80 u32 offset of the first frame, 84 u32 offset of the second (the
//     loop restart); nothing else is read.
//   frame header, 16 bytes: u32 frame size, u16 type (not read), u16 chunk
//     count, 8 bytes that may spell "LOADNEXT" or "LOADLAST" (streaming
//     markers).
//   chunk header, 6 bytes: u32 size, u16 type, then its data. After a known
//     chunk the next header is read where its decoding stopped; the size
//     only skips chunks of other kinds.
// Everything a chunk reads must lie inside its frame and everything it
// writes inside the frame buffer or the palette, else the frame is refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::size_t FLIC_HEADERSIZE = 128;
inline constexpr std::size_t FLIC_FRAMEHEADER = 16;
inline constexpr std::size_t FLIC_CHUNKHEADER = 6;
inline constexpr std::uint16_t FLIC_MAXSIDE = 1024;   // larger animations are refused
inline constexpr std::uint32_t FLIC_STREAMSIZE = 100000;  // reader size of a streamed part

// Chunk kinds.
inline constexpr std::uint16_t FLIC_COLOUR256 = 4;
inline constexpr std::uint16_t FLIC_DELTAWORD = 7;
inline constexpr std::uint16_t FLIC_COLOUR64 = 11;
inline constexpr std::uint16_t FLIC_DELTABYTE = 12;
inline constexpr std::uint16_t FLIC_BLACK = 13;
inline constexpr std::uint16_t FLIC_BYTERUN = 15;
inline constexpr std::uint16_t FLIC_COPY = 16;

// State flags.
inline constexpr std::uint8_t FLIC_LOOP = 0x01;            // set by the owner
inline constexpr std::uint8_t FLIC_PIXELSCHANGED = 0x02;
inline constexpr std::uint8_t FLIC_PALETTECHANGED = 0x04;
inline constexpr std::uint8_t FLIC_LOADNEXT = 0x08;        // the last frame header's marker
inline constexpr std::uint8_t FLIC_LOADLAST = 0x10;

inline constexpr std::uint16_t FLIC_FINISHED = 0xFFFF;

struct FlicReader {
  std::span<const std::uint8_t> source;
  std::uint32_t framesize;    // of the current frame
  std::uint32_t frameoffset;  // of the current frame in `source`
  std::uint16_t width;
  std::uint16_t height;
  std::uint32_t firstframe;
  std::uint32_t secondframe;
  std::uint32_t nextentry;  // packed-data entry to stream next
};

struct FlicState {
  std::uint8_t flags = 0;
  std::vector<std::uint8_t> pixels;  // width x height palette indexes
  std::array<std::uint8_t, 768> palette{};  // red, green, blue
  FlicReader reader{};
  std::uint16_t framecount = 0;
  std::uint16_t frame = 0;  // FLIC_FINISHED once a non-looping FLIC has ended
};

// Reads the header, makes the frame buffer and palette, and decodes the
// first frame (frame number 0). 1, or 0 with a diagnostic (header short,
// size 0 or above FLIC_MAXSIDE, a first frame that is refused). The data
// must outlive the state.
int FLIC_open(std::span<const std::uint8_t> data, FlicState* state);
// Decodes the frame at the reader's frame offset: FLIC_LOADNEXT (8) or
// FLIC_LOADLAST (16) for a frame carrying that marker, else 0; -1 when the
// frame is refused.
int FLIC_decodeframe(FlicState* state);
// One step within the current data: the next frame, or with FLIC_LOOP
// after the last one the second frame (frame number 1); without it the
// FLIC finishes and the last frame stays. The decode result, 0 when
// nothing was decoded; a refused frame finishes the FLIC.
int FLIC_advance(FlicState* state);
// Moves the reader to the start of the other stream buffer (a following
// part of a long animation, which starts with a frame) and decodes it; the
// frame number goes up by one. The decode result, as FLIC_advance.
int FLIC_restart(FlicState* state, std::span<const std::uint8_t> data);
// A PaletteObject of the state's 256 colours (one reference), or -1.
std::int32_t FLIC_makepalette(const FlicState* state);
// Frame n of a strip of equal frames of w x h pixels at `bits` (4 or 8)
// per pixel, rows `pitch` bytes apart: from its first byte to the end of
// its last row; empty when the strip does not hold it.
std::span<const std::uint8_t> FLIC_stripframe(std::span<const std::uint8_t> data, std::uint32_t n,
                                              std::uint32_t w, std::uint32_t h, std::uint32_t bits,
                                              std::uint32_t pitch);
