#pragma once
#include <cstdint>

#include "vec3.h"

// Value noise from a hashed integer lattice: smooth, repeatable pseudo-random fields
// for bumpy surfaces and textures.
class TNoise {
public:
  // A hash of integer coordinates to [0, 1).
  static double Hash(int32_t x, int32_t y, int32_t z, uint32_t seed);
  // Smooth noise in [-1, 1] with features about one unit apart.
  static double Value(const TVec3& p, uint32_t seed);
  // Two octaves of Value, still in [-1, 1].
  static double Fractal(const TVec3& p, uint32_t seed);
};
