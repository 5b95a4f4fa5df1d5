#include "dib.h"

#include <algorithm>
#include <cstring>

#include "pixel_format.h"
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/picture.h>
#include <tobrix/platform/stream.h>

namespace tobrix {

namespace {

// Stores one converted pixel value in a target row; Bytes is the target's pixel
// size. 24-bit pixels are stored lowest byte first.
template <int Bytes> void StorePixel(uint8_t* row, int64_t x, uint32_t value) {
  uint8_t* p = row + x * Bytes;
  if constexpr (Bytes == 1) {
    *p = static_cast<uint8_t>(value);
  } else if constexpr (Bytes == 2) {
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(p, &v, 2);
  } else if constexpr (Bytes == 3) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
  } else {
    std::memcpy(p, &value, 4);
  }
}

// The part of a DrawTo call that lies on both the picture and the target: target
// pixel (x, y) takes picture pixel (x + dx, y + dy), with x in [left, right) and y
// in [top, bottom).
struct TDrawArea {
  int32_t left, top, right, bottom;
  int32_t dx, dy;
};

// Draws an uncompressed image row by row: indexed images through a table of the
// 256 colours already converted, the others through a row of 8-bit RGB. The target's
// depth is the pixel size's (DrawTo picks Bytes from it), so each pixel's conversion
// is inlined for that one depth.
template <int Bytes>
void DrawRows(const TDIBSharedImage& image, const TPixelTarget& target, const TDrawArea& area) {
  constexpr int kBitCount = Bytes * 8;
  const int32_t width = area.right - area.left;
  const int32_t sourceLeft = area.left + area.dx;
  const int32_t sourceRight = area.right + area.dx;
  if (image.BitsPerPixel() <= 8) {
    uint32_t native[256];
    for (size_t i = 0; i < 256; ++i) {
      const TRGBQuad& c = image.Colors()[i];
      native[i] = RGBToNative(kBitCount, c.Red, c.Green, c.Blue);
    }
    std::vector<uint8_t> indexes(static_cast<size_t>(width));
    for (int32_t y = area.top; y < area.bottom; ++y) {
      image.RowToIndexes(image.Height() - 1 - (y + area.dy), sourceLeft, sourceRight,
                         indexes.data());
      uint8_t* row = target.Bits + static_cast<int64_t>(y) * target.Pitch;
      for (int32_t i = 0; i < width; ++i)
        StorePixel<Bytes>(row, area.left + i, native[indexes[i]]);
    }
    return;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    image.RowToRGB(image.Height() - 1 - (y + area.dy), sourceLeft, sourceRight, rgb.data());
    uint8_t* row = target.Bits + static_cast<int64_t>(y) * target.Pitch;
    const uint8_t* p = rgb.data();
    for (int32_t i = 0; i < width; ++i, p += 3)
      StorePixel<Bytes>(row, area.left + i, RGBToNative(kBitCount, p[0], p[1], p[2]));
  }
}

std::unique_ptr<TGraphic> NewDIB() {
  return std::make_unique<TDIB>();
}

// Registers TDIB when the program starts and removes it when the program ends.
struct TDIBRegistrar {
  TDIBRegistrar() { RegisterDIBGraphicClass(); }
  ~TDIBRegistrar() { TPicture::UnregisterGraphicClass("TDIB"); }
} dibRegistrar;

} // namespace

TDIB::TDIB() : image_(TDIBSharedImage::CommonEmpty()) {}

std::unique_ptr<TGraphic> TDIB::Clone() const {
  auto copy = std::make_unique<TDIB>();
  copy->Assign(*this);
  return copy;
}

void TDIB::ReadImage(TStream& stream) {
  image_ = TDIBSharedImage::Read(stream, image_->InMemory());
}

void TDIB::ReadBitmapFile(TStream& stream) {
  uint8_t fileHeader[14];
  const int64_t got = stream.Read(fileHeader, sizeof fileHeader);
  if (got == 0)
    return;
  if (got < static_cast<int64_t>(sizeof fileHeader) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
    throw EInvalidGraphic("DIB is invalid");
  ReadImage(stream);
}

void TDIB::MakeDrawable() {
  if (!image_->InMemory() || Empty())
    return;
  // An uncompressed image nobody else holds is already in its drawable form.
  if (!image_->Compressed() && image_.use_count() == 1)
    image_->SetDrawable();
  else
    image_ = image_->MakeDrawableCopy();
}

void TDIB::DrawTo(const TPixelTarget& target, const TRect& source) {
  if (Empty() || !target.Bits)
    return;
  // Work in 64 bits: the rectangle's edges are arbitrary.
  const int64_t width = std::min<int64_t>(int64_t{source.Right} - source.Left, target.Width);
  const int64_t height = std::min<int64_t>(int64_t{source.Bottom} - source.Top, target.Height);
  const int64_t left = std::max<int64_t>(0, -int64_t{source.Left});
  const int64_t top = std::max<int64_t>(0, -int64_t{source.Top});
  const int64_t right = std::min<int64_t>(width, int64_t{Width()} - source.Left);
  const int64_t bottom = std::min<int64_t>(height, int64_t{Height()} - source.Top);
  if (left >= right || top >= bottom)
    return;
  MakeDrawable();
  const TDrawArea area{static_cast<int32_t>(left),
                       static_cast<int32_t>(top),
                       static_cast<int32_t>(right),
                       static_cast<int32_t>(bottom),
                       source.Left,
                       source.Top};
  switch (target.BitCount) {
  case 8:
    DrawRows<1>(*image_, target, area);
    break;
  case 16:
    DrawRows<2>(*image_, target, area);
    break;
  case 24:
    DrawRows<3>(*image_, target, area);
    break;
  case 32:
    DrawRows<4>(*image_, target, area);
    break;
  default:
    break;
  }
}

std::vector<uint8_t> TDIB::RGBPixels() const {
  if (Empty())
    return {};
  std::shared_ptr<const TDIBSharedImage> image = image_;
  if (image->Compressed())
    image = image->MakeDrawableCopy();
  const int32_t width = image->Width();
  const int32_t height = image->Height();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int32_t y = 0; y < height; ++y)
    image->RowToRGB(height - 1 - y, 0, width, rgb.data() + static_cast<size_t>(y) * width * 3);
  return rgb;
}

uint8_t* TDIB::ScanLine(int32_t y) {
  if (y < 0 || y >= Height())
    return nullptr;
  MakeDrawable();
  if (image_.use_count() > 1)
    image_ = image_->Duplicate();
  return image_->Bits() + static_cast<int64_t>(Height() - 1 - y) * RowBytes();
}

void RegisterDIBGraphicClass() {
  for (const TGraphicClassEntry& entry : TPicture::GraphicClasses())
    if (entry.Factory == &NewDIB)
      return;
  TPicture::RegisterGraphicClass("dib", "Device Independent Bitmap", "TDIB", &NewDIB);
}

} // namespace tobrix
