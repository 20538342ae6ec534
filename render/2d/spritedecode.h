// The two run-length codings of sprite data.
//
// 4-bit frames: a stream of 4-bit units, the low half of each byte first.
// Each command starts with two units forming K = (first << 4) | second:
// 0x00-0x7F a run of (K >> 4) + 3 pixels of value K & 15; 0x80-0xBF K & 63
// literal pixels, one unit each; 0xC1-0xFF K & 63 transparent (0) pixels;
// 0xC0 the end. The output packs two pixels a byte, the first in the high
// half; a pixel still waiting for its partner at the end is not written.
//
// Byte coding (data of the match presentation): control byte b: bit 7
// clear, b + 1 literal bytes follow; bit 7 set and b & 127 not 0, copy
// (b & 127) + 1 bytes from the output offset in the next two bytes
// (little-endian), four bytes at a time and the last one to three singly;
// 0x80 the end.
//
// Settled choices: both decoders take the size of their output and stop
// with an error (-1) rather than write past it or read past their input; a
// 4-bit frame may not produce more pixels than its frame holds, and a
// back-reference may read only bytes already written at the moment of the
// read.
#pragma once

#include <cstdint>
#include <span>

// Decodes a 4-bit frame of `pixels` pixels into out (which holds at least
// (pixels + 1) / 2 bytes); returns the pixels produced, or -1.
std::int64_t SPR_decode4(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::uint32_t pixels);
// Returns the bytes written, or -1.
std::int64_t SPR_unpackrle(std::span<std::uint8_t> output, std::span<const std::uint8_t> input);
