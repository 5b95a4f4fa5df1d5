/*
 * Builds channel layouts from bit widths and measures the width of a channel mask.
 */
#include "pixel_layout.h"

namespace tobrix {

TPixelLayout TPixelLayout::FromWidths(int r, int g, int b) {
  TPixelLayout layout;
  // For 5-6-5: masks 0x001F, 0x07E0 and 0xF800; shifts 8, 3 and 3; losses 3, 2 and 3.
  layout.BlueMask = (1u << b) - 1;
  layout.GreenMask = ((1u << g) - 1) << b;
  layout.RedMask = ((1u << r) - 1) << (g + b);
  layout.RedWidth = r;
  layout.GreenWidth = g;
  layout.BlueWidth = b;
  layout.RedShift = r + g + b - 8;
  layout.GreenShift = g + b - 8;
  layout.BlueShift = 8 - b;
  layout.RedLoss = 8 - r;
  layout.GreenLoss = 8 - g;
  layout.BlueLoss = 8 - b;
  return layout;
}

int MaskWidth(uint32_t mask) {
  int lowest = 0;
  // Example: 0x07E0 starts at bit 5 and counts 6 bits; 0 is counted from bit 31 and gives 0.
  while (lowest < 31 && !(mask & (1u << lowest)))
    ++lowest;
  int width = 0;
  for (int bit = lowest; bit < 32 && (mask & (1u << bit)); ++bit)
    ++width;
  return width;
}

} // namespace tobrix
