#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "dib_shared_image.h"
#include <tobrix/platform/graphic.h>

namespace tobrix {

// A device-independent bitmap as a graphic: reads the bitmap format (info or core
// header, masks, colour table, plain, top-down or RLE4/RLE8 rows), keeps it in its
// own depth and layout, and draws it onto surfaces.
//
// Copies share the image (TDIBSharedImage) by reference count; a TDIB that holds
// nothing refers to the common empty image. Every operation that fails leaves the
// TDIB with the image it had.
//
// Errors of reading:
//   EInvalidGraphic "DIB is invalid": a header size field of 1 to 3 bytes, a header
//     size other than 12 or 40, a compression above 3, RLE with a bit count other
//     than 4 or 8, a width of 0 or less, a height of 0, a file header shorter than
//     14 bytes or not starting with "BM".
//   EInvalidGraphicOperation "Bitcount in invalid (%d)": a bit count other than 1,
//     4, 8, 16, 24 or 32; "PixelFormat in invalid": channel masks whose widths do
//     not fit the bit count (5-5-5 or 5-6-5 for 16 bits, 8-8-8 otherwise).
//   EReadError "Stream read error": the header, masks, colour table or pixel data
//     is shorter than it says.
//   EOutOfMemory "Out of memory": no memory for the pixels, or an RLE image of
//     more than 32 Mpixels (2^25), whose few bytes of data could otherwise ask for
//     any amount of memory once expanded.
class TDIB : public TGraphic {
public:
  TDIB();
  const char* ClassName() const override { return "TDIB"; }

  int32_t Width() const override { return image_->Width(); }
  int32_t Height() const override { return image_->Height(); }
  // Reads the bitmap with ReadImage.
  void LoadFromStream(TStream& stream) override { ReadImage(stream); }
  // A TDIB sharing this one's image.
  [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;
  // Makes the image drawable, then copies the rectangle source of it to (0, 0) of
  // target, each pixel converted with RGBToNative. Targets of 8, 16, 24 and 32
  // bits per pixel are drawn; others are left as they are.
  void DrawTo(const TPixelTarget& target, const TRect& source) override;

  // Reads a bitmap that begins with its info or core header (no file header) at the
  // stream's current position and, when that succeeds, makes it this TDIB's image.
  // A stream with no bytes left gives the empty image. Bytes after the pixel data
  // are not read.
  void ReadImage(TStream& stream);
  // Reads a bitmap file: the 14-byte file header, whose first two bytes must be
  // "BM" and whose other fields are ignored, then ReadImage. A stream with no bytes
  // left changes nothing.
  void ReadBitmapFile(TStream& stream);
  // Turns an image not yet drawable into its drawable form: RLE data is expanded
  // into rows, plain rows stay as they are. Only this TDIB changes; others that
  // shared the image keep the image as it was. Done by DrawTo on first use.
  void MakeDrawable();
  // Shares source's image.
  void Assign(const TDIB& source) { image_ = source.image_; }

  // The current image; the reference lives until this TDIB's image changes
  // (ReadImage, ReadBitmapFile, MakeDrawable, DrawTo, ScanLine, Assign).
  const TDIBSharedImage& Image() const { return *image_; }
  // Whether two TDIBs share one image.
  bool SharesImageWith(const TDIB& other) const { return image_ == other.image_; }

  int BitsPerPixel() const { return image_->BitsPerPixel(); }
  // Whether the image was read RLE compressed (also once it has been expanded).
  bool Compressed() const { return image_->CompressedAsRead(); }
  const TPixelLayout& PixelLayout() const { return image_->PixelLayout(); }
  const TColorTable& Colors() const { return image_->Colors(); }
  int64_t RowBytes() const { return image_->RowBytes(); }
  int64_t ImageSize() const { return image_->ImageSize(); }
  const TBitmapInfoHeader& Header() const { return image_->Header(); }

  // The picture as 8-bit RGB: rows from top to bottom, three bytes per pixel (red,
  // green, blue), no padding; converted as RowToRGB does. RLE data is expanded for
  // this call only. Empty for an empty image.
  std::vector<uint8_t> RGBPixels() const;

  // The writable pixel row y counted from the top (0 is the top row), RowBytes()
  // long, or none when y is not a row. The image is made drawable and, when it is
  // shared, copied first. The pointer lives until this TDIB's image changes.
  uint8_t* ScanLine(int32_t y);

private:
  std::shared_ptr<TDIBSharedImage> image_; // shared with other TDIBs
};

// Registers TDIB with the picture holder under the extension "dib" and the
// description "Device Independent Bitmap", so that picture data naming "TDIB" is
// read by it. Does nothing when it is registered already. Also done when the
// program starts (and undone when it ends); readers of picture data call it first
// all the same, since a static library may leave that start-up code out.
void RegisterDIBGraphicClass();

} // namespace tobrix
