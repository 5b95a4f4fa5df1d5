#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One colour of 8 bits per channel.
struct TRgb {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  bool operator==(const TRgb&) const = default;
};

// A picture in memory, top row first, as the writers take it: either true-colour
// pixels or indexes into a palette of at most 256 colours.
class TRasterImage {
public:
  TRasterImage() = default;
  // A true-colour image, every pixel black.
  static TRasterImage Rgb(int32_t width, int32_t height);
  // A palette image, every pixel index 0. The palette holds 1 to 256 colours.
  static TRasterImage Indexed(int32_t width, int32_t height, std::vector<TRgb> palette);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool IsIndexed() const { return indexed_; }
  const std::vector<TRgb>& Palette() const { return palette_; }

  // Palette images only.
  uint8_t IndexAt(int32_t x, int32_t y) const;
  void SetIndex(int32_t x, int32_t y, uint8_t index);

  // The colour a pixel shows, through the palette for a palette image.
  TRgb ColorAt(int32_t x, int32_t y) const;
  // True-colour images only.
  void SetColor(int32_t x, int32_t y, TRgb color);

  bool operator==(const TRasterImage&) const = default;

private:
  size_t Offset(int32_t x, int32_t y) const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool indexed_ = false;
  std::vector<TRgb> palette_;
  std::vector<uint8_t> indexes_;
  std::vector<TRgb> colors_;
};
