// The program entry: initialise the application, title it, create the main window,
// run the message loop, end.
#include <cstdio>
#include <exception>

#include "application.h"
#include "exceptions.h"
#include "main_form.h"
#include "sdl_backend.h"

int main() {
  try {
    TSdlBackend backend;
    TApplication application(backend);
    application.Initialize();
    application.Title = "Tobrix Engine beta build 0.03";
    application.CreateForm(MainForm);
    application.Run();
    application.DestroyForms();
    MainForm = nullptr;
    return 0;
  } catch (const std::exception& e) {
    // An error before the message loop runs (no window, no display at all) ends the
    // program with the reason.
    std::fprintf(stderr, "tobrix: %s\n", e.what());
    return 1;
  }
}
