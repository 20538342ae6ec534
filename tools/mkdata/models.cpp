#include "tools/mkdata/models.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "tools/mkdata/formats/modelwriters.h"

namespace mkdata {

namespace {

// The entries, render units (16.16 world units x 4.8; z up).
constexpr std::uint32_t kBall = 2;
constexpr std::uint32_t kGoalPost = 3, kGoalPostStyle1 = 4, kPylon = 5, kEndZoneProp = 6;
constexpr std::uint32_t kStadium = 7, kLowDetail = 81;  // the low-detail twin lies 81 entries on
constexpr std::uint32_t kFirstSky = 208, kSkyCount = 10;
constexpr std::uint32_t kSidelineBench = 292, kSidelineCooler = 293;
constexpr std::uint32_t kPointerPicture = 12;

std::uint32_t rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r | g << 8 | b << 16) | 0xFF000000u; }

// ---- Textures, one of every type ----

// Type 2, r5 g6 b5: mown grass in two greens.
MkTexture grass() {
  MkTexture t{true, 64, 64, 16, 2, 0, {}};
  for (std::uint32_t y = 0; y < 64; y++)
    for (std::uint32_t x = 0; x < 64; x++) {
      const bool light = ((y / 16) & 1) != 0;
      const int noise = static_cast<int>((x * 7 + y * 13) % 5);
      const std::uint16_t g = static_cast<std::uint16_t>((light ? 40 : 34) + noise);
      const std::uint16_t v = static_cast<std::uint16_t>((4 << 11) | (g << 5) | 6);
      t.pixels.push_back(static_cast<std::uint8_t>(v));
      t.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  return t;
}

// Type 1, 4 bits: the crowd, a scatter of shirts on dark seats.
MkTexture crowd(std::uint32_t palette) {
  MkTexture t{true, 32, 32, 4, 1, palette, {}};
  for (std::uint32_t y = 0; y < 32; y++)
    for (std::uint32_t x = 0; x < 32; x += 2) {
      auto px = [&](std::uint32_t xx) {
        const std::uint32_t h = (xx * 2654435761u) ^ (y * 40503u);
        return static_cast<std::uint8_t>(((y % 4) == 3) ? 1 : 2 + (h >> 7) % 14);
      };
      t.pixels.push_back(static_cast<std::uint8_t>(px(x) << 4 | px(x + 1)));
    }
  return t;
}
MkPalette crowdpalette() {
  MkPalette p{true, {}};
  const int c[16][3] = {{0, 0, 0},     {40, 40, 48},   {200, 40, 40},  {40, 60, 190}, {230, 230, 230}, {230, 200, 60},
                        {60, 150, 60}, {150, 60, 150}, {240, 120, 40}, {90, 90, 100}, {180, 150, 120}, {120, 80, 60},
                        {30, 30, 120}, {160, 20, 20},  {200, 200, 90}, {70, 200, 200}};
  for (const auto& x : c) p.colours.push_back(rgb(x[0], x[1], x[2]));
  return p;
}

// Type 1, 8 bits: a sky gradient with a horizon haze.
MkTexture skygradient(std::uint32_t palette) {
  MkTexture t{true, 64, 64, 8, 1, palette, {}};
  for (std::uint32_t y = 0; y < 64; y++)
    for (std::uint32_t x = 0; x < 64; x++) t.pixels.push_back(static_cast<std::uint8_t>(y * 4 + ((x + y) & 3)));
  return t;
}
MkPalette skypalette(int r0, int g0, int b0, int r1, int g1, int b1) {
  // Colour 0 is marked transparent; the sky entries show it anyway.
  MkPalette p{true, {}};
  for (int i = 0; i < 256; i++)
    p.colours.push_back(rgb(r0 + (r1 - r0) * i / 255, g0 + (g1 - g0) * i / 255, b0 + (b1 - b0) * i / 255));
  return p;
}

// Type 4, 32 bits without alpha: the ball's leather and laces.
MkTexture leather() {
  MkTexture t{false, 32, 16, 32, 4, 0, {}};
  for (std::uint32_t y = 0; y < 16; y++)
    for (std::uint32_t x = 0; x < 32; x++) {
      const bool lace = (y == 7 || y == 8) && x >= 12 && x < 20;
      const bool stitch = (y == 6 || y == 9) && x >= 12 && x < 20 && (x & 1);
      std::uint32_t c = lace || stitch ? 0xF0F0F0u : (0x6A3A1Cu + ((x + y) % 3) * 0x030201u);
      for (int i = 0; i < 4; i++) t.pixels.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
    }
  return t;
}

// Type 3, a1 r5 g5 b5: a sign board with letters cut out (alpha 0).
MkTexture sign(int r, int g, int b) {
  MkTexture t{true, 64, 16, 16, 3, 0, {}};
  for (std::uint32_t y = 0; y < 16; y++)
    for (std::uint32_t x = 0; x < 64; x++) {
      const bool hole = y >= 4 && y < 12 && (x % 8) >= 2 && (x % 8) < 5 && ((x / 8 + y) & 1);
      const std::uint16_t v = hole ? 0 : static_cast<std::uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      t.pixels.push_back(static_cast<std::uint8_t>(v));
      t.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  return t;
}

// Type 5, 32 bits with alpha: tinted glass.
MkTexture glass() {
  MkTexture t{true, 16, 16, 32, 5, 0, {}};
  for (std::uint32_t y = 0; y < 16; y++)
    for (std::uint32_t x = 0; x < 16; x++) {
      const std::uint32_t c = (x == 0 || y == 0) ? 0xFF303030u : 0x8060A0C0u;
      for (int i = 0; i < 4; i++) t.pixels.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
    }
  return t;
}

MkMaterial flat(int r, int g, int b) {
  MkMaterial m;
  m.red = static_cast<std::uint8_t>(r);
  m.green = static_cast<std::uint8_t>(g);
  m.blue = static_cast<std::uint8_t>(b);
  return m;
}
MkMaterial textured(std::uint32_t texture) {
  MkMaterial m;
  m.textured = true;
  m.texture = texture;
  return m;
}

using P = std::array<float, 3>;

// The stadium and its skies are authored for the scene's mirror. The
// match's scene draws them at scale -1 on every axis about an offset of 8
// render units on each (the skies 16), and that stays as it is; so does
// the model drawer's rule that a triangle shows when its corners, as
// drawn, run one way round on the screen. The sample data is therefore
// stored mirrored through that point: a point p of the upright model is
// stored as offset - p, and each triangle keeps its corners in the
// upright order, which stored reads as the winding reversed (a mirrored
// model's faces would otherwise be turned inside out); under the scene's
// scale the points come back where they stand upright and the corners run
// round as the upright model's do, so their faces face the camera.
// The drawer's other test, the face normal worked out from the stored
// corners, turns with the mirror and would take every front face for a
// back one: every material of these models is marked exempt from it (the
// two-sided bit), and the screen winding alone culls their backs.
// The part boxes are read without the offset (times the scale only), so
// they are stored as the negated upright boxes, minimum and maximum
// corners again. Vertex normals are negated with the points.
MkModel turned(MkModel m, float offset) {
  for (auto& p : m.positions)
    for (float& v : p) v = offset - v;
  for (auto& n : m.normals)
    for (float& v : n) v = -v;
  for (MkMaterial& x : m.materials) x.twosided = true;
  for (auto& b : m.boxes) b = {-b[3], -b[4], -b[5], -b[0], -b[1], -b[2]};
  return m;
}
constexpr float kStadiumOffset = 8.0f, kSkyOffset = 16.0f;

// ---- The stadium ----

MkModel stadium(bool lowdetail) {
  MkModel m;
  m.palettes = {crowdpalette()};
  m.textures = {grass(), crowd(0), sign(230, 230, 240), glass()};
  enum { GRASS, LINE, STANDS, WALL, SIGN, GLASS, ROOF, ENDZONE0, ENDZONE1 };
  m.materials = {textured(0), flat(240, 240, 240), textured(1), flat(70, 74, 90), textured(2),
                 textured(3), flat(150, 150, 160), flat(160, 30, 30), flat(30, 40, 150)};
  m.materials[GLASS].alphafactor = true;
  m.materials[GLASS].alpha = 0.6f;
  m.materials[GLASS].twosided = true;
  m.materials[SIGN].twosided = true;
  // The field: 120 yards by 53 1/3 and a margin, in render units.
  const float fx = 3000.0f, fy = 5500.0f;
  m.quad({P{-fx, -fy, 0}, P{fx, -fy, 0}, P{fx, fy, 0}, P{-fx, fy, 0}}, GRASS, 6.0f, 14.0f);
  const float endzone = 800.0f * 4.8f, end = 960.0f * 4.8f, half = 427.0f * 4.8f;
  m.quad({P{-half, endzone, 0.5f}, P{half, endzone, 0.5f}, P{half, end, 0.5f}, P{-half, end, 0.5f}}, ENDZONE0);
  m.quad({P{-half, -end, 0.5f}, P{half, -end, 0.5f}, P{half, -endzone, 0.5f}, P{-half, -endzone, 0.5f}}, ENDZONE1);
  if (!lowdetail) {
    for (int yard = -50; yard <= 50; yard += 5) {
      const float y = static_cast<float>(yard) * 16.0f * 4.8f;
      const float w = yard % 10 == 0 ? 8.0f : 5.0f;
      m.quad({P{-half, y - w, 1.0f}, P{half, y - w, 1.0f}, P{half, y + w, 1.0f}, P{-half, y + w, 1.0f}}, LINE);
    }
    for (float x : {-half, half - 10.0f})
      m.quad({P{x, -end, 1.0f}, P{x + 10.0f, -end, 1.0f}, P{x + 10.0f, end, 1.0f}, P{x, end, 1.0f}}, LINE);
  }
  // Stands: a wall, then a slope of seats rising away from the field.
  auto stands = [&](float sign, bool side) {
    const float a0 = side ? fx : fy, a1 = a0 + 1400.0f, len = side ? fy : fx;
    auto pt = [&](float across, float along, float z) { return side ? P{sign * across, along, z} : P{along, sign * across, z}; };
    const bool flip = (sign < 0) != side;
    auto quad = [&](P a, P b, P c, P d, std::uint32_t mat, float ur, float vr) {
      if (flip) m.quad({a, d, c, b}, mat, ur, vr);
      else m.quad({a, b, c, d}, mat, ur, vr);
    };
    quad(pt(a0, -len, 0), pt(a0, len, 0), pt(a0, len, 160), pt(a0, -len, 160), WALL, 1, 1);
    quad(pt(a0, -len, 160), pt(a0, len, 160), pt(a1, len, 1100), pt(a1, -len, 1100), STANDS, side ? 40.0f : 18.0f, 10.0f);
    if (!lowdetail)
      quad(pt(a0 - 2.0f, -len * 0.6f, 40), pt(a0 - 2.0f, len * 0.6f, 40), pt(a0 - 2.0f, len * 0.6f, 140),
           pt(a0 - 2.0f, -len * 0.6f, 140), SIGN, side ? 12.0f : 5.0f, 1.0f);
  };
  stands(1, true);
  stands(-1, true);
  stands(1, false);
  stands(-1, false);
  // The press box: a roof and a glass front over the far stand.
  m.box(-1500, fy + 1300, 1100, 1500, fy + 1500, 1300, ROOF);
  if (!lowdetail) m.quad({P{-1500, fy + 1290, 1000}, P{1500, fy + 1290, 1000}, P{1500, fy + 1290, 1100}, P{-1500, fy + 1290, 1100}}, GLASS, 20, 1);
  // Part boxes, render units: 0 press box (pause), 1 the far end zone
  // (halftime), 2 and 3 where the teams stand before the game, 4 and 5 the
  // end zones, 6 and 7 the benches, 8 the near sideline.
  m.boxes = {{-1500, fy + 1300, 1100, 1500, fy + 1500, 1300},
             {-half, endzone, 0, half, end, 400},
             {-1500, -1200, 0, -600, 1200, 0},
             {600, -1200, 0, 1500, 1200, 0},
             {-half, endzone, 0, half, end, 0},
             {-half, -end, 0, half, -endzone, 0},
             {-2700, -1400, 0, -2600, 1400, 0},
             {2600, -1400, 0, 2700, 1400, 0},
             {2600, -end, 0, 2700, end, 0},
             {-2700, -end, 0, -2600, end, 0}};
  return m;
}

// ---- Skies: a dome of a gradient (even entries) and a cloud deck ----

MkModel sky(int variant) {
  static const int kColours[5][6] = {{90, 140, 220, 220, 230, 240},  // 208 day
                                     {10, 12, 40, 40, 40, 70},      // 210 night
                                     {60, 64, 74, 140, 140, 150},   // 212 rain
                                     {20, 30, 80, 120, 140, 200},   // 214 lit
                                     {170, 180, 190, 235, 235, 240}};  // 216 snow
  const int* c = kColours[variant];
  MkModel m;
  m.palettes = {skypalette(c[0], c[1], c[2], c[3], c[4], c[5])};
  m.textures = {skygradient(0)};
  MkMaterial dome = textured(0);
  dome.twosided = true;
  m.materials = {dome};
  const float r = 16000.0f, top = 7000.0f;
  for (int side = 0; side < 4; side++) {
    const float a = static_cast<float>(side) * 1.5707963f, b = a + 1.5707963f;
    const P p0{r * std::cos(a) * 1.42f, r * std::sin(a) * 1.42f, -200}, p1{r * std::cos(b) * 1.42f, r * std::sin(b) * 1.42f, -200};
    m.quad({P{p0[0], p0[1], top}, P{p1[0], p1[1], top}, p1, p0}, 0, 1.0f, 1.0f);
  }
  m.quad({P{-r * 1.42f, -r * 1.42f, top}, P{r * 1.42f, -r * 1.42f, top}, P{r * 1.42f, r * 1.42f, top},
          P{-r * 1.42f, r * 1.42f, top}},
         0, 1.0f, 0.0f);
  return m;
}

MkModel clouds(int variant) {
  MkModel m;
  MkMaterial deck = flat(variant == 1 ? 40 : 235, variant == 1 ? 40 : 235, variant == 1 ? 60 : 240);
  deck.alphafactor = true;
  deck.alpha = 0.35f;
  deck.twosided = true;
  m.materials = {deck};
  for (int i = 0; i < 6; i++) {
    const float x = static_cast<float>((i * 3571) % 12000 - 6000), y = static_cast<float>((i * 7919) % 16000 - 8000);
    const float w = 1800.0f + static_cast<float>(i * 300);
    m.quad({P{x - w, y - w, 6000}, P{x + w, y - w, 6000}, P{x + w, y + w, 6200}, P{x - w, y + w, 6200}}, 0);
  }
  return m;
}

// ---- The ball: a spindle of 8 x 6 vertices around its long (y) axis ----

MkModel ball() {
  MkModel m;
  m.textures = {leather()};
  m.materials = {textured(0)};
  constexpr int kAround = 8, kAlong = 6;
  const float length = 1.7f, radius = 1.0f;
  for (int j = 0; j <= kAlong; j++) {
    const float t = static_cast<float>(j) / kAlong;
    const float y = -length + 2.0f * length * t;
    const float r = radius * std::sin(3.14159265f * t);
    for (int i = 0; i < kAround; i++) {
      const float a = 6.2831853f * static_cast<float>(i) / kAround;
      m.positions.push_back({r * std::cos(a), y, r * std::sin(a)});
      m.normals.push_back({std::cos(a), 0.0f, std::sin(a)});
    }
  }
  for (int j = 0; j < kAlong; j++)
    for (int i = 0; i < kAround; i++) {
      const auto a = static_cast<std::uint32_t>(j * kAround + i), b = static_cast<std::uint32_t>(j * kAround + (i + 1) % kAround);
      const std::uint32_t c = b + kAround, d = a + kAround;
      const float u0 = static_cast<float>(i) / kAround, u1 = static_cast<float>(i + 1) / kAround;
      const float v0 = static_cast<float>(j) / kAlong, v1 = static_cast<float>(j + 1) / kAlong;
      m.triangles.push_back({0, {a, d, c}, {{u0, v0}, {u0, v1}, {u1, v1}}});
      m.triangles.push_back({0, {a, c, b}, {{u0, v0}, {u1, v1}, {u1, v0}}});
    }
  return m;
}

// ---- Field props ----

MkModel goalpost(bool slingshot) {
  MkModel m;
  m.materials = {flat(240, 210, 40), flat(200, 60, 40)};
  const float bar = 3.33f * 16 * 4.8f, halfwidth = 3.08f * 16 * 4.8f, top = 10.0f * 16 * 4.8f / 3.0f * 2.0f;
  if (slingshot) {
    m.box(-6, -40, 0, 6, -28, bar, 0);  // the gooseneck's post, behind the line
    m.box(-6, -40, bar - 6, 6, 0, bar + 6, 0);
  } else {
    for (float x : {-halfwidth, halfwidth}) m.box(x - 5, -5, 0, x + 5, 5, bar, 0);
  }
  m.box(-halfwidth, -5, bar - 5, halfwidth, 5, bar + 5, 0);
  for (float x : {-halfwidth, halfwidth}) m.box(x - 4, -4, bar, x + 4, 4, bar + top, 0);
  m.box(-halfwidth - 2, -2, bar + top, -halfwidth + 2, 2, bar + top + 30, 1);  // wind flags
  m.box(halfwidth - 2, -2, bar + top, halfwidth + 2, 2, bar + top + 30, 1);
  m.boxes = {{-halfwidth, -5, 0, halfwidth, 5, bar + top}};
  return m;
}

// A box with a sign texture (type 3) under a flat cap.
MkModel cappedbox(int r, int g, int b, int cr, int cg, int cb, float half, float height, float caphalf, float cap) {
  MkModel m;
  m.textures = {sign(r, g, b)};
  m.materials = {textured(0), flat(cr, cg, cb)};
  m.box(-half, -half, 0, half, half, height, 0);
  m.box(-caphalf, -caphalf, height, caphalf, caphalf, height + cap, 1);
  return m;
}

MkModel pylon() { return cappedbox(250, 110, 20, 250, 110, 20, 9, 38, 9, 2); }

MkModel endzoneflag() {
  MkModel m;
  m.textures = {sign(30, 60, 190)};
  MkMaterial cloth = textured(0);
  cloth.twosided = true;
  m.materials = {cloth, flat(200, 200, 200)};
  m.box(-3, -3, 0, 3, 3, 260, 1);
  m.quad({P{0, 0, 260}, P{0, 120, 260}, P{0, 120, 200}, P{0, 0, 200}}, 0);
  return m;
}

MkModel bench() {
  MkModel m;
  m.materials = {flat(120, 90, 60), flat(80, 80, 90)};
  m.box(-30, -200, 20, 30, 200, 28, 0);
  for (float y : {-180.0f, 0.0f, 180.0f}) m.box(-26, y - 4, 0, 26, y + 4, 20, 1);
  return m;
}

MkModel cooler() { return cappedbox(250, 130, 20, 240, 240, 240, 16, 40, 17, 6); }

// The edge pointer's picture: 8 bits, 2 x 3 cells of 16 x 16 (up, up
// right, right, down right, down and an empty sixth), header {0, width,
// height, depth} from byte 4, the pixels, then 256 colours a1 r5 g5 b5.
Section pointerpicture() {
  constexpr int kW = 32, kH = 48, kCell = 16;
  Bytes b(10 + kW * kH + 512, 0);
  auto put16 = [&b](std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(4, kW);
  put16(6, kH);
  put16(8, 8);
  // Cell c points along (dx, dy): a pixel is lit when it lies ahead of the
  // cell's centre along the direction and close to its axis.
  constexpr int dirs[5][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}};
  for (int c = 0; c < 5; c++)
    for (int y = 0; y < kCell; y++)
      for (int x = 0; x < kCell; x++) {
        const int px = 2 * x - 15, py = 2 * y - 15;
        const int along = px * dirs[c][0] + py * dirs[c][1];
        const int across = px * dirs[c][1] - py * dirs[c][0];
        const bool lit = along > -12 && (across < 0 ? -across : across) * 2 < (14 - along);
        b[10 + static_cast<std::size_t>(((c / 2) * kCell + y) * kW + (c % 2) * kCell + x)] = lit ? 1 : 0;
      }
  put16(10 + kW * kH + 2, 0xFFFF);  // colour 1: opaque white; colour 0 stays clear
  return Section{b, false};
}

Section plain(const MkModel& m) { return Section{MKMODEL_model(m), false}; }
Section packed(const MkModel& m) { return Section{MKMODEL_model(m), true}; }

}  // namespace

EntryMap modelentries(const std::string& pack) {
  EntryMap e;
  if (pack != "model01.dat") return e;
  e[kBall] = plain(ball());
  e[kGoalPost] = plain(goalpost(false));
  e[kGoalPostStyle1] = plain(goalpost(true));
  e[kPylon] = plain(pylon());
  e[kEndZoneProp] = plain(endzoneflag());
  e[kStadium] = packed(turned(stadium(false), kStadiumOffset));
  e[kStadium + kLowDetail] = packed(turned(stadium(true), kStadiumOffset));
  for (std::uint32_t i = 0; i < kSkyCount; i++)
    e[kFirstSky + i] = plain(turned((i % 2) ? clouds(static_cast<int>(i / 2)) : sky(static_cast<int>(i / 2)), kSkyOffset));
  e[kSidelineBench] = plain(bench());
  e[kSidelineCooler] = plain(cooler());
  e[kPointerPicture] = pointerpicture();
  return e;
}

}  // namespace mkdata
