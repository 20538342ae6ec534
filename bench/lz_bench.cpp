// LZ decoding (MB/s of output) and loading a whole pack, each beside a
// memcpy of the same bytes in the same run; and the LZ decoder beside
// zlib's inflate on three kinds of data (game-like records, text, 16-bit
// pictures), each compressed by its own side, with the ratio of the two
// speeds printed beside each figure (x_zlib above 1: LZ is faster).
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/files/filedev.h"
#include "core/files/lz.h"
#include "core/files/pack.h"
#include "core/gmem.h"
#include "platform/options.h"

#if defined(TOLVAR_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// Data that compresses like game data: repeats of earlier stretches among
// fresh bytes.
Bytes gamelike(std::size_t n) {
  Bytes b;
  b.reserve(n);
  std::mt19937 g(11);
  while (b.size() < n) {
    if (b.size() > 256 && g() % 3 != 0) {
      const std::size_t len = 4 + g() % 40;
      const std::size_t from = b.size() - 1 - g() % 200;
      for (std::size_t k = 0; k < len && b.size() < n; k++) b.push_back(b[from + k]);
    } else {
      for (int k = 0; k < 8 && b.size() < n; k++) b.push_back(static_cast<std::uint8_t>(g()));
    }
  }
  return b;
}

const Bytes& input() {
  static const Bytes b = gamelike(1 << 20);
  return b;
}

