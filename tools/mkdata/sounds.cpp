// Synthesised sound banks. Every bank holds a few samples (tones, a sweep,
// noise, a click, a stereo chord, two looped hums; 16- and 8-bit, mono and
// stereo) and the entries the game's effect table asks for, each a patch
// of one or two layers that varies the envelope (with and without a
// release segment), curves, tremolo, vibrato, pitch, pan and the voices it
// takes. Waves come from the game's own sine table and an integer noise
// generator, so the bytes are the same on every machine. Odd banks store
// the sweep, the chord and the 16-bit hum as ADPCM blocks (the hum's loop
// then starts at frame 45, inside a block).
#include "tools/mkdata/sounds.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "core/fixed.h"
#include "tools/mkdata/crowd.h"
#include "tools/mkdata/formats/adpcmwriter.h"

namespace mkdata {

namespace {

// Entries per bank: at least what the effect table reads of each. The
// three crowd beds (banks 4-6) differ in size, so that the match's choice of
// the larger as the home crowd's has something to choose by.
constexpr int kEntries[16] = {72, 72, 20, 20, 12, 13, 14, 9, 9, 10, 9, 9, 9, 9, 9, 5};

struct Sample {
  int bits;
  int channels;
  int rate;
  int frames;
  int loopstart = -1;
  int loopend = -1;
  Bytes pcm;  // the stored data: PCM, or ADPCM blocks
  int compression = 0;
};

void le32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
void push32(Bytes& b, std::int32_t v) {
  b.resize(b.size() + 4);
  le32(b, b.size() - 4, v);
}

// A sample of `frames` frames whose channel c at frame i is gen(i, c), a
// value in -32768..32767 (8-bit samples keep its high byte, signed).
Sample make(int bits, int channels, int rate, int frames, const std::function<int(int, int)>& gen) {
  Sample s{bits, channels, rate, frames, -1, -1, {}, 0};
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) {
      const int v = std::clamp(gen(i, c), -32768, 32767);
      if (bits == 16) {
        s.pcm.push_back(static_cast<std::uint8_t>(v & 0xFF));
        s.pcm.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
      } else {
        s.pcm.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(v >> 8)));
      }
    }
  return s;
}

// sin of a frame of a tone of `hz` at `rate`, x amplitude (from the table).
int tone(int i, int hz, int rate, int amplitude) {
  const std::uint64_t phase = static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(hz) * 4096u / rate;
  return static_cast<int>(static_cast<std::int64_t>(FIXED_sin(static_cast<std::int32_t>(phase & 4095))) * amplitude >>
                          16);
}

// The same 16-bit sample stored as ADPCM blocks.
Sample adpcm(const Sample& pcm) {
  std::vector<std::int16_t> x(pcm.pcm.size() / 2);
  for (std::size_t i = 0; i < x.size(); i++)
    x[i] = static_cast<std::int16_t>(pcm.pcm[2 * i] | (pcm.pcm[2 * i + 1] << 8));
  Sample s = pcm;
  s.pcm = MKSND_adpcm(x, pcm.channels);
  s.compression = 7;
  return s;
}

int fade(int i, int frames, int v) { return static_cast<int>(static_cast<std::int64_t>(v) * (frames - i) / frames); }

std::vector<Sample> samplesof(int bank) {
  const int f = bank * 23;
  const bool packed = bank % 2 == 1;
  std::vector<Sample> s;
  s.push_back(make(16, 1, 22050, 3300, [&](int i, int) { return fade(i, 3300, tone(i, 440 + f, 22050, 24000)); }));
  s.push_back(make(16, 1, 22050, 5500, [&](int i, int) {
    // A rising sweep: the frequency grows with the frame.
    const std::uint64_t phase = (static_cast<std::uint64_t>(i) * (300 + f) +
                                 static_cast<std::uint64_t>(i) * i * 900 / 5500 / 2) * 4096u / 22050;
    return fade(i, 5500, static_cast<int>(std::int64_t{FIXED_sin(static_cast<std::int32_t>(phase & 4095))} * 20000 >> 16));
  }));
  if (packed) s.back() = adpcm(s.back());
  std::uint32_t seed = static_cast<std::uint32_t>(bank) * 7919u + 1;
  s.push_back(make(8, 1, 11025, 2205, [&](int i, int) {
    seed = seed * 1103515245u + 12345u;
    return fade(i, 2205, static_cast<std::int16_t>(seed >> 16) / 2);
  }));
  s.push_back(make(16, 1, 22050, 660, [&](int i, int) {
    seed = seed * 1103515245u + 12345u;
    return i < 4 ? 30000 : fade(i, 660, static_cast<std::int16_t>(seed >> 16) / 4);
  }));
  s.push_back(make(16, 2, 22050, 4410, [&](int i, int c) {
    return fade(i, 4410, tone(i, c == 0 ? 330 + f : 495 + f, 22050, 16000));
  }));
  if (packed) s.back() = adpcm(s.back());
  // Looped hums: whole periods, so that the loop joins without a click.
  Sample hum8 = make(8, 2, 11025, 1100, [&](int i, int c) { return tone(i, c == 0 ? 220 : 330, 11025, 20000); });
  hum8.loopstart = 0;
  hum8.loopend = 1099;
  s.push_back(hum8);
  // 2205 frames are 11 periods of 110 Hz; the ADPCM hum loops them from
  // frame 45.
  const int humstart = packed ? 45 : 0;
  Sample hum16 = make(16, 1, 22050, humstart + 2205, [&](int i, int) { return tone(i, 110, 22050, 18000); });
  if (packed) hum16 = adpcm(hum16);
  hum16.loopstart = humstart;
  hum16.loopend = humstart + 2204;
  s.push_back(hum16);
  return s;
}

