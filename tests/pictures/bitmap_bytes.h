#pragma once
// Builders for bitmap fixtures: little-endian byte sequences with one call per
// header field, so a fixture reads like the format's own table.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dib_header.h"

struct TBytes {
  std::vector<uint8_t> data;

  TBytes& U8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  TBytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  TBytes& U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16));
  }
  TBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  TBytes& Raw(std::initializer_list<uint8_t> bytes) {
    data.insert(data.end(), bytes);
    return *this;
  }
  TBytes& Raw(const std::vector<uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  TBytes& Fill(size_t count, uint8_t v) {
    data.insert(data.end(), count, v);
    return *this;
  }
  TBytes& Append(const TBytes& other) { return Raw(other.data); }
};

// The 40-byte info header.
inline TBytes InfoHeader(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression = 0,
                         uint32_t sizeImage = 0, uint32_t colorsUsed = 0) {
  return TBytes{}
      .U32(40)          // header size
      .I32(width)       // width
      .I32(height)      // height, negative for top-down rows
      .U16(1)           // planes
      .U16(bitCount)    // bits per pixel
      .U32(compression) // 0 plain, 1 RLE8, 2 RLE4, 3 masks
      .U32(sizeImage)   // image size (RLE data length)
      .I32(2835)        // horizontal resolution
      .I32(2835)        // vertical resolution
      .U32(colorsUsed)  // colours used
      .U32(0);          // colours important
}

// The 12-byte core header.
inline TBytes CoreHeader(uint16_t width, uint16_t height, uint16_t bitCount) {
  return TBytes{}
      .U32(12)        // header size
      .U16(width)     // width
      .U16(height)    // height
      .U16(1)         // planes
      .U16(bitCount); // bits per pixel
}

// Red, green and blue masks.
inline TBytes Masks(uint32_t red, uint32_t green, uint32_t blue) {
  return TBytes{}.U32(red).U32(green).U32(blue);
}

// The colour entry the fixtures use for index i.
inline tobrix::TRGBQuad PaletteEntry(int i) {
  return tobrix::TRGBQuad{static_cast<uint8_t>(i * 3 + 1), static_cast<uint8_t>(i * 5 + 2),
                          static_cast<uint8_t>(i * 7 + 3), 0};
}

// count entries of PaletteEntry: 4 bytes each (blue, green, red, 0), or 3 bytes
// each (blue, green, red) for a core header.
inline TBytes Palette(int count, bool core = false) {
  TBytes bytes;
  for (int i = 0; i < count; ++i) {
    const tobrix::TRGBQuad c = PaletteEntry(i);
    bytes.U8(c.Blue).U8(c.Green).U8(c.Red);
    if (!core)
      bytes.U8(0);
  }
  return bytes;
}

// The 8-bit RGB of palette entry i, as RGBPixels gives it.
inline std::vector<uint8_t> PaletteRGB(std::initializer_list<int> indexes) {
  std::vector<uint8_t> rgb;
  for (int i : indexes) {
    const tobrix::TRGBQuad c = PaletteEntry(i);
    rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
  }
  return rgb;
}
