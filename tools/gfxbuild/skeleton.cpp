/*
 * Places a tree of joints in model space. The constructor accepts only lists in which each joint's
 * parent comes earlier, so Pose can fill frames in list order and each child reads a parent frame
 * that is already finished. A joint's local axes are the unit axes turned by roll, then pitch,
 * then yaw. The root's frame is also turned by the facing about the up axis.
 */
#include "skeleton.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

TVec3 RotateX(const TVec3& v, double a) {
  // Positive angles carry -y (a hanging limb) towards -z (forwards).
  const double c = std::cos(a), s = std::sin(a);
  return {v.X, v.Y * c - v.Z * s, v.Y * s + v.Z * c};
}

TVec3 RotateY(const TVec3& v, double a) {
  // Positive angles carry -z (forwards) towards +x (right): a clockwise turn from above.
  const double c = std::cos(a), s = std::sin(a);
  return {v.X * c - v.Z * s, v.Y, v.X * s + v.Z * c};
}

TVec3 RotateZ(const TVec3& v, double a) {
  // Positive angles carry -y towards +x.
  const double c = std::cos(a), s = std::sin(a);
  return {v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z};
}

TVec3 Turn(const TVec3& v, const TJointTurn& t) {
  // Roll is applied first and yaw last, all about the parent's fixed axes, so yaw always turns
  // about the parent's up axis.
  return RotateY(RotateX(RotateZ(v, Radians(t.Roll)), Radians(t.Pitch)), Radians(t.Yaw));
}

} // namespace

TSkeleton::TSkeleton(std::vector<TJointDef> joints) : joints_(std::move(joints)) {
  // A negative parent marks a root. A parent equal to or after the joint's own index throws; for
  // example, joint 0 naming 0 as its parent.
  for (size_t i = 0; i < joints_.size(); ++i)
    if (joints_[i].Parent >= static_cast<int>(i))
      throw std::invalid_argument("a joint must come after its parent");
}

int TSkeleton::Find(const std::string& name) const {
  for (size_t i = 0; i < joints_.size(); ++i)
    if (joints_[i].Name == name)
      return static_cast<int>(i);
  throw std::invalid_argument("no joint " + name);
}

std::vector<TJointFrame> TSkeleton::Pose(const std::vector<TJointTurn>& turns, double rootLift,
                                         double facing) const {
  if (turns.size() != joints_.size())
    throw std::invalid_argument("one turn per joint");
  std::vector<TJointFrame> frames(joints_.size());
  for (size_t i = 0; i < joints_.size(); ++i) {
    const TJointDef& j = joints_[i];
    TJointFrame local;
    local.X = Turn({1, 0, 0}, turns[i]);
    local.Y = Turn({0, 1, 0}, turns[i]);
    local.Z = Turn({0, 0, 1}, turns[i]);
    if (j.Parent < 0) {
      const TJointTurn face{0, facing, 0};
      // The lift is added before the facing turn, which is about the up axis, so the lift stays
      // vertical. With facing 90, an offset of (0,0,-1) ends at (1,0,0).
      frames[i].Origin = Turn(j.Offset + TVec3{0, rootLift, 0}, face);
      frames[i].X = Turn(local.X, face);
      frames[i].Y = Turn(local.Y, face);
      frames[i].Z = Turn(local.Z, face);
    } else {
      const TJointFrame& p = frames[static_cast<size_t>(j.Parent)];
      // Offsets and axes are read in the parent's posed frame, so every turn of the parent carries
      // on to its children.
      frames[i].Origin = p.Point(j.Offset);
      frames[i].X = p.Direction(local.X);
      frames[i].Y = p.Direction(local.Y);
      frames[i].Z = p.Direction(local.Z);
    }
  }
  return frames;
}
