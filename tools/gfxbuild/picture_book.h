#pragma once
#include <string>
#include <vector>

#include "dib_writer.h"
#include "raster_image.h"

// One picture of the demo as it goes into the archive.
struct TBookPicture {
  std::string Name;
  TRasterImage Image;   // the whole picture; patterns side by side
  int PatternWidth = 0; // 0: the whole picture is one pattern
  int PatternHeight = 0;
  bool Transparent = false; // has pixels of the transparent colour
  TDibOptions Storage;      // bit depth and compression in the archive
};

// The pictures of the demo: what each one is, its size and pattern layout, and
// how it is stored. The drawing itself is done by the models and painters.
class TPictureBook {
public:
  // The hero's box: every hero picture has patterns of exactly this size.
  static constexpr int kHeroWidth = 40;
  static constexpr int kHeroHeight = 64;
  static constexpr int kWalkPatterns = 7;

  // Names of the hero's pictures for facing 0 to 7, clockwise from up.
  static std::string HeroPictureName(int facing, bool walking);

  // Every picture, in archive order. Throws std::runtime_error when a drawing does
  // not fit its picture or an opaque colour would be taken for the transparent one.
  static std::vector<TBookPicture> Build();
};