// The tagged stream of one entry, written where it lies in the bank (a
// table's value is its offset from the value's own bytes).
class Stream {
 public:
  explicit Stream(Bytes& bank) : b_(bank) {}
  void value(int tag, std::int64_t v) {
    int length = 1;
    while (length < 4 && (v < -(std::int64_t{1} << (8 * length - 1)) || v >= (std::int64_t{1} << (8 * length - 1))))
      length++;
    put(tag, v, length);
  }
  void value4(int tag, std::int32_t v) { put(tag, v, 4); }
  void table(int tag, std::size_t at) {
    const std::size_t here = b_.size() + 2;
    value4(tag, static_cast<std::int32_t>(static_cast<std::int64_t>(at) - static_cast<std::int64_t>(here)));
  }
  void marker(int m) { b_.push_back(static_cast<std::uint8_t>(m)); }
  // A tag whose value is too long to read: its length in the 4-byte form.
  void skipped(int tag, int n) {
    b_.push_back(static_cast<std::uint8_t>(tag));
    b_.push_back(255);
    for (int i = 3; i >= 0; i--) b_.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    for (int i = 0; i < n; i++) b_.push_back(static_cast<std::uint8_t>(0xA0 + i));
  }

 private:
  void put(int tag, std::int64_t v, int length) {
    b_.push_back(static_cast<std::uint8_t>(tag));
    b_.push_back(static_cast<std::uint8_t>(length));
    for (int i = length - 1; i >= 0; i--) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  Bytes& b_;
};

struct Tables {
  std::size_t hold, decay, shortenv, volumecurve, pancurve, wheelcurve, tremolo, vibrato;
};

Tables writetables(Bytes& b) {
  Tables t{};
  auto envelope = [&](std::initializer_list<std::pair<int, int>> segments) {
    const std::size_t at = b.size();
    for (auto [ticks, level] : segments) {
      push32(b, ticks);
      push32(b, level);
    }
    return at;
  };
  t.hold = envelope({{2, 127}, {-1, 127}, {12, 0}});   // release segment 2
  t.decay = envelope({{0, 127}, {30, 40}, {20, 0}});   // no release: ends by itself
  t.shortenv = envelope({{5, 127}, {10, 0}});          // release segment 1
  auto curve = [&](const std::function<int(int)>& f) {
    const std::size_t at = b.size();
    for (int i = 0; i < 128; i++) b.push_back(static_cast<std::uint8_t>(f(i)));
    return at;
  };
  t.volumecurve = curve([](int i) { return i * i / 127; });
  t.pancurve = curve([](int i) { return 32 + i / 2; });
  t.wheelcurve = curve([](int i) { return i; });
  t.tremolo = b.size();
  for (int v : {127, 110, 90, 70, 60, 70, 90, 110}) b.push_back(static_cast<std::uint8_t>(v));
  t.vibrato = b.size();
  for (int v : {64, 72, 78, 72, 64, 56, 50, 56}) b.push_back(static_cast<std::uint8_t>(v));
  return t;
}

void sampleheader(Stream& s, const Sample& smp, std::size_t data, int entry, int index) {
  s.marker(253);
  s.value(129, smp.bits);
  s.value(130, smp.channels);
  s.value(131, smp.compression);
  s.value(132, smp.rate);
  s.value(133, smp.frames);
  if (smp.loopend >= 1) {
    s.value(134, smp.loopstart);
    s.value(135, smp.loopend);
  }
  s.value4(136, static_cast<std::int32_t>(data));
  s.value4(138, 0);
  if (entry % 2) s.value(145, 40);
  // Output kinds: the stereo chord plays phase-inverted behind on odd
  // entries; the 8-bit hum asks for a hardware buffer.
  int kind = 0;
  if (index == 4 && entry % 2) kind = 1;
  if (index == 5) kind = 2;
  s.value(146, kind);
  if (kind == 2) s.value4(147, 0);
}

void layer(Stream& s, const Tables& t, int entry, int root, int lowvolume, int highvolume) {
  s.value(6, 10 + (entry % 5) * 10);
  s.value(7, root);
  s.value(16, (entry % 3) * 5 - 5);
  if (lowvolume != 0 || highvolume != 127) {
    s.value(1, lowvolume);
    s.value(2, highvolume);
  }
  switch (entry % 4) {
    case 0: s.table(25, t.hold), s.value(9, 3), s.value(8, 2); break;
    case 1: s.table(25, t.decay), s.value(9, 3); break;
    case 2: s.table(25, t.shortenv), s.value(9, 2), s.value(8, 1); break;
    default: break;  // the built-in envelope: held until released
  }
  if (entry % 6 == 3) s.table(32, t.vibrato), s.value(33, 8), s.value(34, 30), s.value(35, 1);
  if (entry % 7 == 2) s.table(29, t.tremolo), s.value(30, 8), s.value(31, 1);
  if (entry % 5 == 4) s.table(18, t.volumecurve);
  if (entry % 8 == 5) s.table(21, t.pancurve), s.value(12, 64), s.value(13, 16);
  if (entry % 9 == 6) s.value(10, 2), s.table(23, t.wheelcurve);
  if (entry % 10 == 7) s.value(17, 50), s.value(36, 30);
  if (entry % 11 == 8) s.value(11, 2);
  s.value(14, 110 + entry % 17);
  if (entry % 3 == 2) s.value(15, 8);
  s.value(19, 40);
}

}  // namespace

