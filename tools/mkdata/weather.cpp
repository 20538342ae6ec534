#include "tools/mkdata/weather.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/mkdata/formats/imagewriters.h"

namespace mkdata {

namespace {

constexpr std::uint32_t kCloudFirst = 35;  // 35-40
constexpr std::uint32_t kRainSplash = 41;
constexpr std::uint32_t kSnowFlakes = 55;
constexpr int kCloudSide = 128;
constexpr int kCell = 16;

struct Colour {
  double r, g, b;  // 0..255
};

std::uint16_t word1555(const Colour& c) {
  auto five = [](double v) { return static_cast<unsigned>(std::clamp(std::lround(v * 31.0 / 255.0), 0L, 31L)); };
  return static_cast<std::uint16_t>(0x8000u | five(c.r) << 10 | five(c.g) << 5 | five(c.b));
}

Colour mix(const Colour& a, const Colour& b, double t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A small generator of our own, so the images never depend on a library's.
struct Lcg {
  std::uint32_t s;
  std::uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  double unit() { return static_cast<double>(next() & 0xFFFF) / 65535.0; }
};

// Value noise that repeats every `px` x `py` lattice cells across the
// image, so that the layer tiles when it scrolls.
class Noise {
 public:
  Noise(int px, int py, std::uint32_t seed) : px_(px), py_(py), v_(static_cast<std::size_t>(px) * py) {
    Lcg g{seed};
    for (double& x : v_) x = g.unit();
  }
  double at(double x, double y) const {  // x, y in 0..1 of the image
    const double fx = x * px_, fy = y * py_;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = smooth(fx - x0), ty = smooth(fy - y0);
    const double a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
  }

 private:
  static double smooth(double t) { return t * t * (3 - 2 * t); }
  double lattice(int x, int y) const {
    x = ((x % px_) + px_) % px_;
    y = ((y % py_) + py_) % py_;
    return v_[static_cast<std::size_t>(y) * px_ + x];
  }
  int px_, py_;
  std::vector<double> v_;
};

// Cloud density 0..1 at a pixel: three octaves.
double density(const std::array<Noise, 3>& octaves, int x, int y) {
  const double u = (x + 0.5) / kCloudSide, v = (y + 0.5) / kCloudSide;
  return 0.55 * octaves[0].at(u, v) + 0.3 * octaves[1].at(u, v) + 0.15 * octaves[2].at(u, v);
}

struct CloudLook {
  Colour sky, cloud;
  double cover;  // density where clouds begin
  double sharp;  // how fast they thicken
  int stretch;   // 1 round clouds, more: a lattice longer in x (streaks)
  std::uint32_t seed;
};

std::array<Noise, 3> octaves(const CloudLook& k) {
  return {Noise(4, 4 * k.stretch, k.seed), Noise(8, 8 * k.stretch, k.seed + 1), Noise(16, 16 * k.stretch, k.seed + 2)};
}

double amount(const CloudLook& k, double d) { return std::clamp((d - k.cover) * k.sharp, 0.0, 1.0); }

// An 8-bit layer: 256 steps from the sky to the cloud colour.
PictureImage cloudlayer(const CloudLook& k) {
  PictureImage img;
  img.width = img.height = kCloudSide;
  img.depth = 8;
  img.palette.resize(256);
  for (int i = 0; i < 256; i++) img.palette[static_cast<std::size_t>(i)] = word1555(mix(k.sky, k.cloud, i / 255.0));
  img.pixels.resize(static_cast<std::size_t>(kCloudSide) * kCloudSide);
  const auto o = octaves(k);
  for (int y = 0; y < kCloudSide; y++)
    for (int x = 0; x < kCloudSide; x++)
      img.pixels[static_cast<std::size_t>(y) * kCloudSide + x] =
          static_cast<std::uint8_t>(std::lround(255.0 * amount(k, density(o, x, y))));
  return img;
}

// The night sky in 16 bits: thin clouds and a few stars between them.
PictureImage nightsky() {
  const CloudLook k{{4, 6, 24}, {46, 50, 78}, 0.5, 2.5, 1, 3901};
  PictureImage img;
  img.width = img.height = kCloudSide;
  img.depth = 16;
  img.pixels.resize(static_cast<std::size_t>(kCloudSide) * kCloudSide * 2);
  const auto o = octaves(k);
  Lcg stars{77};
  for (int y = 0; y < kCloudSide; y++)
    for (int x = 0; x < kCloudSide; x++) {
      const double a = amount(k, density(o, x, y));
      Colour c = mix(k.sky, k.cloud, a);
      if (stars.next() % 97 == 0 && a < 0.2) c = Colour{230, 230, 200};
      const std::uint16_t w = word1555(c);
      const std::size_t at = (static_cast<std::size_t>(y) * kCloudSide + x) * 2;
      img.pixels[at] = static_cast<std::uint8_t>(w);
      img.pixels[at + 1] = static_cast<std::uint8_t>(w >> 8);
    }
  return img;
}

// Eight cells of 16 x 16 four across; index 0 is the key (the first
// pixel). The other entries run from three quarters of the ink to the
// whole ink: the texture has no alpha but the key, so a faint pixel is a
// missing one, never a dark one.
PictureImage cells(const Colour& ink) {
  PictureImage img;
  img.width = 4 * kCell;
  img.height = 2 * kCell;
  img.depth = 8;
  img.palette.resize(256);
  img.palette[0] = 0;
  const Colour dim{ink.r * 0.75, ink.g * 0.75, ink.b * 0.75};
  for (int i = 1; i < 256; i++) img.palette[static_cast<std::size_t>(i)] = word1555(mix(dim, ink, i / 255.0));
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, 0);
  return img;
}

// Sets a pixel of a cell at a level 0..1; levels below a third are left
// out.
void plot(PictureImage& img, int cell, int x, int y, double level) {
  if (x < 0 || y < 0 || x >= kCell || y >= kCell || level < 0.34) return;
  const int px = (cell & 3) * kCell + x, py = (cell >> 2) * kCell + y;
  std::uint8_t& p = img.pixels[static_cast<std::size_t>(py) * img.width + px];
  p = std::max<std::uint8_t>(p, static_cast<std::uint8_t>(std::clamp(std::lround(level * 255.0), 1L, 255L)));
}

// A splash seen on the ground: a ring that widens and fades, with drops
// thrown out of it in the first frames.
PictureImage rainsplash() {
  PictureImage img = cells({190, 205, 225});
  for (int f = 0; f < 8; f++) {
    const double radius = 1.0 + f * 0.85, fade = 1.0 - f / 14.0;
    for (int y = 0; y < kCell; y++)
      for (int x = 0; x < kCell; x++) {
        const double d = std::hypot(x + 0.5 - 8.0, (y + 0.5 - 8.0) * 1.4);
        plot(img, f, x, y, fade * (1.0 - std::fabs(d - radius) / 1.1));
      }
    if (f < 4)
      for (int k = 0; k < 6; k++) {
        const double a = k * 1.047 + f * 0.3, r = radius + 1.5 + f;
        plot(img, f, static_cast<int>(8 + r * std::cos(a)), static_cast<int>(8 + r * std::sin(a) / 1.4), fade);
      }
  }
  return img;
}

// Flakes: soft round flakes of sizes that differ from flake to flake, with
// six short arms, so that they still show when drawn a few pixels wide.
PictureImage snowflakes() {
  PictureImage img = cells({255, 255, 255});
  for (int f = 0; f < 8; f++) {
    const double radius = 4.0 + (f % 4) * 0.9, turn = f * 0.37;
    for (int y = 0; y < kCell; y++)
      for (int x = 0; x < kCell; x++) {
        const double d = std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0);
        plot(img, f, x, y, 1.0 - 0.5 * d / radius);
      }
    for (int k = 0; k < 6; k++) {
      const double a = turn + k * 1.0472;
      for (double t = radius; t <= radius + 2.5; t += 0.25)
        plot(img, f, static_cast<int>(std::floor(8.0 + t * std::cos(a))), static_cast<int>(std::floor(8.0 + t * std::sin(a))),
             0.6);
    }
  }
  return img;
}

Section picture(const PictureImage& img) {
  Section s;
  s.data = MKIMG_picture(img);
  return s;
}

}  // namespace

EntryMap weatherentries(const std::string& pack) {
  EntryMap m;
  if (pack != "ig.dat") return m;
  const CloudLook looks[] = {
      {{92, 140, 222}, {255, 255, 255}, 0.46, 3.0, 1, 3501},  // fair
      {{52, 52, 62}, {150, 150, 162}, 0.30, 2.0, 1, 3601},    // rain
      {{120, 150, 215}, {248, 248, 255}, 0.48, 3.5, 4, 3701}, // wind: streaks
      {{168, 178, 190}, {242, 242, 248}, 0.35, 2.2, 1, 3801}, // snow
  };
  for (std::uint32_t i = 0; i < 4; i++) m[kCloudFirst + i] = picture(cloudlayer(looks[i]));
  m[kCloudFirst + 4] = picture(nightsky());
  m[kCloudFirst + 5] = picture(cloudlayer({{10, 10, 26}, {62, 62, 84}, 0.32, 2.0, 1, 4001}));
  m[kRainSplash] = picture(rainsplash());
  m[kSnowFlakes] = picture(snowflakes());
  return m;
}

}  // namespace mkdata
