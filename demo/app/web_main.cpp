// The program entry in a browser: initialise the application, title it, create the main
// window and show it, as on the desktop; then the message loop runs one slice per
// animation frame of the page, until Esc ends it and the forms are destroyed in the
// desktop's order.
#include <emscripten/html5.h>

#include <cstdio>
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
  // The error dialog is modal: nothing runs until it is closed.
  if (Program->backend.ErrorBoxOpen())
    return EM_TRUE;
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
    std::fprintf(stderr, "tobrix: %s\n", e.what());
    delete Program;
    Program = nullptr;
    return 1;
  }
  Program->application.ShowMainForm();
  emscripten_request_animation_frame_loop(Frame, nullptr);
  return 0;
}
