// Float colours, RGB or an HLS model of the game's own, with which uniform
// palettes are recoloured (team colours on shared artwork).
//
// In this HLS model hue 0 is blue, 60 cyan, 120 green, 180 yellow, 240 red
// and 300 magenta; lightness and saturation run from 0 to 1.
#pragma once

#include <cstdint>
#include <span>

inline constexpr std::int32_t FLOAT_RGB = 0;
inline constexpr std::int32_t FLOAT_HLS = 1;

struct FloatColour {
  std::int32_t kind;  // FLOAT_RGB or FLOAT_HLS
  // RGB: red, green, blue in 0..1. HLS: hue in degrees (0 <= hue < 360),
  // lightness, saturation.
  float v[3];
};

// Four-byte colours (blue, green, red, alpha) to RGB records, byte / 255.
void PIXF_bytestofloat(std::span<const std::uint8_t> colours, std::span<FloatColour> out, std::uint32_t count);
// Records to four-byte colours: red, green, blue = trunc(255 x component),
// kept within 0..255, alpha 255. HLS records are read as their RGB.
void PIXF_floattobytes(std::span<const FloatColour> colours, std::span<std::uint8_t> out, std::uint32_t count);
// In-place conversions; each sets `kind`.
void PIXF_rgbtohls(FloatColour* colour);
void PIXF_hlstorgb(FloatColour* colour);
// 0.3 red + 0.59 green + 0.11 blue (of the RGB form of an HLS record).
float PIXF_luminance(const FloatColour* colour);
// The record nearest the middle of the lightest and darkest luminance.
std::uint32_t PIXF_midtone(std::span<const FloatColour> colours);
// Recolours a ramp: the mid-tone record becomes the target (RGB) and every
// other record the target scaled by its luminance over the mid-tone's.
void PIXF_tintramp(const FloatColour* target, std::span<FloatColour> colours);
// Gives every record the hue of the colour; each keeps its own kind.
void PIXF_sethue(const FloatColour* colour, std::span<FloatColour> colours);
