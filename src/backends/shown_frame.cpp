#include "shown_frame.h"

#include <cstddef>
#include <cstring>

namespace tobrix {
namespace {

// Whether n bytes at a and b are equal. Blocks of 64 bytes are compared without a branch
// inside, which the compiler turns into vector code; the browser's C library compares
// byte by byte, several times slower than this for a whole frame.
bool BytesEqual(const uint8_t* a, const uint8_t* b, size_t n) {
  constexpr size_t kBlock = 64;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint64_t x[kBlock / 8], y[kBlock / 8];
    std::memcpy(x, a + i, kBlock);
    std::memcpy(y, b + i, kBlock);
    uint64_t difference = 0;
    for (size_t k = 0; k < kBlock / 8; ++k)
      difference |= x[k] ^ y[k];
    if (difference != 0)
      return false;
  }
  return std::memcmp(a + i, b + i, n - i) == 0;
}

} // namespace

bool TShownFrame::Update(const uint8_t* pixels, int32_t pitch, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || pixels == nullptr) {
    valid_ = false;
    return true;
  }
  const size_t rowBytes = static_cast<size_t>(w) * 2;
  int32_t y = 0;
  if (valid_ && w == width_ && h == height_) {
    // Rows that are equal are not copied: only from the first difference on.
    while (y < h && BytesEqual(reinterpret_cast<const uint8_t*>(pixels_.data()) + y * rowBytes,
                               pixels + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes))
      ++y;
    if (y == h)
      return false;
  } else {
    pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    width_ = w;
    height_ = h;
  }
  for (; y < h; ++y)
    std::memcpy(pixels_.data() + static_cast<size_t>(y) * w,
                pixels + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes);
  valid_ = true;
  return true;
}

} // namespace tobrix
