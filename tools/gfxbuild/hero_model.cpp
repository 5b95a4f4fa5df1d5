#include "hero_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The skeleton at rest, feet on the ground at the origin, facing -z.
const std::vector<TJointDef> kJoints = {
    {"pelvis", -1, {0, 29, 0}},        {"spine", 0, {0, 2, 0}},
    {"neck", 1, {0, 14, 0}},           {"head", 2, {0, 2.5, 0}},
    {"scarf", 2, {0, 0, 3.2}},         {"shoulder_l", 1, {-7.4, 11.5, 0}},
    {"elbow_l", 5, {0, -8.5, 0}},      {"hand_l", 6, {0, -7.5, 0}},
    {"shoulder_r", 1, {7.4, 11.5, 0}}, {"elbow_r", 8, {0, -8.5, 0}},
    {"hand_r", 9, {0, -7.5, 0}},       {"hip_l", 0, {-3.6, 0, 0}},
    {"knee_l", 11, {0, -13.5, 0}},     {"ankle_l", 12, {0, -12.5, 0}},
    {"hip_r", 0, {3.6, 0, 0}},         {"knee_r", 14, {0, -13.5, 0}},
    {"ankle_r", 15, {0, -12.5, 0}},
};

// Parts that get lines where they pass in front of each other.
enum TPartId {
  kBody = 1,
  kHead,
  kArmL,
  kHandL,
  kArmR,
  kHandR,
  kLegL,
  kFootL,
  kLegR,
  kFootR,
  kScarf
};

// A solid fixed to a joint, in the joint's frame (x right, y up, z backwards).
struct TBodyPart {
  const char* joint;
  TShapeKind kind;
  TVec3 a;       // centre, or the cone's first end
  TVec3 b;       // the cone's second end
  TVec3 radii;   // ellipsoid radii, box half sizes
  double r1, r2; // cone radii
  TRamp ramp;
  int part;
};

constexpr auto E = TShapeKind::Ellipsoid;
constexpr auto C = TShapeKind::Cone;

