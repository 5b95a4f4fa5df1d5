#pragma once
#include <string>
#include <vector>

#include "vec3.h"

// A joint of a model at rest: where it sits in its parent's frame.
struct TJointDef {
  std::string Name;
  int Parent = -1; // -1 for the root
  TVec3 Offset;    // in the parent's frame; the root's is its place in the model
};

// The turn of one joint against its parent, in degrees: Pitch about the sideways
// axis (positive swings a limb forwards), Yaw about the up axis (positive turns to
// the right), Roll about the forward axis (positive swings a limb to the right).
struct TJointTurn {
  double Pitch = 0;
  double Yaw = 0;
  double Roll = 0;
};

// Where a joint ended up: its origin and axes in model space.
struct TJointFrame {
  TVec3 Origin;
  TVec3 X{1, 0, 0}; // the joint's right
  TVec3 Y{0, 1, 0}; // up
  TVec3 Z{0, 0, 1}; // backwards: a model faces -z

  TVec3 Point(const TVec3& local) const { return Origin + X * local.X + Y * local.Y + Z * local.Z; }
  TVec3 Direction(const TVec3& local) const { return X * local.X + Y * local.Y + Z * local.Z; }
};

// A tree of joints; posing it places every joint in model space. Parents come
// before their children in the list.
class TSkeleton {
public:
  explicit TSkeleton(std::vector<TJointDef> joints);

  int Find(const std::string& name) const;
  size_t Count() const { return joints_.size(); }

  // One turn per joint; the whole model is then lifted by rootLift and turned by
  // facing degrees clockwise as seen from above (0: facing away from the viewer).
  std::vector<TJointFrame> Pose(const std::vector<TJointTurn>& turns, double rootLift,
                                double facing) const;

private:
  std::vector<TJointDef> joints_;
};
