// Orbfall in a browser: the same window and game as on the desktop, its message loop
// run by the library one slice per animation frame of the page. After every slice the
// page's window.orbfallStatus gets the phase, score and lives, for the page and its
// tests.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "orb_form.h"
#include <tobrix/backends/run_in_browser.h>
#include <tobrix/platform/application.h>

using namespace tobrix;

namespace {

EM_JS(void, orbfall_report, (int phase, int score, int lives), {
  window.orbfallStatus = {phase : [ "title", "play", "over" ][phase], score : score, lives : lives};
});

void Report() {
  if (OrbForm)
    orbfall_report(static_cast<int>(OrbForm->Phase), OrbForm->Score, OrbForm->Lives);
}

} // namespace

int main() {
  return RunInBrowser(
      [](TApplication& application) {
        application.Title = "Orbfall";
        application.CreateForm(OrbForm);
        // The status is there from the first frame on.
        Report();
      },
      Report, [] { OrbForm = nullptr; });
}