const std::vector<TBodyPart> kOutfit = {
    // legs: trousers tucked into boots
    {"hip_l", C, {0, 0, 0}, {0, -13.5, 0}, {}, 3.4, 2.8, TRamp::Trousers, kLegL},
    {"knee_l", C, {0, 0, 0}, {0, -9, 0}, {}, 2.7, 2.5, TRamp::Trousers, kLegL},
    {"ankle_l", C, {0, 0.5, 0}, {0, 4.5, 0}, {}, 3.0, 3.0, TRamp::Boots, kFootL},
    {"ankle_l", E, {0, -0.9, -1.7}, {}, {2.8, 2.5, 4.4}, 0, 0, TRamp::Boots, kFootL},
    {"hip_r", C, {0, 0, 0}, {0, -13.5, 0}, {}, 3.4, 2.8, TRamp::Trousers, kLegR},
    {"knee_r", C, {0, 0, 0}, {0, -9, 0}, {}, 2.7, 2.5, TRamp::Trousers, kLegR},
    {"ankle_r", C, {0, 0.5, 0}, {0, 4.5, 0}, {}, 3.0, 3.0, TRamp::Boots, kFootR},
    {"ankle_r", E, {0, -0.9, -1.7}, {}, {2.8, 2.5, 4.4}, 0, 0, TRamp::Boots, kFootR},
    // body: a tunic over the hips, belt with a buckle
    {"pelvis", E, {0, 1, 0}, {}, {6.4, 4.4, 4.3}, 0, 0, TRamp::Trousers, kBody},
    {"spine", E, {0, 7.5, 0}, {}, {6.9, 8.6, 4.7}, 0, 0, TRamp::Tunic, kBody},
    {"spine", E, {0, -1.8, 0.2}, {}, {7.3, 4.6, 5.3}, 0, 0, TRamp::Tunic, kBody},
    {"spine", E, {0, 1.2, 0}, {}, {7.2, 1.4, 5.2}, 0, 0, TRamp::Belt, kBody},
    {"spine", E, {0, 1.2, -5.1}, {}, {1.6, 1.4, 0.8}, 0, 0, TRamp::Gold, kBody},
    // arms: sleeves, bare forearms, hands
    {"shoulder_l", C, {0, 0, 0}, {0, -8.5, 0}, {}, 2.8, 2.3, TRamp::Tunic, kArmL},
    {"elbow_l", C, {0, 0, 0}, {0, -6.5, 0}, {}, 2.0, 1.8, TRamp::Skin, kHandL},
    {"hand_l", E, {0, -0.6, 0}, {}, {2.0, 2.3, 2.1}, 0, 0, TRamp::Skin, kHandL},
    {"shoulder_r", C, {0, 0, 0}, {0, -8.5, 0}, {}, 2.8, 2.3, TRamp::Tunic, kArmR},
    {"elbow_r", C, {0, 0, 0}, {0, -6.5, 0}, {}, 2.0, 1.8, TRamp::Skin, kHandR},
    {"hand_r", E, {0, -0.6, 0}, {}, {2.0, 2.3, 2.1}, 0, 0, TRamp::Skin, kHandR},
    // neck and a scarf whose end flies behind
    {"neck", C, {0, -1, 0}, {0, 3, 0}, {}, 2.5, 2.5, TRamp::Skin, kHead},
    {"neck", E, {0, 0.3, 0.3}, {}, {4.9, 2.2, 4.6}, 0, 0, TRamp::Scarf, kScarf},
    {"scarf", C, {0, 0, 0}, {0, -8.5, 0}, {}, 1.9, 1.4, TRamp::Scarf, kScarf},
    // head: face, ears, eyes and nose; hair over the top and the back, a fringe
    // and a tuft
    {"head", E, {0, 7.2, -0.3}, {}, {7.6, 7.3, 7.0}, 0, 0, TRamp::Skin, kHead},
    {"head", E, {-7.3, 6.2, 0.6}, {}, {1.3, 2.0, 1.5}, 0, 0, TRamp::Skin, kHead},
    {"head", E, {7.3, 6.2, 0.6}, {}, {1.3, 2.0, 1.5}, 0, 0, TRamp::Skin, kHead},
    {"head", E, {-2.8, 6.0, -6.6}, {}, {1.0, 1.8, 1.1}, 0, 0, TRamp::Ink, kHead},
    {"head", E, {2.8, 6.0, -6.6}, {}, {1.0, 1.8, 1.1}, 0, 0, TRamp::Ink, kHead},
    {"head", E, {0, 4.6, -7.3}, {}, {1.0, 1.1, 0.9}, 0, 0, TRamp::Skin, kHead},
    {"head", E, {0, 10.2, 1.2}, {}, {8.2, 6.0, 7.4}, 0, 0, TRamp::Hair, kHead},
    {"head", E, {0, 5.6, 3.6}, {}, {7.5, 5.6, 4.4}, 0, 0, TRamp::Hair, kHead},
    {"head", E, {-3.6, 12.2, -4.9}, {}, {3.3, 2.4, 2.4}, 0, 0, TRamp::Hair, kHead},
    {"head", E, {0.2, 12.6, -5.4}, {}, {3.2, 2.4, 2.3}, 0, 0, TRamp::Hair, kHead},
    {"head", E, {3.8, 12.2, -4.9}, {}, {3.0, 2.4, 2.4}, 0, 0, TRamp::Hair, kHead},
    {"head", C, {0.5, 14, 0}, {2.4, 17.5, 2.2}, {}, 2.4, 0.7, TRamp::Hair, kHead},
};

// One angle over the walk cycle: Base + Amplitude * wave(Harmonic * cycle + Phase),
// the wave a sine, or only its positive half when OneSided.
struct TSwing {
  double base = 0;
  double amplitude = 0;
  int harmonic = 1;
  double phase = 0; // degrees
  bool oneSided = false;

  double At(double cycle) const {
    const double w =
        std::sin(harmonic * cycle * 2 * std::numbers::pi + phase * std::numbers::pi / 180);
    return base + amplitude * (oneSided ? std::max(0.0, w) : w);
  }
};

