#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture_limits.h"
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
};

// Reads PNG files with libpng. Every colour type is taken: grey and palette pictures
// become true colour, a palette's or grey picture's transparent colour becomes alpha,
// and 16-bit samples are rounded to 8 bits. Interlaced files are read whole.
class TPngReader {
public:
  // Pixels of the largest picture read, of any shape: as many as the program expands
  // from data that does not bound its size, which a PNG's compressed data is too.
  static constexpr int64_t kMaxPixels = tobrix::kMaxExpandedPixels;

  // bytes: the whole file. Raises EPackError with a message that starts with label
  // (the file's path): not a PNG, a damaged PNG, a picture larger than the limits.
  static TPngPicture Read(std::span<const uint8_t> bytes, const std::string& label);
};
