// Converting a 640 x 480 image between the game's common formats, beside a
// plain copy of the same bytes; and uploading a 256 x 256 texture into its
// page of the texture manager, beside a copy of a page's bytes.
#include <benchmark/benchmark.h>

#include "bench/benchclock.h"

#include <cstring>
#include <vector>

#include "core/gmem.h"
#include "render/images/palobject.h"
#include "render/images/pixformat.h"
#include "render/textures/texman.h"

namespace {

// Measures pixel conversion and texture upload throughput against memcpy baselines of matching
// size. The small wrappers near the end pick formats from one shared Setup, built on first use,
// and pass them to convert or upload, which allocate and fill their buffers before the timed loop
// starts. Conversions report bytes per second only, while uploads also time each call themselves
// and divide the quickest by a cached page copy time.
constexpr std::uint32_t W = 640, H = 480;

// The heap is set up before the palettes, and the palette must be registered before pal8 can carry
// its handle. pal8keyed copies pal8, so both share one palette and differ only in the keyed flag.
struct Setup {
  HeapDesc desc = gmemheap0;
  std::int32_t palette = -1;
  PixelFormat pal8{}, pal8keyed{}, f565{}, f1555{}, argb{};
  Setup() {
    GMEM_init(&desc);
    PIXF_initpalettes();
    std::vector<std::uint8_t> colours(256 * 2);
    for (int i = 0; i < 256; i++) {
      // Bit 15 is the alpha bit in the masks below, so each colour is opaque. Entry 3 gives 393,
      // or 0x0189, which becomes 0x8189 and is stored low byte first as 0x89, 0x81.
      const auto c = static_cast<std::uint16_t>(0x8000 | (i * 131));
      colours[2 * i] = static_cast<std::uint8_t>(c);
      colours[2 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    }
    const ColourTable t{0x7C00, 0x03E0, 0x001F, 0x8000, 256, 16, colours};
    palette = PIXF_palettefromformat(&t);
    pal8 = PixelFormat{8, PIXF_PALETTISED, 0, 0, 0, 0, 0, 0, 0, palette};
    pal8keyed = pal8;
    pal8keyed.flags |= PIXF_KEYED;
    PIXF_fromname(&f565, "r5 g6 b5");
    PIXF_fromname(&f1555, "a1 r5 g5 b5");
    PIXF_fromname(&argb, "a8 r8 g8 b8");
  }
};

Setup& setup() {
  // Built once on the first call, so repeated benchmark runs don't initialise the heap and
  // palettes again.
  static Setup s;
  return s;
}

void convert(benchmark::State& state, const PixelFormat& from, const PixelFormat& to) {
  const std::uint32_t sb = from.bits / 8, db = to.bits / 8;
  std::vector<std::uint8_t> src(W * H * sb), dst(W * H * db);
  // The step of 7 shares no factor with 256, so 256 bytes in a row within a 640-byte stretch take
  // every value, and a palettised source uses the whole palette.
  for (std::size_t i = 0; i < src.size(); i++) src[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
  const ImageDesc s = PIXF_constimage(W, H, W * sb, &from, src);
  const ImageDesc d{W, H, W * db, &to, dst};
  for (auto _ : state) {
    benchmark::DoNotOptimize(PIXF_convertimage(&s, &d));
    benchmark::ClobberMemory();
  }
  // Counts bytes written, not read: Pal8To1555 reads 307200 but reports 614400 an image, the same
  // as Memcpy16, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(dst.size()));
}

void copy(benchmark::State& state, std::uint32_t bytesperpixel) {
  std::vector<std::uint8_t> src(W * H * bytesperpixel, 1), dst(W * H * bytesperpixel);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(dst.size()));
}

// Seconds for a copy of a 16-bit page's bytes, the best of several.
double pagecopyseconds() {
  static double best = 0;
  // Later uploads reuse the first measurement.
  if (best > 0) return best;
  std::vector<std::uint8_t> src(256 * 256 * 2, 1), dst(256 * 256 * 2);
  for (int r = 0; r < 200; r++) {
    const double t0 = threadseconds();
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
    const double t = threadseconds() - t0;
    if (best == 0 || t < best) best = t;
  }
  return best;
}

// A texture filling a 256 x 256 page, uploaded again and again; the time of
// one upload also as a multiple of a page copy (x_pagecopy).
void upload(benchmark::State& state, const PixelFormat& format) {
  Setup& set = setup();
  (void)set;
  TEX_init(TEX_BUDGET);
  TEX_restore();
  TexHandle* t = TEX_create(256, 256, TEXO_OWNPAGE, &format);
  const std::uint32_t bytes = format.bits / 8;
  std::vector<std::uint8_t> src(256 * 256 * bytes);
  for (std::size_t i = 0; i < src.size(); i++) src[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  double best = 0;
  for (auto _ : state) {
    const double t0 = threadseconds();
    benchmark::DoNotOptimize(TEX_upload(t, src, 256 * bytes, &format));
    benchmark::ClobberMemory();
    const double e = threadseconds() - t0;
    if (best == 0 || e < best) best = e;
  }
  // Taken after the loop, so the page copies stay out of the upload's timing. The divisor is a
  // 16-bit page's 131072 bytes even when the source is 8-bit.
  state.counters["x_pagecopy"] = best / pagecopyseconds();
  TEX_free(t);
  TEX_shutdown();
  // Counts source bytes here, so a paletted upload reports 65536 and a 16-bit one 131072.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(src.size()));
}

void PageCopy256(benchmark::State& state) {
  std::vector<std::uint8_t> src(256 * 256 * 2, 1), dst(256 * 256 * 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(dst.size()));
}

void TextureUpload256(benchmark::State& s) { upload(s, setup().f1555); }
void TextureUpload256Paletted(benchmark::State& s) { upload(s, setup().pal8keyed); }

void Pal8To1555(benchmark::State& s) { convert(s, setup().pal8, setup().f1555); }
void Pal8KeyedTo565(benchmark::State& s) { convert(s, setup().pal8keyed, setup().f565); }
void R565To1555(benchmark::State& s) { convert(s, setup().f565, setup().f1555); }
void A1555ToArgb(benchmark::State& s) { convert(s, setup().f1555, setup().argb); }
void ArgbTo565(benchmark::State& s) { convert(s, setup().argb, setup().f565); }
void A1555To1555(benchmark::State& s) { convert(s, setup().f1555, setup().f1555); }
void Memcpy16(benchmark::State& s) { copy(s, 2); }
void Memcpy32(benchmark::State& s) { copy(s, 4); }

BENCHMARK(Pal8To1555);
BENCHMARK(Pal8KeyedTo565);
BENCHMARK(R565To1555);
BENCHMARK(A1555ToArgb);
BENCHMARK(ArgbTo565);
BENCHMARK(A1555To1555);
BENCHMARK(Memcpy16);
BENCHMARK(Memcpy32);
BENCHMARK(TextureUpload256);
BENCHMARK(TextureUpload256Paletted);
BENCHMARK(PageCopy256);

}  // namespace
