// Orbfall in a browser: the same window and game as on the desktop, its message loop
// run by the library one slice per animation frame of the page. After every slice the
// page's window.orbfallStatus gets the phase, score, lives, best score, whether play is
// paused, and the ship's left edge in back-surface pixels while there is a ship (null
// otherwise), for the page and its tests. The best score lives in the page's local
// storage.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <stdexcept>
#include <string_view>

#include "best_score_store.h"
#include "orb_form.h"
#include <tobrix/backends/run_in_browser.h>
#include <tobrix/platform/application.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

EM_JS(void, orbfall_report,
      (int phase, int score, int lives, int best, int paused, int hasShip, double shipX), {
        window.orbfallStatus = {
          phase : [ "title", "play", "over" ][phase],
          score : score,
          lives : lives,
          best : best,
          paused : paused != 0,
          shipX : hasShip ? shipX : null
        };
      });

void Report() {
  if (!OrbForm)
    return;
  // The ship is one of the scene's top sprites, found by its class.
  const TSpriteEngine* root =
      OrbForm->DXSpriteEngine != nullptr ? OrbForm->DXSpriteEngine->Engine() : nullptr;
  const TSprite* ship = nullptr;
  for (int32_t i = 0; root != nullptr && i < root->ChildCount() && ship == nullptr; ++i)
    if (std::string_view(root->Child(i)->ClassName()) == "TShip")
      ship = root->Child(i);
  orbfall_report(static_cast<int>(OrbForm->Phase), OrbForm->Score, OrbForm->Lives,
                 OrbForm->BestScore, OrbForm->Paused ? 1 : 0, ship != nullptr ? 1 : 0,
                 ship != nullptr ? ship->X : 0.0);
}

} // namespace

int main() {
  return RunInBrowser(
      [](TApplication& application) {
        application.Title = "Orbfall";
        TOrbForm::BestScoreLocation = TBestScoreStore::DefaultLocation();
        application.CreateForm(OrbForm);
        // The status is there from the first frame on.
        Report();
      },
      Report,
      [] {
        OrbForm = nullptr;
        // A game that could not start says why in the page's error box as it ends.
        if (!TOrbForm::StartError.empty())
          Application->ShowException(std::runtime_error(TOrbForm::StartError));
      });
}
