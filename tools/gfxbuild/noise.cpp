/*
 * Builds smooth, repeatable noise from a hashed integer lattice: Hash turns a lattice point and
 * seed into a value in [0, 1), Value blends the eight lattice corners around a point, and Fractal
 * mixes two octaves of Value.
 */
#include "noise.h"

#include <cmath>

namespace {

// Smoothstep: 0, 0.5 and 1 map to themselves, and the zero slope at both ends joins neighbouring
// cells without creases.
double Fade(double t) {
  return t * t * (3 - 2 * t);
}
double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

} // namespace

double TNoise::Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Keeps the top 24 bits, so the result is a multiple of 2^-24 below 1.
  return static_cast<double>(h >> 8) * (1.0 / 16777216.0);
}

double TNoise::Value(const TVec3& p, uint32_t seed) {
  const double fx = std::floor(p.X), fy = std::floor(p.Y), fz = std::floor(p.Z);
  const auto x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy),
             z = static_cast<int32_t>(fz);
  const double tx = Fade(p.X - fx), ty = Fade(p.Y - fy), tz = Fade(p.Z - fz);
  double layers[2];
  for (int dz = 0; dz < 2; ++dz) {
    const double a = Lerp(Hash(x, y, z + dz, seed), Hash(x + 1, y, z + dz, seed), tx);
    const double b = Lerp(Hash(x, y + 1, z + dz, seed), Hash(x + 1, y + 1, z + dz, seed), tx);
    layers[dz] = Lerp(a, b, ty);
  }
  return Lerp(layers[0], layers[1], tz) * 2 - 1;
}

double TNoise::Fractal(const TVec3& p, uint32_t seed) {
  return (Value(p, seed) * 2 + Value(p * 2.03, seed + 1)) / 3;
}
