#pragma once
#include <vector>

#include "shape.h"

// A heap of weathered boulders with moss on their tops. Model units are pixels; the
// heap stands on the origin.
class TStonesModel {
public:
  static std::vector<TShape> Shapes();
};
