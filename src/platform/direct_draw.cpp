/*
 * Keeps the video and system memory budgets that surfaces reserve against, and tracks every
 * surface made on it so they can be marked lost.
 */
#include <tobrix/platform/direct_draw.h>

#include <algorithm>

#include <tobrix/platform/direct_draw_surface.h>

namespace tobrix {

TDirectDraw::TDirectDraw(int bitCount, int64_t videoMemoryBytes, int64_t systemMemoryBytes)
    : bitCount_(bitCount), videoLimit_(videoMemoryBytes), systemLimit_(systemMemoryBytes) {}

TDirectDraw::~TDirectDraw() {
  // Surfaces still alive lose their device: they stay lost until freed.
  for (TDirectDrawSurface* s : surfaces_) {
    s->MarkLost();
    // Clearing dd_ and reserved_ keeps a surface's later Free and destructor from touching this
    // object.
    s->dd_ = nullptr;
    s->reserved_ = 0;
  }
}

void TDirectDraw::LoseSurfaces() {
  for (TDirectDrawSurface* s : surfaces_) s->MarkLost();
}

bool TDirectDraw::Reserve(int64_t bytes, bool& inSystemMemory) {
  // Video memory is tried first unless the caller asks for system memory. With a video limit of
  // 1000, 800 used and a request of 300, the bytes go to system memory and inSystemMemory is set.
  if (!inSystemMemory && bytes <= videoLimit_ - videoUsed_) {
    videoUsed_ += bytes;
    return true;
  }
  if (bytes <= systemLimit_ - systemUsed_) {
    systemUsed_ += bytes;
    inSystemMemory = true;
    return true;
  }
  return false;
}

void TDirectDraw::Release(int64_t bytes, bool inSystemMemory) {
  (inSystemMemory ? systemUsed_ : videoUsed_) -= bytes;
}

} // namespace tobrix
