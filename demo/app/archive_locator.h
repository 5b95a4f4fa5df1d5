#pragma once
#include <filesystem>
#include <string>

// Where the demo finds its graphics archive when no other one was asked for.
//
// gfx.tfx in the working directory always wins, under that relative name, so that a
// run from a folder holding one behaves exactly as it always has. Only when there is
// none there does the search go on, relative to the program file: the installed data
// folder ../share/tobrix/ first, then the program's own folder (the build tree puts
// gfx.tfx beside the programs). When no candidate exists the relative name is
// returned, so that loading fails with the usual "Cannot open file gfx.tfx".
class TArchiveLocator {
public:
  static constexpr const char* kArchiveName = "gfx.tfx";

  // workingDirectory and executable as the process sees them; executable may be
  // empty when unknown, which leaves only the working directory.
  static std::string Find(const std::filesystem::path& workingDirectory,
                          const std::filesystem::path& executable);

  // The running program's file (through /proc/self/exe); empty when it cannot be read.
  static std::filesystem::path RunningExecutable();
};
