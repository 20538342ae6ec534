// The movie pictures' DCT decoder and its blitter.
//
// Pictures are coded in 16 x 16 macroblocks of four luma and two chroma
// 8 x 8 blocks. Intra blocks carry DCT coefficients in the usual variable-
// length (run, level) code; predicted blocks copy a block of the reference
// picture moved by the macroblock's motion vector and add an offset.
//
// Decoded pictures are packed YUV with 7-bit samples (0..127, 64 = grey):
// 2 bytes per pixel held as 4-byte pixel pairs, rows of width x 2 bytes;
// a pair is {V, U, Y of the right pixel, Y of the left pixel}. Chroma is
// one sample per pair and per two rows.
//
// The decoder holds one picture's bit reader and dequantisation table at a
// time (module-wide, game thread only); its code tables are built once.
//
// Settled here:
// - The bit reader is bounded by the picture's bytes: a code that would
//   read past them ends the picture and marks it broken. So does a run of
//   zero coefficients that carries past the 64th (corrupt data). Once a
//   picture is broken every further macroblock is a copy of the reference
//   (predicted pictures) or mid grey (key pictures), so a damaged picture
//   never shows stale memory.
// - A motion vector is clamped so that the reference block lies inside the
//   picture; file data can never make the decoder read outside it.
// - The macroblock routine takes the whole pictures and the macroblock's
//   position (not pointers into the pictures), so that it can do the clamp.
// - An odd trailing byte of a picture is not part of any 16-bit word and is
//   never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int VDEC_MBSIZE = 16;

// Starts a picture: `predicted` 0 for a key picture (all blocks intra),
// quantiser scale q 1..255 (0 is taken as 1).
void VDEC_decodeframe(std::span<const std::uint8_t> data, int predicted, int q);

// Decodes the macroblock at column mbx, row mby (in macroblocks) of a
// width x height picture into `target`, predicting from `reference` (may
// be null for a key picture). Returns 0, or -1 when the picture is broken.
int VDEC_decodemacroblock(const std::uint8_t* reference, std::uint8_t* target, int width, int height, int mbx,
                          int mby);

// Whether the current picture ran past its bytes or held corrupt codes.
bool VDEC_broken();

// Decodes a whole picture into `target` (width x height x 2 bytes),
// macroblock rows top to bottom; `afterrow` (may be null) is called after
// each row of macroblocks. Returns 0, or -1 when the picture was broken.
int VDEC_decodepicture(std::span<const std::uint8_t> data, int predicted, int q, const std::uint8_t* reference,
                       std::uint8_t* target, int width, int height, void (*afterrow)(void*) = nullptr,
                       void* context = nullptr);

// The bitmap window the blitter draws into: 15- or 16-bit pixels (any other
// depth is refused), rows `pitch` bytes apart, and a clip rectangle
// (right and bottom exclusive).
struct VdecTarget {
  int depth;
  std::uint8_t* base;
  int pitch;
  int clipleft, cliptop, clipright, clipbottom;
};
void VDEC_settarget(const VdecTarget* target);

// Blit types: 0 1:1; 1 double size, odd target rows untouched; 2 as 1 with
// each odd row from the average of its neighbours; 3 double size with
// linear interpolation both ways. Returns 0 (also when nothing is
// visible), -1 for another type, -2 when there is no 15- or 16-bit target.
int VDEC_blitframe(int x, int y, const std::uint8_t* picture, int width, int height, int type);

// The colour conversion of one pixel pair: the left and right pixel.
struct VdecPair {
  std::uint16_t left, right;
};
VdecPair VDEC_convertpair(int yleft, int yright, int u, int v, int depth);

// Pixel pairs to YUY2 bytes in studio range: {T(left Y), T(U), T(right Y),
// T(V)} per pair, T(s) = 16 + ceil(7s / 4).
void VDEC_translatebytes(const std::uint8_t* source, std::uint8_t* target, int pairs);

// For tests: one block's inverse transform (coefficients at s = 8u + v,
// result samples in 16.16 at [row][column]), the dequantisation table of
// scale q, and the scan order.
// The (run, level) code: bits as text, without the sign bit that follows
// (0 positive). "10" ends a block; "000001" escapes to a 10-bit
// two's-complement level and a 6-bit run.
struct VdecCode {
  const char* bits;
  std::uint8_t run, level;
};
std::span<const VdecCode> VDEC_coefficientcodes();

void VDEC_inversetransform(const std::int32_t* coefficients, std::int32_t* samples);
void VDEC_dequanttable(int q, std::int32_t* table);
extern const std::uint8_t VDEC_scan[64];
