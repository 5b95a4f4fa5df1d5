#pragma once
#include <filesystem>
#include <string>

// The search behind FindDataFile, apart from the process it runs in: the caller fills
// in what it knows of the environment, so that each step can be tried alone. A field
// left empty skips its step.
//
// Paths that lead through symbolic links (Debian's /lib is a link to usr/lib, so the
// loader may name the library /lib/x86_64-linux-gnu/libtobrix.so.0) are resolved
// before ".." is applied to them, and the path handed back is the very one that was
// found to exist.
class TDataFileSearch {
public:
  // Where relative names are looked up first; the current directory when empty.
  std::filesystem::path WorkingDirectory;
  // TOBRIX_DATA_DIR as set in the environment.
  std::filesystem::path DataDirOverride;
  // The folder under share/ that holds the data ("tobrix" for the engine's own).
  std::filesystem::path Folder;
  // The running program's file.
  std::filesystem::path Executable;
  // The shared library's own file, when the engine runs from one (empty when it is
  // linked into the program).
  std::filesystem::path LibraryFile;
  // The share folder relative to the library's folder ("../share", "../../share").
  std::filesystem::path LibraryToShare;
  // The share folder of the installation the library was built for (absolute).
  std::filesystem::path InstalledShareDir;

  // The name unchanged when anything by that name is in the working directory; else
  // the first candidate that is a regular file (or a link to one); else the name.
  std::string Find(const std::string& name) const;
};
