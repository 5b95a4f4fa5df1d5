#include "sprite_helpers.h"

#include <cmath>

namespace tobrix {

double PositiveModFloat(double x, int32_t m) {
  if (m == 0) return x;
  double r;
  // Below 2^63 in magnitude both the truncated quotient and its product with m fit in
  // 64 bits (|q * m| <= |x|). Beyond that the conversion would be undefined, so the
  // remainder is taken in floating point instead, which gives the same value.
  if (std::fabs(x) < 9223372036854775808.0) {
    const int64_t q = static_cast<int64_t>(x / m);
    r = x - static_cast<double>(q * static_cast<int64_t>(m));
  } else {
    r = std::fmod(x, static_cast<double>(m));
  }
  if (!(r >= 0)) r += m;
  return r;
}

} // namespace tobrix
