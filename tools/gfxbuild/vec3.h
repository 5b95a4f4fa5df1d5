#pragma once
#include <cmath>

// A point or direction in the model space of the shape renderer: x to the right,
// y up, z towards the viewer.
struct TVec3 {
  double X = 0;
  double Y = 0;
  double Z = 0;

  TVec3 operator+(const TVec3& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
  TVec3 operator-(const TVec3& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
  TVec3 operator*(double s) const { return {X * s, Y * s, Z * s}; }
  TVec3 operator-() const { return {-X, -Y, -Z}; }
};

inline double Dot(const TVec3& a, const TVec3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline TVec3 Cross(const TVec3& a, const TVec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline double Length(const TVec3& v) {
  return std::sqrt(Dot(v, v));
}
inline TVec3 Normalize(const TVec3& v) {
  const double len = Length(v);
  return len > 0 ? v * (1.0 / len) : TVec3{0, 1, 0};
}
inline TVec3 Mul(const TVec3& a, const TVec3& b) {
  return {a.X * b.X, a.Y * b.Y, a.Z * b.Z};
}
