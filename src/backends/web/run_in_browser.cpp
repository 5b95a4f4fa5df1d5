#include <tobrix/backends/run_in_browser.h>

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <utility>

#include <tobrix/backends/web_backend.h>
#include <tobrix/platform/application.h>

namespace tobrix {

namespace {

// While the picture changes, the slices run one per animation frame, so that each new
// picture reaches the screen at the next refresh. Once it has stood still for a few
// slices, they run from a timer at the same pace instead: an animation frame makes the
// browser go through its rendering steps even when nothing on the page changed, a timer
// does not. The first slice that changes the picture goes back to animation frames.
constexpr int kStillSlices = 4;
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
  double nextTickAt = 0;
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

// A slice from the timer, while the picture stands still.
void Tick(void*) {
  if (!Slice())
    return;
  if (running->stillSlices == 0) {
    running->lastFrameAt = 0;
    emscripten_request_animation_frame_loop(Frame, nullptr);
    return;
  }
  // Each tick is due one period after the last was due, so that the pace does not
  // drift by the timer's lateness.
  const double now = emscripten_get_now();
  running->nextTickAt = std::max(running->nextTickAt + running->period, now);
  emscripten_set_timeout(Tick, running->nextTickAt - now, nullptr);
}

// A slice per animation frame, while the picture changes.
EM_BOOL Frame(double now, void*) {
  if (running->lastFrameAt > 0) {
    // The display's refresh period, smoothed over the last frames.
    const double period = std::clamp(now - running->lastFrameAt, kShortestPeriod, kLongestPeriod);
    running->period += (period - running->period) / 8;
  }
  running->lastFrameAt = now;
  if (!Slice())
    return EM_FALSE;
  if (running->stillSlices < kStillSlices)
    return EM_TRUE;
  running->nextTickAt = emscripten_get_now() + running->period;
  emscripten_set_timeout(Tick, running->period, nullptr);
  return EM_FALSE;
}

} // namespace

int RunInBrowser(const std::function<void(TApplication&)>& start, std::function<void()> afterSlice,
                 std::function<void()> ended) {
  if (running != nullptr)
    return 1;
  running = new TBrowserProgram;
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
  emscripten_request_animation_frame_loop(Frame, nullptr);
  return 0;
}

} // namespace tobrix
