/*
 * Decodes a device-independent bitmap, given without a file header, into an RGB image and throws
 * on anything it does not expect. The constructor reads a 40- or 12-byte header, optional
 * bit-field masks and a colour table. It then fills image_ in one of two ways: from RLE8 or RLE4
 * runs, checking that each pixel is written exactly once, or from uncompressed rows. In those
 * rows, pixels of up to 8 bits are palette indices and wider pixels are split by masks. MaskShift,
 * MaskWidth and Expand turn a masked field into an 8-bit channel.
 */
#include "reference_dib.h"

#include <stdexcept>
#include <vector>

namespace {

class TCursor {
public:
  explicit TCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint32_t U(int size) {
    if (pos_ + static_cast<size_t>(size) > bytes_.size())
      throw std::runtime_error("bitmap ends early");
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
      v |= uint32_t{bytes_[pos_++]} << (8 * i);
    return v;
  }
  size_t Pos() const { return pos_; }

private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Gives the position of the lowest set bit: 0x03E0 gives 5, and 0 gives 32.
int MaskShift(uint32_t mask) {
  int shift = 0;
  while (shift < 32 && !(mask >> shift & 1))
    ++shift;
  return shift;
}

// Counts the set bits that run upward from that position: 0x03E0 gives 5, and 0xFF0000 gives 8.
int MaskWidth(uint32_t mask) {
  int width = 0;
  for (uint32_t m = mask >> MaskShift(mask); m & 1; m >>= 1)
    ++width;
  return width;
}

// For width 5, a value of 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132; at width 8 the
// value passes unchanged.
uint8_t Expand(uint32_t value, int width) {
  // Scales a channel of width bits to 8 bits by replicating its high bits.
  uint32_t v = value << (8 - width);
  for (int filled = width; filled < 8; filled += width)
    v |= v >> width;
  return static_cast<uint8_t>(v);
}

} // namespace

TReferenceDib::TReferenceDib(std::span<const uint8_t> bytes) {
  TCursor in(bytes);
  headerSize_ = in.U(4);
  int32_t width = 0, height = 0;
  // The 40-byte header holds width, height, planes, depth, compression, image size, two
  // resolutions, colours used and colours important. The reads that are thrown away skip planes,
  // the resolutions and colours important.
  if (headerSize_ == 40) {
    width = static_cast<int32_t>(in.U(4));
    height = static_cast<int32_t>(in.U(4));
    in.U(2);
    bitsPerPixel_ = static_cast<int>(in.U(2));
    compression_ = in.U(4);
    in.U(4); // image size, checked by the RLE decoder through the data length
    in.U(4);
    in.U(4);
    colorsUsed_ = in.U(4);
    in.U(4);
  } else if (headerSize_ == 12) {
    // The 12-byte header has 16-bit dimensions and no compression field, and its palette entries
    // are three bytes instead of four.
    width = static_cast<int32_t>(in.U(2));
    height = static_cast<int32_t>(in.U(2));
    in.U(2);
    bitsPerPixel_ = static_cast<int>(in.U(2));
  } else {
    throw std::runtime_error("unknown header size");
  }
  // A negative height marks rows that are stored top first.
  topDown_ = height < 0;
  if (topDown_)
    height = -height;

  // The default masks are 5-5-5 for 16 bits and 8-8-8 for 24 and 32. Compression 3 replaces them
  // with three masks read right after the header.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitsPerPixel_ == 32 || bitsPerPixel_ == 24) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if (compression_ == 3)
    for (uint32_t& m : masks)
      m = in.U(4);

  // With colours used at 0, a depth of 8 bits or less gets a full table, such as 256 entries at 8
  // bits; deeper pixels then get no table.
  uint32_t entries = colorsUsed_;
  if (entries == 0 && bitsPerPixel_ <= 8)
    entries = 1u << bitsPerPixel_;
  std::vector<TRgb> palette;
  for (uint32_t i = 0; i < entries; ++i) {
    const auto b = static_cast<uint8_t>(in.U(1));
    const auto g = static_cast<uint8_t>(in.U(1));
    const auto r = static_cast<uint8_t>(in.U(1));
    if (headerSize_ == 40)
      in.U(1);
    palette.push_back(TRgb{r, g, b});
  }
  const auto colorOf = [&](uint32_t index) {
    if (index >= palette.size())
      throw std::runtime_error("index beyond the colour table");
    return palette[index];
  };

  image_ = TRasterImage::Rgb(width, height);
  if (compression_ == 1 || compression_ == 2) {
    // Every pixel must be written exactly once by the runs.
    std::vector<int> written(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const bool rle4 = compression_ == 2;
    const size_t start = in.Pos();
    // RLE rows run bottom first, so row counts up while y = height-1-row counts down.
    int32_t x = 0, row = 0; // row 0 is the bottom row
    const auto put = [&](uint32_t index) {
      if (x >= width || row >= height)
        throw std::runtime_error("run outside the image");
      const int32_t y = height - 1 - row;
      image_.SetColor(x, y, colorOf(index));
      ++written[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      ++x;
    };
    for (bool done = false; !done;) {
      // A nonzero count repeats v, and in RLE4 its nibbles alternate, so a count of 3 with 0x12
      // gives 1, 2, 1. A zero count followed by 0 ends a line, 1 ends the bitmap and 2 is a delta.
      // Any larger value introduces that many literal indices.
      const uint32_t n = in.U(1), v = in.U(1);
      if (n > 0) {
        for (uint32_t i = 0; i < n; ++i)
          put(rle4 ? (i % 2 == 0 ? v >> 4 : v & 15) : v);
      } else if (v == 0) {
        x = 0;
        ++row;
      } else if (v == 1) {
        done = true;
      } else if (v == 2) {
        throw std::runtime_error("the writer never writes deltas");
      } else {
        uint32_t byte = 0;
        for (uint32_t i = 0; i < v; ++i) {
          if (!rle4 || i % 2 == 0)
            byte = in.U(1);
          put(rle4 ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
        }
        // Literal runs are padded to an even offset from the start of the pixel data. Three RLE8
        // literals after the two-byte escape make five bytes, so one 0 byte follows.
        if ((in.Pos() - start) % 2 != 0 && in.U(1) != 0)
          throw std::runtime_error("padding byte is not 0");
      }
    }
    // A short row, a pixel written twice or a pixel never written all fail here.
    for (int count : written)
      if (count != 1)
        throw std::runtime_error("RLE data does not cover every pixel once");
  } else if (compression_ == 0 || compression_ == 3) {
    // Rows are padded to whole 32-bit words: a width of 10 at 4 bits is 40 bits, (40+31)/32 = 2
    // words, or 8 bytes.
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * bitsPerPixel_ + 31) / 32) * 4;
    for (int32_t stored = 0; stored < height; ++stored) {
      const int32_t y = topDown_ ? stored : height - 1 - stored;
      const size_t rowStart = in.Pos();
      uint32_t acc = 0;
      int bits = 0;
      for (int32_t x = 0; x < width; ++x) {
        // Sub-byte indices are taken from the high bits down, so at 4 bits the first pixel is the
        // high nibble.
        if (bitsPerPixel_ <= 8) {
          if (bits == 0) {
            acc = in.U(1);
            bits = 8;
          }
          bits -= bitsPerPixel_;
          image_.SetColor(x, y, colorOf((acc >> bits) & ((1u << bitsPerPixel_) - 1)));
        } else {
          const uint32_t v = in.U(bitsPerPixel_ / 8);
          const auto channel = [&](uint32_t m) {
            return Expand((v & m) >> MaskShift(m), MaskWidth(m));
          };
          image_.SetColor(x, y, TRgb{channel(masks[0]), channel(masks[1]), channel(masks[2])});
        }
      }
      // Reads through the rest of the row up to rowBytes, and every padding byte must be 0.
      while (in.Pos() < rowStart + rowBytes)
        if (in.U(1) != 0)
          throw std::runtime_error("row padding is not 0");
    }
  } else {
    throw std::runtime_error("unknown compression");
  }
  // With bytesRead_, a caller can check that the bitmap used every byte of its block.
  bytesRead_ = in.Pos();
}
