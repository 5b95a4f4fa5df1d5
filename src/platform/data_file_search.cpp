#include "data_file_search.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether anything by that name is there at all: a folder or a broken link in the
// working directory still counts, so that opening it gives the error the user needs
// to see rather than silently reading another file.
bool Present(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool RegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && !ec;
}

// The path with every link in its existing part resolved: ".." after a link then
// leads where the system takes it, and the result says where the file really is.
fs::path RealPath(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : real;
}

} // namespace

std::string TDataFileSearch::Find(const std::string& name) const {
  const fs::path file(name);
  if (name.empty() || file.is_absolute())
    return name;
  // The working directory keeps the name as given: messages and the program's own
  // view of the file stay relative, as when it was named on the command line.
  if (Present(WorkingDirectory.empty() ? file : WorkingDirectory / file))
    return name;

  // Each candidate is checked as it is handed back, normalised from a resolved folder.
  fs::path found;
  auto at = [&file, &found](const fs::path& folder) {
    found = (folder / file).lexically_normal();
    return RegularFile(found);
  };
  if (!DataDirOverride.empty() && at(RealPath(DataDirOverride)))
    return found.string();
  // The program's own installation (or its build tree) before the engine's: a game
  // installed beside the engine, or built elsewhere, finds its own files first.
  if (!Executable.empty()) {
    const fs::path programDir = RealPath(Executable).parent_path();
    if (at(programDir / ".." / "share" / Folder) || at(programDir))
      return found.string();
  }
  if (!LibraryFile.empty() && !LibraryToShare.empty() &&
      at(RealPath(LibraryFile).parent_path() / LibraryToShare / Folder))
    return found.string();
  if (!InstalledShareDir.empty() && at(RealPath(InstalledShareDir) / Folder))
    return found.string();
  return name;
}
