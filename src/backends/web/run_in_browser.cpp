#include <tobrix/backends/run_in_browser.h>

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <utility>

#include <tobrix/backends/web_backend.h>
#include <tobrix/platform/application.h>

// A performance mark on the page's timeline, for whoever measures how fast it starts.
// clang-format off
EM_JS(void, tobrix_web_mark, (const char* name), {
  if (window.performance && performance.mark)
    performance.mark(UTF8ToString(name));
});
// clang-format on

namespace tobrix {

namespace {

// While the picture changes, the slices run one per animation frame, so that each new
// picture reaches the screen at the next refresh. Once it has stood still for a few
// slices, they run from a timer at the same pace instead: an animation frame makes the
// browser go through its rendering steps even when nothing on the page changed, a timer
// does not. The first slice that changes the picture goes back to animation frames.
constexpr int kStillSlices = 4;
// From the timer, the slices run kRestBatch at a time: each wake-up of the page costs
// the browser about as much as a slice of a still picture, so the timer wakes the page
// once for every kRestBatch slices, and each of them runs with the clock reading the
// moment it was due (the program sees them at the display's pace, as before). A message
// for the program (a key, the pointer, the focus) wakes the page at once: the slices due
// by then run, and the animation frames take over.
constexpr int kRestBatch = 4;
// The timer's period until the animation frames have shown the display's, and the
// bounds of what is taken for it (a late frame is not a slower display).
constexpr double kDefaultPeriod = 1000.0 / 60.0;
constexpr double kShortestPeriod = 1000.0 / 240.0;
constexpr double kLongestPeriod = 1000.0 / 24.0;

// The running program: the back end, the application on it and the program's hooks,
// and how its slices are scheduled. It lives from RunInBrowser until the end of the
// last slice, after main() has returned.
struct TBrowserProgram {
  TWebBackend backend;
  TApplication application{backend};
  std::function<void()> afterSlice;
  std::function<void()> ended;
  uint64_t picturesShown = 0;
  int stillSlices = 0;
  double period = kDefaultPeriod;
  double lastFrameAt = 0;
  // The shortest time between two animation frames since they took over, 0 before two.
  double shortestFrame = 0;
  // From the timer: when the next slice is due, and the pending wake-up (0 for none).
  double nextTickAt = 0;
  long timer = 0;
};

TBrowserProgram* running = nullptr;

// Destroys the forms in the desktop's order (the last created first), lets the program
// forget them, tells the page, and frees the program.
void EndProgram() {
  TBrowserProgram* program = running;
  program->application.DestroyForms();
  if (program->ended)
    program->ended();
  program->backend.ReportEnded();
  running = nullptr;
  delete program;
}

// Runs one slice of the message loop; false when the program has ended (and is freed).
// While the error dialog is open the slice runs nothing: the dialog is modal.
bool Slice() {
  if (!running->application.RunSlice()) {
    EndProgram();
    return false;
  }
  if (running->afterSlice) {
    try {
      running->afterSlice();
    } catch (const std::exception& e) {
      running->application.ShowException(e);
    }
  }
  const uint64_t shown = running->backend.PicturesShown();
  running->stillSlices = shown == running->picturesShown ? running->stillSlices + 1 : 0;
  running->picturesShown = shown;
  return true;
}

EM_BOOL Frame(double now, void*);

void StartAnimationFrames() {
  running->lastFrameAt = 0;
  running->shortestFrame = 0;
  running->backend.SetPictureResting(false);
  emscripten_request_animation_frame_loop(Frame, nullptr);
}

// Runs the timer's slices that are due by now, each with the clock at the moment it was
// due; false when the program has ended. A wake-up late by up to another batch catches
// up on it; a page held up longer (a very busy machine, a background tab) skips the
// rest, as animation frames do.
bool RunDueSlices(bool& changed) {
  const double now = emscripten_get_now();
  changed = false;
  // A timer's delay is whole milliseconds: it may fire just under one early.
  for (int i = 0; i < 2 * kRestBatch && running->nextTickAt <= now + 1; ++i) {
    running->backend.SetSliceTime(running->nextTickAt);
    const bool alive = Slice();
    if (!alive)
      return false;
    running->backend.SetSliceTime(-1);
    changed = changed || running->stillSlices == 0;
    running->nextTickAt += running->period;
  }
  running->nextTickAt = std::max(running->nextTickAt, now);
  return true;
}

void Tick(void*);

// Sets the timer for the wake-up at which the next batch is due.
void ScheduleBatch() {
  const double wakeAt = running->nextTickAt + (kRestBatch - 1) * running->period;
  running->timer =
      emscripten_set_timeout(Tick, std::max(0.0, wakeAt - emscripten_get_now()), nullptr);
}

// A wake-up of the timer, while the picture stands still.
void Tick(void*) {
  running->timer = 0;
  bool changed = false;
  if (!RunDueSlices(changed))
    return;
  if (changed)
    StartAnimationFrames();
  else
    ScheduleBatch();
}

// A message came while the slices ran from the timer: the slices due by now run (the
// message reaches the first of them), then the animation frames take over.
void CatchUp(void*) {
  bool changed = false;
  if (!RunDueSlices(changed))
    return;
  StartAnimationFrames();
}

// Called by the back end for every message it queues. The slices run from a
// zero-delay timeout, never from inside the page's event handler.
void WakeForMessage() {
  if (running == nullptr || running->timer == 0)
    return;
  emscripten_clear_timeout(running->timer);
  running->timer = 0;
  emscripten_set_timeout(CatchUp, 0, nullptr);
}

// A slice per animation frame, while the picture changes.
EM_BOOL Frame(double now, void*) {
  if (running->lastFrameAt > 0) {
    // The display's refresh period: animation frames are stamped with the refresh they
    // belong to, so a late one is a whole number of periods after the last, and the
    // shortest gap is the period.
    const double gap = std::clamp(now - running->lastFrameAt, kShortestPeriod, kLongestPeriod);
    running->shortestFrame =
        running->shortestFrame > 0 ? std::min(running->shortestFrame, gap) : gap;
  }
  running->lastFrameAt = now;
  if (!Slice())
    return EM_FALSE;
  if (running->stillSlices < kStillSlices)
    return EM_TRUE;
  if (running->shortestFrame > 0)
    running->period = running->shortestFrame;
  running->backend.SetPictureResting(true);
  running->nextTickAt = emscripten_get_now() + running->period;
  ScheduleBatch();
  return EM_FALSE;
}

} // namespace

int RunInBrowser(const std::function<void(TApplication&)>& start, std::function<void()> afterSlice,
                 std::function<void()> ended) {
  if (running != nullptr)
    return 1;
  tobrix_web_mark("tobrix-main");
  running = new TBrowserProgram;
  running->backend.SetMessageWaker(WakeForMessage);
  running->afterSlice = std::move(afterSlice);
  running->ended = std::move(ended);
  try {
    running->application.Initialize();
    start(running->application);
  } catch (const std::exception& e) {
    // Without its forms the program cannot run: the page shows why in its error dialog
    // and says that the program has ended, rather than leaving a blank canvas.
    running->application.ShowException(e);
    EndProgram();
    return 1;
  }
  running->application.ShowMainForm();
  tobrix_web_mark("tobrix-started");
  // The first slice runs at once, so that the first picture is on the canvas for the
  // page's first paint rather than an animation frame later.
  if (!Slice())
    return 0;
  emscripten_request_animation_frame_loop(Frame, nullptr);
  return 0;
}

} // namespace tobrix
