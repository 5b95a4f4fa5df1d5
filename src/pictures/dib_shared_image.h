#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "dib_header.h"
#include "pixel_layout.h"

namespace tobrix {

class TStream;

// The bitmap behind one or more TDIBs: its header, colours, channel layout and pixel
// memory. Images are shared between TDIBs by reference count (std::shared_ptr) and
// are not changed while shared: a TDIB that changes its image makes its own copy
// first.
//
// Pixel memory holds the rows bottom row first, each RowBytes() long, in the
// depth and channel layout of the file (no conversion at load time); a compressed
// image holds the RLE data as read instead, until it is made drawable.
class TDIBSharedImage {
public:
  // A new, empty image: 0 x 0, no pixels, in plain memory, the grey ramp as colours
  // (entry i is red = green = blue = i) and the 8-8-8 layout.
  TDIBSharedImage();
  TDIBSharedImage(const TDIBSharedImage&) = delete;
  TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;

  // The one empty image that every TDIB without a bitmap refers to. It lives until
  // the program ends and is never changed.
  static const std::shared_ptr<TDIBSharedImage>& CommonEmpty();

  // Reads a bitmap that begins with its info or core header at the stream's
  // current position and builds a new image from it. A stream with no bytes left
  // gives the common empty image. inMemory is the flag of the image the reader's
  // TDIB held before. Raises the reader's errors (see dib.h); reads no byte after
  // the pixel data.
  static std::shared_ptr<TDIBSharedImage> Read(TStream& stream, bool inMemory);

  // A new, drawable (not InMemory) image with the same pixels: RLE data expanded
  // into rows, plain rows copied. EOutOfMemory "Out of memory" when the pixel
  // memory cannot be had.
  std::shared_ptr<TDIBSharedImage> MakeDrawableCopy() const;
  // A new image equal to this one.
  std::shared_ptr<TDIBSharedImage> Duplicate() const;
  // Marks an uncompressed image drawable in place; only for an image that nothing
  // else shares. Plain memory is all the drawable form needs on this platform.
  void SetDrawable() { inMemory_ = false; }

  int BitsPerPixel() const { return header_.BitCount; }
  int32_t Width() const { return header_.Width; }
  int32_t Height() const { return header_.Height; }
  // Bytes per row: the row's bits rounded up to a multiple of 32.
  int64_t RowBytes() const { return rowBytes_; }
  // Bytes of pixel memory; for a compressed image, bytes of RLE data.
  int64_t ImageSize() const { return imageSize_; }
  // The info header the reader built (never the file's own): size 40, the size of
  // the image with a positive height (rows bottom-up), one plane, the depth, the
  // compression (kBIBitFields for 16 and 32 bits, kBIRLE8/kBIRLE4 while compressed,
  // else kBIRGB), ImageSize(), and 0 in the remaining fields.
  const TBitmapInfoHeader& Header() const { return header_; }
  // The header as the 40 bytes of the info header followed by the red, green and
  // blue masks (16 and 32 bits per pixel) or by the 2, 16 or 256 colour entries
  // (1, 4 and 8 bits per pixel).
  std::vector<uint8_t> HeaderBytes() const;
  // All 256 colour entries; those the file did not give are black.
  const TColorTable& Colors() const { return colors_; }
  const TPixelLayout& PixelLayout() const { return layout_; }
  // The pixel memory (or RLE data), ImageSize() bytes; none for an empty image.
  // Lives as long as the image.
  const uint8_t* Bits() const { return bits_.get(); }
  uint8_t* Bits() { return bits_.get(); }
  // Bits() holds RLE data.
  bool Compressed() const { return compressed_; }
  // The image was read compressed; stays set when it is expanded.
  bool CompressedAsRead() const { return compressedAsRead_; }
  // Not yet made drawable.
  bool InMemory() const { return inMemory_; }

  // For an uncompressed image: the pixels [left, right) of memory row row (0 is the
  // bottom row), converted to 8-bit red, green, blue, three bytes per pixel. 1, 4
  // and 8 bits take the colour entry, 24 and 32 bits the pixel's bytes, 16 bits
  // each channel widened to 8 bits by repeating its bits.
  void RowToRGB(int32_t row, int32_t left, int32_t right, uint8_t* rgb) const noexcept;
  // For an uncompressed image of 1, 4 or 8 bits: the colour indexes of pixels
  // [left, right) of memory row row.
  void RowToIndexes(int32_t row, int32_t left, int32_t right, uint8_t* indexes) const noexcept;

private:
  const uint8_t* Row(int32_t row) const { return bits_.get() + row * rowBytes_; }

  TBitmapInfoHeader header_;
  int64_t rowBytes_ = 0;
  int64_t imageSize_ = 0;
  TColorTable colors_;
  TPixelLayout layout_;
  std::unique_ptr<uint8_t[]> bits_; // owned
  bool compressed_ = false;
  bool compressedAsRead_ = false;
  bool inMemory_ = true;
};

} // namespace tobrix
