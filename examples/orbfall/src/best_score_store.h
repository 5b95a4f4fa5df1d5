#pragma once
#include <cstdint>
#include <string>

// The best score kept between runs of the program. On the desktop it is a file (one
// decimal number), replaced as a whole on every save, so that a crash mid-write leaves
// the old score or the new one, never a torn file. In the browser it is an entry of
// the page's local storage, named by the same string.
//
// A store with an empty location keeps nothing: Load gives 0, Save does nothing. A
// missing, unreadable or malformed record also loads as 0.
class TBestScoreStore {
public:
  TBestScoreStore() = default;
  explicit TBestScoreStore(std::string location) : location_(std::move(location)) {}

  // Where the user's best score lives: on the desktop $XDG_DATA_HOME/orbfall/best-score,
  // or ~/.local/share/orbfall/best-score without XDG_DATA_HOME; empty when neither that
  // nor HOME is set. In the browser, the local storage entry "orbfall.best".
  static std::string DefaultLocation();

  const std::string& Location() const { return location_; }
  // The stored score, or 0 (see above).
  int32_t Load() const;
  // Stores score, making the file's folder if need be. False when it could not be
  // written (the old record is then left as it was).
  bool Save(int32_t score) const;

private:
  std::string location_;
};
