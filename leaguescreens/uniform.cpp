/*
 * Holds the working state for editing a team's home and away colours and turns it back into stored
 * palettes. UNIFORM_begin must run first, because it fills the model palette and the
 * representative entries that painting and colour reading depend on. After that the selected
 * part's colour goes from the edited palette into current, from there into the three integer
 * channels, and reaches the palette again when UNIFORM_apply paints it. Painting starts from the
 * model's shades each time, so edits do not pile up. UNIFORM_store writes both sides back to the
 * team.
 */
#include "leaguescreens/uniform.h"

#include <cmath>

// The runs lie end to end from entry 1 to entry 255: the second starts at 9 with 8 entries, so the
// third starts at 17. Entry 0 belongs to no region. A changed run must still meet its neighbours
// without overlapping them.
const std::array<UniformRegion, UNIFORM_REGIONS> UNIFORM_regions = {{
    {8, 1},   {8, 9},   {19, 17}, {4, 36},  {16, 40}, {8, 56},  {16, 64}, {16, 80}, {8, 96},
    {8, 104}, {8, 112}, {8, 120}, {8, 128}, {8, 136}, {8, 144}, {8, 152}, {8, 160}, {4, 168},
    {4, 172}, {8, 176}, {8, 184}, {8, 192}, {8, 200}, {8, 208}, {8, 216}, {32, 224},
}};

// No region appears in two parts, so the order of painting does not matter. Regions 2 and 4
// (entries 17-35 and 40-55) are in no part, and painting leaves them as loaded.
const std::array<UniformPart, UNIFORM_PARTS> UNIFORM_parts = {{
    {"JERSEY", {6, 13, 15, -1, -1}, 6},
    {"PANTS", {7, -1, -1, -1, -1}, 7},
    {"FACE MASK", {3, -1, -1, -1, -1}, 3},
    {"NUM. INNER", {0, -1, -1, -1, -1}, 0},
    {"NUM. OUTER", {1, -1, -1, -1, -1}, 1},
    {"BELT", {17, -1, -1, -1, -1}, 17},
    {"COLLAR", {18, -1, -1, -1, -1}, 18},
    {"SLV. STRIPE 1", {12, -1, -1, -1, -1}, 12},
    {"SLV. STRIPE 2", {14, -1, -1, -1, -1}, 14},
    {"SLV. STRIPE 3", {16, -1, -1, -1, -1}, 16},
    {"LEG STRIPE 1", {8, -1, -1, -1, -1}, 8},
    {"LEG STRIPE 2", {9, -1, -1, -1, -1}, 9},
    {"LEG STRIPE 3", {10, -1, -1, -1, -1}, 10},
    {"LEG STRIPE 4", {11, -1, -1, -1, -1}, 11},
    {"SOCK TOP", {19, 20, 21, 22, 23}, 19},
    {"SOCK CENTER", {24, -1, -1, -1, -1}, 24},
    {"HELMET", {5, -1, -1, -1, -1}, 5},
    {nullptr, {25, -1, -1, -1, -1}, 25},
}};

namespace {

constexpr int kUniformRegularParts = 16;
constexpr float kUniformStep = 1.0f / 255.0f;

std::span<FloatColour> uniformregion(FloatPalette& p, int region) {
  const UniformRegion& r = UNIFORM_regions[static_cast<std::size_t>(region)];
  return std::span<FloatColour>(p.data() + r.first, r.count);
}

}  // namespace

// Shifting by 0, 8, 16 and 24 lays each word out as blue, green, red, alpha whatever the byte
// order of the machine: 0xFF102030 becomes 30 20 10 FF.
void UNIFORM_tofloat(const CustomPalette& in, FloatPalette& out) {
  std::array<std::uint8_t, CTEAM_COLOURS * 4> bytes{};
  for (int i = 0; i < CTEAM_COLOURS; i++)
    for (int k = 0; k < 4; k++)
      bytes[static_cast<std::size_t>(i * 4 + k)] = static_cast<std::uint8_t>(in[static_cast<std::size_t>(i)] >> (8 * k));
  PIXF_bytestofloat(bytes, out, CTEAM_COLOURS);
}

