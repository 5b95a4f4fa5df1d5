#pragma once
#include <vector>

#include "shape.h"
#include "skeleton.h"

// Tobrix, the hero: a skeleton dressed in shaded solids, posed standing or at one
// of the phases of a looping walk, turned to one of eight facings. The body, the
// clothes and both poses are tables in hero_model.cpp.
class THeroModel {
public:
  static constexpr int kWalkPhases = 7;

  THeroModel();

  // Facing 0 to 7, clockwise from up (away from the viewer); model units are pixels.
  std::vector<TShape> Standing(int facing) const;
  std::vector<TShape> Walking(int facing, int phase) const;

  // A pose over the walk cycle, a table of joint motions (see hero_model.cpp).
  struct TPose;

private:
  std::vector<TShape> Dress(const TPose& pose, double cycle, int facing) const;

  TSkeleton skeleton_;
};
