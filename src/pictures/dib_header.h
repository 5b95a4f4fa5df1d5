#pragma once
#include <array>
#include <cstdint>

namespace tobrix {

// The value kinds of a device-independent bitmap's header, as laid out in memory
// and in files (all numbers little-endian there).

// One colour table entry: blue, green, red, then a zero byte.
struct TRGBQuad {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Reserved = 0;
  bool operator==(const TRGBQuad&) const = default;
};

// A full 256-entry colour table.
using TColorTable = std::array<TRGBQuad, 256>;

// The 40-byte info header.
//   0  4  Size           header size in bytes, 40
//   4  4  Width          pixels, signed
//   8  4  Height         pixels, signed; negative in files whose rows run top-down
//  12  2  Planes         1
//  14  2  BitCount       bits per pixel
//  16  4  Compression    one of the kBI* values
//  20  4  SizeImage      bytes of pixel data (of RLE data when compressed)
//  24  4  XPelsPerMeter  resolution, unused here
//  28  4  YPelsPerMeter  resolution, unused here
//  32  4  ClrUsed        colour table entries, 0 for the full table of the depth
//  36  4  ClrImportant   unused here
struct TBitmapInfoHeader {
  uint32_t Size = 40;
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t Planes = 1;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;
  uint32_t SizeImage = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
  uint32_t ClrImportant = 0;
  bool operator==(const TBitmapInfoHeader&) const = default;
};

// Compression values of the info header.
constexpr uint32_t kBIRGB = 0;       // plain rows
constexpr uint32_t kBIRLE8 = 1;      // run-length encoded, 8 bits per pixel
constexpr uint32_t kBIRLE4 = 2;      // run-length encoded, 4 bits per pixel
constexpr uint32_t kBIBitFields = 3; // plain rows with red, green and blue masks

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;

} // namespace tobrix
