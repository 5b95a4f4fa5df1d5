#pragma once
#include <cstdint>

#include <tobrix/platform/types.h>

namespace tobrix {

// The one conversion from an 8-bit-per-channel colour to a surface's raw pixel value.
// Pictures copied onto surfaces and colour keys both go through it, so a key always
// equals the pixels that were written for its colour.
//   16 bits: RGB565, each channel truncated to its width.
//   24 and 32 bits: 0x00RRGGBB.
//   8 bits and below: the value of the nearest grey (no palettes on this platform).
// Inline, as pictures convert every pixel through it.
inline uint32_t RGBToNative(int bitCount, uint8_t r, uint8_t g, uint8_t b) noexcept {
  switch (bitCount) {
  case 16:
    return (static_cast<uint32_t>(r >> 3) << 11) | (static_cast<uint32_t>(g >> 2) << 5) |
           static_cast<uint32_t>(b >> 3);
  case 24:
  case 32:
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
  default: {
    const uint32_t grey = (static_cast<uint32_t>(r) * 77 + g * 150 + b * 29) >> 8;
    return bitCount >= 8 ? grey : grey >> (8 - bitCount);
  }
  }
}

// Expands a raw pixel value back to 8-bit channels (bit replication for 16 bits).
void NativeToRGB(int bitCount, uint32_t pixel, uint8_t& r, uint8_t& g, uint8_t& b);

// Resolves a colour value to plain red, green and blue: with the top bit set, the
// lowest byte names a system colour whose fixed value this platform defines.
uint32_t ColorToRGB(TColor color);

} // namespace tobrix
