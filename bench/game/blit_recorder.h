#pragma once
#include <cstdint>
#include <vector>

#include <tobrix/platform/types.h>

namespace tobrix {
class TDirectDrawSurface;
} // namespace tobrix

// One call of TDirectDrawSurface::BlitFrom as the caller made it, before clipping.
struct TRecordedBlit {
  const tobrix::TDirectDrawSurface* Dest = nullptr;
  const tobrix::TDirectDrawSurface* Source = nullptr;
  int32_t X = 0;
  int32_t Y = 0;
  tobrix::TRect SourceRect;
  bool Transparent = false;
};

// A copy that BlitFrom actually makes: the clipped source and destination rectangles
// (always of equal, non-empty size).
struct TClippedBlit {
  const tobrix::TDirectDrawSurface* Dest = nullptr;
  const tobrix::TDirectDrawSurface* Source = nullptr;
  tobrix::TRect SourceRect;
  tobrix::TRect DestRect;
  bool Transparent = false;
  bool operator==(const TClippedBlit&) const = default;
};

// Records every BlitFrom made by the engine's drawing code while it exists. The
// benchmark executable is linked with BlitFrom wrapped (--wrap), so the calls reach
// the recorder first and then the real copy; nothing in the engine changes. Only one
// recorder may exist at a time. The recording allocates, so it belongs outside timed
// loops.
class TBlitRecorder {
public:
  TBlitRecorder();
  ~TBlitRecorder();
  TBlitRecorder(const TBlitRecorder&) = delete;
  TBlitRecorder& operator=(const TBlitRecorder&) = delete;

  const std::vector<TRecordedBlit>& Blits() const { return blits_; }

private:
  friend void RecordBlit(const TRecordedBlit& blit);
  std::vector<TRecordedBlit> blits_;
};

// The copies the recorded calls make, in call order, clipped by the same rules as
// BlitFrom (left and top against the destination, then the source; right and bottom
// likewise; each cut applied to both rectangles). Calls that copy nothing are left out.
std::vector<TClippedBlit> ClipBlits(const std::vector<TRecordedBlit>& blits);
