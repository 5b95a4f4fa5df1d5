/*
 * Gives each solid kind a signed distance and a bounding sphere. Ellipsoids and boxes are measured
 * in their own axes around A, and cones between their two ends in model space. A bump adds noise
 * on top, and BoundRadius grows by Bump so the sphere still holds the raised surface.
 */
#include "shape.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace {

double EllipsoidDistance(const TVec3& p, const TVec3& r) {
  // Distance estimate of a stretched sphere; exact on the surface, close near it.
  const double k0 = Length(TVec3{p.X / r.X, p.Y / r.Y, p.Z / r.Z});
  const double k1 = Length(TVec3{p.X / (r.X * r.X), p.Y / (r.Y * r.Y), p.Z / (r.Z * r.Z)});
  if (k1 < 1e-9)
    return -std::min({r.X, r.Y, r.Z});
  // For a sphere of radius 1 and p = (2, 0, 0), k0 = 2 and k1 = 2, so the result is 2 × 1 / 2 = 1,
  // the exact distance; at the centre k1 is zero and the branch above is taken instead.
  return k0 * (k0 - 1) / k1;
}

double ConeDistance(const TVec3& p, const TVec3& a, const TVec3& b, double r1, double r2) {
  // A cone with rounded ends: spheres of radius r1 at a and r2 at b and the cone
  // that touches both.
  const TVec3 ba = b - a;
  const double l2 = Dot(ba, ba);
  const double rr = r1 - r2;
  const double a2 = l2 - rr * rr;
  // When the ends coincide or one end sphere swallows the other (|r1 - r2| at least the length),
  // the solid is just the two spheres.
  if (l2 < 1e-9 || a2 <= 1e-9)
    return std::min(Length(p - a) - r1, Length(p - b) - r2);
  const double il2 = 1.0 / l2;
  const TVec3 pa = p - a;
  const double y = Dot(pa, ba);
  const double z = y - l2;
  const TVec3 q = pa * l2 - ba * y;
  const double x2 = Dot(q, q);
  const double y2 = y * y * l2;
  const double z2 = z * z * l2;
  const double k = (rr > 0 ? 1 : (rr < 0 ? -1 : 0)) * rr * rr * x2;
  if ((z > 0 ? 1 : (z < 0 ? -1 : 0)) * a2 * z2 > k)
    return std::sqrt(x2 + z2) * il2 - r2;
  if ((y > 0 ? 1 : (y < 0 ? -1 : 0)) * a2 * y2 < k)
    return std::sqrt(x2 + y2) * il2 - r1;
  // Side of the cone. Example: a = (0, 0, 0), b = (0, 2, 0), r1 = r2 = 1 and p = (3, 1, 0) give l2
  // = 4, y = 2, z = -2 and x2 = 144, no cap branch is taken, and 12 / 4 - 1 = 2.
  return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

double BoxDistance(const TVec3& p, const TVec3& half, double rounding) {
  const TVec3 q{std::abs(p.X) - half.X + rounding, std::abs(p.Y) - half.Y + rounding,
                std::abs(p.Z) - half.Z + rounding};
  const TVec3 outside{std::max(q.X, 0.0), std::max(q.Y, 0.0), std::max(q.Z, 0.0)};
  // Rounding shrinks the box and adds the amount back as a radius, which rounds the corners; with
  // half sizes (1, 1, 1) and no rounding, (2, 0, 0) gives 1 and the centre gives -1.
  return Length(outside) + std::min(std::max({q.X, q.Y, q.Z}), 0.0) - rounding;
}

} // namespace

TShape TShape::Ellipsoid(TVec3 centre, TVec3 radii, TRamp ramp, int part) {
  TShape s;
  s.Kind = TShapeKind::Ellipsoid;
  s.A = centre;
  s.Radii = radii;
  s.Ramp = ramp;
  s.Part = part;
  return s;
}

TShape TShape::Cone(TVec3 a, TVec3 b, double ra, double rb, TRamp ramp, int part) {
  TShape s;
  s.Kind = TShapeKind::Cone;
  s.A = a;
  s.B = b;
  s.R1 = ra;
  s.R2 = rb;
  s.Ramp = ramp;
  s.Part = part;
  return s;
}

TShape TShape::Box(TVec3 centre, TVec3 halfSize, double rounding, TRamp ramp, int part) {
  TShape s;
  s.Kind = TShapeKind::Box;
  s.A = centre;
  s.Radii = halfSize;
  s.R1 = rounding;
  s.Ramp = ramp;
  s.Part = part;
  return s;
}

double TShape::Distance(const TVec3& p) const {
  double d = 0;
  if (Kind == TShapeKind::Cone) {
    d = ConeDistance(p, A, B, R1, R2);
  } else {
    const TVec3 rel = p - A;
    const TVec3 local{Dot(rel, AxisX), Dot(rel, AxisY), Dot(rel, AxisZ)};
    d = Kind == TShapeKind::Ellipsoid ? EllipsoidDistance(local, Radii)
                                      : BoxDistance(local, Radii, R1);
  }
  if (Bump > 0)
    d += Bump * TNoise::Fractal(p * (1.0 / BumpSize), BumpSeed);
  return d;
}

TVec3 TShape::BoundCentre() const {
  return Kind == TShapeKind::Cone ? (A + B) * 0.5 : A;
}

double TShape::BoundRadius() const {
  double r = 0;
  if (Kind == TShapeKind::Cone)
    r = Length(B - A) * 0.5 + std::max(R1, R2);
  else if (Kind == TShapeKind::Ellipsoid)
    r = std::max({Radii.X, Radii.Y, Radii.Z});
  else
    r = Length(Radii);
  return r + Bump + 0.01;
}
