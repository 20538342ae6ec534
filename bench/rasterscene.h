// The triangles the software rasterizer's benchmarks draw at 640 x 480:
// 6,000 of about 11 pixels, or 130 of about 1,000, with texel
// coordinates across a 256 x 256 page.
#pragma once

#include <vector>

enum RasterSceneSize { kRasterSmall, kRasterLarge };

struct RasterShape {
  int x[3], y[3], u[3], v[3];
};

inline std::vector<RasterShape> rasterscene(int size) {
  std::vector<RasterShape> out;
  if (size == kRasterSmall) {
    for (int j = 0; j < 60; j++)
      for (int i = 0; i < 100; i++) {
        const int x = 4 + i * 6, y = 6 + j * 7;
        out.push_back({{x, x + 5, x}, {y, y, y + 4}, {0, 60, 0}, {0, 0, 60}});
      }
  } else {
    for (int j = 0; j < 10; j++)
      for (int i = 0; i < 13; i++) {
        const int x = 2 + i * 48, y = 2 + j * 47;
        out.push_back({{x, x + 46, x}, {y, y, y + 46}, {0, 255, 0}, {0, 0, 255}});
      }
  }
  return out;
}
