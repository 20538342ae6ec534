/*
 * Synthesises the crowd's sounds and the data that plays them. addcrowd makes three noise loops, a
 * cheer and a horn, codes them as plain 16-bit samples or ADPCM, and appends them to a bank,
 * followed by one tagged patch per crowd entry. The samples go in first because each patch stores
 * the offset of the one it plays. ambiencetrack builds a separate track that names the same
 * entries by number, so the two must agree on CROWD_FIRSTENTRY and the order of kPatches. The
 * noise comes from fixed seeds, so the same call gives the same sound.
 */
#include "tools/mkdata/crowd.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "core/fixed.h"
#include "tools/mkdata/formats/adpcmwriter.h"

namespace mkdata {

namespace {

constexpr int kRate = 11025;
constexpr int kLoopFrames = 8820;  // 0.8 s
constexpr int kBlend = 1100;       // frames crossfaded at the loop's join

void le16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void le32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// A tagged-stream value, big-endian in as few bytes as hold it (or 4).
void tag(Bytes& b, int t, std::int64_t v, bool four = false) {
  int length = four ? 4 : 1;
  // The top bit is the sign, so 127 takes one byte but 128 takes two (00 80), and 11025 is stored
  // as 2B 11.
  while (length < 4 && (v < -(std::int64_t{1} << (8 * length - 1)) || v >= (std::int64_t{1} << (8 * length - 1))))
    length++;
  b.push_back(static_cast<std::uint8_t>(t));
  b.push_back(static_cast<std::uint8_t>(length));
  for (int i = length - 1; i >= 0; i--) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct Noise {
  std::uint32_t seed;
  int next() {
    seed = seed * 1103515245u + 12345u;
    // Takes the high half of the state, as the low bits of such a generator repeat after short
    // periods; the result is -32768 to 32767.
    return static_cast<std::int16_t>(seed >> 16);
  }
};

int slowsine(int i, int periodframes, int amplitude) {
  return static_cast<int>(std::int64_t{FIXED_sin(static_cast<std::int32_t>(std::int64_t{i} * 4096 / periodframes % 4096))} *
                          amplitude >> 16);
}

// Scaled so that its loudest sample is `peak`.
std::vector<int> normalised(std::vector<int> x, int peak) {
  // Starting at 1 avoids a division by zero for silent input.
  std::int64_t most = 1;
  for (int v : x) most = std::max<std::int64_t>(most, std::abs(v));
  for (int& v : x) v = static_cast<int>(std::int64_t{v} * peak / most);
  return x;
}

// Filtered noise (a one-pole low pass of strength k / 256, and the same
// of the result taken away when `band`) with a slowly swelling level, its
// loudest sample at `level`.
std::vector<int> noise(std::uint32_t seed, int frames, int k, bool band, int level, int swellperiod) {
  Noise n{seed};
  std::vector<int> out(static_cast<std::size_t>(frames));
  int lo = 0, lo2 = 0;
  for (int i = 0; i < frames; i++) {
    lo += (n.next() - lo) * k / 256;
    lo2 += (lo - lo2) * 8 / 256;
    const int v = band ? lo - lo2 : lo;
    // The gain swings between about 2/3 and 4/3 (2731 to 5461 over 4096).
    const int gain = 4096 + slowsine(i, swellperiod, 1365);
    out[static_cast<std::size_t>(i)] = v * gain / 4096;
  }
  return normalised(out, level);
}

// A loop of kLoopFrames whose end runs on into its start: the first
// kBlend frames are crossfaded with the frames that follow the loop.
std::vector<int> loopof(std::vector<int> x) {
  std::vector<int> out(x.begin(), x.begin() + kLoopFrames);
  // At i = 0 the output is x[8820], the frame that follows the loop's last one, x[8819], so the
  // wrap is continuous; towards i = 1100 it becomes x's own frame again. x must hold at least
  // kLoopFrames + kBlend frames.
  for (int i = 0; i < kBlend; i++)
    out[static_cast<std::size_t>(i)] = (x[static_cast<std::size_t>(kLoopFrames + i)] * (kBlend - i) +
                                        x[static_cast<std::size_t>(i)] * i) / kBlend;
  return out;
}

std::vector<int> cheer(std::uint32_t seed) {
  const int frames = 8268;
  std::vector<int> x = noise(seed, frames, 120, true, 14000, 2756);
  for (int i = 0; i < frames; i++) {
    // Rises over 1650 frames (about 0.15 s), then falls in a line to nearly 0; both formulas give
    // 256 at i = 1650, so there is no jump.
    const int env = i < 1650 ? i * 256 / 1650 : (frames - i) * 256 / (frames - 1650);
    x[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i)] * env / 256;
  }
  return x;
}

std::vector<int> horn() {
  const int frames = 5512;
  std::vector<int> x(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; i++) {
    int v = 0;
    for (int h : {1, 3, 5, 7})
      for (int hz : {233, 294})
        v += static_cast<int>(std::int64_t{FIXED_sin(static_cast<std::int32_t>(std::int64_t{i} * hz * h * 4096 / kRate % 4096))} *
                              (2400 / h) >> 16);
    // Ramps of 400 frames at both ends keep the horn from clicking.
    const int env = std::min({i, frames - i, 400});
    x[static_cast<std::size_t>(i)] = v * env / 400;
  }
  return x;
}

struct Sample {
  int frames;
  bool looped;
  Bytes data;
  int compression;
};

Sample store(const std::vector<int>& x, bool looped, bool adpcm) {
  std::vector<std::int16_t> s(x.size());
  for (std::size_t i = 0; i < x.size(); i++) s[i] = static_cast<std::int16_t>(std::clamp(x[i], -32768, 32767));
  Sample out{static_cast<int>(x.size()), looped, {}, adpcm ? 7 : 0};
  if (adpcm) {
    out.data = MKSND_adpcm(s, 1);
  } else {
    for (std::int16_t v : s) {
      out.data.push_back(static_cast<std::uint8_t>(v & 0xFF));
      out.data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
  }
  return out;
}

// Where each crowd entry's layer differs.
struct Patch {
  int sample;
  int pan;
  int finepitch;  // cents
  int volume;
  int priority;
  // 0 leaves the tag out of the patch.
  int wheelrange;
};
constexpr Patch kPatches[CROWD_ENTRIES] = {
    {0, 40, -10, 120, 90, 2}, {1, 88, 5, 118, 90, 2},  {0, 64, 20, 110, 90, 2}, {1, 30, -20, 112, 90, 2},
    {2, 98, 0, 108, 90, 2},   {2, 52, 30, 104, 90, 2}, {1, 76, -5, 116, 90, 2}, {2, 64, 12, 110, 90, 2},
    {3, 64, 0, 124, 95, 0},   {4, 64, 0, 120, 95, 0},  {3, 64, 500, 120, 95, 0},
};

}  // namespace

void addcrowd(Bytes& b, std::size_t table, bool adpcm) {
  const std::uint32_t seed = adpcm ? 4099 : 1201;
  std::vector<Sample> samples;
  // The swell periods 4410, 2940 and 1764 divide kLoopFrames into 2, 3 and 5 whole cycles, so the
  // level also meets itself at the join.
  samples.push_back(store(loopof(noise(seed, kLoopFrames + kBlend, 24, false, 9000, 4410)), true, adpcm));
  samples.push_back(store(loopof(noise(seed + 1, kLoopFrames + kBlend, 60, true, 8000, 2940)), true, adpcm));
  samples.push_back(store(loopof(noise(seed + 2, kLoopFrames + kBlend, 140, true, 6000, 1764)), true, adpcm));
  samples.push_back(store(cheer(seed + 3), false, adpcm));
  samples.push_back(store(horn(), false, adpcm));
  std::vector<std::size_t> at;
  for (const Sample& s : samples) {
    at.push_back(b.size());
    b.insert(b.end(), s.data.begin(), s.data.end());
  }
  for (int k = 0; k < CROWD_ENTRIES; k++) {
    const Patch& p = kPatches[k];
    const Sample& s = samples[static_cast<std::size_t>(p.sample)];
    const std::size_t cell = table + 4 * static_cast<std::size_t>(CROWD_FIRSTENTRY + k);
    // This offset counts from the table cell itself, while the sample offset in tag 136 counts
    // from the start of b, so nothing may be inserted ahead of the samples later.
    le32(b, cell, static_cast<std::int32_t>(b.size() - cell));
    b.insert(b.end(), {'C', 'R', static_cast<std::uint8_t>(k), 0});
    tag(b, 6, p.priority);
    tag(b, 7, 60);
    tag(b, 16, p.finepitch);
    tag(b, 12, p.pan);
    tag(b, 14, p.volume);
    if (p.wheelrange) tag(b, 10, p.wheelrange);
    tag(b, 19, 50);
    b.push_back(253);
    tag(b, 129, 16);
    tag(b, 130, 1);
    tag(b, 131, s.compression);
    tag(b, 132, kRate);
    tag(b, 133, s.frames);
    if (s.looped) {
      tag(b, 134, 0);
      tag(b, 135, s.frames - 1);
    }
    tag(b, 136, static_cast<std::int64_t>(at[static_cast<std::size_t>(p.sample)]), true);
    tag(b, 138, 0, true);
    tag(b, 146, 0);
    b.push_back(254);
    b.push_back(255);
  }
}

Bytes ambiencetrack() {
  constexpr std::size_t kCurves = 360;
  // Header and entry numbers up to 40, 16 sections of 16 bytes up to 296, eight volume offsets up
  // to 328, eight wheel offsets up to 360, then 16 curves of 512 bytes: 8552 in all.
  Bytes t(kCurves + 16 * 512, 0);
  t[0] = 'C', t[1] = 'R', t[2] = 'W', t[3] = 'D';
  t[6] = 0;   // start section
  t[7] = 40;  // blend
  le16(t, 8, 40);
  le16(t, 10, 60);
  le32(t, 12, 250);
  le16(t, 16, 200);
  le16(t, 20, 200);
  le16(t, 22, 120);
  le32(t, 24, 150);
  le16(t, 28, 100);
  for (int k = 0; k < 8; k++) t[32 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(CROWD_FIRSTENTRY + k);
  // The sections: ever higher ceilings and longer rises, most with a sting.
  for (int s = 0; s < 16; s++) {
    const std::size_t at = 40 + 16 * static_cast<std::size_t>(s);
    t[at] = 1;
    // Sections 3, 7, 11 and 15 have no sting, and their -1 is stored as byte 255. The others pick
    // one of the three entries after the voices by s % 3.
    const int sting = s % 4 == 3 ? -1 : CROWD_FIRSTENTRY + CROWD_VOICES + s % 3;
    t[at + 1] = static_cast<std::uint8_t>(static_cast<std::int8_t>(sting));
    le16(t, at + 4, 80 + 20 * s);                      // rise
    // 511 is the last index of a 512-byte curve; section 15 comes to 510.
    le16(t, at + 6, std::min(511, 240 + 18 * s));      // ceiling
    le32(t, at + 8, 65536 * (2 + s % 4));              // step: 2-5 a tick
    le32(t, at + 12, 300 + 40 * s);                    // duration
  }
  for (int k = 0; k < 8; k++) {
    const std::size_t volume = kCurves + 512 * static_cast<std::size_t>(k);
    const std::size_t wheel = kCurves + 512 * static_cast<std::size_t>(8 + k);
    le32(t, 296 + 4 * static_cast<std::size_t>(k), static_cast<std::int32_t>(volume - (296 + 4 * k)));
    le32(t, 328 + 4 * static_cast<std::size_t>(k), static_cast<std::int32_t>(wheel - (328 + 4 * k)));
    const int centre = 32 + 64 * k;
    const int floor = k < 2 ? 40 : 0;
    for (int x = 0; x < 512; x++) {
      const int d = std::abs(x - centre);
      // Centres are 64 apart and each bell reaches 160 to either side, so neighbouring voices
      // overlap. The level falls with the square of the distance left: 127 at the centre, 31 at d
      // = 80, 0 from 160 on.
      const int bell = d >= 160 ? 0 : 127 * (160 - d) * (160 - d) / (160 * 160);
      t[volume + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::max(bell, floor));
      // Runs from 56 to 72 and passes 64 at x = 256, the same for all eight voices.
      t[wheel + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(56 + x * 16 / 511);
    }
  }
  return t;
}

}  // namespace mkdata
