#include "tools/mkdata/music.h"

#include <algorithm>
#include <cstdint>

#include "core/fixed.h"

namespace mkdata {

namespace {

// Notes in thousandths of a hertz.
constexpr std::int64_t kC3 = 130813, kF3 = 174614, kG3 = 195998, kA3 = 220000, kB3 = 246942;
constexpr std::int64_t kC4 = 261626, kD4 = 293665, kE4 = 329628, kF4 = 349228, kG4 = 391995, kA4 = 440000,
                       kB4 = 493883;
constexpr std::int64_t kC5 = 523251, kD5 = 587330, kE5 = 659255, kF5 = 698456, kG5 = 783991, kA5 = 880000,
                       kB5 = 987767;

struct Chord {
  std::int64_t bass;
  std::int64_t pad[3];
  std::int64_t arp[4];
};
// C, A minor, F, G.
constexpr Chord kChords[4] = {
    {kC3 / 2, {kC4, kE4, kG4}, {kC5, kE5, kG5, kE5}},
    {kA3 / 2, {kA3, kC4, kE4}, {kA4, kC5, kE5, kC5}},
    {kF3 / 2, {kF4, kA4, kC5}, {kF5, kA5, kC5, kA5}},
    {kG3 / 2, {kG3, kB3, kD4}, {kG5, kB5, kD5, kB4}},
};
constexpr int kChordFrames = MUSIC_FRAMES / 4;
constexpr int kArpFrames = kChordFrames / 10;
constexpr int kFade = 441;

// One sine oscillator: the phase in 2^-32 turns.
struct Osc {
  std::uint32_t phase = 0;
  int next(std::int64_t millihertz) {
    const int v = FIXED_sin(static_cast<std::int32_t>((phase >> 20) & 4095));
    phase += static_cast<std::uint32_t>((millihertz << 32) / (std::int64_t{MUSIC_RATE} * 1000));
    return v;  // 16.16
  }
};

int scale(int wave, int amplitude) { return static_cast<int>(std::int64_t{wave} * amplitude >> 16); }

// An envelope over a note of `length` frames at frame i: a short rise,
// then a fall to nothing, squared.
int pluck(int i, int length, int peak) {
  if (i < 64) return peak * i / 64;
  const std::int64_t left = length - i;
  return static_cast<int>(std::int64_t{peak} * left * left / (std::int64_t{length} * length));
}

// A tag of the tagged stream: the value big-endian in as few bytes as hold it.
void tag(Bytes& b, int t, std::int32_t v) {
  int length = 1;
  while (length < 4 && (v < -(1 << (8 * length - 1)) || v >= (1 << (8 * length - 1)))) length++;
  b.push_back(static_cast<std::uint8_t>(t));
  b.push_back(static_cast<std::uint8_t>(length));
  for (int i = length - 1; i >= 0; i--) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

void put16(Bytes& b, std::int32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
void chunk(Bytes& out, const char* id, const Bytes& payload) {
  out.insert(out.end(), id, id + 4);
  put32(out, static_cast<std::int32_t>(payload.size() + 8));
  out.insert(out.end(), payload.begin(), payload.end());
}

std::vector<std::int16_t> musicsamples() {
  std::vector<std::int16_t> out(static_cast<std::size_t>(MUSIC_FRAMES) * 2);
  Osc bass, bass2, padl[3], padr[3], arp;
  for (int f = 0; f < MUSIC_FRAMES; f++) {
    const Chord& c = kChords[f / kChordFrames];
    const int inchord = f % kChordFrames;
    // The bass: struck at the chord and again half-way, with its octave.
    const int half = kChordFrames / 2;
    const int b = pluck(inchord % half, half, 7000);
    const int bassv = scale(bass.next(c.bass), b) + scale(bass2.next(c.bass * 2), b / 3);
    int left = bassv, right = bassv;
    // The pad: the chord held, a little apart on the two sides.
    const int swell = std::min(inchord, 2000) * 1500 / 2000;
    for (int k = 0; k < 3; k++) {
      left += scale(padl[k].next(c.pad[k]), swell);
      right += scale(padr[k].next(c.pad[k] + 1500), swell);
    }
    // The arpeggio: ten notes a chord, rather to the right.
    const int n = inchord / kArpFrames;
    const int a = n < 10 ? scale(arp.next(c.arp[n % 4]), pluck(inchord % kArpFrames, kArpFrames, 6000)) : 0;
    left += a / 2;
    right += a;
    // In and out without a click.
    const int edge = std::min({f, MUSIC_FRAMES - 1 - f, kFade});
    left = left * edge / kFade;
    right = right * edge / kFade;
    out[2 * static_cast<std::size_t>(f)] = static_cast<std::int16_t>(std::clamp(left, -32768, 32767));
    out[2 * static_cast<std::size_t>(f) + 1] = static_cast<std::int16_t>(std::clamp(right, -32768, 32767));
  }
  return out;
}

Bytes streamheader(int channels, int rate, int frames) {
  Bytes header = {0, 0, 0, 2, 0, 0, 0, 0};  // flags bit 1: the tags start at offset 8
  tag(header, 6, 80);
  tag(header, 129, 16);
  tag(header, 130, channels);
  tag(header, 131, 0);
  tag(header, 132, rate);
  tag(header, 133, frames);
  header.push_back(255);
  return header;
}

Bytes musicfile() {
  Bytes out;
  chunk(out, "SCHl", streamheader(2, MUSIC_RATE, MUSIC_FRAMES));
  Bytes value;
  put32(value, MUSIC_PIECES);
  chunk(out, "SCCl", value);
  const std::vector<std::int16_t> s = musicsamples();
  for (int p = 0; p < MUSIC_PIECES; p++) {
    Bytes piece;
    put32(piece, MUSIC_PIECEFRAMES);
    for (int i = 0; i < 2 * MUSIC_PIECEFRAMES; i++) put16(piece, s[static_cast<std::size_t>(p) * 2 * MUSIC_PIECEFRAMES + i]);
    chunk(out, "SCDl", piece);
  }
  chunk(out, "SCEl", {});
  return out;
}

}  // namespace mkdata
