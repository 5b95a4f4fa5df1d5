#pragma once
#include <cstdint>

#include "palette.h"
#include "raster_image.h"

// One cell of the isometric floor: a diamond of grass, 80 x 40 pixels, with
// transparent corners. Two layers of these, offset by half a cell, fill the floor
// without gaps or overlaps.
class TGroundPainter {
public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 40;

  // Whether the pixel belongs to the diamond; the corners outside it belong to the
  // neighbouring cells of the other layer.
  static bool Inside(int x, int y);

  // A diamond in the grass family, bevelled towards the light, with tufts and a few
  // blossoms or pebbles placed by the seed. A palette image in the demo's palette.
  static TRasterImage Paint(TRamp grass, uint64_t seed, bool blossoms);
};
