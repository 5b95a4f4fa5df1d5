#include "best_score_store.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string TBestScoreStore::DefaultLocation() {
  // XDG says a relative XDG_DATA_HOME is to be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/')
    return (fs::path(dataHome) / "orbfall" / "best-score").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0')
    return (fs::path(home) / ".local" / "share" / "orbfall" / "best-score").string();
  return {};
}

int32_t TBestScoreStore::Load() const {
  if (location_.empty())
    return 0;
  std::ifstream in(location_, std::ios::binary);
  if (!in)
    return 0;
  // One number of at most ten digits and an optional line end: anything else is not
  // a score this program wrote.
  char text[16] = {};
  in.read(text, sizeof text);
  size_t size = static_cast<size_t>(in.gcount());
  if (size == sizeof text)
    return 0;
  if (size > 0 && text[size - 1] == '\n')
    --size;
  int32_t score = 0;
  const auto [end, ec] = std::from_chars(text, text + size, score);
  if (size == 0 || ec != std::errc() || end != text + size || score < 0)
    return 0;
  return score;
}

bool TBestScoreStore::Save(int32_t score) const {
  if (location_.empty() || score < 0)
    return false;
  const fs::path target(location_);
  std::error_code ec;
  if (target.has_parent_path())
    fs::create_directories(target.parent_path(), ec);
  // Written beside the record under a name of this process, flushed to the disk, then
  // renamed over the record: the rename replaces it in one step.
  const fs::path temporary =
      target.string() + ".tmp" + std::to_string(static_cast<long long>(getpid()));
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file)
    return false;
  const bool written =
      std::fprintf(file, "%d\n", score) > 0 && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}
