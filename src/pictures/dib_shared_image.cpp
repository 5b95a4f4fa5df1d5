// Reading of device-independent bitmaps. The data starts with a header and has no
// file header in front (all numbers little-endian):
//
//   info header (40 bytes)         core header (12 bytes)
//    0  4  header size = 40         0  4  header size = 12
//    4  4  width, signed            4  2  width, unsigned
//    8  4  height, signed           6  2  height, unsigned
//   12  2  planes (ignored)         8  2  planes (ignored)
//   14  2  bit count               10  2  bit count
//   16  4  compression: 0 plain, 1 RLE8, 2 RLE4, 3 plain with masks
//   20  4  image size: the length of the RLE data when compressed
//   24  8  resolutions (ignored)
//   32  4  colours used
//   36  4  colours important (ignored)
//
// then, with compression 3, three 4-byte masks (red, green, blue); then the colour
// table, 4 bytes per entry (blue, green, red, 0) after an info header and 3 bytes
// (blue, green, red) after a core header; then the pixel data right behind it.
// Rows run bottom-up, or top-down when the height is negative.
//
// Untrusted input: every size is computed in 64 bits and checked against the bytes
// the stream still holds before memory is taken for it. Widths of 0 or less, a
// height of 0 (or one whose size does not fit 32 bits) and RLE with a bit count
// other than 4 or 8 are not bitmaps. An RLE image of more than kMaxExpandedPixels
// pixels is refused when read ("Out of memory"), since its data does not bound it.

#include "dib_shared_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "byte_cursor.h"
#include "picture_limits.h"
#include "rle_decoder.h"
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

