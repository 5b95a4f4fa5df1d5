#pragma once
#include <cstdint>
#include <vector>

#include "raster_image.h"

// The colour families of the demo's one palette. Each has an outline colour and a
// ramp of shades from dark to light.
enum class TRamp : uint8_t {
  Ink, // the darkest colour: outer outlines, eyes and dithered ground shadows
  Skin,
  Hair,
  Tunic,
  Trousers,
  Boots,
  Belt,
  Gold,
  Scarf,
  Leaves,
  Bark,
  Stone,
  GrassLight,
  GrassDark,
  Blossom,
  Sky,
  Cloud,
  HillFar,
  HillNear,
  Count
};

// The one palette of every picture. Index 0 is the transparent colour, magenta,
// which no art colour comes near, not even after reduction to 5-6-5 or 5-5-5 bits.
class TPalette {
public:
  static constexpr uint8_t kKey = 0;
  static constexpr TRgb kKeyColor{255, 0, 255};
  static constexpr uint32_t kKeyColorValue = 0xFF00FF; // red in the lowest byte

  static const std::vector<TRgb>& Colors();
  static int Levels(TRamp ramp);
  // Shade level of a ramp, clamped to the ramp; level -1 is the ramp's outline.
  static uint8_t Index(TRamp ramp, int level);
  static uint8_t Outline(TRamp ramp) { return Index(ramp, -1); }
  static TRgb Color(TRamp ramp, int level) { return Colors()[Index(ramp, level)]; }
};
