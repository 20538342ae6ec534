// The LZ codec of the whole program.
//
// Four stream forms, told apart by their first byte:
//   0 byte form, 1 byte form in blocks, 2 bit form, 3 bit form in blocks.
// Blocked forms carry their block size (u32 big-endian) after the type
// byte, and no record crosses a block boundary, so a blocked bit stream can
// be decoded block by block with a fresh bit reader each time (packed data
// files are type 3 with 4096-byte blocks, decoded 4096 stored bytes at a
// time with a window of 65536). Network messages use type 2 and a window of
// 256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int LZ_BYTEFORM = 0;
inline constexpr int LZ_BYTEBLOCKS = 1;
inline constexpr int LZ_BITFORM = 2;
inline constexpr int LZ_BITBLOCKS = 3;

// The compressor's window and longest match.
inline constexpr std::uint32_t LZ_WINDOW = 256;
inline constexpr std::uint32_t LZ_MAXMATCH = 127;
// Blocked forms need blocks at least this large.
inline constexpr std::uint32_t LZ_MINBLOCK = 64;

// Decodes one piece of a bit-form stream (type 2 or 3) into destination,
// from output offset `position` (0 for the first piece, whose header is
// skipped), until fewer than 8 of the piece's `bits` remain or the output
// reaches `size`. The destination holds `size` bytes; the source holds
// (bits + 7) / 8 bytes. Matches copy from earlier output, so the pieces of
// one stream go into one buffer, each call given the previous result.
// Returns the new output position; -1 (with a diagnostic) for a stream that
// would write past the output, copy from before its start, or that runs
// past the end of its piece in the middle of a record.
std::int32_t LZ_decompress(std::uint8_t* destination, const std::uint8_t* source, std::int32_t position,
                           std::uint32_t window, std::uint32_t bits, std::int32_t size);

// Compresses `length` bytes into the form `type` (0..3); blockers use
// `blocksize` (at least LZ_MINBLOCK). `reserved` is not used. The
// destination must hold LZ_worstcase(length, type, blocksize) bytes.
// Returns the bytes written, 0 for a bad type or block size.
std::uint32_t LZ_compress(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t length,
                          std::uint32_t reserved, int type, std::uint32_t blocksize);
// The same with the destination's room given (0 when it does not fit), and
// the window the distance codes are written for: a stream decodes only with
// the window it was written for. The search still covers the last 256
// bytes; packed data files are written for a window of 65536.
std::uint32_t LZ_compressto(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination, int type,
                            std::uint32_t blocksize, std::uint32_t codewindow = LZ_WINDOW);
// The window of the packed data files' streams.
inline constexpr std::uint32_t LZ_PACKWINDOW = 65536;
// Room the compressor may need for `length` bytes in the form `type`, with
// distance codes written for `codewindow` (the largest window the program
// writes for unless told). Derived from the encoder's costliest records: a
// one-byte literal run followed by a 3-byte match grows the byte forms by a
// quarter; the bit forms grow by a head per 127 literal bytes, or, with
// distances of more than 14 bits, by those bits less 14 per 4 bytes; blocks
// add what filler a boundary can cost.
std::size_t LZ_worstcase(std::size_t length, int type, std::uint32_t blocksize,
                         std::uint32_t codewindow = LZ_PACKWINDOW);

// Decodes a whole stream of any form into dst (at most dst.size() bytes),
// block by block for type 3. Returns the bytes written, or -1 (with a
// diagnostic) for a malformed stream.
std::int64_t LZ_decodeall(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, std::uint32_t window);
