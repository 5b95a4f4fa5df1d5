#include "ground_painter.h"

#include <cmath>
#include <cstdlib>

#include "noise.h"
#include "random.h"

namespace {

constexpr int kBayer2[2][2] = {{0, 2}, {3, 1}};

// Steps from the diamond's edge, 0 on the outermost ring.
int EdgeDistance(int x, int y) {
  int d = 0;
  while (d < 40 && TGroundPainter::Inside(x - 2 * (d + 1), y) &&
         TGroundPainter::Inside(x + 2 * (d + 1), y) && TGroundPainter::Inside(x, y - (d + 1)) &&
         TGroundPainter::Inside(x, y + (d + 1)))
    ++d;
  return d;
}

struct TTuft {
  int dx, dy, level; // pixels of a small clump of blades, relative to its root
};

// A clump of three blades, lit on the left.
const TTuft kTuft[] = {{-2, 0, 3}, {-2, -1, 4}, {0, 0, 3}, {0, -1, 4}, {0, -2, 4},
                       {2, 0, 1},  {2, -1, 3},  {1, 0, 1}, {-1, 0, 1}};

} // namespace

bool TGroundPainter::Inside(int x, int y) {
  // Pixel centres strictly inside |dx| / 40 + |dy| / 20 < 1; no centre lies on the
  // edge, so the diamond and its neighbours share no pixel and leave none out.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
    return false;
  const double dx = std::abs(x + 0.5 - kWidth / 2.0), dy = std::abs(y + 0.5 - kHeight / 2.0);
  return dx * kHeight + dy * kWidth < kWidth * kHeight / 2.0;
}

TRasterImage TGroundPainter::Paint(TRamp grass, uint64_t seed, bool blossoms) {
  TRasterImage image = TRasterImage::Indexed(kWidth, kHeight, TPalette::Colors());
  const uint32_t noiseSeed = static_cast<uint32_t>(seed);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!Inside(x, y))
        continue; // stays the transparent colour
      // Soft patches of lighter and darker grass, cut into two shades by a
      // 2 x 2 ordered dither.
      const double n = TNoise::Fractal(TVec3{x / 9.0, y / 4.5, 0.5}, noiseSeed);
      const double v = 1.55 + 0.9 * n + (kBayer2[y % 2][x % 2] + 0.5) / 4;
      int level = static_cast<int>(std::floor(v));
      // Bevel: the upper left edge catches the light, the lower right one is in shade.
      if (EdgeDistance(x, y) == 0) {
        const bool upper = y + 0.5 < kHeight / 2.0;
        const bool left = x + 0.5 < kWidth / 2.0;
        if (upper && left)
          level = 3;
        else if (!upper && !left)
          level = 0;
      }
      image.SetIndex(x, y, TPalette::Index(grass, level));
    }

  TRandom random(seed);
  const auto free = [&](int x, int y, int margin) {
    return Inside(x, y) && EdgeDistance(x, y) >= margin;
  };
  for (int i = 0; i < 14; ++i) {
    const int x = 4 + random.Below(kWidth - 8), y = 4 + random.Below(kHeight - 6);
    if (!free(x, y, 3))
      continue;
    for (const TTuft& t : kTuft)
      if (free(x + t.dx, y + t.dy, 1))
        image.SetIndex(x + t.dx, y + t.dy, TPalette::Index(grass, t.level));
  }
  for (int i = 0; i < 5; ++i) {
    const int x = 4 + random.Below(kWidth - 8), y = 4 + random.Below(kHeight - 6);
    if (!free(x, y, 3))
      continue;
    if (blossoms) {
      // A tiny flower: four petals around a warm centre.
      const int petal = i % 2 == 0 ? 1 : 2;
      image.SetIndex(x, y, TPalette::Index(TRamp::Gold, 1));
      image.SetIndex(x - 1, y, TPalette::Index(TRamp::Blossom, petal));
      image.SetIndex(x + 1, y, TPalette::Index(TRamp::Blossom, petal));
      image.SetIndex(x, y - 1, TPalette::Index(TRamp::Blossom, petal));
      image.SetIndex(x, y + 1, TPalette::Index(grass, 0));
    } else {
      // A pebble, lit from the upper left.
      image.SetIndex(x, y, TPalette::Index(TRamp::Stone, 3));
      image.SetIndex(x + 1, y, TPalette::Index(TRamp::Stone, 1));
      image.SetIndex(x, y + 1, TPalette::Index(grass, 0));
      image.SetIndex(x + 1, y + 1, TPalette::Index(grass, 0));
    }
  }
  return image;
}