namespace tobrix {

namespace {

[[noreturn]] void Invalid() {
  throw EInvalidGraphic("DIB is invalid");
}
[[noreturn]] void ShortStream() {
  throw EReadError("Stream read error");
}

std::unique_ptr<uint8_t[]> AllocatePixels(int64_t size, bool zeroed) {
  try {
    const auto n = static_cast<size_t>(size);
    // Without zeroing the bytes are left uninitialised (the caller writes them all).
    return zeroed ? std::make_unique<uint8_t[]>(n) : std::unique_ptr<uint8_t[]>(new uint8_t[n]);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
}

bool ValidBitCount(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

// The bit-replicating widening of an n-bit channel value to 8 bits, for every value.
void BuildWidening(int n, uint8_t* table) {
  for (int c = 0; c < (1 << n); ++c) {
    int v = 0;
    for (int shift = 8 - n; shift > -n; shift -= n)
      v |= shift >= 0 ? c << shift : c >> -shift;
    table[c] = static_cast<uint8_t>(v);
  }
}

} // namespace

TDIBSharedImage::TDIBSharedImage() : layout_(PixelLayout888()) {
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    colors_[static_cast<size_t>(i)] = TRGBQuad{v, v, v, 0};
  }
}

const std::shared_ptr<TDIBSharedImage>& TDIBSharedImage::CommonEmpty() {
  // Never destroyed, so that TDIBs that outlive static destruction still find it.
  static const auto* empty =
      new std::shared_ptr<TDIBSharedImage>(std::make_shared<TDIBSharedImage>());
  return *empty;
}

std::shared_ptr<TDIBSharedImage> TDIBSharedImage::Read(TStream& stream, bool inMemory) {
  // Header size.
  const int64_t available = stream.Remaining();
  if (available == 0)
    return CommonEmpty();
  if (available < 4)
    Invalid();
  uint8_t field[36];
  stream.ReadBuffer(field, 4);
  const uint32_t headerSize = TByteCursor(field, 4).ReadU32();

  // The rest of the header.
  int64_t width = 0;
  int64_t height = 0;
  int bitCount = 0;
  uint32_t compression = kBIRGB;
  uint32_t sizeImage = 0;
  uint32_t colorsUsed = 0;
  const bool core = headerSize == kCoreHeaderSize;
  if (headerSize == kInfoHeaderSize) {
    stream.ReadBuffer(field, 36);
    TByteCursor header(field, 36);
    width = header.ReadI32();
    height = header.ReadI32();
    header.Skip(2); // planes
    bitCount = header.ReadU16();
    compression = header.ReadU32();
    sizeImage = header.ReadU32();
    header.Skip(8); // resolutions
    colorsUsed = header.ReadU32();
  } else if (core) {
    stream.ReadBuffer(field, 8);
    TByteCursor header(field, 8);
    width = header.ReadU16();
    height = header.ReadU16();
    header.Skip(2); // planes
    bitCount = header.ReadU16();
  } else {
    Invalid();
  }

  // Channel widths: from the masks, or the depth's usual layout. Only the widths
  // are kept, not where the masks put the channels.
  int redWidth = 8, greenWidth = 8, blueWidth = 8;
  if (compression == kBIBitFields) {
    stream.ReadBuffer(field, 12);
    TByteCursor masks(field, 12);
    redWidth = MaskWidth(masks.ReadU32());
    greenWidth = MaskWidth(masks.ReadU32());
    blueWidth = MaskWidth(masks.ReadU32());
  } else if (bitCount == 16) {
    redWidth = greenWidth = blueWidth = 5;
  }

  // Colour table; the pixels follow right behind the entries read.
  uint32_t colorCount = colorsUsed;
  if (colorCount == 0 && bitCount <= 8)
    colorCount = 1u << bitCount;
  colorCount = std::min<uint32_t>(colorCount, 256);
  const uint32_t entrySize = core ? 3 : 4;
  uint8_t table[256 * 4];
  stream.ReadBuffer(table, colorCount * entrySize);
  auto image = std::make_shared<TDIBSharedImage>();
  image->colors_ = TColorTable{};
  for (uint32_t i = 0; i < colorCount; ++i) {
    const uint8_t* entry = table + i * entrySize;
    image->colors_[i] = TRGBQuad{entry[0], entry[1], entry[2], core ? uint8_t{0} : entry[3]};
  }

  // Depth, layout and the shape of the image.
  if (!ValidBitCount(bitCount))
    throw EInvalidGraphicOperation(Format("Bitcount in invalid (%d)", {bitCount}));
  const bool layoutFits =
      bitCount == 16 ? redWidth == 5 && (greenWidth == 5 || greenWidth == 6) && blueWidth == 5
                     : redWidth == 8 && greenWidth == 8 && blueWidth == 8;
  if (!layoutFits)
    throw EInvalidGraphicOperation("PixelFormat in invalid");
  if (compression > kBIBitFields)
    Invalid();
  const bool compressed = compression == kBIRLE8 || compression == kBIRLE4;
  if (compressed && bitCount != 4 && bitCount != 8)
    Invalid();
  if (width <= 0 || height == 0 || height == INT32_MIN)
    Invalid();
  const bool topDown = height < 0;
  height = std::abs(height);

  image->layout_ = TPixelLayout::FromWidths(redWidth, greenWidth, blueWidth);
  image->rowBytes_ = (width * bitCount + 31) / 32 * 4;
  image->compressed_ = image->compressedAsRead_ = compressed;
  image->inMemory_ = inMemory || compressed;
  TBitmapInfoHeader& header = image->header_;
  header.Width = static_cast<int32_t>(width);
  header.Height = static_cast<int32_t>(height);
  header.BitCount = static_cast<uint16_t>(bitCount);
  if (bitCount == 16 || bitCount == 32)
    header.Compression = kBIBitFields;
  else if (compressed)
    header.Compression = bitCount == 4 ? kBIRLE4 : kBIRLE8;

  // Pixel data.
  const int64_t remaining = stream.Remaining();
  if (compressed) {
    if (sizeImage > remaining)
      ShortStream();
    if (width > kMaxExpandedPixels / height)
      throw EOutOfMemory("Out of memory");
    image->imageSize_ = sizeImage;
    image->bits_ = AllocatePixels(sizeImage, false);
    stream.ReadBuffer(image->bits_.get(), sizeImage);
  } else {
    const int64_t rowBytes = image->rowBytes_;
    if (rowBytes > remaining || height > remaining / rowBytes)
      ShortStream();
    image->imageSize_ = rowBytes * height;
    image->bits_ = AllocatePixels(image->imageSize_, false);
    if (!topDown) {
      stream.ReadBuffer(image->bits_.get(), image->imageSize_);
    } else {
      // The file's first row is the top row, the last row of memory.
      for (int64_t row = height - 1; row >= 0; --row)
        stream.ReadBuffer(image->bits_.get() + row * rowBytes, rowBytes);
    }
  }
  header.SizeImage = static_cast<uint32_t>(image->imageSize_);
  return image;
}

std::shared_ptr<TDIBSharedImage> TDIBSharedImage::Duplicate() const {
  auto copy = std::make_shared<TDIBSharedImage>();
  copy->header_ = header_;
  copy->rowBytes_ = rowBytes_;
  copy->imageSize_ = imageSize_;
  copy->colors_ = colors_;
  copy->layout_ = layout_;
  if (bits_) {
    copy->bits_ = AllocatePixels(imageSize_, false);
    std::memcpy(copy->bits_.get(), bits_.get(), static_cast<size_t>(imageSize_));
  }
  copy->compressed_ = compressed_;
  copy->compressedAsRead_ = compressedAsRead_;
  copy->inMemory_ = inMemory_;
  return copy;
}

std::shared_ptr<TDIBSharedImage> TDIBSharedImage::MakeDrawableCopy() const {
  if (!compressed_) {
    auto copy = Duplicate();
    copy->inMemory_ = false;
    return copy;
  }
  auto expanded = std::make_shared<TDIBSharedImage>();
  expanded->header_ = header_;
  expanded->rowBytes_ = rowBytes_;
  expanded->imageSize_ = rowBytes_ * header_.Height;
  expanded->header_.Compression = kBIRGB;
  expanded->header_.SizeImage = static_cast<uint32_t>(expanded->imageSize_);
  expanded->colors_ = colors_;
  expanded->layout_ = layout_;
  expanded->bits_ = AllocatePixels(expanded->imageSize_, true);
  DecodeRLE(bits_.get(), static_cast<size_t>(imageSize_), header_.BitCount, rowBytes_,
            header_.Height, expanded->bits_.get());
  expanded->compressedAsRead_ = compressedAsRead_;
  expanded->inMemory_ = false;
  return expanded;
}

std::vector<uint8_t> TDIBSharedImage::HeaderBytes() const {
  std::vector<uint8_t> bytes;
  const auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  put(header_.Size, 4);
  put(static_cast<uint32_t>(header_.Width), 4);
  put(static_cast<uint32_t>(header_.Height), 4);
  put(header_.Planes, 2);
  put(header_.BitCount, 2);
  put(header_.Compression, 4);
  put(header_.SizeImage, 4);
  put(static_cast<uint32_t>(header_.XPelsPerMeter), 4);
  put(static_cast<uint32_t>(header_.YPelsPerMeter), 4);
  put(header_.ClrUsed, 4);
  put(header_.ClrImportant, 4);
  if (header_.BitCount == 16 || header_.BitCount == 32) {
    put(layout_.RedMask, 4);
    put(layout_.GreenMask, 4);
    put(layout_.BlueMask, 4);
  }
  if (header_.BitCount == 1 || header_.BitCount == 4 || header_.BitCount == 8) {
    for (int i = 0; i < 1 << header_.BitCount; ++i) {
      const TRGBQuad& c = colors_[static_cast<size_t>(i)];
      bytes.insert(bytes.end(), {c.Blue, c.Green, c.Red, c.Reserved});
    }
  }
  return bytes;
}

void TDIBSharedImage::RowToIndexes(int32_t row, int32_t left, int32_t right,
                                   uint8_t* indexes) const noexcept {
  const uint8_t* src = Row(row);
  switch (header_.BitCount) {
  case 8:
    std::memcpy(indexes, src + left, static_cast<size_t>(right - left));
    break;
  case 4:
    for (int32_t x = left; x < right; ++x)
      *indexes++ = static_cast<uint8_t>(x & 1 ? src[x >> 1] & 0x0F : src[x >> 1] >> 4);
    break;
  case 1:
    for (int32_t x = left; x < right; ++x)
      *indexes++ = static_cast<uint8_t>((src[x >> 3] >> (7 - (x & 7))) & 1);
    break;
  default:
    break;
  }
}

void TDIBSharedImage::RowToRGB(int32_t row, int32_t left, int32_t right,
                               uint8_t* rgb) const noexcept {
  const uint8_t* src = Row(row);
  switch (header_.BitCount) {
  case 1:
  case 4:
  case 8: {
    uint8_t indexes[256];
    for (int32_t x = left; x < right; x += 256) {
      const int32_t end = std::min(right, x + 256);
      RowToIndexes(row, x, end, indexes);
      for (int32_t i = 0; i < end - x; ++i) {
        const TRGBQuad& c = colors_[indexes[i]];
        *rgb++ = c.Red;
        *rgb++ = c.Green;
        *rgb++ = c.Blue;
      }
    }
    break;
  }
  case 16: {
    uint8_t red[256], green[256], blue[256];
    BuildWidening(layout_.RedWidth, red);
    BuildWidening(layout_.GreenWidth, green);
    BuildWidening(layout_.BlueWidth, blue);
    const int greenShift = layout_.BlueWidth;
    const int redShift = layout_.GreenWidth + layout_.BlueWidth;
    const uint32_t redMax = (1u << layout_.RedWidth) - 1;
    const uint32_t greenMax = (1u << layout_.GreenWidth) - 1;
    const uint32_t blueMax = (1u << layout_.BlueWidth) - 1;
    for (int32_t x = left; x < right; ++x) {
      const uint32_t pixel = src[2 * x] | static_cast<uint32_t>(src[2 * x + 1]) << 8;
      *rgb++ = red[(pixel >> redShift) & redMax];
      *rgb++ = green[(pixel >> greenShift) & greenMax];
      *rgb++ = blue[pixel & blueMax];
    }
    break;
  }
  case 24:
  case 32: {
    const int step = header_.BitCount / 8;
    for (const uint8_t* p = src + left * step; p < src + right * step; p += step) {
      *rgb++ = p[2];
      *rgb++ = p[1];
      *rgb++ = p[0];
    }
    break;
  }
  default:
    break;
  }
}

} // namespace tobrix
