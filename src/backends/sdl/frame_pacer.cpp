#include "frame_pacer.h"

namespace tobrix {

void TFramePacer::SetRefreshInterval(int64_t microseconds) {
  interval_ = microseconds > 0 ? microseconds : 1000000 / 60;
}

void TFramePacer::Reset() {
  hasLast_ = false;
  shortFrames_ = 0;
  lastWait_ = 0;
}

int64_t TFramePacer::AfterPresent(int64_t now) {
  if (!hasLast_) {
    hasLast_ = true;
    last_ = now;
    lastWait_ = 0;
    return 0;
  }
  // The frame's own time: since the previous present, less the wait asked for after it
  // (a wait that overran counts as the frame's).
  const int64_t frame = now - last_ - lastWait_;
  last_ = now;
  if (frame >= 0 && frame < interval_ * 3 / 4) {
    if (shortFrames_ < kShortFramesToPace)
      ++shortFrames_;
  } else if (!Pacing() || frame < 0 || frame >= interval_) {
    // While pacing, a frame slowed down by other work on the machine does not end it;
    // a frame of a whole interval by itself does.
    shortFrames_ = 0;
  }
  lastWait_ = Pacing() && frame >= 0 ? interval_ - frame : 0;
  return lastWait_;
}

int64_t TFramePacer::WaitOut(int64_t now) {
  // The frame ends one interval after it was due to start, so that a wait that overran
  // or a slow frame is made up by the frames after it (at 60 Hz a loaded machine
  // oversleeps often enough to lose frames otherwise); more than a whole interval
  // behind, the loop starts afresh from now.
  const int64_t start = hasLast_ ? last_ + lastWait_ : now;
  int64_t end = start + interval_;
  if (end < now - interval_)
    end = now;
  hasLast_ = true;
  last_ = now;
  shortFrames_ = 0;
  lastWait_ = end - now; // below 0: time owed, taken from the next frame's wait
  return lastWait_ > 0 ? lastWait_ : 0;
}

} // namespace tobrix
