#include "tools/mkdata/cart.h"

#include <cstdint>

#include "sim/injurycart.h"
#include "tools/mkdata/formats/modelwriters.h"

namespace mkdata {

namespace {

std::uint32_t rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r | g << 8 | b << 16) | 0xFF000000u; }

MkMaterial flat(int r, int g, int b) {
  MkMaterial m;
  m.red = static_cast<std::uint8_t>(r);
  m.green = static_cast<std::uint8_t>(g);
  m.blue = static_cast<std::uint8_t>(b);
  return m;
}

// Two ramps of 16 colours each: a red light (0-15) and an amber one
// (16-31), bright at one end and dark at the other, so that rotating a
// range moves the bright band across the lamp.
MkPalette lightpalette() {
  MkPalette p{false, {}};
  for (int i = 0; i < 16; i++) {
    const int v = i < 8 ? 255 - i * 28 : 59 + (i - 8) * 24;
    p.colours.push_back(rgb(v, v / 8, v / 8));
  }
  for (int i = 0; i < 16; i++) {
    const int v = i < 8 ? 255 - i * 28 : 59 + (i - 8) * 24;
    p.colours.push_back(rgb(v, v * 3 / 4, 0));
  }
  return p;
}

// The lamps: the left half uses the red range, the right half the amber
// one, each column a colour of its range.
MkTexture lamps() {
  MkTexture t{false, 32, 8, 8, 1, 0, {}};
  for (std::uint32_t y = 0; y < 8; y++)
    for (std::uint32_t x = 0; x < 32; x++) t.pixels.push_back(static_cast<std::uint8_t>(x));
  return t;
}

MkModel cart() {
  MkModel m;
  m.palettes = {lightpalette()};
  m.textures = {lamps()};
  MkMaterial lamp;
  lamp.textured = true;
  lamp.texture = 0;
  m.materials = {flat(235, 235, 235), flat(30, 30, 34), flat(170, 30, 30), lamp};
  // Units of the model (the object scales it): about 2 x 3 yards once placed.
  m.box(-3.0f, -4.5f, 1.0f, 3.0f, 4.5f, 2.5f, 0);    // the bed
  m.box(-3.0f, 1.5f, 2.5f, 3.0f, 4.5f, 5.5f, 0);     // the seat back and the cab
  m.box(-3.1f, -1.0f, 2.5f, 3.1f, 1.0f, 2.7f, 2);    // the red stripe
  m.box(-2.5f, 3.5f, 5.5f, 2.5f, 4.3f, 6.3f, 3);     // the light bar
  for (float x : {-3.2f, 2.4f})
    for (float y : {-3.5f, 2.5f}) m.box(x, y, 0.0f, x + 0.8f, y + 1.0f, 1.4f, 1);  // the wheels
  m.boxes = {{-3.2f, -4.5f, 0.0f, 3.2f, 4.5f, 6.3f}};
  return m;
}

}  // namespace

EntryMap cartentries(const std::string& pack) {
  EntryMap e;
  if (pack == "model01.dat") e[CART_MODELENTRY] = Section{MKMODEL_model(cart()), false};
  return e;
}

}  // namespace mkdata
