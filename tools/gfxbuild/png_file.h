#pragma once
#include <string>

#include "raster_image.h"

// Saves pictures for review as 8-bit RGB PNG files.
class TPngFile {
public:
  // Throws std::runtime_error when the file cannot be written.
  static void Write(const std::string& path, const TRasterImage& image);
};
