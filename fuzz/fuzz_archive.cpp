// Fuzzes the picture archive the way the program reads gfx.tfx: the bytes are
// loaded into the image list of a started 800 x 600 x 16 offscreen display, so that
// every picture read is cut into patterns and copied onto surfaces, then patterns
// of every picture are drawn onto the back surface, some of them clipped at its
// edges, and every picture is looked up by its name.
//
// The bytes are first read into a collection bound to no display. Only archives
// whose pictures hold kMaxDisplayedPixels pixels or fewer in all go on to the
// display: a few bytes of RLE data can describe a picture of 32 Mpixels, whose
// conversion onto surfaces takes seconds in this instrumented build and would trip
// the time limit on every such input without pointing at any fault. The reader and
// the decoder still see those inputs whole.
//
// Errors of the program's Exception family are the reader's answer to bad bytes.
// Anything else (another exception, a crash, a sanitizer report, a leak) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "offscreen_pictures.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

// Twice the pixels of all the demo's pictures together.
constexpr int64_t kMaxDisplayedPixels = int64_t{1} << 20;

// One started display for the whole run: starting it per input would cost more
// than most inputs. Inputs leave nothing behind in it (see below).
TOffscreenPictures& Display() {
  // Never destroyed: the fuzzer ends the process without running destructors in
  // most of its exits, and a display reachable from here is no leak.
  static TOffscreenPictures* display = new TOffscreenPictures("fuzz_archive");
  return *display;
}

// Draws three patterns of item: the first inside the back surface, the middle one
// over its top-left corner and the last over its bottom-right corner.
void DrawPatterns(TPictureCollectionItem& item, TDirectDrawSurface& back) {
  const int32_t halfW = item.CellWidth() / 2;
  const int32_t halfH = item.CellHeight() / 2;
  item.DrawPattern(back, 10, 10, 0);
  item.DrawPattern(back, -halfW, -halfH, item.PatternCount() / 2);
  item.DrawPattern(back, back.Width() - halfW, back.Height() - halfH, item.PatternCount() - 1);
}

// The pixels of all the archive's pictures, read without a display; 0 when the
// archive is rejected, since then no picture gets surfaces.
int64_t PicturePixels(const uint8_t* data, size_t size) {
  TPictureCollection pictures;
  TMemoryStream stream(data, static_cast<int64_t>(size));
  try {
    pictures.LoadFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  int64_t pixels = 0;
  for (int i = 0; i < pictures.Count(); ++i) {
    const TPicture& picture = pictures.Items(i)->Picture();
    pixels += int64_t{picture.Width()} * picture.Height();
  }
  return pixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (PicturePixels(data, size) > kMaxDisplayedPixels)
    return 0;
  TOffscreenPictures& display = Display();
  TPictureCollection& pictures = display.Pictures();
  TMemoryStream stream(data, static_cast<int64_t>(size));
  try {
    pictures.LoadFromStream(stream);
  } catch (const EDirectDrawSurfaceError&) {
    // A picture that neither video nor system memory can hold: the pictures keep
    // what was made before it and are drawn all the same.
  } catch (const Exception&) {
    // Rejected: the pictures read before the error stay, without surfaces.
    for (int i = 0; i < pictures.Count(); ++i)
      if (pictures.Items(i)->Active() || pictures.Items(i)->SurfaceCount() > 0)
        std::abort();
  }
  TDirectDrawSurface& back = display.BackSurface();
  for (int i = 0; i < pictures.Count(); ++i) {
    TPictureCollectionItem& item = *pictures.Items(i);
    DrawPatterns(item, back);
    if (pictures.IndexOfName(item.Name()) < 0)
      std::abort(); // every picture is found by its own name
  }
  pictures.Clear();
  return 0;
}
