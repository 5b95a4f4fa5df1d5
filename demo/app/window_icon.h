#pragma once
#include <cstdint>

// The demo's icon for its window: the hero, drawn by gfxbuild at build time and
// compiled into the program, so the window has its icon wherever the program runs
// from, with no file to find at run time. The pixels are 8-bit red, green, blue and
// alpha, rows from the top. Defined in a source file that the build generates.
struct TWindowIcon {
  int Width;
  int Height;
  const uint8_t* Rgba;

  static const TWindowIcon& Pixels();
};
