/*
 * Converts colours between 4-byte pixels, float RGB and float hue-light-saturation, and recolours
 * palettes on top of that. Each colour carries its kind, and code that needs RGB converts a copy,
 * so reading a colour never changes it. The palette routines measure brightness in RGB, and
 * entries they convert on the way are turned back to the kind they had. Hue runs in degrees with
 * blue at 0, green at 120 and red at 240, and both conversions must keep to that layout.
 */
#include "render/images/colourfloat.h"

#include <algorithm>

namespace {

std::uint8_t clampbyte(float v) {
  // Written as a negated test so that a NaN also gives 0 instead of reaching the cast. Fractions
  // are cut off, not rounded.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

FloatColour asrgb(const FloatColour& c) {
  FloatColour r = c;
  if (r.kind == FLOAT_HLS) PIXF_hlstorgb(&r);
  return r;
}

float lum(const FloatColour& rgb) { return 0.3f * rgb.v[0] + 0.59f * rgb.v[1] + 0.11f * rgb.v[2]; }

}  // namespace

void PIXF_bytestofloat(std::span<const std::uint8_t> colours, std::span<FloatColour> out, std::uint32_t count) {
  // The shortest of count, input and output decides, so a short span limits the work instead of
  // being overrun.
  const std::size_t n = std::min<std::size_t>({count, colours.size() / 4, out.size()});
  for (std::size_t i = 0; i < n; i++) {
    const std::uint8_t* c = colours.data() + i * 4;
    // Bytes lie blue, green, red; the fourth is ignored here and written as 255 on the way back.
    out[i] = FloatColour{FLOAT_RGB, {c[2] / 255.0f, c[1] / 255.0f, c[0] / 255.0f}};
  }
}

void PIXF_floattobytes(std::span<const FloatColour> colours, std::span<std::uint8_t> out, std::uint32_t count) {
  const std::size_t n = std::min<std::size_t>({count, colours.size(), out.size() / 4});
  for (std::size_t i = 0; i < n; i++) {
    const FloatColour c = asrgb(colours[i]);
    std::uint8_t* o = out.data() + i * 4;
    o[2] = clampbyte(255.0f * c.v[0]);
    o[1] = clampbyte(255.0f * c.v[1]);
    o[0] = clampbyte(255.0f * c.v[2]);
    o[3] = 255;
  }
}

void PIXF_rgbtohls(FloatColour* c) {
  if (!c) return;
  const float r = c->v[0], g = c->v[1], b = c->v[2];
  const float mn = std::min({r, g, b});
  const float mx = std::max({r, g, b});
  // The base sextant comes from the smallest component, tested red, blue,
  // green in that order.
  float base, num, den;
  if (r == mn) {
    base = 0.0f;
    num = g - mn;
    den = (g - mn) + (b - mn);
  } else if (b == mn) {
    base = 1.0f;
    num = r - mn;
    den = (r - mn) + (g - mn);
  } else {
    base = 2.0f;
    num = b - mn;
    den = (b - mn) + (r - mn);
  }
  // A grey has den 0 and gets hue 0. Pure red has blue as its smallest component, so base 1 and 1
  // / 1 give 240.
  float hue = den == 0.0f ? 0.0f : 120.0f * (base + num / den);
  // Blue with a trace of red can round up to 360, which is the same hue as 0.
  if (hue >= 360.0f) hue -= 360.0f;
  const float light = (mx + mn) / 2.0f;
  // Greys have no saturation; white would otherwise divide 0 by 0.
  float sat;
  if (mx <= 0.0f || mx == mn)
    sat = 0.0f;
  else if (light > 0.5f)
    sat = (mx - mn) / (2.0f - mx - mn);
  else
    sat = (mx - mn) / (mx + mn);
  *c = FloatColour{FLOAT_HLS, {hue, light, sat}};
}

void PIXF_hlstorgb(FloatColour* c) {
  if (!c) return;
  const float hue = c->v[0], l = c->v[1], s = c->v[2];
  float mx, mn;
  // Undoes the two saturation formulas of PIXF_rgbtohls. Light 0.75 with saturation 1 gives mx = 1
  // and mn = 0.5.
  if (l <= 0.5f) {
    mx = l * (1.0f + s);
    mn = l * (1.0f - s);
  } else {
    mx = l + s - l * s;
    mn = l - s + l * s;
  }
  const float r = mx - mn;
  float red, green, blue;
  if (hue < 120.0f) {
    // u is the share num / den of the forward conversion, solved here for the middle component.
    // Hue 90 gives u = 0.75, so green is the largest and blue lies 0.25 / 0.75, a third of the
    // range, above mn. Splitting at 0.5 picks the larger component and keeps both divisors away
    // from 0.
    const float u = hue / 120.0f;
    red = mn;
    if (u < 0.5f) {
      green = mn + r * u / (1.0f - u);
      blue = mx;
    } else {
      blue = mn + r * (1.0f - u) / u;
      green = mx;
    }
  } else if (hue < 240.0f) {
    const float u = (hue - 120.0f) / 120.0f;
    blue = mn;
    if (u < 0.5f) {
      red = mn + r * u / (1.0f - u);
      green = mx;
    } else {
      red = mx;
      green = mn + r * (1.0f - u) / u;
    }
  } else {
    const float u = (hue - 240.0f) / 120.0f;
    green = mn;
    if (u < 0.5f) {
      red = mx;
      blue = mn + r * u / (1.0f - u);
    } else {
      blue = mx;
      red = mn + r * (1.0f - u) / u;
    }
  }
  *c = FloatColour{FLOAT_RGB, {red, green, blue}};
}

float PIXF_luminance(const FloatColour* c) { return c ? lum(asrgb(*c)) : 0.0f; }

std::uint32_t PIXF_midtone(std::span<const FloatColour> colours) {
  float lo = 1.0f, hi = 0.0f;
  for (const FloatColour& c : colours) {
    const float l = PIXF_luminance(&c);
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  const float mid = (lo + hi) / 2.0f;
  float best = hi * hi;
  std::uint32_t index = 0;
  for (std::size_t i = 0; i < colours.size(); i++) {
    const float d = PIXF_luminance(&colours[i]) - mid;
    if (d * d < best) {
      best = d * d;
      index = static_cast<std::uint32_t>(i);
    }
  }
  return index;
}

void PIXF_tintramp(const FloatColour* target, std::span<FloatColour> colours) {
  if (!target || colours.empty()) return;
  const std::uint32_t m = PIXF_midtone(colours);
  const float lm = PIXF_luminance(&colours[m]);
  // Copied before the loop, since target may point into the span being rewritten.
  const FloatColour t = asrgb(*target);
  for (std::size_t i = 0; i < colours.size(); i++) {
    if (i == m) continue;
    FloatColour& c = colours[i];
    // Brightness relative to the midtone scales the target: an entry half as bright becomes half
    // the target colour, and brighter ones are clamped at 1. A black midtone makes all other
    // entries black.
    const float ratio = lm <= 0.0f ? 0.0f : PIXF_luminance(&c) / lm;
    const std::int32_t kind = c.kind;
    c = FloatColour{FLOAT_RGB, {std::clamp(ratio * t.v[0], 0.0f, 1.0f), std::clamp(ratio * t.v[1], 0.0f, 1.0f),
                                std::clamp(ratio * t.v[2], 0.0f, 1.0f)}};
    if (kind == FLOAT_HLS) PIXF_rgbtohls(&c);
  }
  colours[m] = t;
}

void PIXF_sethue(const FloatColour* colour, std::span<FloatColour> colours) {
  if (!colour) return;
  // A copy, so the caller's colour keeps its kind and may itself be one of the entries.
  FloatColour h = *colour;
  if (h.kind == FLOAT_RGB) PIXF_rgbtohls(&h);
  for (FloatColour& c : colours) {
    const std::int32_t kind = c.kind;
    if (kind == FLOAT_RGB) PIXF_rgbtohls(&c);
    // Light and saturation stay, so a grey entry remains grey whatever hue it is given.
    c.v[0] = h.v[0];
    if (kind == FLOAT_RGB) PIXF_hlstorgb(&c);
  }
}
