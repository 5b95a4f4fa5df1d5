/*
 * Records and clips the copies the engine's drawing makes. A file-level pointer names the live
 * recorder: the constructor sets it and the destructor clears it. The wrapped BlitFrom appends
 * each call while that pointer is set, then always forwards to the real copy. ClipBlits turns the
 * raw calls into the rectangles actually copied.
 */
#include "blit_recorder.h"

#include <tobrix/platform/direct_draw_surface.h>

using namespace tobrix;

namespace {
TBlitRecorder* activeRecorder = nullptr;
} // namespace

void RecordBlit(const TRecordedBlit& blit) {
  // Called only from the wrapper, after the wrapper has checked that activeRecorder is set.
  activeRecorder->blits_.push_back(blit);
}

TBlitRecorder::TBlitRecorder() {
  activeRecorder = this;
  // Reserving up front keeps the first 1024 recorded calls from reallocating the vector.
  blits_.reserve(1024);
}

TBlitRecorder::~TBlitRecorder() {
  // Once cleared, later BlitFrom calls go straight to the real copy without being recorded.
  activeRecorder = nullptr;
}

// The linker's --wrap of TDirectDrawSurface::BlitFrom sends the program's calls here
// (by its mangled name); the real function is reached through the __real_ name. A
// member function takes the object as its first argument at the machine level.
extern "C" {
void __real__ZN6tobrix18TDirectDrawSurface8BlitFromEiiRKNS_5TRectEPKS0_b(
    TDirectDrawSurface* self, int32_t x, int32_t y, const TRect& sourceRect,
    const TDirectDrawSurface* source, bool transparent);

void __wrap__ZN6tobrix18TDirectDrawSurface8BlitFromEiiRKNS_5TRectEPKS0_b(
    TDirectDrawSurface* self, int32_t x, int32_t y, const TRect& sourceRect,
    const TDirectDrawSurface* source, bool transparent) {
  // The call is stored as made, unclipped, before the real copy runs.
  if (activeRecorder) [[unlikely]]
    RecordBlit(TRecordedBlit{self, source, x, y, sourceRect, transparent});
  __real__ZN6tobrix18TDirectDrawSurface8BlitFromEiiRKNS_5TRectEPKS0_b(self, x, y, sourceRect,
                                                                      source, transparent);
}
}

std::vector<TClippedBlit> ClipBlits(const std::vector<TRecordedBlit>& blits) {
  std::vector<TClippedBlit> out;
  for (const TRecordedBlit& b : blits) {
    const TDirectDrawSurface* dest = b.Dest;
    const TDirectDrawSurface* source = b.Source;
    if (!dest || !source || b.X > dest->Width() || b.Y > dest->Height())
      continue;
    // Calls between missing, lost or locked surfaces, or between surfaces of different bit depth,
    // are dropped and copy nothing.
    if (!dest->Exists() || !source->Exists() || dest->IsLost() || source->IsLost() ||
        dest->Locked() || source->Locked() || dest->BitCount() != source->BitCount())
      continue;
    TRect src = b.SourceRect;
    TRect dst = Bounds(b.X, b.Y, src.Width(), src.Height());
    if (dst.Left < 0) {
      // Each cut moves both rectangles by the same amount: if dst.Left is -10, src.Left grows by
      // 10 and dst.Left becomes 0, so both lose 10 columns.
      src.Left -= dst.Left;
      dst.Left = 0;
    }
    if (dst.Top < 0) {
      src.Top -= dst.Top;
      dst.Top = 0;
    }
    if (src.Left < 0) {
      dst.Left -= src.Left;
      src.Left = 0;
    }
    if (src.Top < 0) {
      dst.Top -= src.Top;
      src.Top = 0;
    }
    if (dst.Right > dest->Width()) {
      // If dst.Right is 820 on an 800-wide destination, src.Right also shrinks by 20.
      src.Right -= dst.Right - dest->Width();
      dst.Right = dest->Width();
    }
    if (dst.Bottom > dest->Height()) {
      src.Bottom -= dst.Bottom - dest->Height();
      dst.Bottom = dest->Height();
    }
    if (src.Right > source->Width()) {
      dst.Right -= src.Right - source->Width();
      src.Right = source->Width();
    }
    if (src.Bottom > source->Height()) {
      dst.Bottom -= src.Bottom - source->Height();
      src.Bottom = source->Height();
    }
    // Clipping can leave a rectangle empty or inverted; such a call copies nothing.
    if (src.Left >= src.Right || src.Top >= src.Bottom || dst.Left >= dst.Right ||
        dst.Top >= dst.Bottom)
      continue;
    out.push_back(TClippedBlit{dest, source, src, dst, b.Transparent});
  }
  return out;
}
