/*
 * Maps a 256-texel-wide page onto triangles, with one span loop serving every depth and pixel
 * rule. A public fast routine sends its vertices through tf_route, which either lets tf_draw run
 * with the fast walk or hands over to the clipped twin. tf_draw fetches the page and the key, and
 * SRAST_walk then calls back for each span, leaving that span's texture position and steps in
 * srastedges. tf_span reads those steps directly, so it can only run inside such a callback.
 */
#include "softrender/texfill.h"

#include "render/ddraw/ddraw.h"
#include "softrender/triwalk.h"

namespace {

using Tri = const RasterVertex*;

// Which of the three fills' pixel rules.
enum class TfKind { opaque, keyed, shadow };

// Pixel type and rule are template arguments, so the inner loop makes no run-time choice between
// fills.
template <class Px, TfKind Kind>
void tf_span(Px* dst, std::int32_t n, std::uint32_t u, std::uint32_t v, const Px* page, Px key) {
  const std::uint32_t du = static_cast<std::uint32_t>(srastedges.dudx);
  const std::uint32_t dv = static_cast<std::uint32_t>(srastedges.dvdx);
  for (std::int32_t i = 0; i < n; i++) {
    // Both coordinates are 16.16 and only the low 8 bits of their whole parts count: u 257.5 with
    // v 2 reads texel 0x0201.
    const Px t = page[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
    if constexpr (Kind == TfKind::opaque) {
      dst[i] = t;
    } else if constexpr (Kind == TfKind::keyed) {
      if (t != key) dst[i] = t;
    } else {
      if (t != key) dst[i] = SRAST_shadowpixel(dst[i]);
    }
    u += du;
    v += dv;
  }
}

template <class Px, TfKind Kind>
void tf_draw(Tri a, Tri b, Tri c, std::uint16_t page, const SrastWalk& wk) {
  // The texel size passed here must match Px, since the returned bytes are read as that type.
  const Px* texels = reinterpret_cast<const Px*>(SRAST_page(page, sizeof(Px)));
  if (!texels || !rastertarget.base) return;
  // The 8-bit keyed texel is 0; the 16-bit fills read the screen's key.
  const Px key = sizeof(Px) == 1 ? Px{0} : static_cast<Px>(winKeyColour());
  SRAST_walk(a, b, c, SrastCarry::uv, true, wk,
             [&](std::int32_t row, std::int32_t col, std::int32_t n, std::int32_t skip, std::int32_t) {
               // The span's u and v belong to its unclipped start, so the skipped columns are
               // added before the first texel is read.
               const std::uint32_t u = static_cast<std::uint32_t>(srastedges.u) +
                                       static_cast<std::uint32_t>(skip) * static_cast<std::uint32_t>(srastedges.dudx);
               const std::uint32_t v = static_cast<std::uint32_t>(srastedges.v) +
                                       static_cast<std::uint32_t>(skip) * static_cast<std::uint32_t>(srastedges.dvdx);
               Px* dst;
               if constexpr (sizeof(Px) == 1) dst = SRAST_row8(row) + col;
               else dst = SRAST_row16(row) + col;
               tf_span<Px, Kind>(dst, n, u, v, texels, key);
             });
}

bool tf_inside(Tri p, std::int32_t left, std::int32_t top) {
  return p->x >= left && p->x < rastertarget.clipright && p->y >= top && p->y < rastertarget.clipbottom;
}

// The fast routines' choice: draw directly, or the twin with (true) or
// without (false) the reject test.
template <class Inside>
int tf_route(Tri a, Tri b, Tri c, Inside inside) {
  // With the first vertex outside, the whole triangle may be, so the reject is worth trying.
  if (!inside(a)) return 1;
  // Here the first vertex is inside, so the bounding box meets the test rectangle and a reject
  // could not succeed.
  if (!inside(b) || !inside(c)) return 0;
  return -1;
}

bool tf_inside16(Tri p) { return SRAST_inside16(p); }

template <TfKind Kind>
void tf_fast16(Tri a, Tri b, Tri c, std::uint16_t page, void (*twin)(Tri, Tri, Tri, std::uint16_t, bool)) {
  const int r = tf_route(a, b, c, tf_inside16);
  if (r >= 0) return twin(a, b, c, page, r == 1);
  tf_draw<std::uint16_t, Kind>(a, b, c, page, SRAST_fastwalk());
}

template <TfKind Kind>
void tf_clip16(Tri a, Tri b, Tri c, std::uint16_t page, bool reject) {
  const SrastWalk wk = SRAST_testwalk();
  // The same limits serve the reject and the walk, so a triangle that survives is still cut row by
  // row.
  if (reject && SRAST_rejectbox(a, b, c, {wk.left, wk.top, wk.right, wk.bottom})) return;
  tf_draw<std::uint16_t, Kind>(a, b, c, page, wk);
}

}  // namespace

std::uint16_t SRAST_shadowpixel(std::uint16_t pixel) {
  const std::uint16_t p = winPixelTo1555(pixel);
  // The mask clears bits 14, 9 and 4, where the shift drops a bit of the neighbouring channel or
  // the top bit: 0x7FFF becomes 0x3DEF, each channel going from 31 to 15. Bit 15 is carried over
  // unshifted.
  return winPixelFrom1555(static_cast<std::uint16_t>((p & 0x8000) | ((p >> 1) & 0x3DEF)));
}

void SRAST_texturetri8(Tri a, Tri b, Tri c, std::uint16_t page) {
  // The left and top limits are the clip rectangle's own here, whereas the keyed fill passes 0 and
  // 0.
  const auto inside = [](Tri p) { return tf_inside(p, rastertarget.clipleft, rastertarget.cliptop); };
  const int r = tf_route(a, b, c, inside);
  if (r >= 0) return SRAST_texturetri8clip(a, b, c, page, r == 1);
  tf_draw<std::uint8_t, TfKind::opaque>(a, b, c, page, SRAST_fastwalk());
}

void SRAST_texturetri8clip(Tri a, Tri b, Tri c, std::uint16_t page, bool reject) {
  const RasterTarget& t = rastertarget;
  if (reject && SRAST_rejectbox(a, b, c, {t.clipleft, t.cliptop, t.clipright, t.clipbottom})) return;
  // Rows above cliptop are walked without drawing; spans are clamped to
  // column 0 on the left.
  tf_draw<std::uint8_t, TfKind::opaque>(a, b, c, page, {t.cliptop, t.clipbottom, 0, t.clipright, true, true});
}

void SRAST_keyedtri8(Tri a, Tri b, Tri c, std::uint16_t page) {
  const int r = tf_route(a, b, c, [](Tri p) { return tf_inside(p, 0, 0); });
  if (r >= 0) return SRAST_keyedtri8clip(a, b, c, page, r == 1);
  tf_draw<std::uint8_t, TfKind::keyed>(a, b, c, page, SRAST_fastwalk());
}

void SRAST_keyedtri8clip(Tri a, Tri b, Tri c, std::uint16_t page, bool reject) {
  const RasterTarget& t = rastertarget;
  // The reject box uses the same origin-based rectangle as the fast routine's vertex test.
  if (reject && SRAST_rejectbox(a, b, c, {0, 0, t.clipright, t.clipbottom})) return;
  tf_draw<std::uint8_t, TfKind::keyed>(a, b, c, page, {0, t.clipbottom, 0, t.clipright, true, false});
}

void SRAST_texturetri16(Tri a, Tri b, Tri c, std::uint16_t page) {
  tf_fast16<TfKind::opaque>(a, b, c, page, SRAST_texturetri16clip);
}
void SRAST_texturetri16clip(Tri a, Tri b, Tri c, std::uint16_t page, bool reject) {
  tf_clip16<TfKind::opaque>(a, b, c, page, reject);
}
void SRAST_keyedtri16(Tri a, Tri b, Tri c, std::uint16_t page) {
  tf_fast16<TfKind::keyed>(a, b, c, page, SRAST_keyedtri16clip);
}
void SRAST_keyedtri16clip(Tri a, Tri b, Tri c, std::uint16_t page, bool reject) {
  tf_clip16<TfKind::keyed>(a, b, c, page, reject);
}
void SRAST_shadowtri16(Tri a, Tri b, Tri c, std::uint16_t page) {
  tf_fast16<TfKind::shadow>(a, b, c, page, SRAST_shadowtri16clip);
}
void SRAST_shadowtri16clip(Tri a, Tri b, Tri c, std::uint16_t page, bool reject) {
  tf_clip16<TfKind::shadow>(a, b, c, page, reject);
}
