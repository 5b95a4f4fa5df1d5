#pragma once
#include <filesystem>
#include <string>

// The search behind FindDataFile, apart from the process it runs in: the caller fills
// in what it knows of the environment, so that each step can be tried alone. A field
// left empty skips its step.
class TDataFileSearch {
public:
  // TOBRIX_DATA_DIR as set in the environment.
  std::filesystem::path DataDirOverride;
  // Where relative names are looked up; the current directory when empty.
  std::filesystem::path WorkingDirectory;
  // The shared library's own file, when the engine runs from one (empty when it is
  // linked into the program).
  std::filesystem::path LibraryFile;
  // The data folder relative to the library's folder ("../share/tobrix").
  std::filesystem::path LibraryToData;
  // The running program's file.
  std::filesystem::path Executable;
  // The data folder of the installation the library was built for (absolute).
  std::filesystem::path InstalledDataDir;

  // The first candidate that is a regular file (or a link to one); name when none is.
  std::string Find(const std::string& name) const;
};
