#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "png_image.h"
#include "png_write.h"
#include "raster_image.h"

// A picture read from a PNG file.
struct TPngPicture {
  TRasterImage Image; // true colour, 8 bits per channel
  // One alpha value per pixel, rows top first; empty when the PNG has no alpha
  // channel and no transparent colour.
  std::vector<uint8_t> Alpha;
  // The PNG's sBIT chunk for red, green and blue, when it has one.
  std::optional<TSignificantBits> SignificantBits;
  // The picture as the engine decoded it; Image and Alpha are made from it.
  tobrix::TPngImage Decoded;
};

// Reads PNG files with the engine's PNG reader (tobrix::TPngImage), which programs
// also load pictures with at run time.
class TPngReader {
public:
  // Pixels of the largest picture read, of any shape.
  static constexpr int64_t kMaxPixels = tobrix::TPngImage::kMaxPixels;

  // bytes: the whole file. Raises EPackError with a message that starts with label
  // (the file's path): not a PNG, a damaged PNG, a picture larger than the limits.
  static TPngPicture Read(std::span<const uint8_t> bytes, const std::string& label);

  // The true-colour image of png's pixels as they stand.
  static TRasterImage ImageOf(const tobrix::TPngImage& png);
};
