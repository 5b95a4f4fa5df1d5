#pragma once
#include <cstdint>
#include <vector>

// Orbfall's window icon: the menu icon that orbfall-art draws, compiled into the
// program as PNG bytes at build time and decoded when the window is made.
class TWindowIcon {
public:
  // The PNG file's bytes (defined in a source the build generates).
  static const unsigned char Png[];
  static const unsigned PngSize;

  // Decodes Png; false (and nothing set) when it is not a PNG libpng can read.
  bool Decode();
  int Width() const { return width_; }
  int Height() const { return height_; }
  // 8-bit red, green, blue and alpha per pixel, rows from the top.
  const uint8_t* Rgba() const { return rgba_.data(); }

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
};
