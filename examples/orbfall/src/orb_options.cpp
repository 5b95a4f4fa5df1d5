/*
 * Reads the program's arguments into a TOrbCommandLine without acting on them. Parse walks them in
 * order into TOrbOptions and returns as soon as help or version is asked (Stop, status 0, text in
 * Output) or an argument is refused (through Refuse: Stop, status 2, message and synopsis in
 * Error). ReadNumber admits only a whole decimal within the given bounds. Version falls back to
 * "unknown" when the build defines no ORBFALL_VERSION.
 */
#include "orb_options.h"

#include <charconv>
#include <limits>

#ifndef ORBFALL_VERSION
#define ORBFALL_VERSION "unknown"
#endif

namespace {

// The synopsis alone goes into every refusal; followed by kOptions it makes the help text.
constexpr const char* kSynopsis =
    "usage: orbfall [--window] [--archive FILE] [--seed N] [--best-score FILE]\n"
    "       orbfall --headless SCRIPT [--archive FILE] [--seed N] [--best-score FILE]\n"
    "                         [--png FILE] [--png-folder DIR --png-every K]\n"
    "       orbfall --soak FRAMES [--seed N]\n"
    "       orbfall --help | -h | --version\n";
constexpr const char* kOptions =
    "\n"
    "  --window           play in an 800x600 window instead of full screen\n"
    "  --archive FILE     play with another picture archive\n"
    "  --seed N           seed of the random numbers (0 to 18446744073709551615)\n"
    "  --best-score FILE  keep the best score in FILE\n"
    "  --headless SCRIPT  play a key script without a window and report what happened\n"
    "  --png FILE         (headless) write the last frame as a PNG\n"
    "  --png-folder DIR   (headless) write every K-th frame into DIR\n"
    "  --png-every K      (headless) how often --png-folder gets a frame\n"
    "  --soak FRAMES      play random keys headless; exit 1 when memory grows\n"
    "  --help, -h         show this help\n"
    "  --version          show the version\n";

// A whole decimal number from low to high, nothing else in text.
template <class T> bool ReadNumber(const std::string& text, T low, T high, T& value) {
  // from_chars refuses leading spaces, a plus sign and, for an unsigned T, a minus. ptr != end
  // refuses trailing text such as "12x", and a number too large for T fails with an error code, so
  // "18446744073709551616" gives false for uint64_t. On false, value keeps what it held.
  T read{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, read);
  if (ec != std::errc() || ptr != end || text.empty() || read < low || read > high)
    return false;
  value = read;
  return true;
}

TOrbCommandLine Refuse(std::string message) {
  TOrbCommandLine result;
  result.Stop = true;
  result.Status = 2;
  result.Error = "orbfall: " + message + "\n" + kSynopsis;
  return result;
}

} // namespace

std::string TOrbCommandLine::Usage() {
  return std::string(kSynopsis) + kOptions;
}

std::string TOrbCommandLine::Version() {
  return std::string("orbfall ") + ORBFALL_VERSION + "\n";
}

TOrbCommandLine TOrbCommandLine::Parse(const std::vector<std::string>& args,
                                       const std::string& headlessFromEnvironment) {
  TOrbCommandLine result;
  TOrbOptions& o = result.Options;
  // The environment's script is only a default: a --headless anywhere in args replaces it.
  o.Script = headlessFromEnvironment;
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Help and version end the reading where they stand, so options before them are dropped, but
    // an argument refused before them has already returned.
    if (option == "--help" || option == "-h") {
      result.Stop = true;
      result.Output = Usage();
      return result;
    }
    if (option == "--version") {
      result.Stop = true;
      result.Output = Version();
      return result;
    }
    if (option == "--window") {
      o.Window = true;
      continue;
    }
    const bool takesValue = option == "--archive" || option == "--headless" || option == "--png" ||
                            option == "--png-folder" || option == "--png-every" ||
                            option == "--soak" || option == "--seed" || option == "--best-score";
    if (!takesValue)
      return Refuse("unknown option '" + option + "'");
    if (i + 1 >= args.size())
      return Refuse("option '" + option + "' needs a value");
    // The next argument is always taken as the value, even when it starts with "--"; ++i keeps the
    // loop from reading it again as an option.
    const std::string& value = args[++i];
    if (option == "--archive")
      o.Archive = value;
    else if (option == "--headless")
      o.Script = value;
    else if (option == "--png")
      o.Png = value;
    else if (option == "--png-folder")
      o.PngFolder = value;
    else if (option == "--best-score")
      o.BestScore = value;
    else if (option == "--seed") {
      if (!ReadNumber<uint64_t>(value, 0, std::numeric_limits<uint64_t>::max(), o.Seed))
        return Refuse("--seed takes a whole number from 0 to 18446744073709551615, not '" + value +
                      "'");
    } else if (option == "--png-every") {
      if (!ReadNumber<int64_t>(value, 1, kMost, o.PngEvery))
        return Refuse("--png-every takes a whole number from 1 to 2147483647, not '" + value + "'");
    } else if (option == "--soak") {
      if (!ReadNumber<int64_t>(value, 1, std::numeric_limits<int64_t>::max() / 2, o.SoakFrames))
        return Refuse("--soak takes a positive whole number of frames, not '" + value + "'");
    }
    // The text options refuse an empty value with the missing-value message; the numeric options
    // have already refused one in ReadNumber.
    if ((option == "--archive" || option == "--headless" || option == "--png" ||
         option == "--png-folder" || option == "--best-score") &&
        value.empty())
      return Refuse("option '" + option + "' needs a value");
  }
  // PngEvery passes ReadNumber only from 1 up, so it is above 0 only when given. A folder without
  // --png-every, or --png-every without a folder, makes the two sides differ and is refused; both
  // or neither pass.
  if (!o.PngFolder.empty() != (o.PngEvery > 0))
    return Refuse("--png-folder and --png-every go together");
  return result;
}
