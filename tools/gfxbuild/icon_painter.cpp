#include "icon_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "hero_model.h"
#include "palette.h"
#include "pixel_styler.h"
#include "raster_image.h"
#include "shape_renderer.h"

namespace {

// The hero faces the viewer, turned a little to the right.
constexpr int kFacing = 3;
// Model units from the soles to the top of the hair, with a margin.
constexpr double kHeroModelHeight = 66;

// The backdrop disc in palette shades: a sky that lightens towards the horizon, a
// strip of grass under the hero's feet, an ink rim.
void PaintBackdrop(TRasterImage& image, int size) {
  const double c = (size - 1) / 2.0;
  const double r = size * 0.48;
  const double horizon = size * 0.74;
  const int rim = std::max(1, size / 48);
  const int skyLevels = TPalette::Levels(TRamp::Sky);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      if (d > r)
        continue;
      uint8_t index;
      if (d > r - rim) {
        index = TPalette::Outline(TRamp::Sky);
      } else if (y < horizon) {
        const int level = static_cast<int>(y / horizon * (skyLevels - 2)) + 1;
        index = TPalette::Index(TRamp::Sky, level);
      } else {
        // Light grass with a darker band along the horizon.
        const bool band = y < horizon + std::max(1.0, size / 40.0);
        index = band ? TPalette::Outline(TRamp::GrassLight) : TPalette::Index(TRamp::GrassLight, 2);
      }
      image.SetIndex(x, y, index);
    }
}

} // namespace

TIconImage TIconPainter::Paint(int size) {
  if (size < 16 || size > 1024)
    throw std::runtime_error("icon size out of range: " + std::to_string(size));
  TRasterImage image = TRasterImage::Indexed(size, size, TPalette::Colors());
  PaintBackdrop(image, size);

  TCamera camera;
  camera.Scale = size * 0.78 / kHeroModelHeight;
  camera.OriginX = size / 2.0;
  camera.OriginY = size * 0.86;
  const THeroModel hero;
  const TShadeBuffer shades =
      TShapeRenderer(camera, TLight{}).Render(hero.Standing(kFacing), size, size);
  TPixelStyle style;
  style.PartLineDepth = 2.0;
  TPixelStyler(style).Paint(shades, image, 0, 0);

  TIconImage icon;
  icon.Size = size;
  icon.Rgba.reserve(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool clear = image.IndexAt(x, y) == TPalette::kKey;
      const TRgb color = clear ? TRgb{} : image.ColorAt(x, y);
      icon.Rgba.insert(icon.Rgba.end(), {color.R, color.G, color.B, uint8_t(clear ? 0 : 255)});
    }
  return icon;
}
