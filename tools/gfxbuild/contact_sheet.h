#pragma once
#include <vector>

#include "picture_book.h"
#include "raster_image.h"

// Review sheets of the demo's pictures.
class TContactSheet {
public:
  // Every picture, each of its patterns set apart, enlarged three times and
  // labelled with its name and sizes, on a neutral grey.
  static TRasterImage Sheet(const std::vector<TBookPicture>& book);
  // One 800 x 600 frame of the scene as the demo builds it, with the view moved so
  // that the hero, walking right, stands at world position heroX.
  static TRasterImage Scene(const std::vector<TBookPicture>& book, int heroX);
};
