// The program entry in a browser: the application is titled and its main window made
// as on the desktop; the library then runs the message loop one slice per animation
// frame of the page, until Esc ends it and the forms are destroyed.
#include "main_form.h"
#include <tobrix/backends/run_in_browser.h>
#include <tobrix/platform/application.h>

using namespace tobrix;

int main() {
  return RunInBrowser(
      [](TApplication& application) {
        application.Title = "Tobrix Engine beta build 0.03";
        application.CreateForm(MainForm);
      },
      {}, [] { MainForm = nullptr; });
}
