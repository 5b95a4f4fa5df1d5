#include "sky_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "noise.h"
#include "palette.h"
#include "random.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

double Bayer(int x, int y) {
  return (kBayer4[y & 3][x & 3] + 0.5) / 16;
}

// A shade from a continuous level: solid bands with a dithered seam at the top
// fifth of each band.
int Banded(double level, int x, int y) {
  const double base = std::floor(level);
  const double frac = level - base;
  const double seam = 0.8;
  return static_cast<int>(base) + (frac > seam && (frac - seam) / (1 - seam) > Bayer(x, y));
}

// Horizontal distance on the repeating band.
double WrapDx(double x, double cx) {
  double d = std::fmod(x - cx, TSkyPainter::kWidth);
  if (d > TSkyPainter::kWidth / 2.0)
    d -= TSkyPainter::kWidth;
  if (d < -TSkyPainter::kWidth / 2.0)
    d += TSkyPainter::kWidth;
  return d;
}

struct TWave {
  double amplitude;
  int cycles; // per band width, so that the band repeats
  double phase;
};

double Ridge(double x, double base, std::initializer_list<TWave> waves) {
  double y = base;
  for (const TWave& w : waves)
    y += w.amplitude * std::sin(kTwoPi * w.cycles * x / TSkyPainter::kWidth + w.phase);
  return y;
}

double FarRidge(double x) {
  return Ridge(x, 236, {{16, 2, 1.3}, {9, 5, 0.4}, {3.5, 11, 2.1}});
}

// The nearer range carries a wood: a row of small rounded crowns, 16 pixels apart.
double NearRidge(double x) {
  const double ground = Ridge(x, 292, {{12, 3, 0.2}, {7, 7, 1.7}, {2.5, 13, 0.9}});
  const int crown = static_cast<int>(std::floor(x / 16));
  const double local = x - crown * 16 - 8;
  const double height = 3 + 3 * TNoise::Hash(crown % 50, 0, 0, 5);
  const double r = 7.5;
  const double top = local * local < r * r ? height * std::sqrt(1 - local * local / (r * r)) : 0;
  return ground - top;
}

struct TPuff {
  double cx, cy, r;
};
struct TCloud {
  std::vector<TPuff> puffs;
  double base; // flat underside
};

// Cumulus clouds: a row of small puffs along a flat base and bigger ones heaped
// over its middle, a little towards the light.
std::vector<TCloud> MakeClouds() {
  TRandom random(0x5C1E5);
  std::vector<TCloud> clouds;
  const int count = 6;
  for (int i = 0; i < count; ++i) {
    TCloud cloud;
    const double cx = (i + random.Range(0.15, 0.6)) * TSkyPainter::kWidth / count;
    cloud.base = random.Range(60, 190);
    const double size = random.Range(0.55, 1.0) * (cloud.base > 140 ? 0.75 : 1.0);
    const double half = 70 * size; // half the width of the base
    const int low = 6;
    for (int p = 0; p < low; ++p) {
      const double t = (p + 0.5) / low * 2 - 1;
      const double r = half * (0.2 + 0.08 * (1 - t * t)) * random.Range(0.85, 1.15);
      cloud.puffs.push_back({cx + t * half * 0.82, cloud.base - r * 0.45, r});
    }
    const int high = 2 + random.Below(2);
    for (int p = 0; p < high; ++p) {
      const double t = high == 1 ? 0 : (static_cast<double>(p) / (high - 1)) * 2 - 1;
      const double r = half * random.Range(0.3, 0.4) * (1 - 0.25 * t * t);
      cloud.puffs.push_back({cx + t * half * 0.38 - half * 0.08,
                             cloud.base - r * 0.75 - half * random.Range(0.1, 0.22), r});
    }
    clouds.push_back(cloud);
  }
  return clouds;
}

// Height of a cloud's surface over the picture plane: a smooth maximum of its
// puffs, so that neighbouring puffs merge without a crease. 0 outside the cloud.
double CloudHeight(const TCloud& cloud, double x, double y) {
  constexpr double kSoftness = 2.5;
  double sum = 0;
  for (const TPuff& p : cloud.puffs) {
    const double dx = WrapDx(x, p.cx), dy = y - p.cy;
    const double h2 = p.r * p.r - dx * dx - dy * dy;
    if (h2 > 0)
      sum += std::exp(std::sqrt(h2) / kSoftness);
  }
  return sum > 0 ? std::max(1e-3, kSoftness * std::log(sum)) : 0;
}

} // namespace

TRasterImage TSkyPainter::Paint() {
  TRasterImage image = TRasterImage::Rgb(kWidth, kHeight);
  const std::vector<TCloud> clouds = MakeClouds();
  const TVec3 light = Normalize(TVec3{-0.7, 0.62, 0.42}); // the scene's light
  const int skyLevels = TPalette::Levels(TRamp::Sky);

  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Gradient, lightest at the horizon behind the hills.
      const double t = std::min(1.0, y / 250.0);
      TRgb c = TPalette::Color(TRamp::Sky, Banded(std::pow(t, 0.85) * (skyLevels - 1), x, y));

      // Clouds: the puffs are half balls whose heights melt into one surface; its
      // slope gives the light, and the underside is cut flat and shaded.
      for (const TCloud& cloud : clouds) {
        if (y + 0.5 >= cloud.base)
          continue;
        const double h = CloudHeight(cloud, x + 0.5, y + 0.5);
        if (h <= 0)
          continue;
        if (h < 3.5 && (x + y) % 2 == 0)
          continue; // a dithered rim softens the cloud's edge
        const TVec3 normal = Normalize(TVec3{
            CloudHeight(cloud, x - 0.5, y + 0.5) - CloudHeight(cloud, x + 1.5, y + 0.5),
            CloudHeight(cloud, x + 0.5, y + 1.5) - CloudHeight(cloud, x + 0.5, y - 0.5), 2.0});
        double lit = 0.22 + 0.78 * std::max(0.0, Dot(normal, light));
        lit -= 0.3 * std::max(0.0, 1 - (cloud.base - y) / 12);
        const int levels = TPalette::Levels(TRamp::Cloud);
        c = TPalette::Color(TRamp::Cloud,
                            std::clamp(Banded(lit * levels - 0.2, x, y), 0, levels - 1));
      }

      // Far range, hazy, lit on the slopes that face left.
      const double far = FarRidge(x + 0.5);
      if (y + 0.5 >= far) {
        const double slope = FarRidge(x + 1.5) - FarRidge(x - 0.5);
        int level = 1;
        if (y + 0.5 < far + 3)
          level = slope < -0.15 ? 2 : (slope > 0.15 ? 0 : 1);
        c = TPalette::Color(TRamp::HillFar, level);
      }
      // Near range with its wood, darker towards its foot.
      const double near = NearRidge(x + 0.5);
      if (y + 0.5 >= near) {
        const double depth = y + 0.5 - near;
        double level = 2.4 - depth / 14;
        if (depth < 2) {
          const double slope = NearRidge(x + 1.5) - NearRidge(x - 0.5);
          level = slope < -0.3 ? 3 : 2.2;
        }
        c = TPalette::Color(TRamp::HillNear, std::max(0, Banded(level, x, y)));
      }
      image.SetColor(x, y, c);
    }
  return image;
}
