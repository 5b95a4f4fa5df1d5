/*
 * Turns a shade buffer into palette pixels. Each hit sample is cut into one of its family's
 * shades, a sample lying behind a nearer part takes its outline colour, and empty pixels beside
 * the silhouette become outline.
 */
#include "pixel_styler.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace {

constexpr int kNeighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

} // namespace

void TPixelStyler::Paint(const TShadeBuffer& shades, TRasterImage& image, int left, int top) const {
  const auto put = [&](int x, int y, uint8_t index) {
    const int ix = left + x, iy = top + y;
    if (ix >= 0 && iy >= 0 && ix < image.Width() && iy < image.Height())
      image.SetIndex(ix, iy, index);
  };

  // Runs one pixel past every edge so that outline pixels just outside the buffer are reached; put
  // drops any that fall outside the image.
  for (int y = -1; y <= shades.Height(); ++y)
    for (int x = -1; x <= shades.Width(); ++x) {
      const bool inside = shades.Inside(x, y);
      if (inside && shades.At(x, y).Hit) {
        const TShadeSample& s = shades.At(x, y);
        const int levels = TPalette::Levels(s.Ramp);
        double light = std::pow(s.Light, 1 / style_.Gamma);
        if (style_.Grain > 0)
          light += style_.Grain * (TNoise::Hash(x, y, 0, style_.GrainSeed) - 0.5);
        // Example: light 0.5 on a four-shade ramp gives floor(2) = level 2, a LevelShift of -1
        // makes it 1, and the clamp keeps every result in 0 to 3.
        int level = static_cast<int>(std::floor(light * levels)) + s.LevelShift;
        level = std::clamp(level, 0, levels - 1);
        uint8_t index = TPalette::Index(s.Ramp, level);
        if (style_.PartLines)
          for (const auto& d : kNeighbours) {
            const int nx = x + d[0], ny = y + d[1];
            if (!shades.Inside(nx, ny))
              continue;
            const TShadeSample& n = shades.At(nx, ny);
            // Only the farther pixel gets the line: with PartLineDepth 2, a sample at depth 10
            // beside another part at 7.5 is outlined, while one beside 8.5 is not.
            if (n.Hit && n.Part != s.Part && n.Depth < s.Depth - style_.PartLineDepth) {
              index = TPalette::Outline(s.Ramp);
              break;
            }
          }
        put(x, y, index);
        continue;
      }
      // An empty pixel next to the silhouette becomes its outline, in the colour of
      // the nearest neighbour's family (the first found, right, left, below, above).
      for (const auto& d : kNeighbours) {
        const int nx = x + d[0], ny = y + d[1];
        if (shades.Inside(nx, ny) && shades.At(nx, ny).Hit) {
          put(x, y, TPalette::Outline(shades.At(nx, ny).Ramp));
          break;
        }
      }
    }
}

void TPixelStyler::FloorShadow(TRasterImage& image, double cx, double cy, double rx, double ry) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      // Distances are measured from pixel centres in radius units, and an even x + y keeps every
      // other pixel in a checkerboard.
      if (dx * dx + dy * dy <= 1 && (x + y) % 2 == 0 && image.IndexAt(x, y) == TPalette::kKey)
        image.SetIndex(x, y, TPalette::Index(TRamp::Ink, 0));
    }
}
