#pragma once
#include <cstddef>
#include <cstdint>

namespace tobrix {

// Expands RLE8 (bitCount 8) or RLE4 (bitCount 4) bitmap data into pixel memory of
// height rows of rowBytes bytes each, bottom row first, which the caller has filled
// with zeros. Decoding starts at column 0 of the bottom row.
//
// Bounds: no byte past data + size is read and nothing outside the pixel memory is
// written. A run keeps counting columns past the end of its row, so its pixels land
// in the row's padding and then in the next row up; pixels beyond the last byte of
// the pixel memory are dropped. Data that ends before an end-of-bitmap record, even
// in the middle of a record, ends the picture where it stops. Once the position has
// left the top of the image nothing more can land, and decoding stops.
void DecodeRLE(const uint8_t* data, size_t size, int bitCount, int64_t rowBytes, int64_t height,
               uint8_t* pixels);

} // namespace tobrix
