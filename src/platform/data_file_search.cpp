#include "data_file_search.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool RegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && !ec;
}

} // namespace

std::string TDataFileSearch::Find(const std::string& name) const {
  const fs::path file(name);
  if (name.empty() || file.is_absolute())
    return name;
  auto found = [](const fs::path& path) { return path.lexically_normal().string(); };

  if (!DataDirOverride.empty() && RegularFile(DataDirOverride / file))
    return found(DataDirOverride / file);
  // The working directory keeps the name as given: messages and the program's own
  // view of the file stay relative, as when it was named on the command line.
  if (RegularFile(WorkingDirectory.empty() ? file : WorkingDirectory / file))
    return name;
  if (!LibraryFile.empty() && !LibraryToData.empty()) {
    const fs::path candidate = LibraryFile.parent_path() / LibraryToData / file;
    if (RegularFile(candidate))
      return found(candidate);
  }
  if (!Executable.empty()) {
    const fs::path programDir = Executable.parent_path();
    for (const fs::path& candidate :
         {programDir / ".." / "share" / "tobrix" / file, programDir / file}) {
      if (RegularFile(candidate))
        return found(candidate);
    }
  }
  if (!InstalledDataDir.empty() && RegularFile(InstalledDataDir / file))
    return found(InstalledDataDir / file);
  return name;
}
