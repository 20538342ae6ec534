#include "tools/mkdata/officials.h"

#include <cstdint>

namespace mkdata {

namespace {

// A 15-bit colour with the opaque bit.
std::uint16_t colour(int r, int g, int b) {
  return static_cast<std::uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

void put(Bytes& out, std::uint16_t c) {
  out.push_back(static_cast<std::uint8_t>(c));
  out.push_back(static_cast<std::uint8_t>(c >> 8));
}

}  // namespace

// Black and white stripes in steps of grey for the shirt, black trousers;
// the second set is the same with a white cap.
Bytes officialspalette() {
  Bytes out;
  for (int set = 0; set < 2; set++)
    for (int i = 0; i < 16; i++) {
      const int v = i < 8 ? i * 36 : (i < 12 ? 250 - (i - 8) * 10 : (set ? 255 : 16));
      put(out, colour(v, v, v));
    }
  return out;
}

// Warm sideline jackets: a ramp from dark to light orange, then greys.
Bytes chainpalette() {
  Bytes out;
  for (int i = 0; i < 256; i++) {
    if (i < 128) put(out, colour(64 + i + i / 2, 32 + i, 16 + i / 4));
    else put(out, colour(i, i, i));
  }
  return out;
}

EntryMap officialsentries(const std::string& pack) {
  EntryMap m;
  if (pack != "ig.dat") return m;
  m[kOfficialsPaletteEntry].data = officialspalette();
  m[kChainPaletteEntry].data = chainpalette();
  return m;
}

}  // namespace mkdata
