#pragma once
#include <string>
#include <vector>

// The options of the demo program:
//
//   tobrix [--archive FILE] [--window] [--help] [--version]
//
// Kept apart from the entry so that a build without a terminal (or without these
// options) can use or skip it as a whole.
class TCommandLine {
public:
  enum class TAction {
    Run,     // start the demo with the options below
    Help,    // print Usage() to standard output, exit 0
    Version, // print VersionText() to standard output, exit 0
    Wrong,   // print Error and Usage() to standard error, exit 2
  };

  TAction Action = TAction::Run;
  std::string Archive; // empty: look for gfx.tfx in the usual places
  bool Window = false; // start in a window instead of covering the screen
  std::string Error;   // what was wrong, for TAction::Wrong

  // Reads the arguments after the program name. "--archive=FILE" is taken as well as
  // "--archive FILE". --help and --version win over everything after them.
  static TCommandLine Parse(const std::vector<std::string>& arguments);
  static TCommandLine Parse(int argc, const char* const* argv);

  static std::string Usage();
  static std::string VersionText();
};
