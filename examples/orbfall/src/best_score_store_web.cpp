// The best score in the browser: an entry of the page's local storage. A page whose
// storage is refused (a private window, a blocked site) plays on with nothing kept.
#include "best_score_store.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// The stored text counts only when it is a whole number written as this code writes
// it. (The script is kept to plain operators: the macro respaces its tokens.)
EM_JS(int, orbfall_best_load, (const char* key), {
  try {
    var text = window.localStorage.getItem(UTF8ToString(key));
    if (text == null)
      return 0;
    var score = Number(text);
    if (!Number.isInteger(score) || score < 0 || score > 2147483647 || String(score) != text)
      return 0;
    return score;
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
