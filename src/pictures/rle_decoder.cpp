#include "rle_decoder.h"

#include <algorithm>
#include <cstring>

#include "byte_cursor.h"

namespace tobrix {

namespace {

// The decoder's position and the only code that stores pixels. Every store goes
// through Clip, which cuts a span of bytes to the pixel memory.
class TRLEPixelWriter {
public:
  TRLEPixelWriter(uint8_t* pixels, int64_t rowBytes, int64_t height, bool nibbles)
      : pixels_(pixels), rowBytes_(rowBytes), height_(height), size_(rowBytes * height),
        nibbles_(nibbles) {}

  bool AboveImage() const { return y_ >= height_; }
  void EndOfLine() {
    x_ = 0;
    ++y_;
  }
  void Move(int dx, int dy) {
    x_ += dx;
    y_ += dy;
  }

  // count pixels of value (RLE8), or of the two nibbles of value in turn, high first
  // (RLE4).
  void Run(int count, uint8_t value) {
    if (!nibbles_) {
      const int64_t n = Clip(count);
      if (n > 0)
        std::memset(pixels_ + Offset(), value, static_cast<size_t>(n));
      x_ += count;
      return;
    }
    for (int i = 0; i < count; ++i)
      PutNibble(i & 1 ? value & 0x0F : value >> 4);
  }

  // count pixels taken in order from source: one per byte (RLE8) or two per byte,
  // high nibble first (RLE4).
  void Copy(const uint8_t* source, int count) {
    if (!nibbles_) {
      const int64_t n = Clip(count);
      if (n > 0)
        std::memcpy(pixels_ + Offset(), source, static_cast<size_t>(n));
      x_ += count;
      return;
    }
    for (int i = 0; i < count; ++i) {
      const uint8_t byte = source[i / 2];
      PutNibble(i & 1 ? byte & 0x0F : byte >> 4);
    }
  }

private:
  // Byte offset of the current column: a pixel lands at its row's start plus the
  // column, one byte per column for RLE8 and half a byte for RLE4. The callers stop
  // before y_ reaches height_, so this cannot overflow.
  int64_t Offset() const { return y_ * rowBytes_ + (nibbles_ ? x_ / 2 : x_); }
  // How many of count bytes from the current offset lie inside the pixel memory.
  int64_t Clip(int64_t count) const {
    const int64_t offset = Offset();
    return offset >= size_ ? 0 : std::min(count, size_ - offset);
  }
  void PutNibble(uint8_t nibble) {
    if (Clip(1) == 1) {
      uint8_t& byte = pixels_[Offset()];
      byte = x_ & 1 ? static_cast<uint8_t>((byte & 0xF0) | nibble)
                    : static_cast<uint8_t>((byte & 0x0F) | nibble << 4);
    }
    ++x_;
  }

  uint8_t* pixels_;
  int64_t rowBytes_;
  int64_t height_;
  int64_t size_;
  bool nibbles_;
  int64_t x_ = 0; // column; not cut at the end of the row
  int64_t y_ = 0; // row, 0 at the bottom
};

} // namespace

void DecodeRLE(const uint8_t* data, size_t size, int bitCount, int64_t rowBytes, int64_t height,
               uint8_t* pixels) {
  const bool nibbles = bitCount == 4;
  TByteCursor cursor(data, size);
  TRLEPixelWriter out(pixels, rowBytes, height, nibbles);
  uint8_t count = 0;
  uint8_t value = 0;
  while (!out.AboveImage() && cursor.TryReadU8(count) && cursor.TryReadU8(value)) {
    if (count > 0) {
      out.Run(count, value); // n v: n pixels of v
    } else if (value == 0) {
      out.EndOfLine(); // 00 00: column 0 of the next row up
    } else if (value == 1) {
      break; // 00 01: end of bitmap
    } else if (value == 2) {
      uint8_t dx = 0; // 00 02 dx dy: dx columns right, dy rows up
      uint8_t dy = 0;
      if (!cursor.TryReadU8(dx) || !cursor.TryReadU8(dy))
        break;
      out.Move(dx, dy);
    } else {
      // 00 v: v pixels follow literally, then padding to an even offset.
      const size_t bytes = nibbles ? (value + 1u) / 2 : value;
      const size_t present = std::min(bytes, cursor.Remaining());
      const uint8_t* literal = nullptr;
      cursor.TryView(present, literal);
      const int pixelsPresent =
          static_cast<int>(std::min<size_t>(value, nibbles ? present * 2 : present));
      out.Copy(literal, pixelsPresent);
      if (present < bytes)
        break;
    }
    if (cursor.Offset() & 1)
      cursor.SkipIfAny();
  }
}

} // namespace tobrix
