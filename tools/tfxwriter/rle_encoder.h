#pragma once
#include <cstdint>
#include <span>
#include <vector>

// Run-length encoding of 8-bit and 4-bit bitmap rows. The data is a sequence of
// two-byte records:
//   n > 0, v       encoded run: n pixels of v (RLE4: the nibbles of v alternate,
//                  high nibble first)
//   00 00          end of line
//   00 01          end of bitmap
//   00 v (v >= 3)  absolute run: v pixels follow, one per byte (RLE4: two per byte,
//                  high nibble first), padded to an even number of bytes
// Delta records (00 02) are never written: every pixel of the image is coded.
class TRleEncoder {
public:
  // pixels holds height rows of width values each, in the order they are stored
  // (bottom row first for a bitmap). RLE4 takes values 0..15.
  static std::vector<uint8_t> EncodeRle8(std::span<const uint8_t> pixels, int32_t width,
                                         int32_t height);
  static std::vector<uint8_t> EncodeRle4(std::span<const uint8_t> pixels, int32_t width,
                                         int32_t height);
};