Bytes soundbank(int bank) {
  const bool crowd = bank < 2;  // banks 0 and 1 also hold the crowd's patches
  const int count = kEntries[bank] + (crowd ? CROWD_ENTRIES : 0);
  const bool longheader = bank % 2 == 0;
  Bytes b;
  b.insert(b.end(), {'S', 'N', 'D', 'B'});
  b.push_back(longheader ? 4 : 1);
  b.push_back(static_cast<std::uint8_t>(bank));
  b.push_back(static_cast<std::uint8_t>(count & 0xFF));
  b.push_back(static_cast<std::uint8_t>(count >> 8));
  push32(b, 0);  // the size, filled in at the end
  if (longheader) b.insert(b.end(), 8, 0);
  const std::size_t table = b.size();
  b.resize(table + 4 * static_cast<std::size_t>(count), 0);

  const Tables t = writetables(b);
  const std::vector<Sample> samples = samplesof(bank);
  std::vector<std::size_t> data;
  for (const Sample& s : samples) {
    data.push_back(b.size());
    b.insert(b.end(), s.pcm.begin(), s.pcm.end());
  }

  // The last entry of bank 9 is left empty.
  const int filled = bank == 9 ? kEntries[bank] - 1 : kEntries[bank];
  for (int e = 0; e < filled; e++) {
    const std::size_t at = b.size();
    le32(b, table + 4 * e, static_cast<std::int32_t>(at - (table + 4 * e)));
    const bool offset8 = e % 3 == 1;
    b.insert(b.end(), {'E', static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(e)});
    b.push_back(offset8 ? 2 : 0);
    if (offset8) b.insert(b.end(), 4, 0);
    Stream s(b);
    if (e % 3 == 0) s.marker(252);
    if (e % 12 == 5) s.skipped(60, 6);
    const int first = e % static_cast<int>(samples.size());
    const bool split = e % 13 == 12;
    layer(s, t, e, 60, 0, split ? 63 : 127);
    sampleheader(s, samples[first], data[first], e, first);
    s.marker(254);
    if (e % 5 == 1 || split) {
      const int second = (first + 2) % static_cast<int>(samples.size());
      layer(s, t, e + 1, 72, split ? 64 : 0, 127);
      sampleheader(s, samples[second], data[second], e, second);
      s.marker(254);
    }
    s.marker(255);
  }
  if (crowd) addcrowd(b, table, bank == 1);
  le32(b, 8, static_cast<std::int32_t>(b.size()));
  return b;
}

std::vector<Section> soundentries() {
  std::vector<Section> s(SOUND_ENTRIES);
  for (int bank = 0; bank < 16; bank++) {
    s[bank].data = soundbank(bank);
    s[bank].compress = bank % 3 == 1;
  }
  s[16].data = ambiencetrack();
  return s;
}

}  // namespace mkdata
