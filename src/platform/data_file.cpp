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
// The file of the shared library this function was loaded from; empty when the engine
// is linked into the program itself (the static library), where the address belongs
// to the program's own file.
fs::path SharedLibraryFile(const fs::path& executable) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&FindDataFile), &info) == 0 || !info.dli_fname ||
      !*info.dli_fname)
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
  TDataFileSearch search;
  if (const char* dir = std::getenv("TOBRIX_DATA_DIR"))
    search.DataDirOverride = dir;
#ifndef __EMSCRIPTEN__
  // The browser's file system holds the program's data in the working directory only.
  std::error_code ec;
  search.Executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    search.Executable.clear();
  search.LibraryFile = SharedLibraryFile(search.Executable);
  search.LibraryToData = TOBRIX_LIBRARY_TO_DATA;
  search.InstalledDataDir = TOBRIX_INSTALLED_DATA_DIR;
#endif
  return search.Find(name);
}

} // namespace tobrix
