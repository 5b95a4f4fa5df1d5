#pragma once
#include <cstdint>
#include <vector>

// A square picture with an alpha channel: 8-bit red, green, blue and alpha per pixel,
// rows from the top.
struct TIconImage {
  int Size = 0;
  std::vector<uint8_t> Rgba;
};

// The demo's application icon: the hero standing in a round window onto its world, a
// sky over a strip of grass. Drawn directly at each size (not scaled down from a big
// one), so that small icons keep crisp one-pixel outlines like the rest of the art.
class TIconPainter {
public:
  static constexpr int kSizes[] = {32, 48, 64, 128, 256};

  // size: 16 to 1024 pixels.
  static TIconImage Paint(int size);
};
