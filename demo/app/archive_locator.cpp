#include "archive_locator.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether something by that name is there at all. A directory or an unreadable file
// named gfx.tfx in the working directory still counts: loading it then gives the
// error the user needs to see, rather than silently playing another archive.
bool Present(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The fallbacks must be files that can be loaded.
bool RegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && !ec;
}

} // namespace

std::string TArchiveLocator::Find(const fs::path& workingDirectory, const fs::path& executable) {
  if (workingDirectory.empty() || Present(workingDirectory / kArchiveName))
    return kArchiveName;
  if (!executable.empty()) {
    const fs::path programDir = executable.parent_path();
    for (const fs::path& candidate :
         {programDir / ".." / "share" / "tobrix" / kArchiveName, programDir / kArchiveName}) {
      if (RegularFile(candidate))
        return candidate.lexically_normal().string();
    }
  }
  return kArchiveName;
}

fs::path TArchiveLocator::RunningExecutable() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : path;
}
