// The triangle core's tests: the fills' memory targets plus a clean core,
// dispatch and helper state, and a span table chosen for the processor
// the tests run on.
#pragma once

#include "render/images/palette.h"
#include "softrender/dispatch.h"
#include "softrender/rasm.h"
#include "softrender/spans.h"
#include "softrender/tricore.h"
#include "tests/softrender/raster_fixture.h"

namespace srtest {

class CoreTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    savedpalette_ = palettecolours;
    RASM_resetcore();
    RASM_resethelpers();
    SRAST_resetdispatch();
    SRAST_initspans();
  }
  void TearDown() override {
    RASM_resetcore();
    RASM_resethelpers();
    SRAST_resetdispatch();
    SRAST_initspans();
    palettecolours = savedpalette_;
    RasterTest::TearDown();
  }
  // Draws one triangle with the mode and flags given.
  static void tri(RasterVertex a, RasterVertex b, RasterVertex c, std::uint16_t page, int mode, int flags) {
    rastermode = static_cast<std::uint8_t>(mode);
    rasterflags = static_cast<std::uint8_t>(flags);
    RASM_rastertriangle(&a, &b, &c, page);
  }

 private:
  std::array<std::uint8_t, 768> savedpalette_{};
};

// A processor that answers leaf 1 with `family` and the MMX and SSE bits.
inline CpuProbe probefor(int family, bool mmx, bool sse = false) {
  CpuProbe p;
  p.hascpuid = true;
  p.cpuid = [=](std::uint32_t leaf) {
    if (leaf == 0) return CpuidRecord{1, 0x756E6547u, 0x49656E69u, 0x6C65746Eu};  // GenuineIntel
    if (leaf == 1)
      return CpuidRecord{static_cast<std::uint32_t>(family) << 8, 0,
                         (mmx ? 1u << 23 : 0u) | (sse ? 1u << 25 : 0u), 0};
    return CpuidRecord{0, 0, 0, 0};
  };
  return p;
}

}  // namespace srtest
