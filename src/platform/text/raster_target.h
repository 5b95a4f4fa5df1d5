#pragma once
#include <cstdint>

#include <tobrix/platform/graphic.h>

namespace tobrix {

// Draws spans, lines and ellipses into the pixel memory of a surface, clipped to it.
// Coordinates are 64-bit so that any box of 32-bit edges can be given without
// overflow; only the visible part is ever walked, so a shape far larger than the
// surface costs no more than one that fills it. Nothing here allocates.
//
// Pixel values are raw values in the surface's format, stored little-endian in
// BitCount / 8 bytes.
class TRasterTarget {
public:
  explicit TRasterTarget(const TPixelTarget& target);

  // Whether there is memory to draw on at a bit count that is whole bytes.
  bool Drawable() const { return bits_ != nullptr && bytesPerPixel_ >= 1; }

  // Sets columns [left, right) of row y.
  void Span(int64_t y, int64_t left, int64_t right, uint32_t value);
  // Sets every pixel of the box [left, right) x [top, bottom).
  void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t value);
  // Sets the one-pixel border of the box [left, right) x [top, bottom).
  void Frame(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t value);
  // Sets the pixels of the line from (x1, y1) to (x2, y2): one per step of the longer
  // axis, the nearest to the true line (a half rounded towards the larger coordinate),
  // walked from the end with the smaller coordinate so that either direction gives
  // the same pixels. Without withEnd the pixel of (x2, y2) is left out.
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool withEnd, uint32_t value);
  // The ellipse inscribed in the box [left, right) x [top, bottom): fills the pixels
  // whose centres lie inside it with fill (when fill is set) and then sets those of
  // them with a 4-neighbour outside it to outline (when outline is set).
  void Ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom, const uint32_t* fill,
               const uint32_t* outline);

private:
  void Put(int64_t x, int64_t y, uint32_t value);

  uint8_t* bits_;
  int64_t pitch_;
  int64_t width_;
  int64_t height_;
  int bytesPerPixel_;
};

} // namespace tobrix
