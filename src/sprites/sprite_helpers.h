#pragma once
#include <cstdint>

#include <tobrix/platform/types.h>

namespace tobrix {

// Small arithmetic shared by the sprite classes: rectangle overlap for culling and
// collisions, and the wrap-around remainders used by tiled sprites and looping
// animations.

// True when the rectangles share at least one interior point: exactly the four strict
// comparisons below. Rectangles that only touch along an edge do not overlap, while an
// empty rectangle lying strictly inside the other still does.
inline bool RectsOverlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
}

// The remainder of i / m moved into 0 .. m - 1 (for m > 0): the truncating remainder,
// plus m when it is negative. m = 0 has no remainder; i is returned unchanged rather
// than trapping, as PositiveModFloat does for the same case.
inline int32_t PositiveMod(int32_t i, int32_t m) {
  if (m == 0) return i;
  if (m == -1) return 0; // INT32_MIN % -1 would trap; every remainder by -1 is 0
  int32_t r = i % m;
  if (r < 0) r += m;
  return r;
}

// x reduced into [0, m) for m > 0: q = x / m truncated to a 64-bit integer, r = x - q * m
// with the product formed in 64-bit integers, plus m when r is not >= 0. m = 0 returns
// x unchanged. NaN stays NaN.
double PositiveModFloat(double x, int32_t m);

} // namespace tobrix
