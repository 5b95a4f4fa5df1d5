#include "tree_model.h"

#include <cmath>
#include <numbers>

#include "random.h"

namespace {

enum TPartId { kWood = 1, kCrown };

// Limbs of the wood as cones: from, to, radius at each end.
struct TLimb {
  TVec3 from;
  TVec3 to;
  double r1, r2;
};

const TLimb kWoodLimbs[] = {
    {{0, 4, 0}, {0, 60, 0}, 6.2, 4.2},   // trunk
    {{0, 2, 0}, {-11, -1, 3}, 3.6, 1.6}, // roots
    {{0, 2, 0}, {10, -1, 2}, 3.6, 1.6},
    {{0, 2, 0}, {2, -1, -10}, 3.4, 1.5},
    {{0, 2, 0}, {-3, -1, 6}, 3.4, 1.5},
    {{0, 42, 0}, {-19, 70, -3}, 3.2, 1.6}, // branches into the crown
    {{0, 46, 0}, {19, 74, 4}, 3.0, 1.5},
    {{0, 52, 0}, {3, 86, -2}, 3.0, 1.5},
};

// The crown: leaf clusters inside an ellipsoid, bigger near the middle.
constexpr TVec3 kCrownCentre{0, 110, 0};
constexpr TVec3 kCrownRadii{42, 38, 32};
constexpr int kClusters = 60;
constexpr uint64_t kSeed = 0x7EE01;

} // namespace

std::vector<TShape> TTreeModel::Shapes() {
  std::vector<TShape> shapes;
  for (const TLimb& limb : kWoodLimbs) {
    TShape s = TShape::Cone(limb.from, limb.to, limb.r1, limb.r2, TRamp::Bark, kWood);
    s.Bump = 0.35;
    s.BumpSize = 1.2;
    s.BumpSeed = 11;
    shapes.push_back(s);
  }

  TRandom random(kSeed);
  for (int i = 0; i < kClusters; ++i) {
    // A point in the unit ball, then stretched to the crown; a third of the
    // clusters sit on the crown's surface so that the outline stays full.
    TVec3 u;
    do
      u = TVec3{random.Range(-1, 1), random.Range(-1, 1), random.Range(-1, 1)};
    while (Dot(u, u) > 1);
    if (i % 3 == 0)
      u = Normalize(u) * 0.92;
    const TVec3 centre = kCrownCentre + Mul(u, kCrownRadii);
    const double r = 16 - 4 * Length(u) + random.Range(-1.5, 1.5);
    TShape s = TShape::Ellipsoid(centre, {r * 1.1, r * 0.9, r}, TRamp::Leaves, kCrown);
    s.Bump = 1.3;
    s.BumpSize = 2.4;
    s.BumpSeed = 23;
    shapes.push_back(s);
  }
  return shapes;
}
