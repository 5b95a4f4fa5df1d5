/*
 * Turns the program's arguments into a TCommandLine and supplies the help and version texts.
 * Parse(argc, argv) drops argv[0] and passes the rest to the vector overload. That overload reads
 * the arguments left to right and returns at the first --help, --version or error, so anything
 * after them is never looked at.
 */
#include "command_line.h"

#ifndef TOBRIX_VERSION
// When the build defines no TOBRIX_VERSION, VersionText reports the version as "unknown".
#define TOBRIX_VERSION "unknown"
#endif

namespace {

constexpr const char* kArchiveOption = "--archive";

} // namespace

TCommandLine TCommandLine::Parse(const std::vector<std::string>& arguments) {
  TCommandLine result;
  // Sets Action and Error and returns a copy of result, so parsing ends at the first problem; an
  // Archive or Window taken earlier stays in the returned copy.
  auto wrong = [&result](std::string error) {
    result.Action = TAction::Wrong;
    result.Error = std::move(error);
    return result;
  };
  bool archiveGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--help" || arg == "-h") {
      result.Action = TAction::Help;
      return result;
    }
    if (arg == "--version") {
      result.Action = TAction::Version;
      return result;
    }
    if (arg == "--window") {
      result.Window = true;
      continue;
    }
    std::string value;
    if (arg == kArchiveOption) {
      // The file name is the next argument, taken by ++i; for {"--archive"} alone, i + 1 = 1 is
      // not below the size 1, so it is an error.
      if (i + 1 >= arguments.size())
        return wrong("option --archive needs a file name");
      value = arguments[++i];
    } else if (arg.rfind(std::string(kArchiveOption) + "=", 0) == 0) {
      value = arg.substr(std::string(kArchiveOption).size() + 1);
    } else if (!arg.empty() && arg[0] == '-') {
      return wrong("unknown option " + arg);
    } else {
      return wrong("unexpected argument " + arg);
    }
    if (value.empty())
      return wrong("option --archive needs a file name");
    // --window may be repeated freely, but a second --archive in either form is refused.
    if (archiveGiven)
      return wrong("option --archive given twice");
    archiveGiven = true;
    result.Archive = value;
  }
  return result;
}

TCommandLine TCommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
  return Parse(arguments);
}

std::string TCommandLine::Usage() {
  return "usage: tobrix [--archive FILE] [--window] [--help] [--version]\n"
         "\n"
         "Plays the Tobrix Engine demo. Arrow keys, the numeric keypad or H, J, K, L\n"
         "walk; Alt+Enter switches between full screen and a window; Esc quits.\n"
         "\n"
         "  --archive FILE  play the pictures of FILE instead of gfx.tfx\n"
         "  --window        start in an 800x600 window instead of full screen\n"
         "  --help          print this text and exit\n"
         "  --version       print the version and exit\n"
         "\n"
         "Without --archive, gfx.tfx is read from the working directory; when there is\n"
         "none there, from the installed data folder (../share/tobrix beside the\n"
         "program's folder) or from the program's own folder.\n";
}

std::string TCommandLine::VersionText() {
  return std::string("tobrix ") + TOBRIX_VERSION + "\n";
}
