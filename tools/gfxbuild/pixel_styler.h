#pragma once
#include "raster_image.h"
#include "shade_buffer.h"

// How rendered light becomes palette shades.
struct TPixelStyle {
  double Gamma = 1.0; // > 1 spends more shades on the lit side
  double Grain = 0;   // per-pixel jitter of the light before it is cut into shades
  uint32_t GrainSeed = 1;
  bool PartLines = true;      // dark lines where a part passes in front of another
  double PartLineDepth = 2.0; // how far behind a neighbour a pixel must be to get a line
};

// Turns a shade buffer into pixel art in the palette: each lit sample becomes one of
// its family's shades, a one-pixel outline in the family's outline colour closes
// the silhouette from outside, and parts that pass in front of other parts are set
// off by a line on the part behind.
class TPixelStyler {
public:
  explicit TPixelStyler(const TPixelStyle& style) : style_(style) {}

  // Paints into a palette image at (left, top); samples that hit nothing, and their
  // outline beyond the image, leave the image as it is.
  void Paint(const TShadeBuffer& shades, TRasterImage& image, int left, int top) const;

  // A shadow on the floor under an object: every other pixel of an ellipse, only on
  // transparent pixels, so that it darkens any floor it falls on.
  static void FloorShadow(TRasterImage& image, double cx, double cy, double rx, double ry);

private:
  TPixelStyle style_;
};
