// The team uniform screen's model: the 26 palette regions and 18 uniform
// parts, the five float palettes it works on, painting a part, the colour
// channels and the colour bar. The screen (TEAMuniform) drives it; the
// functions here hold every rule that changes a palette, so that they can
// be checked without a display.
//
// Settled here:
// - A style change rebuilds the preview for the current side (the style
//   reaches the model display through REDIT_uniformside); no palette entry
//   is copied from the home into the away palette on the switch to CUSTOM.
// - The colour bar's width and height are kept whole; a bar wider or
//   taller than 255 pixels picks over its whole picture.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "league/cteam.h"
#include "render/images/colourfloat.h"

inline constexpr int UNIFORM_REGIONS = 26;
inline constexpr int UNIFORM_PARTS = 18;        // part 17 has no menu entry
inline constexpr int UNIFORM_HELMET = 16;
inline constexpr int UNIFORM_BARX = 361;        // the colour bar's origin in the 640 x 480 layout
inline constexpr int UNIFORM_BARY = 224;

struct UniformRegion {
  std::uint8_t count;
  std::uint8_t first;
};
extern const std::array<UniformRegion, UNIFORM_REGIONS> UNIFORM_regions;

struct UniformPart {
  const char* label;  // null: part 17
  std::array<std::int8_t, 5> regions;  // -1 ends the set
  std::int8_t colourregion;            // the region the part's colour is read from
};
extern const std::array<UniformPart, UNIFORM_PARTS> UNIFORM_parts;

using FloatPalette = std::array<FloatColour, CTEAM_COLOURS>;

struct UniformEdit {
  FloatPalette basehome{}, baseaway{};  // the base team's uniforms
  FloatPalette home{}, away{};          // the edited uniforms
  FloatPalette model{};                 // the model's base palette
  std::array<int, UNIFORM_REGIONS> representative{};  // palette entry of each region
  int side = 0;   // 0 home, 1 away
  int style = 0;  // 0 REGULAR, 1 CUSTOM
  int part = 0;
  FloatColour current{};  // the selected part's colour
  std::array<int, 3> channels{};  // the new colour, 0-255 each
};

// A team's palette (A8R8G8B8 words) as float records, and back.
void UNIFORM_tofloat(const CustomPalette& in, FloatPalette& out);
void UNIFORM_tobytes(const FloatPalette& in, CustomPalette& out);
// A 256-entry 15-bit palette (red 0x7C00, green 0x03E0, blue 0x001F).
void UNIFORM_from15(std::span<const std::uint16_t, CTEAM_COLOURS> in, FloatPalette& out);

// Fills the work area at entry: the base palettes, the edited ones (the
// base team's while the team has flag 0x04, else its own blocks), the
// model palette and each region's representative entry; side, style and
// part 0; then every part painted.
void UNIFORM_begin(UniformEdit& e, const CustomTeam& team, const FloatPalette& basehome, const FloatPalette& baseaway,
                   const FloatPalette& model);
// The palette being edited (current side) and the base palette of that side.
FloatPalette& UNIFORM_edited(UniformEdit& e);
const FloatPalette& UNIFORM_base(const UniformEdit& e);
// The number of parts the part option lists (16 REGULAR, 17 CUSTOM).
int UNIFORM_partcount(int style);
// A part's colour in the edited palette of the current side.
FloatColour UNIFORM_partcolour(UniformEdit& e, int part);
// Paints part p: its regions' entries copied from the model palette and
// re-tinted with the colour (the region's mid-tone takes the colour).
void UNIFORM_applypart(UniformEdit& e, int part, const FloatColour& colour);
// Paints every part with its own colour; the selected part's colour
// becomes current.
void UNIFORM_applyall(UniformEdit& e);
// The channels from the current colour.
void UNIFORM_channelsfromcurrent(UniformEdit& e);
// The new colour of the channels (each v x 1/255).
FloatColour UNIFORM_newcolour(const UniformEdit& e);

// A channel value that left 0-255 wraps round: -1 gives 255, 256 gives 0.
int UNIFORM_wrap(int v);
// A float channel as 0-255, rounded to the nearest.
int UNIFORM_channel(float f);

// Option changes and buttons.
void UNIFORM_setside(UniformEdit& e, int side);
void UNIFORM_setstyle(UniformEdit& e, CustomTeam& team, int style);
void UNIFORM_setpart(UniformEdit& e, int part);
void UNIFORM_step(UniformEdit& e, int channel, int delta);  // LEFT (-1) and RIGHT (+1)
void UNIFORM_apply(UniformEdit& e);
void UNIFORM_reset(UniformEdit& e);
// The pointer at (x, y) of the layout over a bar of width x height 32-bit
// pixels (0x00RRGGBB, rows top down): true and the channels set when the
// point lies strictly inside (row 0 and column 0 pick nothing).
bool UNIFORM_pickbar(UniformEdit& e, int x, int y, int width, int height, std::span<const std::uint32_t> pixels);
// Leaving: flag 0x04 cleared, both edited palettes stored in the team.
void UNIFORM_store(const UniformEdit& e, CustomTeam& team);
