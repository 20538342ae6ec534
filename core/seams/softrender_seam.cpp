/*
 * Halves bitmaps, sorts the processor into a class and rewrites board vertices in place, all in
 * portable code.
 */
#include "core/seams/softrender_seam.h"

#include "core/cpu.h"
#include "render/glide2/glidedriver.h"

void RASM_halvebitmap(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width,
                      std::uint32_t height, std::uint32_t srcpitch, std::uint32_t dstpitch) {
  // An odd last row or column is skipped because a block needs both: height 5 gives two rows.
  for (std::uint32_t y = 0; y + 1 < height; y += 2) {
    const std::uint8_t* top = src + static_cast<std::size_t>(y) * srcpitch;
    const std::uint8_t* bottom = top + srcpitch;
    std::uint8_t* out = dst + static_cast<std::size_t>(y / 2) * dstpitch;
    for (std::uint32_t x = 0; x + 1 < width; x += 2) {
      for (int c = 0; c < 4; c++) {
        const unsigned a = top[x * 4 + c], b = top[x * 4 + 4 + c];
        const unsigned d = bottom[x * 4 + c], e = bottom[x * 4 + 4 + c];
        // Cannot overflow a byte: four values of 255 give 127 + 127 = 254.
        out[(x / 2) * 4 + c] = static_cast<std::uint8_t>((a / 2 + b / 2) / 2 + (d / 2 + e / 2) / 2);
      }
    }
  }
}

int RASM_cpuclass() {
  // Has to run first, as it sets the family and MMX values read below.
  CPU_identify();
  if (cpufamily < 6) return 1;
  return cpummx ? 4 : 2;
}
int RASM_hassse() { return 0; }

plat::board3d::Vertex* RASM_glide2vertices(plat::board3d::Vertex* v, int count) {
  if (!v) return v;
  // Every step in float: adding the bias leaves no bits below 1/16 pixel,
  // taking it away again gives the snapped value.
  const float bias = GLIDE_SNAPBIAS;
  for (int i = 0; i < count; i++, v++) {
    v->unit[0].sow = v->unit[0].sow * v->oow * glideuscale;
    v->unit[0].tow = v->unit[0].tow * v->oow * glidevscale;
    // Volatile forces the sum into a stored float, so extra precision cannot survive and the bias
    // cannot be cancelled out.
    volatile float x = v->x + bias;
    volatile float y = v->y + bias;
    v->x = x - bias;
    v->y = y - bias;
  }
  return v;
}
