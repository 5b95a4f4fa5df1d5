#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Orbfall's command line, read into settings without touching anything else, so that
// the program's entry only acts on the result.
struct TOrbOptions {
  bool Window = false;
  std::string Archive;   // empty: look for orbfall.tfx
  std::string BestScore; // where the best score is kept; empty: the default for the mode
  uint64_t Seed = 1;
  std::string Script; // --headless: the key script
  std::string Png;
  std::string PngFolder;
  int64_t PngEvery = 0;
  int64_t SoakFrames = 0;
};

// What reading the command line decided: run with the options, or stop at once with
// Status, printing Output on standard output and Error on standard error.
struct TOrbCommandLine {
  TOrbOptions Options;
  bool Stop = false;
  int Status = 0;
  std::string Output;
  std::string Error;

  // Reads args (without the program's name). headlessFromEnvironment, when not empty,
  // is a key script as --headless gives one (the variable ORBFALL_HEADLESS).
  static TOrbCommandLine Parse(const std::vector<std::string>& args,
                               const std::string& headlessFromEnvironment = {});
  // The usage text --help prints.
  static std::string Usage();
  // The version text --version prints.
  static std::string Version();
};
