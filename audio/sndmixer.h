// The software mixer: 16 mixer voices (one per engine voice) mixed in
// pieces of at most 256 frames for the output library's data feed. Per
// piece every active voice reads frames from its sample source, resamples
// them to the output rate, scales them by its left and right levels (a new
// level is reached one step per frame, so changes do not click) and adds
// them to the stereo mix buffer, and into the effect-send buffer when the
// send bus is routed; the send bus feeds the reverb, whose result goes to
// both sides of the mix buffer; then the mix buffer is converted to the
// output form. The components are those of audio/sndsource.h,
// sndadpcmsrc.h, sndresample.h, sndmixstage.h and sndreverb.h.
//
// Processing path, chosen at every set-up: the integer path when the
// processor reports MMX (`cpummx`, which the ISMMX environment variable
// overrides: ISMMX=0 selects the float path), else the float path; a test
// hook forces either. The path fixes the sources, resamplers, mix stages,
// converters and the form of the mix buffer (16-bit half-scale pairs, or
// float pairs).
//
// Voice start (format SMP_..., compression 0, 7 or 9, source kind 1 memory
// (looped when loop end > 0), 2 fed, 0 queued): picks the source table
// entry, builds the source, the dry and send mix stages and the resampler
// (the better one when quality > 25), sets the rate, and the levels at once
// (no ramp). Levels are -127..127 (negative plays inverted); the send level
// is ((left + right) >> 1) x send >> 7 and drives the send stage on both
// sides.
//
// Settled here:
// - A voice start that has no source to build (an empty table entry, such
//   as a looped predictive-codec sample, a stereo predictive-codec sample,
//   an unknown format, compression or kind, or no data for a memory
//   sample) is refused: the voice gets a source that has already ended, so
//   it ends in the next piece and its end is reported as any other; no
//   missing routine is ever called.
// - A voice of compressed data (codec 7 or 9) plays 16-bit frames whatever
//   the bits field said; mono or stereo by the format's channels.
// - Steps are kept to 0..0x80000 (negative ones count as 0).
// - A voice's send level is signed (-127..127), like its levels.
// - When a stop's fade (up to 256 frames) runs past the next piece, its
//   later frames come out at the start of the piece after, in order.
// - SND_mixvoicestop on a voice that is not active still reports its end.
//
// Threads: everything runs under the sound lock (the feed from the output
// library's service, the voice routines from the engine). Nothing is
// allocated while mixing: buffers and voice records are fixed.
#pragma once

#include <cstdint>

inline constexpr int SND_MIXVOICES = 16;
inline constexpr int SND_PIECEFRAMES = 256;

void SND_mixerinit(std::int32_t mode, void (*voiceend)(int voice));
// Only the converter and piece size for the mode's format bits (8, 2, 4, 1
// tested in that order; none of them: 8-bit mono).
void SND_setmixoutput(std::int32_t mode);
void SND_mixvoicestart(int voice, int format, int compression, int sourcekind, const void* data, std::int32_t length,
                       std::int32_t loopstart, std::int32_t loopend, int left, int right, std::int32_t step,
                       int quality, int send);
void SND_mixvoicelevels(int voice, int left, int right);
void SND_mixvoicefxsend(int voice, int send);
void SND_mixvoicerate(int voice, std::int32_t step);
void SND_mixvoicestop(int voice);
// Frames consumed from the source (memory sources), else -1.
std::int32_t SND_mixvoiceposition(int voice);
// The data-feed callback: `frames` frames in the output form set up.
void SND_mixfeed(void* output, std::int32_t frames);
// Routes the effect send through the reverb, for the rest of the program
// (also across later set-ups); the reverb rests after 500 pieces without
// send input.
void SND_mixroutesend();

// ---- tests ----

// Forces the path at the next set-up: 0 integer, 1 float, -1 follow the
// processor (the default).
void SND_setmixpath(int path);
bool SND_mixfloatpath();
struct MixVoiceView {
  bool active;
  int format;       // SMP_... of the frames mixed
  int slot;         // source table entry, -1 refused
  int left, right;  // current levels
  int lefttarget, righttarget;
  int send;
  int sendlevel;
  std::uint32_t step;
};
MixVoiceView SND_mixvoiceview(int voice);
bool SND_mixsendrouted();
int SND_mixidle();
// Back to the state at program start: no voices, the send bus not routed,
// the path from the processor, no data-request callback, the engine's
// queue services.
void SND_mixerreset();
