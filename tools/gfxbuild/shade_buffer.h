#pragma once
#include <cstdint>
#include <vector>

#include "palette.h"
#include "vec3.h"

// What the shape renderer saw through one pixel.
struct TShadeSample {
  bool Hit = false;
  TRamp Ramp = TRamp::Ink;
  int LevelShift = 0;
  int Part = 0;
  double Depth = 0; // distance along the view ray; larger is further away
  double Light = 0; // 0 (unlit) to 1 (fully lit)
  TVec3 Position;   // the surface point in model space
};

// The renderer's output, one sample per pixel, top row first.
class TShadeBuffer {
public:
  TShadeBuffer(int width, int height)
      : width_(width), height_(height), samples_(static_cast<size_t>(width * height)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  TShadeSample& At(int x, int y) { return samples_[static_cast<size_t>(y * width_ + x)]; }
  const TShadeSample& At(int x, int y) const {
    return samples_[static_cast<size_t>(y * width_ + x)];
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

private:
  int width_;
  int height_;
  std::vector<TShadeSample> samples_;
};
