// LZ decoding (MB/s of output) and loading a whole pack, each beside a
// memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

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
