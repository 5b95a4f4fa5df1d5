#include <tobrix/backends/shown_frame.h>

#include <cstddef>
#include <cstring>

namespace tobrix {

bool TShownFrame::Update(const uint8_t* pixels, int32_t pitch, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || pixels == nullptr) {
    valid_ = false;
    return true;
  }
  const size_t rowBytes = static_cast<size_t>(w) * 2;
  int32_t y = 0;
  if (valid_ && w == width_ && h == height_) {
    // Rows that are equal are not copied: only from the first difference on.
    while (y < h && std::memcmp(pixels_.data() + static_cast<size_t>(y) * w,
                                pixels + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes) == 0)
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
