#pragma once
#include <cstdint>

#include "palette.h"
#include "vec3.h"

enum class TShapeKind { Ellipsoid, Cone, Box };

// One solid of a model, given by its signed distance: negative inside. The shape
// renderer draws unions of them.
struct TShape {
  TShapeKind Kind = TShapeKind::Ellipsoid;
  TVec3 A;              // centre (ellipsoid, box) or first end (cone)
  TVec3 B;              // second end (cone)
  TVec3 Radii{1, 1, 1}; // ellipsoid radii or box half sizes, along the axes below
  double R1 = 1;        // cone radius at A; box corner rounding
  double R2 = 1;        // cone radius at B
  TVec3 AxisX{1, 0, 0}; // local axes of ellipsoid and box, orthonormal
  TVec3 AxisY{0, 1, 0};
  TVec3 AxisZ{0, 0, 1};
  double Bump = 0;     // height of a noise relief added to the surface
  double BumpSize = 1; // size of its features
  uint32_t BumpSeed = 0;

  TRamp Ramp = TRamp::Stone;    // colour family
  TRamp TopRamp = TRamp::Count; // when set, surfaces facing up take this family instead
  double TopFacing = 0.6;       // how far up a surface must face for TopRamp
  int LevelShift = 0;           // darkens (< 0) or lightens the shape's shades
  int Part = 0;                 // shapes of different parts get lines where they overlap

  static TShape Ellipsoid(TVec3 centre, TVec3 radii, TRamp ramp, int part);
  static TShape Cone(TVec3 a, TVec3 b, double ra, double rb, TRamp ramp, int part);
  static TShape Box(TVec3 centre, TVec3 halfSize, double rounding, TRamp ramp, int part);

  double Distance(const TVec3& p) const;
  // A sphere that holds the whole shape.
  TVec3 BoundCentre() const;
  double BoundRadius() const;
};
