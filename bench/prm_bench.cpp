// One frame of a screen object: its display list walked straight from the
// package (40 shapes, 4 sub-prims) into an ordering table, as every menu
// screen does every frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/gmem.h"
#include "render/2d/package.h"
#include "render/2d/prm.h"
#include "render/objects.h"
#include "render/prim.h"
#include "render/views.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, keeping the low 16 bits of v: 300 (0x012C) goes in as 2C 01.
void put16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Puts an offset and a size for each item, four bytes apiece and low byte first, ahead of the
// data. Offsets count from the package's start, so the first equals the table's own length: a
// single 17-byte item gives 8 and 17.
Bytes package(const std::vector<Bytes>& items) {
  Bytes out;
  std::uint32_t at = static_cast<std::uint32_t>(items.size() * 8);
  for (const Bytes& i : items) {
    for (std::uint32_t v : {at, static_cast<std::uint32_t>(i.size())})
      for (int k = 0; k < 4; k++) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    at += static_cast<std::uint32_t>(i.size());
  }
  for (const Bytes& i : items) out.insert(out.end(), i.begin(), i.end());
  return out;
}

struct Setup {
  HeapDesc desc = gmemheap0;
  DisplayConfig config = frontendconfig;
  View view{};
  Bytes general, second;
  DisplayObject* prm = nullptr;
  Setup() {
    GMEM_init(&desc);
    PRIM_init();
    prmInstallClasses(&config);
    OBJ_init(&config);
    Bytes list{2, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
      list.insert(list.end(), {12, 0, static_cast<std::uint8_t>(21 + i)});
      put16(list, 100 * i);
      put16(list, 300);
    }
    // Even shapes take 15 bytes (code, six colour bytes, four 16-bit values); odd ones leave the
    // colours out and take 9.
    for (int i = 0; i < 40; i++) {
      list.push_back(static_cast<std::uint8_t>(i % 2 ? 0x66 : 0x06));  // every other one keeps its colours
      if (i % 2 == 0) list.insert(list.end(), {200, 100, 50, 10, 20, 30});
      for (int v : {i, i, 600 - i, 400 - i}) put16(list, v);
    }
    list.push_back(0xFF);
    second = package({Bytes{2, 0, 0, 0, 0x00, 255, 255, 255, 0, 0, 0, 0, 112, 0, 24, 0, 0xFF}});
    general = package({list});
    prmUsePackage(true, second);
    prmUsePackage(false, general);
    PrmCreate c{0, nullptr, 0, 5};
    prm = OBJ_create(OBJ_createlayer(0, 0, nullptr), 1, &c);
    currentview = &view;
  }
};

void BM_DrawScreenObject(benchmark::State& state) {
  // Static, so the heap and packages are set up once even when the library calls this function
  // again with a larger iteration count.
  static Setup s;
  int frames = 0;
  s.view.table = PRIM_createtable(32, 14);
  for (auto _ : state) {
    prmDrawCallback(s.prm);
    // Renewing the table and arena after 256 frames bounds what the drawing can pile up, and the
    // paused clock keeps that work out of the figure.
    if (++frames == 256) {
      state.PauseTiming();
      PRIM_destroytable(s.view.table);
      PRIM_resetarena();
      s.view.table = PRIM_createtable(32, 14);
      frames = 0;
      state.ResumeTiming();
    }
  }
  PRIM_destroytable(s.view.table);
  PRIM_resetarena();
  // 44 is the list's 40 shapes plus its 4 sub-prims, so it has to follow the loop counts in Setup.
  state.SetItemsProcessed(state.iterations() * 44);
}
BENCHMARK(BM_DrawScreenObject);

}  // namespace
