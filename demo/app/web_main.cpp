// The program entry in a browser: initialise the application, title it, create the main
// window and show it, as on the desktop; then the message loop runs one slice per
// animation frame of the page, until Esc ends it and the forms are destroyed in the
// desktop's order.
#include <emscripten/html5.h>

#include <exception>

#include "main_form.h"
#include <tobrix/backends/web_backend.h>
#include <tobrix/platform/application.h>

using namespace tobrix;

namespace {

struct TProgram {
  TWebBackend backend;
  TApplication application{backend};
};

TProgram* Program = nullptr;

EM_BOOL Frame(double, void*) {
  // While the error dialog is open the slice runs nothing: it is modal.
  if (Program->application.RunSlice())
    return EM_TRUE;
  Program->application.DestroyForms();
  MainForm = nullptr;
  Program->backend.ReportEnded();
  delete Program;
  Program = nullptr;
  return EM_FALSE;
}

} // namespace

int main() {
  Program = new TProgram;
  try {
    Program->application.Initialize();
    Program->application.Title = "Tobrix Engine beta build 0.03";
    Program->application.CreateForm(MainForm);
  } catch (const std::exception& e) {
    // Without a main window the program cannot run: the page shows why in its error
    // dialog and says that the program has ended, rather than leaving a blank canvas.
    Program->application.ShowException(e);
    Program->backend.ReportEnded();
    delete Program;
    Program = nullptr;
    return 1;
  }
  Program->application.ShowMainForm();
  emscripten_request_animation_frame_loop(Frame, nullptr);
  return 0;
}