const Bytes& packstream() {
  static const Bytes s = [] {
    Bytes out(LZ_worstcase(input().size(), LZ_BITBLOCKS, 4096));
    out.resize(LZ_compressto(input(), out, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
    return out;
  }();
  return s;
}

// Text like the rosters' and the help texts: words, names and numbers.
Bytes textlike(std::size_t n) {
  static const char* const words[] = {"THE ", "PLAYER ", "TEAM ", "YARDS ", "PASS ", "RUN ", "KICK ",
                                      "QUARTER ", "SELECT ", "OPTION ", "PRESS ", "ENTER ", "TO ", "OF ",
                                      "DEFENSE ", "OFFENSE ", "SEASON ", "FRANCHISE ", "DRAFT ", "|"};
  Bytes b;
  b.reserve(n + 16);
  std::mt19937 g(23);
  while (b.size() < n) {
    if (g() % 7 == 0) {
      for (char c : std::to_string(g() % 2000)) b.push_back(static_cast<std::uint8_t>(c));
      b.push_back(' ');
    } else {
      for (const char* w = words[g() % 20]; *w; w++) b.push_back(static_cast<std::uint8_t>(*w));
    }
  }
  b.resize(n);
  return b;
}

// 16-bit pictures: runs of flat colour, gradients and some noise, rows
// like the ones above them.
Bytes pixellike(std::size_t n) {
  Bytes b;
  b.reserve(n);
  std::mt19937 g(5);
  std::uint16_t c = 0x8000;
  while (b.size() < n) {
    const std::uint32_t kind = g() % 4;
    const std::size_t run = 4 + g() % 60;
    for (std::size_t k = 0; k < run && b.size() + 1 < n; k++) {
      if (kind == 1) c = static_cast<std::uint16_t>(c + 0x21);
      if (kind == 2) c = static_cast<std::uint16_t>(0x8000 | (g() & 0x7FFF));
      if (kind == 3 && b.size() >= 1024) c = static_cast<std::uint16_t>(b[b.size() - 1024] | b[b.size() - 1023] << 8);
      b.push_back(static_cast<std::uint8_t>(c));
      b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  }
  b.resize(n);
  return b;
}

const Bytes& kindinput(int kind) {
  static const Bytes game = gamelike(1 << 20), text = textlike(1 << 20), pixels = pixellike(1 << 20);
  return kind == 0 ? game : kind == 1 ? text : pixels;
}

Bytes lzpack(const Bytes& in) {
  Bytes out(LZ_worstcase(in.size(), LZ_BITBLOCKS, 4096));
  out.resize(LZ_compressto(in, out, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
  return out;
}

// Decodes a packed-data stream piece by piece, as the pack loader does.
std::int32_t lzdecode(const Bytes& s, Bytes& out) {
  std::int32_t pos = 0;
  for (std::size_t at = 0; at < s.size(); at += 4096) {
    const std::size_t piece = std::min<std::size_t>(4096, s.size() - at);
    pos = LZ_decompress(out.data(), s.data() + at, pos, LZ_PACKWINDOW, static_cast<std::uint32_t>(piece * 8),
                        static_cast<std::int32_t>(out.size()));
  }
  return pos;
}

#if defined(TOLVAR_HAVE_ZLIB)
Bytes zpack(const Bytes& in) {
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  Bytes out(n);
  compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION);
  out.resize(n);
  return out;
}

void zdecode(const Bytes& z, Bytes& out) {
  uLongf n = static_cast<uLongf>(out.size());
  uncompress(out.data(), &n, z.data(), static_cast<uLong>(z.size()));
}

// Seconds for one inflate of a kind's data, the best of several.
double zlibseconds(int kind) {
  static double best[3] = {};
  if (best[kind] > 0) return best[kind];
  const Bytes z = zpack(kindinput(kind));
  Bytes out(kindinput(kind).size());
  for (int r = 0; r < 30; r++) {
    const double t0 = threadseconds();
    zdecode(z, out);
    benchmark::ClobberMemory();
    const double t = threadseconds() - t0;
    if (best[kind] == 0 || t < best[kind]) best[kind] = t;
  }
  if (out != kindinput(kind)) best[kind] = -1;
  return best[kind];
}

void BM_ZlibInflate(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const Bytes& in = kindinput(kind);
  const Bytes z = zpack(in);
  Bytes out(in.size());
  for (auto _ : state) {
    zdecode(z, out);
    benchmark::ClobberMemory();
  }
  if (out != in) state.SkipWithError("inflate gave other bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
  state.counters["ratio"] = static_cast<double>(z.size()) / static_cast<double>(in.size());
}
BENCHMARK(BM_ZlibInflate)->DenseRange(0, 2)->ArgName("kind");
#endif

// Kinds: 0 game-like records, 1 text, 2 16-bit pictures.
void BM_LzDecodeKind(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const Bytes& in = kindinput(kind);
  const Bytes s = lzpack(in);
  Bytes out(in.size());
  double best = 0;
  for (auto _ : state) {
    const double t0 = threadseconds();
    benchmark::DoNotOptimize(lzdecode(s, out));
    benchmark::ClobberMemory();
    const double t = threadseconds() - t0;
    if (best == 0 || t < best) best = t;
  }
  if (out != in) state.SkipWithError("the LZ decoder gave other bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.size()));
  state.counters["ratio"] = static_cast<double>(s.size()) / static_cast<double>(in.size());
#if defined(TOLVAR_HAVE_ZLIB)
  const double z = zlibseconds(kind);
  if (z > 0 && best > 0) state.counters["x_zlib"] = z / best;
#endif
}
BENCHMARK(BM_LzDecodeKind)->DenseRange(0, 2)->ArgName("kind");

void BM_LzDecodePackPieces(benchmark::State& state) {
  const Bytes& s = packstream();
  Bytes out(input().size());
  for (auto _ : state) {
    std::int32_t pos = 0;
    for (std::size_t at = 0; at < s.size(); at += 4096) {
      const std::size_t piece = std::min<std::size_t>(4096, s.size() - at);
      pos = LZ_decompress(out.data(), s.data() + at, pos, LZ_PACKWINDOW, static_cast<std::uint32_t>(piece * 8),
                          static_cast<std::int32_t>(out.size()));
    }
    benchmark::DoNotOptimize(pos);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
  state.counters["ratio"] = static_cast<double>(s.size()) / static_cast<double>(out.size());
}
BENCHMARK(BM_LzDecodePackPieces);

void BM_MemcpySameBytes(benchmark::State& state) {
  Bytes out(input().size());
  for (auto _ : state) {
    std::memcpy(out.data(), input().data(), out.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_MemcpySameBytes);

// A pack of 64 entries of 16 KB, every other one compressed, loaded whole.
struct PackFile {
  PackFile() {
    char pattern[] = "/tmp/tolvar-bench-XXXXXX";
    root = mkdtemp(pattern);
    plat::options().root = root;
    heap = gmemheap0;
    GMEM_init(&heap);
    FILE_init(0, 0);
    PACK_init(0);
    Bytes index, body;
    std::uint32_t at = 64 * 12;
    for (int i = 0; i < 64; i++) {
      Bytes data(input().begin() + i * 16384, input().begin() + (i + 1) * 16384);
      std::uint32_t stored = 0;
      if (i % 2) {
        Bytes z(LZ_worstcase(data.size(), LZ_BITBLOCKS, 4096));
        z.resize(LZ_compressto(data, z, LZ_BITBLOCKS, 4096, LZ_PACKWINDOW));
        stored = 0x80000000u | static_cast<std::uint32_t>(z.size());
        data = z;
      }
      for (std::uint32_t v : {at, 16384u, stored})
        for (int k = 0; k < 4; k++) index.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
      body.insert(body.end(), data.begin(), data.end());
      at += static_cast<std::uint32_t>(data.size());
    }
    std::ofstream f(root + "/bench.dat", std::ios::binary);
    f.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
    f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  }
  ~PackFile() {
    FILE_shutdown();
    GMEM_shutdown();
    std::filesystem::remove_all(root);
  }
  std::string root;
  HeapDesc heap{};
};

void BM_PackLoadWhole(benchmark::State& state) {
  static PackFile file;
  for (auto _ : state) {
    const std::uint16_t h = PACK_open("bench.dat", 64 * 12);
    for (std::uint32_t i = 0; i < 64; i++) benchmark::DoNotOptimize(PACK_getentry(h, i));
    PACK_close(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 16384);
}
BENCHMARK(BM_PackLoadWhole)->UseRealTime();

void BM_PackLoadWholeAsync(benchmark::State& state) {
  static PackFile file;
  for (auto _ : state) {
    const std::uint16_t h = PACK_open("bench.dat", 64 * 12);
    for (std::uint32_t i = 0; i < 64; i += 16) {
      for (std::uint32_t k = i; k < i + 16; k++) benchmark::DoNotOptimize(PACK_getentryasync(h, k));
      PACK_waitloads(0);
    }
    PACK_close(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 16384);
}
BENCHMARK(BM_PackLoadWholeAsync)->UseRealTime();

}  // namespace
