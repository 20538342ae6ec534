// Hand-built bit streams of the predictive codec for its tests: a bit
// writer (fields least significant bit first, codewords first bit first),
// frames described by their fields and written from the stream layout, and
// a double-precision evaluation of the decoding rules from those fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lpctest {

// Collects a stream from bit 0 of each byte upward; header() and frame() append without padding,
// so fields and frames may straddle bytes.
struct Bits {
  std::vector<std::uint8_t> bytes;
  int used = 0;  // bits in the last byte

  void bit(int b) {
    // A byte is added only when a bit needs it, so a stream ending on a byte boundary gets no
    // spare zero byte.
    if (used == 0 || used == 8) {
      bytes.push_back(0);
      used = 0;
    }
    bytes.back() |= static_cast<std::uint8_t>((b & 1) << used);
    used++;
  }
  // An n-bit field, least significant bit first.
  void field(std::uint32_t v, int n) {
    for (int i = 0; i < n; i++) bit(static_cast<int>((v >> i) & 1));
  }
  // A codeword written as it reads, first bit first.
  void code(const std::string& c) {
    for (char ch : c) bit(ch == '1' ? 1 : 0);
  }
};

struct Header {
  int h = 0, t = 0, a = 0, b = 0;
};

// Takes 15 bits, so the first frame starts at bit 7 of the second byte.
inline void header(Bits& w, const Header& hd) {
  w.field(static_cast<std::uint32_t>(hd.h), 1);
  w.field(static_cast<std::uint32_t>(hd.t), 4);
  w.field(static_cast<std::uint32_t>(hd.a), 4);
  w.field(static_cast<std::uint32_t>(hd.b), 6);
}

// A pulse value, or a zero run of `run` positions (7-70) when run != 0.
struct Pulse {
  int value = 0;
  int run = 0;
};

// No pulse count is written, so the list itself must cover 108 positions, or 54 at half rate;
// phase and zeros matter only at half rate.
struct Subframe {
  int lag = 0, pitch = 0, gain = 0, phase = 0, zeros = 1;
  std::vector<Pulse> pulses;  // the coded positions in order
};

struct Frame {
  int c0 = 32;
  std::array<int, 3> c{32, 32, 32};               // codes of k[1..3]
  std::array<int, 8> v{16, 16, 16, 16, 16, 16, 16, 16};  // 5-bit codes of k[4..11]: 16 is 0.0
  std::array<Subframe, 4> sub;
};

// The variable-length code of a value in a state; the state after it.
inline int vlcode(Bits& w, int state, int value) {
  const int m = value < 0 ? -value : value;
  const char sign = value > 0 ? '1' : '0';
  if (m == 0) {
    w.code("00");
    return 0;
  }
  if (m == 1) {
    w.code(state == 0 ? (value < 0 ? "01" : "10") : (value < 0 ? "010" : "011"));
    return 0;
  }
  if (m <= 6) {
    w.code(std::string(static_cast<std::size_t>(state == 0 ? m : m - 1), '1') + "0" + sign);
    return 1;
  }
  // Magnitudes from 7 up: the prefix differs from the zero-run code only in its last bit, then m -
  // 7 ones follow. In state 0, 9 is 11111110 then 1101.
  w.code(state == 0 ? "11111110" : "1111110");
  w.code(std::string(static_cast<std::size_t>(m - 7), '1') + "0" + sign);
  return 1;
}

inline void frame(Bits& w, const Header& hd, const Frame& f) {
  w.field(static_cast<std::uint32_t>(f.c0), 6);
  for (int c : f.c) w.field(static_cast<std::uint32_t>(c), 6);
  for (int v : f.v) w.field(static_cast<std::uint32_t>(v), 5);
  // With t = 5 the threshold is 27: c0 = 26 selects the variable-length code, 27 the simple one.
  const bool variable = f.c0 < 32 - hd.t;
  for (const Subframe& s : f.sub) {
    w.field(static_cast<std::uint32_t>(s.lag), 8);
    w.field(static_cast<std::uint32_t>(s.pitch), 4);
    w.field(static_cast<std::uint32_t>(s.gain), 6);
    if (hd.h) {
      w.field(static_cast<std::uint32_t>(s.phase), 1);
      w.field(static_cast<std::uint32_t>(s.zeros), 1);
    }
    // The state does not carry over from one subframe to the next.
    int state = 0;
    for (const Pulse& p : s.pulses) {
      if (p.run) {
        w.code(state == 0 ? "11111111" : "1111111");
        // Runs of 7 to 70 map to 0 to 63, which just fills the 6 bits.
        w.field(static_cast<std::uint32_t>(p.run - 7), 6);
        state = 0;
      } else if (variable) {
        state = vlcode(w, state, p.value);
      } else {
        // Only the sign is written, so pulses here should be 0 or +-2, the values the tests expect
        // back.
        w.code(p.value == 0 ? "0" : (p.value < 0 ? "10" : "11"));
      }
    }
  }
}

// ---- the rules in double precision ----

inline double coef(int c) {
  static constexpr double kUpper[31] = {0.051587, 0.103175, 0.154762, 0.206349, 0.257937, 0.309524, 0.361111,
                                        0.412698, 0.464286, 0.515873, 0.56746,  0.619048, 0.670635, 0.698611,
                                        0.724405, 0.750198, 0.775992, 0.801786, 0.827579, 0.853373, 0.879167,
                                        0.90496,  0.930754, 0.951637, 0.958085, 0.964534, 0.970982, 0.977431,
                                        0.983879, 0.990327, 0.996776};
  // Both codes would index outside the table below.
  if (c == 0 || c == 32) return 0.0;
  return c > 32 ? kUpper[c - 33] : -kUpper[31 - c];
}

