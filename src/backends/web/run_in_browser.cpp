#include <tobrix/backends/run_in_browser.h>

#include <emscripten/html5.h>

#include <exception>
#include <utility>

#include <tobrix/backends/web_backend.h>
#include <tobrix/platform/application.h>

namespace tobrix {

namespace {

// The running program: the back end, the application on it and the program's hooks.
// It lives from RunInBrowser until the end of the last slice, after main() has returned.
struct TBrowserProgram {
  TWebBackend backend;
  TApplication application{backend};
  std::function<void()> afterSlice;
  std::function<void()> ended;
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

// One slice of the message loop per animation frame. While the error dialog is open
// the slice runs nothing: the dialog is modal.
EM_BOOL Frame(double, void*) {
  if (running->application.RunSlice()) {
    if (running->afterSlice) {
      try {
        running->afterSlice();
      } catch (const std::exception& e) {
        running->application.ShowException(e);
      }
    }
    return EM_TRUE;
  }
  EndProgram();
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
