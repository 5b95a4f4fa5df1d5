/*
 * Renders a list of solids into a shade buffer by marching one parallel view ray per pixel. TScene
 * caches bounding spheres, so distance queries can skip far shapes and each ray runs only across
 * the spheres' span. The first hit gets a normal, direct light with a soft shadow,
 * occlusion-weighted ambient light and the hit shape's colour family.
 */
#include "shape_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kHitDistance = 0.004;
constexpr double kStepFactor = 0.7; // bumpy surfaces overstate their distances
constexpr int kMaxSteps = 400;

// Holds a reference to the shape list, so it must not outlive that vector; centres_ and radii_
// match it index for index.
class TScene {
public:
  explicit TScene(const std::vector<TShape>& shapes) : shapes_(shapes) {
    for (const TShape& s : shapes) {
      centres_.push_back(s.BoundCentre());
      radii_.push_back(s.BoundRadius());
    }
  }

  // The distance to the nearest shape and which one it is.
  double Distance(const TVec3& p, int* nearest = nullptr) const {
    double best = std::numeric_limits<double>::max();
    int which = -1;
    for (size_t i = 0; i < shapes_.size(); ++i) {
      const double bound = Length(p - centres_[i]) - radii_[i];
      // A shape cannot be nearer than its bounding sphere, so its exact distance is skipped once
      // the sphere is farther than the best found so far.
      if (bound > best)
        continue; // its sphere is further than what was found already
      const double d = shapes_[i].Distance(p);
      if (d < best) {
        best = d;
        which = static_cast<int>(i);
      }
    }
    if (nearest)
      *nearest = which;
    return best;
  }

  TVec3 Normal(const TVec3& p) const {
    // Central differences of the scene distance, bump included, so normals follow the relief.
    const double e = 0.02;
    return Normalize(TVec3{Distance(p + TVec3{e, 0, 0}) - Distance(p - TVec3{e, 0, 0}),
                           Distance(p + TVec3{0, e, 0}) - Distance(p - TVec3{0, e, 0}),
                           Distance(p + TVec3{0, 0, e}) - Distance(p - TVec3{0, 0, e})});
  }

  // The span of a ray inside the spheres of all shapes, or false when it misses.
  bool Span(const TVec3& origin, const TVec3& dir, double& t0, double& t1) const {
    t0 = std::numeric_limits<double>::max();
    t1 = -t0;
    for (size_t i = 0; i < shapes_.size(); ++i) {
      const TVec3 oc = origin - centres_[i];
      const double b = Dot(oc, dir);
      const double c = Dot(oc, oc) - radii_[i] * radii_[i];
      // Ray–sphere test for a unit direction; the span is the union of every sphere's entry and
      // exit.
      const double disc = b * b - c;
      if (disc < 0)
        continue;
      const double s = std::sqrt(disc);
      t0 = std::min(t0, -b - s);
      t1 = std::max(t1, -b + s);
    }
    return t1 > t0;
  }

  const TShape& Shape(int i) const { return shapes_[static_cast<size_t>(i)]; }

private:
  const std::vector<TShape>& shapes_;
  std::vector<TVec3> centres_;
  std::vector<double> radii_;
};

double SoftShadow(const TScene& scene, const TVec3& from, const TVec3& dir) {
  double lit = 1;
  // Starts 0.3 out to clear the surface. A near miss (d below 0.002) means full shadow; otherwise
  // 6d/t keeps the narrowest gap seen, which softens the shadow's edges.
  double t = 0.3;
  for (int i = 0; i < 96 && t < 150; ++i) {
    const double d = scene.Distance(from + dir * t);
    if (d < 0.002)
      return 0;
    lit = std::min(lit, 6 * d / t);
    t += std::clamp(d, 0.05, 4.0);
  }
  return lit;
}

double Occlusion(const TScene& scene, const TVec3& p, const TVec3& n) {
  double occluded = 0;
  double weight = 1;
  for (int i = 1; i <= 5; ++i) {
    const double h = 0.9 * i;
    // Probes five points along the normal, at 0.9 to 4.5, with weights 1, 0.6, 0.36 and so on;
    // each probe nearer to some surface than its height adds occlusion.
    occluded += weight * std::max(0.0, h - scene.Distance(p + n * h)) / h;
    weight *= 0.6;
  }
  return std::clamp(1 - 0.45 * occluded, 0.0, 1.0);
}

} // namespace

TShadeBuffer TShapeRenderer::Render(const std::vector<TShape>& shapes, int width,
                                    int height) const {
  TShadeBuffer out(width, height);
  const TScene scene(shapes);
  const double e = camera_.Elevation * std::numbers::pi / 180;
  const TVec3 right{1, 0, 0};
  const TVec3 up{0, std::cos(e), -std::sin(e)};
  const TVec3 view{0, -std::sin(e), -std::cos(e)}; // from the camera into the scene

  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const double a = (px + 0.5 - camera_.OriginX) / camera_.Scale;
      // Maps the pixel centre onto the model plane, with the sign flip turning downward-growing
      // rows into model height; with origin 20 and scale 0.92, column 20 lies at a = 0.5 / 0.92 ≈
      // 0.54.
      const double b = -(py + 0.5 - camera_.OriginY) / camera_.Scale;
      const TVec3 origin = right * a + up * b;
      double t = 0, tEnd = 0;
      if (!scene.Span(origin, view, t, tEnd))
        continue;
      int nearest = -1;
      bool hit = false;
      for (int step = 0; step < kMaxSteps && t <= tEnd; ++step) {
        const double d = scene.Distance(origin + view * t, &nearest);
        if (d < kHitDistance) {
          hit = true;
          break;
        }
        // Steps only 0.7 of the distance, and at least 0.002, so bumped surfaces are not jumped
        // over and a ray never stalls.
        t += std::max(d * kStepFactor, kHitDistance * 0.5);
      }
      if (!hit)
        continue;

      const TVec3 p = origin + view * t;
      const TVec3 n = scene.Normal(p);
      const TShape& shape = scene.Shape(nearest);
      double direct = std::max(0.0, Dot(n, light_.Direction));
      if (light_.Shadows && direct > 0)
        direct *= SoftShadow(scene, p + n * 0.05, light_.Direction);
      const double ambient = light_.Ambient * (light_.Occlusion ? Occlusion(scene, p, n) : 1);

      TShadeSample& s = out.At(px, py);
      s.Hit = true;
      // Model +Y is up, so a normal whose Y exceeds TopFacing takes TopRamp when one is set.
      s.Ramp = shape.TopRamp != TRamp::Count && n.Y > shape.TopFacing ? shape.TopRamp : shape.Ramp;
      s.LevelShift = shape.LevelShift;
      s.Part = shape.Part;
      s.Depth = t;
      // Example: Ambient 0.3, occlusion 1 and direct 0.5 give 0.3 + 0.7 × 0.5 = 0.65.
      s.Light = std::clamp(ambient + (1 - light_.Ambient) * direct, 0.0, 1.0);
      s.Position = p;
    }
  return out;
}
