// LZ decoding (MB/s of output) and loading a whole pack, each beside a
// memcpy of the same bytes in the same run; and the LZ decoder beside
// zlib's inflate, timed in alternation, on three kinds of data (game-like
// records, text, 16-bit pictures) and on every compressed entry of the
// sample data set's packed files, each compressed by its own side, with
// the ratio of the two speeds printed beside each figure (x_zlib above 1:
// LZ is faster).
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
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

#if defined(TOLVAR_HAVE_ZLIB)
Bytes zpack(const Bytes& in) {
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  Bytes out(n);
  compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION);
  out.resize(n);
  return out;
}

// zlib's side of a pass: one inflate stream, reset for every entry (what
// a loader built on zlib would keep), so that its figure holds no set-up
// of a stream per entry.
struct Inflater {
  z_stream z{};
  bool ok = inflateInit(&z) == Z_OK;
  ~Inflater() { inflateEnd(&z); }
  bool run(const Bytes& in, std::uint8_t* out, std::size_t size) {
    inflateReset(&z);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out;
    z.avail_out = static_cast<uInt>(size);
    return inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_out == 0;
  }
};
#endif

// Entries as the packs hold them: each entry's LZ stream (type 3, blocks of
// 4096) and its bytes, and beside them the same bytes compressed by zlib.
struct Entries {
  std::vector<Bytes> lz, z, plain;
  std::size_t bytes = 0;
  void add(Bytes lzstream, Bytes data) {
    bytes += data.size();
#if defined(TOLVAR_HAVE_ZLIB)
    z.push_back(zpack(data));
#endif
    lz.push_back(std::move(lzstream));
    plain.push_back(std::move(data));
  }
};

// Every compressed entry of a packed data file of the sample data set (the
// index is the file's first entry offset long, 12 bytes an entry: offset,
// size, stored size with the top bit for compressed), or none when the
// file is missing.
Entries sampleentries(const std::string& name) {
  Entries e;
#if defined(TOLVAR_SAMPLEDIR)
  std::ifstream f(std::string(TOLVAR_SAMPLEDIR) + "/" + name, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16) | std::uint32_t{file[at + 3]} << 24;
  };
  if (file.size() < 12) return e;
  const std::uint32_t index = u32(0);
  if (index % 12 != 0 || index > file.size()) return e;
  for (std::uint32_t i = 0; i < index / 12; i++) {
    const std::uint32_t off = u32(i * 12), size = u32(i * 12 + 4), stored = u32(i * 12 + 8);
    const std::uint32_t len = stored & 0x7FFFFFFFu;
    if (!(stored & 0x80000000u) || len == size || size == 0 || off > file.size() || len > file.size() - off) continue;
    Bytes s(file.begin() + off, file.begin() + off + len), out(size);
    if (LZ_decodeall(s, out, LZ_PACKWINDOW) != static_cast<std::int64_t>(size)) continue;
    e.add(std::move(s), std::move(out));
  }
#else
  (void)name;
#endif
  return e;
}

Entries kindentries(int kind) {
  Entries e;
  e.add(lzpack(kindinput(kind)), kindinput(kind));
  return e;
}

// The LZ decoder and zlib's inflate on the same entries, in alternation:
// each round decodes every entry with one, then with the other, so both
// meet the same load; x_zlib is the median of the rounds' ratios (above 1:
// LZ is faster), and the MB/s of each side its best round.
void lzagainstzlib(benchmark::State& state, const Entries& e) {
  if (e.lz.empty()) {
    state.SkipWithError("no compressed entries (is the sample data built?)");
    return;
  }
  std::size_t largest = 0;
  for (const Bytes& p : e.plain) largest = std::max(largest, p.size());
  Bytes out(largest);
  std::vector<double> ratios;
  double best = 0, zbest = 0;
  bool same = true;
#if defined(TOLVAR_HAVE_ZLIB)
  Inflater inflater;
  if (!inflater.ok) {
    state.SkipWithError("no inflate stream");
    return;
  }
#endif
  for (auto _ : state) {
    double t0 = threadseconds();
    for (std::size_t i = 0; i < e.lz.size(); i++) {
      const Bytes& s = e.lz[i];
      Bytes& o = out;
      std::int32_t pos = 0;
      const auto size = static_cast<std::int32_t>(e.plain[i].size());
      for (std::size_t at = 0; at < s.size() && pos < size; at += 4096) {
        const std::size_t piece = std::min<std::size_t>(4096, s.size() - at);
        pos = LZ_decompress(o.data(), s.data() + at, pos, LZ_PACKWINDOW, static_cast<std::uint32_t>(piece * 8), size);
      }
      benchmark::DoNotOptimize(pos);
      benchmark::ClobberMemory();
    }
    const double t = threadseconds() - t0;
    if (best == 0 || t < best) best = t;
#if defined(TOLVAR_HAVE_ZLIB)
    state.PauseTiming();
    t0 = threadseconds();
    for (std::size_t i = 0; i < e.z.size(); i++) {
      same = inflater.run(e.z[i], out.data(), e.plain[i].size()) && same;
      benchmark::ClobberMemory();
    }
    const double zt = threadseconds() - t0;
    state.ResumeTiming();
    if (zbest == 0 || zt < zbest) zbest = zt;
    if (t > 0) ratios.push_back(zt / t);
#endif
  }
  // Both sides give back every entry.
  for (std::size_t i = 0; i < e.lz.size(); i++) {
    Bytes o(e.plain[i].size());
    if (LZ_decodeall(e.lz[i], o, LZ_PACKWINDOW) != static_cast<std::int64_t>(o.size()) || o != e.plain[i]) same = false;
  }
  if (!same) state.SkipWithError("a decoder gave other bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(e.bytes));
  std::size_t lzbytes = 0, zbytes = 0;
  for (const Bytes& s : e.lz) lzbytes += s.size();
  for (const Bytes& s : e.z) zbytes += s.size();
  state.counters["entries"] = static_cast<double>(e.lz.size());
  state.counters["ratio"] = static_cast<double>(lzbytes) / static_cast<double>(e.bytes);
  state.counters["best_MB/s"] = static_cast<double>(e.bytes) / best / 1e6;
  if (zbest > 0) {
    state.counters["zlib_ratio"] = static_cast<double>(zbytes) / static_cast<double>(e.bytes);
    state.counters["zlib_best_MB/s"] = static_cast<double>(e.bytes) / zbest / 1e6;
  }
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    state.counters["x_zlib"] = ratios[ratios.size() / 2];
  }
}

// Kinds: 0 game-like records, 1 text, 2 16-bit pictures; a megabyte each,
// one stream.
void BM_LzDecodeKind(benchmark::State& state) {
  static const Entries kinds[3] = {kindentries(0), kindentries(1), kindentries(2)};
  lzagainstzlib(state, kinds[state.range(0)]);
}
BENCHMARK(BM_LzDecodeKind)->DenseRange(0, 2)->ArgName("kind");

// The packed data files of the sample data set that hold compressed
// entries, every compressed entry decoded as the pack loader decodes it.
[[maybe_unused]] const bool kSampleFiles = [] {
  for (const char* name : {"ig.dat", "ctpix.dat", "holding.dat", "loaddata.dat", "model01.dat", "pix01.dat",
                           "snddata.dat", "sprites.dat"})
    benchmark::RegisterBenchmark((std::string("BM_LzSampleFile/") + name).c_str(), [name](benchmark::State& state) {
      const Entries e = sampleentries(name);
      lzagainstzlib(state, e);
    });
  return true;
}();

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
