#pragma once
#include <string_view>

#include "raster_image.h"

// A tiny font for labels on review sheets: 3 x 5 pixel glyphs with capital shapes
// for letters, digits and a few signs; other characters draw as a box.
class TBitmapFont {
public:
  static constexpr int kGlyphWidth = 3;
  static constexpr int kGlyphHeight = 5;

  // Width in pixels of text drawn at the given scale, one blank column per glyph.
  static int TextWidth(std::string_view text, int scale);
  // Draws text with its top-left corner at (left, top) on a true-colour image.
  static void Draw(TRasterImage& image, int left, int top, std::string_view text, int scale,
                   TRgb color);
};
