#pragma once
#include <cstdint>
#include <span>

#include "raster_image.h"

// A small, independent decoder of the bitmaps the writer makes, so that the tests
// check the bytes against the format rather than against the writer's own code.
// Throws std::runtime_error on anything it cannot decode.
class TReferenceDib {
public:
  explicit TReferenceDib(std::span<const uint8_t> bytes);

  uint32_t HeaderSize() const { return headerSize_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  uint32_t Compression() const { return compression_; }
  bool TopDown() const { return topDown_; }
  uint32_t ColorsUsed() const { return colorsUsed_; }
  // Bytes of the input taken by headers, masks, colour table and pixel data.
  size_t BytesRead() const { return bytesRead_; }
  // The pixels as colours, top row first.
  const TRasterImage& Image() const { return image_; }

private:
  uint32_t headerSize_ = 0;
  int bitsPerPixel_ = 0;
  uint32_t compression_ = 0;
  bool topDown_ = false;
  uint32_t colorsUsed_ = 0;
  size_t bytesRead_ = 0;
  TRasterImage image_;
};