struct TJointMotion {
  const char* joint;
  TSwing pitch;
  TSwing yaw;
  TSwing roll;
};

} // namespace

struct THeroModel::TPose {
  TSwing lift; // of the whole body, in pixels
  std::vector<TJointMotion> joints;
};

namespace {

// Standing at ease: feet a little apart, arms hanging loosely, scarf down.
const THeroModel::TPose* StandingPose() {
  static const THeroModel::TPose pose{{},
                                      {
                                          {"hip_l", {}, {}, {-3}},
                                          {"hip_r", {}, {}, {3}},
                                          {"ankle_l", {}, {}, {3}},
                                          {"ankle_r", {}, {}, {-3}},
                                          {"shoulder_l", {4}, {}, {-9}},
                                          {"shoulder_r", {4}, {}, {9}},
                                          {"elbow_l", {12}, {}, {}},
                                          {"elbow_r", {12}, {}, {}},
                                          {"scarf", {-28}, {}, {}},
                                      }};
  return &pose;
}

// The walk: legs swing 27 degrees each way, a knee bends while its leg swings
// forward, arms swing against the legs, the body bobs twice per cycle and the
// scarf end flutters behind.
const THeroModel::TPose* WalkingPose() {
  static const THeroModel::TPose pose{{0.1, 0.9, 2, 90},
                                      {
                                          {"spine", {4}, {0, 6, 1, 0}, {}},
                                          {"head", {-3}, {0, -4, 1, 0}, {}},
                                          {"hip_l", {2, 27, 1, 0}, {}, {-2}},
                                          {"hip_r", {2, 27, 1, 180}, {}, {2}},
                                          {"knee_l", {-6, -48, 1, 90, true}, {}, {}},
                                          {"knee_r", {-6, -48, 1, 270, true}, {}, {}},
                                          {"ankle_l", {4, 16, 1, 300}, {}, {}},
                                          {"ankle_r", {4, 16, 1, 120}, {}, {}},
                                          {"shoulder_l", {2, -26, 1, 0}, {}, {-7}},
                                          {"shoulder_r", {2, -26, 1, 180}, {}, {7}},
                                          {"elbow_l", {18, 14, 1, 180, true}, {}, {}},
                                          {"elbow_r", {18, 14, 1, 0, true}, {}, {}},
                                          {"scarf", {-62, 9, 2, 0}, {0, 7, 1, 90}, {}},
                                      }};
  return &pose;
}

} // namespace

THeroModel::THeroModel() : skeleton_(kJoints) {}

std::vector<TShape> THeroModel::Standing(int facing) const {
  return Dress(*StandingPose(), 0, facing);
}

std::vector<TShape> THeroModel::Walking(int facing, int phase) const {
  return Dress(*WalkingPose(), static_cast<double>(phase) / kWalkPhases, facing);
}

std::vector<TShape> THeroModel::Dress(const TPose& pose, double cycle, int facing) const {
  std::vector<TJointTurn> turns(skeleton_.Count());
  for (const TJointMotion& m : pose.joints)
    turns[static_cast<size_t>(skeleton_.Find(m.joint))] =
        TJointTurn{m.pitch.At(cycle), m.yaw.At(cycle), m.roll.At(cycle)};
  const std::vector<TJointFrame> frames = skeleton_.Pose(turns, pose.lift.At(cycle), 45.0 * facing);

  std::vector<TShape> shapes;
  for (const TBodyPart& p : kOutfit) {
    const TJointFrame& f = frames[static_cast<size_t>(skeleton_.Find(p.joint))];
    TShape s = p.kind == TShapeKind::Cone
                   ? TShape::Cone(f.Point(p.a), f.Point(p.b), p.r1, p.r2, p.ramp, p.part)
                   : TShape::Ellipsoid(f.Point(p.a), p.radii, p.ramp, p.part);
    s.AxisX = f.X;
    s.AxisY = f.Y;
    s.AxisZ = f.Z;
    shapes.push_back(s);
  }
  return shapes;
}
