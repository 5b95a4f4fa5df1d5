// Fuzzes the bitmap reader on the data of a "TDIB" picture (info or core header,
// no file header): ReadImage, then MakeDrawable (which expands RLE data), then
// drawing into small targets of every depth the drawing code converts to, once
// from the picture's top-left corner and once over its bottom-right corner.
//
// Errors of the program's Exception family are the reader's answer to bad bytes.
// Anything else is a finding, and so is an image read that breaks the reader's own
// promises about its layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dib.h"
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

constexpr int32_t kTargetSide = 24;

void DrawEverywhere(TDIB& dib) {
  const TRect whole{0, 0, dib.Width(), dib.Height()};
  const TRect corner{dib.Width() - kTargetSide / 2, dib.Height() - kTargetSide / 2,
                     dib.Width() + kTargetSide / 2, dib.Height() + kTargetSide / 2};
  for (int bitCount : {8, 16, 24, 32}) {
    const int32_t pitch = kTargetSide * bitCount / 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * kTargetSide);
    const TPixelTarget target{pixels.data(), pitch, kTargetSide, kTargetSide, bitCount};
    dib.DrawTo(target, whole);
    dib.DrawTo(target, corner);
  }
}

// What a successfully read image promises: rows padded to 4 bytes, and for an
// uncompressed image pixel memory of exactly its rows.
void CheckLayout(const TDIB& dib) {
  if (dib.Empty())
    return;
  const int64_t rowBits = int64_t{dib.Width()} * dib.BitsPerPixel();
  if (dib.Width() <= 0 || dib.Height() <= 0 || dib.RowBytes() != (rowBits + 31) / 32 * 4)
    std::abort();
  if (!dib.Image().Compressed() && dib.ImageSize() != dib.RowBytes() * dib.Height())
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream stream(data, static_cast<int64_t>(size));
  TDIB dib;
  try {
    dib.ReadImage(stream);
  } catch (const Exception&) {
    if (!dib.Empty())
      std::abort(); // a failed read keeps the image it had: the empty one
    return 0;
  }
  CheckLayout(dib);
  try {
    dib.MakeDrawable();
  } catch (const Exception&) {
    return 0;
  }
  if (dib.Image().Compressed())
    std::abort();
  CheckLayout(dib);
  DrawEverywhere(dib);
  return 0;
}