void UNIFORM_tobytes(const FloatPalette& in, CustomPalette& out) {
  std::array<std::uint8_t, CTEAM_COLOURS * 4> bytes{};
  PIXF_floattobytes(in, bytes, CTEAM_COLOURS);
  for (int i = 0; i < CTEAM_COLOURS; i++) {
    std::uint32_t c = 0;
    for (int k = 0; k < 4; k++) c |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i * 4 + k)]) << (8 * k);
    out[static_cast<std::size_t>(i)] = c;
  }
}

void UNIFORM_from15(std::span<const std::uint16_t, CTEAM_COLOURS> in, FloatPalette& out) {
  for (int i = 0; i < CTEAM_COLOURS; i++) {
    const std::uint16_t c = in[static_cast<std::size_t>(i)];
    out[static_cast<std::size_t>(i)] = FloatColour{FLOAT_RGB, {static_cast<float>((c >> 10) & 31) / 31.0f,
                                                               static_cast<float>((c >> 5) & 31) / 31.0f,
                                                               static_cast<float>(c & 31) / 31.0f}};
  }
}

FloatPalette& UNIFORM_edited(UniformEdit& e) { return e.side ? e.away : e.home; }
const FloatPalette& UNIFORM_base(const UniformEdit& e) { return e.side ? e.baseaway : e.basehome; }

int UNIFORM_partcount(int style) { return style ? kUniformRegularParts + 1 : kUniformRegularParts; }

FloatColour UNIFORM_partcolour(UniformEdit& e, int part) {
  const int region = UNIFORM_parts[static_cast<std::size_t>(part)].colourregion;
  return UNIFORM_edited(e)[static_cast<std::size_t>(e.representative[static_cast<std::size_t>(region)])];
}

void UNIFORM_applypart(UniformEdit& e, int part, const FloatColour& colour) {
  if (part < 0 || part >= UNIFORM_PARTS) return;
  FloatPalette& edited = UNIFORM_edited(e);
  for (std::int8_t region : UNIFORM_parts[static_cast<std::size_t>(part)].regions) {
    if (region < 0) break;
    const std::span<FloatColour> from = uniformregion(e.model, region);
    const std::span<FloatColour> to = uniformregion(edited, region);
    // The model's shades are put back before the tint, so a second colour starts from the same
    // ramp as the first and not from its result. The colour must not refer into the edited
    // palette, as this copy could overwrite it before it is used.
    std::copy(from.begin(), from.end(), to.begin());
    PIXF_tintramp(&colour, to);
  }
}

void UNIFORM_applyall(UniformEdit& e) {
  for (int p = 0; p < UNIFORM_PARTS; p++) UNIFORM_applypart(e, p, UNIFORM_partcolour(e, p));
  e.current = UNIFORM_partcolour(e, e.part);
}

void UNIFORM_channelsfromcurrent(UniformEdit& e) {
  FloatColour c = e.current;
  if (c.kind != FLOAT_RGB) PIXF_hlstorgb(&c);
  for (int k = 0; k < 3; k++) e.channels[static_cast<std::size_t>(k)] = UNIFORM_channel(c.v[k]);
}

FloatColour UNIFORM_newcolour(const UniformEdit& e) {
  FloatColour c{FLOAT_RGB, {}};
  for (int k = 0; k < 3; k++) c.v[k] = static_cast<float>(e.channels[static_cast<std::size_t>(k)]) * kUniformStep;
  return c;
}

int UNIFORM_wrap(int v) { return v < 0 ? 255 : v > 255 ? 0 : v; }

