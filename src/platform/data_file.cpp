#include <tobrix/platform/data_file.h>

#include <cstdlib>
#include <system_error>

#include "data_file_search.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace fs = std::filesystem;

namespace tobrix {

namespace {

#ifndef __EMSCRIPTEN__
// The file of the shared library this function was loaded from, as the loader names it
// (the search resolves the links on that path); empty when the engine is linked into
// the program itself (the static library), where the address belongs to the program's
// own file.
fs::path SharedLibraryFile(const fs::path& executable) {
  Dl_info info{};
  std::string (*self)(const std::string&, const std::string&) = &FindDataFile;
  if (dladdr(reinterpret_cast<void*>(self), &info) == 0 || !info.dli_fname || !*info.dli_fname)
    return {};
  std::error_code ec;
  const fs::path library = fs::absolute(info.dli_fname, ec);
  if (ec || (!executable.empty() && fs::equivalent(library, executable, ec)))
    return {};
  return library;
}
#endif

} // namespace

std::string FindDataFile(const std::string& name) {
  return FindDataFile(name, "tobrix");
}

std::string FindDataFile(const std::string& name, const std::string& folder) {
  TDataFileSearch search;
  search.Folder = folder;
  if (const char* dir = std::getenv("TOBRIX_DATA_DIR"))
    search.DataDirOverride = dir;
#ifndef __EMSCRIPTEN__
  // The browser's file system holds the program's data in the working directory only.
  std::error_code ec;
  search.Executable = fs::canonical("/proc/self/exe", ec);
  if (ec)
    search.Executable.clear();
  search.LibraryFile = SharedLibraryFile(search.Executable);
  search.LibraryToShare = TOBRIX_LIBRARY_TO_SHARE;
  search.InstalledShareDir = TOBRIX_INSTALLED_SHARE_DIR;
#endif
  return search.Find(name);
}

} // namespace tobrix
