#pragma once
#include "raster_image.h"

// The sky band behind the scene: a banded gradient from deep blue to a pale horizon,
// lit cumulus clouds and two ranges of far hills, the nearer one wooded. Every
// feature repeats after exactly kWidth pixels, so that cells of the band set side
// by side meet without a seam.
class TSkyPainter {
public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 380;

  // A true-colour image in the palette's colours.
  static TRasterImage Paint();
};
