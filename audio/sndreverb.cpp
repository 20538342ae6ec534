/*
 * Replaces a mono buffer with its reverberation by running each sample through four delay stages
 * and two low-pass filters. SND_reverbinit must come first, as it lays out the lines.
 * SND_reverbprocess then keeps positions, line contents and filter values from call to call in one
 * shared record, so it serves a single stream.
 */
#include "audio/sndreverb.h"

#include <algorithm>
#include <iterator>

namespace {

struct Line {
  int start;  // first cell in the memory
  int length; // cells
  int read;   // positions in the line
  int write;
};

struct Reverb {
  float memory[SND_REVERBMEMORY];
  Line lines[SND_REVERBLINES];
  float stage[SND_REVERBLINES];
  float lp1, lp2;
};

Reverb g_reverb{};

constexpr float kGain[SND_REVERBLINES] = {0.5f, 0.5f, 0.6f, 0.6f};

bool prime(int n) {
  if (n < 2) return false;
  for (int d = 2; d * d <= n; d++)
    if (n % d == 0) return false;
  return true;
}

// One step of a line's position: cell len - 1 is never used.
inline int stepped(int position, int length) { return position + 1 >= length - 1 ? 0 : position + 1; }

// An all-pass stage over line i: stores w = s + v, returns d - g w.
inline float allpass(Reverb& r, int i, float d, float v) {
  const float w = r.stage[i] + v;
  r.memory[r.lines[i].start + r.lines[i].write] = w;
  // Kept for the next sample: the w above used the value this line gave one sample earlier.
  r.stage[i] = d * kGain[i];
  return d - w * kGain[i];
}

}  // namespace

void SND_reverbinit(std::int32_t rate) {
  Reverb& r = g_reverb;
  std::fill(std::begin(r.memory), std::end(r.memory), 0.0f);
  const float hz = static_cast<float>(std::clamp(rate, 0, 44100));
  float x = 0.1f;
  int next = 0;
  for (int i = 0; i < SND_REVERBLINES; i++) {
    // At least 3 cells leave two in use, so read and write stay on different ones. The cap of
    // 44100 Hz gives 4421 + 3089 + 2161 + 1523 = 11194 cells, which fit the memory's 11200.
    int length = std::max(3, static_cast<int>(hz * x));
    while (!prime(length)) length++;
    r.lines[i] = Line{next, length, 0, length - 1};
    r.stage[i] = 0.0f;
    next += length;
    x *= 0.7f;
  }
  r.lp1 = r.lp2 = 0.0f;
}

void SND_reverbprocess(std::int32_t frames, float* buffer) {
  Reverb& r = g_reverb;
  if (r.lines[0].length == 0) return;  // never set up
  for (std::int32_t n = 0; n < frames; n++) {
    float d[SND_REVERBLINES];
    for (int i = 0; i < SND_REVERBLINES; i++) {
      Line& l = r.lines[i];
      l.read = stepped(l.read, l.length);
      l.write = stepped(l.write, l.length);
      d[i] = r.memory[l.start + l.read];
    }
    r.lp1 *= 0.75f;
    r.lp2 *= 0.75f;
    float v = allpass(r, 0, d[0], buffer[n]);
    v = allpass(r, 1, d[1], v);
    r.lp1 += 0.25f * v;
    v = allpass(r, 2, d[2], r.lp1);
    v = allpass(r, 3, d[3], v);
    r.lp2 += 0.25f * v;
    buffer[n] = r.lp2;
  }
}

int SND_reverblinelength(int line) {
  return line >= 0 && line < SND_REVERBLINES ? g_reverb.lines[line].length : 0;
}
