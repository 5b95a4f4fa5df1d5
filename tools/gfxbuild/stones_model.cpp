/*
 * Builds one ellipsoid per boulder in table order. Each gets its own part number counting up from
 * 1, a level shift of -1, relief from the boulder's seed, and the leaves ramp as its top ramp.
 */
#include "stones_model.h"

namespace {

struct TBoulder {
  TVec3 centre;
  TVec3 radii;
  uint32_t seed; // of its relief
};

const TBoulder kBoulders[] = {
    {{-5, 9, -2}, {15, 12, 12}, 3}, {{13, 6, 3}, {10, 8, 9}, 5},      {{-19, 4, 5}, {8, 6, 7}, 7},
    {{3, 4, 11}, {8, 5, 6}, 9},     {{21, 3, 12}, {4.5, 3.2, 4}, 13},
};

} // namespace

std::vector<TShape> TStonesModel::Shapes() {
  std::vector<TShape> shapes;
  int part = 1;
  for (const TBoulder& b : kBoulders) {
    TShape s = TShape::Ellipsoid(b.centre, b.radii, TRamp::Stone, part++);
    s.LevelShift = -1;
    s.Bump = 1.1;
    s.BumpSize = 3.5;
    s.BumpSeed = b.seed;
    s.TopRamp = TRamp::Leaves;
    s.TopFacing = 0.8;
    shapes.push_back(s);
  }
  return shapes;
}
