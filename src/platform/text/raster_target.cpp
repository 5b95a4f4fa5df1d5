#include "raster_target.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tobrix {

namespace {

// 128-bit products keep exact the slopes and radii of boxes as wide as int32_t spans.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// n / d rounded towards minus infinity, for d > 0.
Int128 FloorDiv(Int128 n, Int128 d) {
  Int128 q = n / d;
  if (n % d != 0 && n < 0)
    --q;
  return q;
}

// The largest r with r * r <= n.
uint64_t SquareRoot(uint64_t n) {
  auto r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
  while (UInt128{r} * r > n)
    --r;
  while (UInt128{r + 1} * (r + 1) <= n)
    ++r;
  return r;
}

// The ellipse inscribed in a w x h box, in doubled units measured from the box's
// centre: a pixel of column i (0 <= i < w) is 2i + 1 - w from it, so offsets of every
// pixel in a row have the parity of w - 1. For the row whose doubled offset is dy2,
// the largest |dx2| of a pixel whose centre lies inside, i.e. with
// dx2^2 h^2 + dy2^2 w^2 <= w^2 h^2; -1 when no pixel of the row does.
int64_t HalfSpan(int64_t w, int64_t h, int64_t dy2) {
  if (dy2 < 1 - h || dy2 > h - 1)
    return -1;
  const UInt128 ww = UInt128(w) * UInt128(w);
  const UInt128 hh = UInt128(h) * UInt128(h);
  const UInt128 dd = UInt128(dy2 < 0 ? -dy2 : dy2) * UInt128(dy2 < 0 ? -dy2 : dy2);
  // dx2^2 <= w^2 (h^2 - dy2^2) / h^2, which is below w^2 and so fits 64 bits.
  const auto limit = static_cast<uint64_t>(ww * (hh - dd) / hh);
  auto m = static_cast<int64_t>(SquareRoot(limit));
  if (((m ^ (w - 1)) & 1) != 0)
    --m;
  return m;
}

} // namespace

TRasterTarget::TRasterTarget(const TPixelTarget& target)
    : bits_(target.Bits), pitch_(target.Pitch), width_(target.Width), height_(target.Height),
      bytesPerPixel_(target.BitCount / 8) {}

void TRasterTarget::Put(int64_t x, int64_t y, uint32_t value) {
  uint8_t* at = bits_ + y * pitch_ + x * bytesPerPixel_;
  switch (bytesPerPixel_) {
  case 2: {
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(at, &v, 2);
    break;
  }
  case 4:
    std::memcpy(at, &value, 4);
    break;
  default:
    for (int i = 0; i < bytesPerPixel_; ++i)
      at[i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

void TRasterTarget::Span(int64_t y, int64_t left, int64_t right, uint32_t value) {
  if (y < 0 || y >= height_)
    return;
  left = std::max<int64_t>(left, 0);
  right = std::min(right, width_);
  if (bytesPerPixel_ == 2) {
    // The display's format: one loop of 16-bit stores, which the compiler vectorises.
    uint8_t* at = bits_ + y * pitch_ + left * 2;
    const auto v = static_cast<uint16_t>(value);
    for (int64_t x = left; x < right; ++x, at += 2)
      std::memcpy(at, &v, 2);
    return;
  }
  for (int64_t x = left; x < right; ++x)
    Put(x, y, value);
}

void TRasterTarget::Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t value) {
  top = std::max<int64_t>(top, 0);
  bottom = std::min(bottom, height_);
  for (int64_t y = top; y < bottom; ++y)
    Span(y, left, right, value);
}

void TRasterTarget::Frame(int64_t left, int64_t top, int64_t right, int64_t bottom,
                          uint32_t value) {
  if (right <= left || bottom <= top)
    return;
  Span(top, left, right, value);
  Span(bottom - 1, left, right, value);
  Fill(left, top + 1, left + 1, bottom - 1, value);
  Fill(right - 1, top + 1, right, bottom - 1, value);
}

void TRasterTarget::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool withEnd,
                         uint32_t value) {
  const int64_t endX = x2, endY = y2;
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // Walk along the major axis (u) from the smaller end; v is the minor axis.
  int64_t ua = xMajor ? x1 : y1, va = xMajor ? y1 : x1;
  int64_t ub = xMajor ? x2 : y2, vb = xMajor ? y2 : x2;
  if (ub < ua) {
    std::swap(ua, ub);
    std::swap(va, vb);
  }
  const int64_t skipU = xMajor ? endX : endY;
  const int64_t du = ub - ua, dv = vb - va;
  const int64_t uLimit = xMajor ? width_ : height_;
  const int64_t vLimit = xMajor ? height_ : width_;
  const int64_t first = std::max<int64_t>(ua, 0);
  const int64_t last = std::min<int64_t>(ub, uLimit - 1);
  if (first > last)
    return;
  if (du == 0) {
    // A single point.
    if (withEnd && va >= 0 && va < vLimit)
      Put(xMajor ? ua : va, xMajor ? va : ua, value);
    return;
  }
  // v at u is va + (2 (u - ua) dv + du) / (2 du), rounded down: kept as a quotient and
  // a remainder in [0, 2 du) that each step moves by 2 dv, |dv| <= du.
  const int64_t twoDu = 2 * du, twoDv = 2 * dv;
  const Int128 n = Int128(2) * (first - ua) * dv + du;
  const Int128 q = FloorDiv(n, twoDu);
  auto v = static_cast<int64_t>(va + q);
  auto r = static_cast<int64_t>(n - q * twoDu);
  for (int64_t u = first; u <= last; ++u) {
    if ((withEnd || u != skipU) && v >= 0 && v < vLimit)
      Put(xMajor ? u : v, xMajor ? v : u, value);
    r += twoDv;
    if (r >= twoDu) {
      r -= twoDu;
      ++v;
    } else if (r < 0) {
      r += twoDu;
      --v;
    }
  }
}

void TRasterTarget::Ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom,
                            const uint32_t* fill, const uint32_t* outline) {
  const int64_t w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0)
    return;
  const int64_t firstRow = std::max<int64_t>(top, 0);
  const int64_t lastRow = std::min<int64_t>(bottom, height_) - 1;
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    const int64_t dy2 = 2 * (y - top) + 1 - h;
    const int64_t m = HalfSpan(w, h, dy2);
    if (m < 0)
      continue;
    // Columns with doubled offset in [-m, m]: from (w - 1 - m) / 2 to (w - 1 + m) / 2.
    const int64_t spanLeft = left + (w - 1 - m) / 2;
    const int64_t spanRight = left + (w - 1 + m) / 2 + 1;
    if (fill)
      Span(y, spanLeft, spanRight, *fill);
    if (!outline)
      continue;
    // Inner pixels have both vertical neighbours inside and are not the row's ends.
    const int64_t k = std::min({HalfSpan(w, h, dy2 - 2), HalfSpan(w, h, dy2 + 2), m - 2});
    if (k < 0) {
      Span(y, spanLeft, spanRight, *outline);
      continue;
    }
    Span(y, spanLeft, left + (w - 1 - k) / 2, *outline);
    Span(y, left + (w - 1 + k) / 2 + 1, spanRight, *outline);
  }
}

} // namespace tobrix
