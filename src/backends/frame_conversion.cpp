#include "frame_conversion.h"

#include <cstddef>
#include <cstring>

namespace tobrix {

namespace {

inline uint32_t Expand(uint32_t p) {
  const uint32_t r = (p >> 11) & 31u, g = (p >> 5) & 63u, b = p & 31u;
  return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
         ((b << 3) | (b >> 2));
}

// Red in the lowest byte, blue in the third: 0xFFBBGGRR.
inline uint32_t ExpandRGBA(uint32_t p) {
  const uint32_t r = (p >> 11) & 31u, g = (p >> 5) & 63u, b = p & 31u;
  return 0xFF000000u | (((b << 3) | (b >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
         ((r << 3) | (r >> 2));
}

template <uint32_t (*Convert)(uint32_t)>
void ExpandRows(const uint8_t* source, int32_t sourcePitch, uint8_t* target, int32_t targetPitch,
                int32_t w, int32_t h) {
  // Pixels go through small local blocks: source and target are byte pointers that
  // could overlap as far as the compiler knows, and within a block it can see they
  // do not, so the shifts and masks become vector code (several times faster than
  // a table lookup per pixel).
  constexpr int32_t kBlock = 16;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* from = source + static_cast<std::ptrdiff_t>(y) * sourcePitch;
    uint8_t* to = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
    int32_t x = 0;
    for (; x + kBlock <= w; x += kBlock) {
      uint16_t in[kBlock];
      uint32_t out[kBlock];
      std::memcpy(in, from + 2 * x, sizeof in);
      for (int32_t i = 0; i < kBlock; ++i)
        out[i] = Convert(in[i]);
      std::memcpy(to + 4 * x, out, sizeof out);
    }
    for (; x < w; ++x) {
      uint16_t p;
      std::memcpy(&p, from + 2 * x, 2);
      const uint32_t out = Convert(p);
      std::memcpy(to + 4 * x, &out, 4);
    }
  }
}

} // namespace

void ExpandRGB565ToXRGB8888(const uint8_t* source, int32_t sourcePitch, uint8_t* target,
                            int32_t targetPitch, int32_t w, int32_t h) {
  ExpandRows<Expand>(source, sourcePitch, target, targetPitch, w, h);
}

void ExpandRGB565ToRGBA8888(const uint8_t* source, int32_t sourcePitch, uint8_t* target,
                            int32_t targetPitch, int32_t w, int32_t h) {
  ExpandRows<ExpandRGBA>(source, sourcePitch, target, targetPitch, w, h);
}

void ExpandRGB565ToXRGB8888Scaled(const uint8_t* source, int32_t sourcePitch, int32_t w, int32_t h,
                                  uint8_t* target, int32_t targetPitch, int32_t dw, int32_t dh,
                                  int32_t* columns, uint32_t* row) {
  if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0)
    return;
  for (int32_t x = 0; x < dw; ++x)
    columns[x] = static_cast<int32_t>((int64_t{2} * x + 1) * w / (int64_t{2} * dw));
  int32_t expanded = -1; // the source row now in row
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t sy = static_cast<int32_t>((int64_t{2} * y + 1) * h / (int64_t{2} * dh));
    uint8_t* to = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
    if (sy == expanded && y > 0) {
      // Rows scaled up repeat the row above.
      std::memcpy(to, to - targetPitch, static_cast<size_t>(dw) * 4);
      continue;
    }
    ExpandRGB565ToXRGB8888(source + static_cast<std::ptrdiff_t>(sy) * sourcePitch, sourcePitch,
                           reinterpret_cast<uint8_t*>(row), w * 4, w, 1);
    expanded = sy;
    uint32_t* out = reinterpret_cast<uint32_t*>(to);
    for (int32_t x = 0; x < dw; ++x)
      out[x] = row[columns[x]];
  }
}

} // namespace tobrix
