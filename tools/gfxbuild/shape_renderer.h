#pragma once
#include <vector>

#include "shade_buffer.h"
#include "shape.h"

// An orthographic camera looking down onto the scene from the front, tilted like
// the isometric floor: model x runs to the right of the picture, and a model point
// lands at OriginX + x * Scale and OriginY - (y cos e - z sin e) * Scale.
struct TCamera {
  double Elevation = 30; // degrees above the horizon
  double Scale = 1;      // pixels per model unit
  double OriginX = 0;    // picture position of the model origin
  double OriginY = 0;
};

// The one light of every picture: from the upper left, in front of the scene.
struct TLight {
  TVec3 Direction = Normalize(TVec3{-0.7, 0.62, 0.42}); // towards the light
  double Ambient = 0.3;
  bool Shadows = true;
  bool Occlusion = true; // darken creases and the insides of clusters
};

// Draws unions of shapes by marching a ray through every pixel centre, and lights
// the first surface each ray meets. One sample per pixel: no smoothing, so that
// the styler can make crisp pixel art of the result.
class TShapeRenderer {
public:
  TShapeRenderer(const TCamera& camera, const TLight& light) : camera_(camera), light_(light) {}

  TShadeBuffer Render(const std::vector<TShape>& shapes, int width, int height) const;

private:
  TCamera camera_;
  TLight light_;
};
