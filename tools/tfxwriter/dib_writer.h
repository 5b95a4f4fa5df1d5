#pragma once
#include <cstdint>
#include <vector>

#include "raster_image.h"

enum class TDibHeader { Info, Core };
enum class TDibCompression { None, Rle8, Rle4 };

// How a bitmap is laid out in bytes.
struct TDibOptions {
  int BitsPerPixel = 24;                               // 1, 4, 8, 16, 24 or 32
  TDibHeader Header = TDibHeader::Info;                // Core: no compression, bottom-up only
  TDibCompression Compression = TDibCompression::None; // Rle8 needs 8 bits, Rle4 needs 4
  bool TopDown = false;                                // negative height, rows top row first
  bool Masks = false;      // compression 3 with colour masks: 5-6-5 for 16 bits, 8-8-8 for 32
  uint32_t ColorsUsed = 0; // colour table entries; 0: 2^bits entries up to 8 bits, none above
};

// Writes device-independent bitmaps:
//
//   info header (40 bytes)             core header (12 bytes)
//   0  u32 header size = 40            0  u32 header size = 12
//   4  i32 width                       4  u16 width
//   8  i32 height (< 0: top row first) 6  u16 height
//   12 u16 planes = 1                  8  u16 planes = 1
//   14 u16 bits per pixel              10 u16 bits per pixel
//   16 u32 compression: 0 none, 1 RLE8, 2 RLE4, 3 masks
//   20 u32 image size: bytes of pixel data
//   24 i32, 28 i32 resolution in pixels per metre
//   32 u32 colours used, 36 u32 colours important = 0
//
// then, with compression 3, the red, green and blue masks (u32 each); then the colour
// table (blue, green, red and 0 per entry; 3 bytes without the 0 after a core header);
// then the pixel rows, bottom row first unless top-down, each padded to a multiple of
// 4 bytes, or the RLE data (see TRleEncoder). 16-bit pixels are 5-5-5 without masks.
//
// A palette image written at 16 bits and more is stored in its palette's colours; a
// true-colour image written at 8 bits and less gets a palette of its distinct colours
// in the order they first occur, top row first.
class TDibWriter {
public:
  // The bitmap as stored in an archive: headers, masks, colour table and pixels.
  static std::vector<uint8_t> Write(const TRasterImage& image, const TDibOptions& options);
  // A bitmap file: the 14-byte file header ("BM", file size, 0, offset of the pixel
  // data) in front of the same bytes.
  static std::vector<uint8_t> WriteBitmapFile(const TRasterImage& image,
                                              const TDibOptions& options);
};
