// Orbfall in a browser: the same window and game as on the desktop, its message loop
// run one slice per animation frame of the page. After every slice the page's
// window.orbfallStatus gets the phase, score, lives, best score and whether play is
// paused, for the page and its tests.
// The best score lives in the page's local storage.
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <exception>
#include <stdexcept>

#include "best_score_store.h"
#include "orb_form.h"
#include <tobrix/backends/web_backend.h>
#include <tobrix/platform/application.h>

using namespace tobrix;

namespace {

struct TProgram {
  TWebBackend backend;
  TApplication application{backend};
};

TProgram* Program = nullptr;

EM_JS(void, orbfall_report, (int phase, int score, int lives, int best, int paused),
      {
        window.orbfallStatus = {
          phase : [ "title", "play",
                    "over" ][phase], score : score, lives : lives, best : best, paused : paused != 0
        };
      });

EM_BOOL Frame(double, void*) {
  if (Program->application.RunSlice()) {
    if (OrbForm)
      orbfall_report(static_cast<int>(OrbForm->Phase), OrbForm->Score, OrbForm->Lives,
                     OrbForm->BestScore, OrbForm->Paused ? 1 : 0);
    return EM_TRUE;
  }
  // A game that could not start says why in the page's error box as it ends.
  if (!TOrbForm::StartError.empty())
    Program->application.ShowException(std::runtime_error(TOrbForm::StartError));
  Program->application.DestroyForms();
  OrbForm = nullptr;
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
    Program->application.Title = "Orbfall";
    TOrbForm::BestScoreLocation = TBestScoreStore::DefaultLocation();
    Program->application.CreateForm(OrbForm);
  } catch (const std::exception& e) {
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
