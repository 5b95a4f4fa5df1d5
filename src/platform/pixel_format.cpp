#include "pixel_format.h"

namespace tobrix {

namespace {

// The classic desktop scheme's values, 0x00BBGGRR, indexed by system colour number.
constexpr uint32_t kSystemColors[31] = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 background
    0x6A240A, // 2 active caption
    0x808080, // 3 inactive caption
    0xC8D0D4, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC8D0D4, // 10 active border
    0xC8D0D4, // 11 inactive border
    0x808080, // 12 app workspace
    0x6A240A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC8D0D4, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC8D0D4, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x404040, // 21 3D dark shadow
    0xC8D0D4, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0xB5B5B5, // 25
    0x800000, // 26 hot light
    0xF0CAA6, // 27 gradient active caption
    0xC0C0C0, // 28 gradient inactive caption
    0xFF9933, // 29 menu highlight
    0xC8D0D4, // 30 menu bar
};

} // namespace

void NativeToRGB(int bitCount, uint32_t pixel, uint8_t& r, uint8_t& g, uint8_t& b) {
  if (bitCount == 16) {
    const uint32_t r5 = (pixel >> 11) & 31, g6 = (pixel >> 5) & 63, b5 = pixel & 31;
    r = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
    g = static_cast<uint8_t>((g6 << 2) | (g6 >> 4));
    b = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
    return;
  }
  if (bitCount == 24 || bitCount == 32) {
    r = static_cast<uint8_t>(pixel >> 16);
    g = static_cast<uint8_t>(pixel >> 8);
    b = static_cast<uint8_t>(pixel);
    return;
  }
  r = g = b = static_cast<uint8_t>(pixel);
}

uint32_t ColorToRGB(TColor color) {
  if (color & 0x80000000u) {
    const uint32_t index = color & 0xFF;
    return index < sizeof(kSystemColors) / sizeof(kSystemColors[0]) ? kSystemColors[index] : 0;
  }
  return color & 0xFFFFFF;
}

} // namespace tobrix
