#pragma once
#include <vector>

#include "shape.h"

// A broad-leaved tree: a trunk with root flares and branches, and a crown of leaf
// clusters scattered by a fixed seed. Model units are pixels; the trunk stands on
// the origin.
class TTreeModel {
public:
  static std::vector<TShape> Shapes();
};
