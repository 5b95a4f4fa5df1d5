// The best score in the browser: an entry of the page's local storage. A page whose
// storage is refused (a private window, a blocked site) plays on with nothing kept.
#include "best_score_store.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

EM_JS(int, orbfall_best_load, (const char* key), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text == = null || ! / ^[0 - 9] {
          1, 9
        } $ /.test(text))
      return 0;
    return Number(text);
  } catch (e) {
    return 0;
  }
});

EM_JS(int, orbfall_best_save, (const char* key, int score), {
  try {
    window.localStorage.setItem(UTF8ToString(key), String(score));
    return 1;
  } catch (e) {
    return 0;
  }
});

std::string TBestScoreStore::DefaultLocation() {
  return "orbfall.best";
}

int32_t TBestScoreStore::Load() const {
  return location_.empty() ? 0 : orbfall_best_load(location_.c_str());
}

bool TBestScoreStore::Save(int32_t score) const {
  return !location_.empty() && score >= 0 && orbfall_best_save(location_.c_str(), score) != 0;
}
