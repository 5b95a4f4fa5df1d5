#pragma once
#include <cstdint>

namespace tobrix {

// Where the red, green and blue channels sit in a 16- or 32-bit pixel. The channels
// are always packed at the bottom of the pixel value, red highest and blue lowest;
// only the three widths vary. The shifts and losses are those a device driver uses
// to move a channel to or from the top of an 8-bit value: red and green are shifted
// right, blue left.
struct TPixelLayout {
  uint32_t RedMask = 0;
  uint32_t GreenMask = 0;
  uint32_t BlueMask = 0;
  int RedWidth = 0;
  int GreenWidth = 0;
  int BlueWidth = 0;
  int RedShift = 0;
  int GreenShift = 0;
  int BlueShift = 0;
  int RedLoss = 0;
  int GreenLoss = 0;
  int BlueLoss = 0;

  // The layout of channels r, g and b bits wide (each 1 to 8).
  static TPixelLayout FromWidths(int r, int g, int b);
  bool HasWidths(int r, int g, int b) const {
    return RedWidth == r && GreenWidth == g && BlueWidth == b;
  }
  bool operator==(const TPixelLayout&) const = default;
};

// The 8-8-8, 5-5-5 and 5-6-5 layouts.
inline TPixelLayout PixelLayout888() {
  return TPixelLayout::FromWidths(8, 8, 8);
}
inline TPixelLayout PixelLayout555() {
  return TPixelLayout::FromWidths(5, 5, 5);
}
inline TPixelLayout PixelLayout565() {
  return TPixelLayout::FromWidths(5, 6, 5);
}

// The width of a channel mask: the number of consecutive set bits counted upward from
// its lowest set bit. The lowest set bit is looked for in bits 0 to 30; a mask with
// none there is counted from bit 31. The count stops at bit 31, so it is 0 to 32.
int MaskWidth(uint32_t mask);

} // namespace tobrix