// k, mem and x carry over between frames, so use one object per stream and decode its frames in
// order.
struct Reference {
  Header hd;
  std::array<double, 12> k{};
  std::array<double, 12> mem{};  // mem[0] newest
  // Excitation before filtering: 324 samples of history, then the 432 of the current frame.
  std::array<double, 756> x{};
  std::array<double, 64> g{};

  explicit Reference(const Header& h) : hd(h) {
    g[0] = (h.a + 1) * 8.0;
    // Each step multiplies by 1.04 to 1.103; with a = 0 and b = 0 the gains start 8, 8.32.
    for (int i = 1; i < 64; i++) g[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(i - 1)] * (h.b * 0.001 + 1.04);
  }

  // The pulse vector of a subframe: coded positions, then the others.
  std::array<double, 108> pulses(const Subframe& s, double* gain) const {
    std::array<double, 108> e{};
    const int first = hd.h ? s.phase : 0, stride = hd.h ? 2 : 1, count = hd.h ? 54 : 108;
    int i = 0;
    for (const Pulse& p : s.pulses) {
      if (p.run) {
        i += p.run;
        continue;
      }
      // A run may pass the end: 70 zeros from position 100 leave i at 170, and nothing more is
      // stored.
      if (i < count) e[static_cast<std::size_t>(first + stride * i)] = p.value;
      i++;
    }
    if (hd.h && !s.zeros) {
      auto at = [&e](int k) { return k >= 0 && k < 108 ? e[static_cast<std::size_t>(k)] : 0.0; };
      // Fills the uncoded phase. The taps lie at odd distances and so read only coded positions,
      // which makes working in place sound; neighbours outside the subframe count as 0.
      for (int k = 1 - s.phase; k < 108; k += 2)
        e[static_cast<std::size_t>(k)] = 0.59738597 * (at(k - 1) + at(k + 1)) - 0.11459156 * (at(k - 3) + at(k + 3)) +
                                         0.01803268 * (at(k - 5) + at(k + 5));
      *gain *= 0.5;
    }
    return e;
  }

  std::vector<double> decode(const Frame& f) {
    std::array<double, 12> target{};
    target[0] = coef(f.c0);
    for (int i = 0; i < 3; i++) target[static_cast<std::size_t>(i + 1)] = coef(f.c[static_cast<std::size_t>(i)]);
    // The offset puts 5-bit codes on entries 16 to 47, so code 16 lands on 32, which is 0.0.
    for (int i = 0; i < 8; i++) target[static_cast<std::size_t>(i + 4)] = coef(16 + f.v[static_cast<std::size_t>(i)]);
    for (int s = 0; s < 4; s++) {
      const Subframe& sf = f.sub[static_cast<std::size_t>(s)];
      double gain = g[static_cast<std::size_t>(sf.gain)];
      const std::array<double, 108> e = pulses(sf, &gain);
      for (int j = 0; j < 108; j++) {
        // The source lies 108 + lag samples behind the one being written, so it always precedes
        // this subframe. In subframe 0, lag 255 gives -39 at j = 0, before the history, and reads
        // as 0.
        const int back = 216 + 108 * s - sf.lag + j;
        const double past = back >= 0 ? x[static_cast<std::size_t>(back)] : 0.0;
        x[static_cast<std::size_t>(324 + 108 * s + j)] = sf.pitch / 15.0 * past + gain * e[static_cast<std::size_t>(j)];
      }
    }
    std::vector<double> out(x.begin() + 324, x.end());
    // Keeps the last three subframes as history. out is already a copy, so the filtering below
    // never reaches the pitch prediction.
    std::copy(x.begin() + 432, x.end(), x.begin());
    const std::array<double, 12> old = k;
    for (int n = 0; n < 432; n++) {
      // Coefficients move in quarter steps every 12 samples and stay at the target from sample 36:
      // from 0 to 0.8 they go 0.2, 0.4, 0.6, 0.8. The steps start from old because k is
      // overwritten on each sample.
      const int part = n < 12 ? 1 : n < 24 ? 2 : n < 36 ? 3 : 4;
      for (int i = 0; i < 12; i++)
        k[static_cast<std::size_t>(i)] = old[static_cast<std::size_t>(i)] + (target[static_cast<std::size_t>(i)] - old[static_cast<std::size_t>(i)]) * part / 4.0;
      // Step-up recursion.
      std::array<double, 13> a{};
      for (int m = 1; m <= 12; m++) {
        // Each order needs the previous order's values at both i and m - i, so the update goes
        // into a copy.
        std::array<double, 13> b = a;
        for (int i = 1; i < m; i++) b[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)] + k[static_cast<std::size_t>(m - 1)] * a[static_cast<std::size_t>(m - i)];
        b[static_cast<std::size_t>(m)] = k[static_cast<std::size_t>(m - 1)];
        a = b;
      }
      double y = out[static_cast<std::size_t>(n)];
      for (int i = 1; i <= 12; i++) y -= a[static_cast<std::size_t>(i)] * mem[static_cast<std::size_t>(i - 1)];
      // Shifts from the oldest end so that no output is overwritten before it has moved.
      for (int i = 11; i > 0; i--) mem[static_cast<std::size_t>(i)] = mem[static_cast<std::size_t>(i - 1)];
      mem[0] = y;
      out[static_cast<std::size_t>(n)] = y;
    }
    return out;
  }
};

}  // namespace lpctest
