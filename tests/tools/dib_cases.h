#pragma once
#include <cstdint>
#include <vector>

#include "dib_writer.h"
#include "raster_image.h"

// One way of storing a bitmap, with the picture it is tried on.
struct TDibCase {
  const char* Name;
  TDibOptions Options;
  int PaletteColors;    // the source is a palette image of this many colours; 0: true colour
  uint32_t Compression; // the compression field the bitmap must carry
};

// Every depth, header, row order and compression the writer offers, shared by the
// tests that read its output back.
class TDibCases {
public:
  static const std::vector<TDibCase>& All();
  static TRasterImage Source(const TDibCase& c);
  // What a source colour reads back as: 16-bit pixels keep 5 (or 6) bits per
  // channel, widened again by repeating their high bits.
  static TRgb Expected(const TDibCase& c, TRgb source);
  // A palette image with long runs, two-colour alternation and noise, so that every
  // kind of RLE record occurs, on an odd width so that rows need padding.
  static TRasterImage PatternImage(int colors);
  static TRasterImage RgbImage();
};
