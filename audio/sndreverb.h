// The software reverb of the mixer's effect send: a mono chain of four
// all-pass stages (gains 0.5, 0.5, 0.6, 0.6) with a one-pole low-pass
// (coefficient 0.75, input weight 0.25) after the second and after the
// fourth stage, over four delay lines in one memory of 11200 floats.
//
// Line i (0-3) is the smallest prime at or above the integer part of
// rate x 0.1 x 0.7^i (single precision) cells long: 1103, 773, 541, 379 at
// 11025 Hz; 2207, 1543, 1087, 757 at 22050 Hz; 4421, 3089, 2161, 1523 at
// 44100 Hz. A line uses its cells 0 to len - 2: read and write positions
// start at the first and the last cell and step one cell per sample (a
// position that reaches cell len - 1 goes to cell 0), so a value comes back
// len - 2 samples after it was stored.
//
// Per sample v, after each line's positions step and d_i is read:
//   lp1 = 0.75 lp1, lp2 = 0.75 lp2;
//   w = s0 + v, store w in line 0, v = d0 - 0.5 w, s0 = 0.5 d0;
//   w = s1 + v, store, v = d1 - 0.5 w, s1 = 0.5 d1;  lp1 += 0.25 v;
//   w = s2 + lp1, store, v = d2 - 0.6 w, s2 = 0.6 d2;
//   w = s3 + v, store, v = d3 - 0.6 w, s3 = 0.6 d3;  lp2 += 0.25 v;
//   the sample becomes lp2.
//
// Settled here: rates above 44100 Hz take the lines of 44100 Hz, the
// longest that fit the memory.
#pragma once

#include <cstdint>

inline constexpr int SND_REVERBMEMORY = 11200;
inline constexpr int SND_REVERBLINES = 4;

// Clears the delay memory and the stage and low-pass memories and lays
// the lines out for the output rate.
void SND_reverbinit(std::int32_t rate);
// Runs the reverb over `frames` mono samples, in place.
void SND_reverbprocess(std::int32_t frames, float* buffer);
// The cells of line i (0-3).
int SND_reverblinelength(int line);
