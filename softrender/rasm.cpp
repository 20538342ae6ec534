/*
 * Answers questions about the processor, halves images and prepares vertices, all in plain C++.
 * RASM_cpuclass publishes in three globals what RASM_readcpu decodes from the installed probe or
 * the host. The transform reads a projection and a matrix that stay in one shared record between
 * calls, so both setters must have run before it.
 */
#include "softrender/rasm.h"

#include <cstdio>
#include <cstring>

#include "render/glide2/glidedriver.h"

std::int32_t cpuclass = 0;
std::int32_t cpuhasmmx = 0;
std::int32_t cpuhassse = 0;
float rasmsscale = 0.0f, rasmtscale = 0.0f;

namespace {

// Only the pointer is kept, so a probe must stay alive for as long as it is installed.
const CpuProbe* rasm_probe = nullptr;

struct RasmSse {
  float nearz = 0, scale = 0, centrex = 0, centrey = 0;
  float m[12] = {};
};
RasmSse rasm_sse;

}  // namespace

const CpuProbe* RASM_setprobe(const CpuProbe* probe) {
  const CpuProbe* old = rasm_probe;
  rasm_probe = probe;
  return old;
}

RasmCpu RASM_readcpu() {
  CpuFacts f;
  if (rasm_probe) {
    CPU_decode(*rasm_probe, &f);
  } else {
    const CpuProbe host = CPU_hostprobe();
    CPU_decode(host, &f);
  }
  RasmCpu c;
  c.family = f.family;
  c.mmx = f.mmx != 0;
  c.sse = f.sse != 0;
  return c;
}

void RASM_cpuclass() {
  const RasmCpu c = RASM_readcpu();
  cpuclass = c.family <= 5 ? 1 : 2;
  cpuhasmmx = c.mmx ? 1 : 0;
  cpuhassse = c.sse ? 1 : 0;
  // MMX lifts only class 2: family 6 with MMX gives 4, family 5 with MMX stays at 1.
  if (cpuhasmmx && cpuclass == 2) cpuclass = 4;
}

void RASM_halvebitmap(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::uint32_t height,
                      std::uint32_t srcpitch, std::uint32_t dstpitch) {
  if (!src || !dst) return;
  // The mask drops the bit that the shift pushes from one byte into the top of the byte below it.
  // Four bytes of 255 become 127 each, then 127 and 127 again, and end as 254.
  auto half = [](std::uint32_t p) { return (p >> 1) & 0x7F7F7F7Fu; };
  for (std::uint32_t r = 0; r < height / 2; r++) {
    const std::uint8_t* top = src + static_cast<std::size_t>(2 * r) * srcpitch;
    const std::uint8_t* bottom = top + srcpitch;
    std::uint8_t* out = dst + static_cast<std::size_t>(r) * dstpitch;
    // An odd last column or row is left out, so a width or height of 1 writes nothing.
    for (std::uint32_t c = 0; c < width / 2; c++) {
      std::uint32_t a, b, e, f;
      std::memcpy(&a, top + 8 * c, 4);
      std::memcpy(&b, bottom + 8 * c, 4);
      std::memcpy(&e, top + 8 * c + 4, 4);
      std::memcpy(&f, bottom + 8 * c + 4, 4);
      // No byte can carry into its neighbour: each half sum stays below 256.
      const std::uint32_t p = half(half(a) + half(b)) + half(half(e) + half(f));
      std::memcpy(out + 4 * c, &p, 4);
    }
  }
}

plat::board3d::Vertex* RASM_glide2vertices(plat::board3d::Vertex* v, int count) {
  if (!v) return v;
  for (int i = 0; i < count; i++, v++) {
    // Every step in single precision: adding the bias leaves three bits
    // below the point, taking it away again gives the snapped value.
    volatile float x = v->x + RASM_SNAPBIAS;
    volatile float y = v->y + RASM_SNAPBIAS;
    // Floats from 2^20 to 2^21 lie 1/8 apart, so the sum is already rounded: 10.3 comes back as
    // 10.25. This holds while the coordinate stays within 524288 of zero.
    v->x = x - RASM_SNAPBIAS;
    v->y = y - RASM_SNAPBIAS;
    v->unit[0].sow = v->unit[0].sow * v->oow * glideuscale;
    v->unit[0].tow = v->unit[0].tow * v->oow * glidevscale;
  }
  return v;
}

void RASM_scaletexcoords(RasmGlide3Vertex* v, int count) {
  if (!v) return;
  for (int i = 0; i < count; i++, v++) {
    v->s = v->oow * v->s * rasmsscale;
    v->t = v->oow * v->t * rasmtscale;
  }
}

void RASM_ssesetprojection(float nearz, float scale, float centrex, float centrey) {
  rasm_sse.nearz = nearz;
  rasm_sse.scale = scale;
  rasm_sse.centrex = centrex;
  rasm_sse.centrey = centrey;
}

void RASM_ssesetmatrix(const float* matrix) {
  // A null matrix keeps the one set before.
  if (matrix) std::memcpy(rasm_sse.m, matrix, sizeof rasm_sse.m);
}

bool RASM_ssetransform(std::span<const float> xin, std::span<const float> yin, std::span<const float> zin,
                       std::span<float> xout, std::span<float> yout, std::span<float> zout,
                       std::span<std::uint8_t> flags, int count) {
  if (count < 0) return false;
  const std::size_t n = RASM_GROUPS(static_cast<std::size_t>(count));
  if (xin.size() < n || yin.size() < n || zin.size() < n || xout.size() < n || yout.size() < n ||
      zout.size() < n || flags.size() < n) {
    std::fprintf(stderr, "RASM_ssetransform: arrays shorter than %zu entries for %d vertices\n", n, count);
    return false;
  }
  const RasmSse& s = rasm_sse;
  const float* m = s.m;
  // The padding is computed too: 5 vertices fill 8 entries, overwriting outputs and flags 5 to 7.
  for (std::size_t i = 0; i < n; i++) {
    const float x = xin[i], y = yin[i], z = zin[i];
    const float xv = x * m[0] + y * m[3] + z * m[6] + m[9];
    const float yv = x * m[1] + y * m[4] + z * m[7] + m[10];
    const float zv = x * m[2] + y * m[5] + z * m[8] + m[11];
    zout[i] = zv;
    // A positive near value is what keeps a z of 0 away from the division below.
    const bool behind = zv < s.nearz;
    flags[i] = behind ? 1 : 0;
    if (behind) {
      xout[i] = xv;
      yout[i] = yv;
    } else {
      const float r = s.scale / zv;
      xout[i] = xv * r + s.centrex;
      yout[i] = yv * r + s.centrey;
    }
  }
  return true;
}

void RASM_resethelpers() {
  rasm_sse = RasmSse{};
  rasmsscale = rasmtscale = 0.0f;
  cpuclass = cpuhasmmx = cpuhassse = 0;
  rasm_probe = nullptr;
}