int UNIFORM_channel(float f) {
  const long v = std::lround(f * 255.0f);
  return static_cast<int>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void UNIFORM_begin(UniformEdit& e, const CustomTeam& team, const FloatPalette& basehome, const FloatPalette& baseaway,
                   const FloatPalette& model) {
  // The palettes passed in must not be those inside e, since they would be blanked here before
  // being copied.
  e = UniformEdit{};
  e.basehome = basehome;
  e.baseaway = baseaway;
  e.model = model;
  if (team.flags & CTEAM_BASEUNIFORM) {
    e.home = basehome;
    e.away = baseaway;
  } else {
    UNIFORM_tofloat(team.look.home, e.home);
    UNIFORM_tofloat(team.look.away, e.away);
  }
  // PIXF_midtone gives a place within the region, so the region's first entry is added: place 9 of
  // the region starting at 17 is entry 26. UNIFORM_partcolour needs these indices, so the loop
  // comes before the first colour is read.
  for (int r = 0; r < UNIFORM_REGIONS; r++)
    e.representative[static_cast<std::size_t>(r)] =
        UNIFORM_regions[static_cast<std::size_t>(r)].first + static_cast<int>(PIXF_midtone(uniformregion(e.model, r)));
  e.current = UNIFORM_partcolour(e, 0);
  UNIFORM_channelsfromcurrent(e);
  UNIFORM_applyall(e);
}

void UNIFORM_setside(UniformEdit& e, int side) {
  e.side = side ? 1 : 0;
  UNIFORM_applyall(e);
  UNIFORM_channelsfromcurrent(e);
}

void UNIFORM_setstyle(UniformEdit& e, CustomTeam& team, int style) {
  style = style ? 1 : 0;
  if (style == e.style) return;
  // Set before UNIFORM_setpart, which checks against the part count of this style: HELMET is 16
  // and would be refused while the count is still 16.
  e.style = style;
  UNIFORM_applyall(e);
  UNIFORM_channelsfromcurrent(e);
  if (style) {
    team.flags |= CTEAM_ALTUNIFORM;
    UNIFORM_setpart(e, UNIFORM_HELMET);
  } else {
    team.flags &= static_cast<std::uint8_t>(~CTEAM_ALTUNIFORM);
    if (e.part == UNIFORM_HELMET) UNIFORM_setpart(e, 0);
  }
}

void UNIFORM_setpart(UniformEdit& e, int part) {
  if (part < 0 || part >= UNIFORM_partcount(e.style)) return;
  e.part = part;
  e.current = UNIFORM_partcolour(e, part);
  UNIFORM_applypart(e, part, e.current);
  UNIFORM_channelsfromcurrent(e);
}

void UNIFORM_step(UniformEdit& e, int channel, int delta) {
  if (channel < 0 || channel > 2) return;
  int& v = e.channels[static_cast<std::size_t>(channel)];
  v = UNIFORM_wrap(v + delta);
}

void UNIFORM_apply(UniformEdit& e) { UNIFORM_applypart(e, e.part, UNIFORM_newcolour(e)); }

void UNIFORM_reset(UniformEdit& e) {
  const int region = UNIFORM_parts[static_cast<std::size_t>(e.part)].colourregion;
  e.current = UNIFORM_base(e)[static_cast<std::size_t>(e.representative[static_cast<std::size_t>(region)])];
  UNIFORM_channelsfromcurrent(e);
  // The base colour tints the model's shades, so the regions do not become a copy of the base
  // palette's entries.
  UNIFORM_applypart(e, e.part, e.current);
}

bool UNIFORM_pickbar(UniformEdit& e, int x, int y, int width, int height, std::span<const std::uint32_t> pixels) {
  const int px = x - UNIFORM_BARX, py = y - UNIFORM_BARY;
  if (!(px > 0 && px < width && py > 0 && py < height)) return false;
  // At layout point (371, 234) with a bar 100 wide, px and py are both 10 and the index is 1010.
  // The size check below covers a pixel span shorter than width x height.
  const std::size_t at = static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px);
  if (at >= pixels.size()) return false;
  const std::uint32_t c = pixels[at];
  e.channels = {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)};
  return true;
}

void UNIFORM_store(const UniformEdit& e, CustomTeam& team) {
  team.flags &= static_cast<std::uint8_t>(~CTEAM_BASEUNIFORM);
  UNIFORM_tobytes(e.home, team.look.home);
  UNIFORM_tobytes(e.away, team.look.away);
}
