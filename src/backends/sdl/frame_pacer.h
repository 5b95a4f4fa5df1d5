#pragma once
#include <cstdint>

namespace tobrix {

// Keeps a loop that presents every frame "after the vertical blank" from spinning where
// the driver does not actually wait for it (software renderers, virtual X servers, some
// drivers with vsync forced off). Told the time after each such present, it measures
// how long each frame took on its own (without the waits it asked for). Presents that
// wait for the blank make every frame last a whole interval (or a multiple), apart from
// a few quick ones while the driver's queue fills; so when several frames in a row take
// less than three quarters of the display's refresh interval, presents are not waiting,
// and it asks to wait out the rest of the interval after each present. As soon as a
// frame takes a whole interval or more by itself (presents wait again, or the frames
// are slow), it asks for no waits until the next such run of short frames.
//
// A frame that is not shown at all (the picture did not change), or one shown in a way
// that never waits for the blank, is held to the refresh interval outright (WaitOut). It
// says nothing about presents, and a present after such a wait may come at any point
// of the interval and so look short: the run of short frames starts anew after it.
//
// Times are microseconds of a steady clock. Pure arithmetic: the caller reads the clock
// and does the waiting.
class TFramePacer {
public:
  // How many short frames in a row show that presents do not wait.
  static constexpr int kShortFramesToPace = 6;

  // The display's refresh interval; a value of 0 or less means 60 Hz. Set again
  // whenever the window may show on another display or the display changed its mode.
  void SetRefreshInterval(int64_t microseconds);
  int64_t RefreshInterval() const { return interval_; }

  // After a present that should have waited for the vertical blank, at time now: how
  // long to wait before going on (0 when presents wait by themselves).
  int64_t AfterPresent(int64_t now);

  // After a frame that was not presented, or presented without any wait for the blank,
  // at time now: how long to wait so that the frame lasts one refresh interval, counted
  // from when it was due to start.
  int64_t WaitOut(int64_t now);

  // Forgets the frames seen so far (vsync turned off, the window remade).
  void Reset();

  bool Pacing() const { return shortFrames_ >= kShortFramesToPace; }

private:
  int64_t interval_ = 1000000 / 60;
  bool hasLast_ = false;
  int64_t last_ = 0;     // the previous present's time
  int64_t lastWait_ = 0; // the wait asked for after it (below 0: time owed by WaitOut)
  int shortFrames_ = 0;  // short frames in a row
};

} // namespace tobrix
