// Orbfall: steer a glider over the sea, catch the falling orbs, dodge the rocks.
//
//   orbfall [--window] [--archive FILE] [--seed N]
//   orbfall --headless SCRIPT [--seed N] [--png FILE] [--png-folder DIR --png-every K]
//   orbfall --soak FRAMES [--seed N]
//
// --headless (or ORBFALL_HEADLESS=SCRIPT) plays on the offscreen back end from a key
// script with a fixed clock and prints what happened; --soak plays random keys and
// reports the live sprites and the heap as it goes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "headless_run.h"
#include "orb_form.h"
#include <tobrix/backends/sdl_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/data_file.h>

using namespace tobrix;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: orbfall [--window] [--archive FILE] [--seed N]\n"
    "       orbfall --headless SCRIPT [--seed N] [--png FILE] [--png-folder DIR --png-every K]\n"
    "       orbfall --soak FRAMES [--seed N]\n";

} // namespace

int main(int argc, char** argv) {
  bool window = false;
  std::string script, archive, png, pngFolder;
  long long soakFrames = 0, pngEvery = 0;
  if (const char* fromEnvironment = std::getenv("ORBFALL_HEADLESS"))
    script = fromEnvironment;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--window")
      window = true;
    else if (option == "--archive" && hasValue)
      archive = argv[++i];
    else if (option == "--headless" && hasValue)
      script = argv[++i];
    else if (option == "--png" && hasValue)
      png = argv[++i];
    else if (option == "--png-folder" && hasValue)
      pngFolder = argv[++i];
    else if (option == "--png-every" && hasValue)
      pngEvery = std::atoll(argv[++i]);
    else if (option == "--soak" && hasValue)
      soakFrames = std::atoll(argv[++i]);
    else if (option == "--seed" && hasValue)
      TOrbForm::Seed = std::strtoull(argv[++i], nullptr, 10);
    else {
      std::fputs(kUsage, option == "--help" ? stdout : stderr);
      return option == "--help" ? 0 : 2;
    }
  }
  // The archive: the working directory's, else the one beside the program (its build
  // tree), else the installed one (share/orbfall).
  TOrbForm::ArchiveName = archive.empty() ? FindDataFile("orbfall.tfx", "orbfall") : archive;
  TOrbForm::SoundFolder =
      (fs::path(TOrbForm::ArchiveName).parent_path() / "orbfall-sounds").string();

  try {
    if (!script.empty() || soakFrames > 0) {
      std::vector<THeadlessRun::TStep> steps;
      if (soakFrames > 0) {
        steps = THeadlessRun::RandomSteps(TOrbForm::Seed, soakFrames);
      } else {
        std::ifstream in(script, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!in || !THeadlessRun::ParseScript(text.str(), steps, error)) {
          std::fprintf(stderr, "orbfall: %s: %s\n", script.c_str(),
                       in ? error.c_str() : "cannot read the script");
          return 2;
        }
      }
      THeadlessRun run;
      run.LastFramePng = png;
      run.PngFolder = pngFolder;
      run.PngEvery = static_cast<int32_t>(pngEvery);
      run.MemoryEvery = soakFrames > 0 ? std::max(1LL, soakFrames / 20) : 0;
      return run.Run(steps, std::cout);
    }
    TSdlBackend backend;
    backend.SetStartWindowed(window);
    TApplication application(backend);
    application.Initialize();
    application.Title = "Orbfall";
    application.CreateForm(OrbForm);
    application.Run();
    application.DestroyForms();
    OrbForm = nullptr;
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbfall: %s\n", e.what());
    return 1;
  }
}
