// Orbfall: steer a glider over the sea, catch the falling orbs, dodge the rocks.
//
//   orbfall [--window] [--archive FILE] [--seed N] [--best-score FILE]
//   orbfall --headless SCRIPT [--archive FILE] [--seed N] [--best-score FILE]
//           [--png FILE] [--png-folder DIR --png-every K]
//   orbfall --soak FRAMES [--seed N]
//   orbfall --help | -h | --version
//
// --headless (or ORBFALL_HEADLESS=SCRIPT) plays on the offscreen back end from a key
// script with a fixed clock and prints what happened; --soak plays random keys and
// reports the live sprites and the heap as it goes. Only the windowed game keeps the
// user's best score unless --best-score names a file.
//
// Any of these runs records its session with TOBRIX_RECORD=FILE, and `TOBRIX_REPLAY=FILE
// orbfall` replays it headless whichever way it was played: the engine answers the
// game's reads of the clock and the input from the recording.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "best_score_store.h"
#include "headless_run.h"
#include "orb_form.h"
#include "orb_options.h"
#include "window_icon.h"
#include <tobrix/backends/sdl_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/data_file.h>

using namespace tobrix;
namespace fs = std::filesystem;

namespace {

int RunHeadless(const TOrbOptions& options) {
  std::vector<THeadlessRun::TStep> steps;
  if (options.SoakFrames > 0) {
    steps = THeadlessRun::RandomSteps(TOrbForm::Seed, options.SoakFrames);
  } else {
    std::ifstream in(options.Script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !THeadlessRun::ParseScript(text.str(), steps, error)) {
      std::fprintf(stderr, "orbfall: %s: %s\n", options.Script.c_str(),
                   in ? error.c_str() : "cannot read the script");
      return 2;
    }
  }
  THeadlessRun run;
  run.LastFramePng = options.Png;
  run.PngFolder = options.PngFolder;
  run.PngEvery = static_cast<int32_t>(options.PngEvery);
  run.MemoryEvery = options.SoakFrames > 0 ? std::max<int64_t>(1, options.SoakFrames / 20) : 0;
  run.BestScoreFile = options.BestScore;
  return run.Run(steps, std::cout);
}

} // namespace

int main(int argc, char** argv) {
  const char* fromEnvironment = std::getenv("ORBFALL_HEADLESS");
  const TOrbCommandLine commandLine = TOrbCommandLine::Parse(
      std::vector<std::string>(argv + 1, argv + argc), fromEnvironment ? fromEnvironment : "");
  if (commandLine.Stop) {
    std::fputs(commandLine.Output.c_str(), stdout);
    std::fputs(commandLine.Error.c_str(), stderr);
    return commandLine.Status;
  }
  const TOrbOptions& options = commandLine.Options;
  TOrbForm::Seed = options.Seed;
  // The archive: the working directory's, else the one beside the program (its build
  // tree), else the installed one (share/orbfall).
  TOrbForm::ArchiveName =
      options.Archive.empty() ? FindDataFile("orbfall.tfx", "orbfall") : options.Archive;
  TOrbForm::SoundFolder =
      (fs::path(TOrbForm::ArchiveName).parent_path() / "orbfall-sounds").string();

  try {
    if (!options.Script.empty() || options.SoakFrames > 0)
      return RunHeadless(options);
    TOrbForm::BestScoreLocation =
        options.BestScore.empty() ? TBestScoreStore::DefaultLocation() : options.BestScore;
    TSdlBackend backend;
    backend.SetStartWindowed(options.Window);
    TWindowIcon icon;
    if (icon.Decode())
      backend.SetWindowIcon(icon.Width(), icon.Height(), icon.Rgba());
    TApplication application(backend);
    application.Initialize();
    application.Title = "Orbfall";
    application.CreateForm(OrbForm);
    application.Run();
    application.DestroyForms();
    OrbForm = nullptr;
    if (!TOrbForm::StartError.empty()) {
      std::fprintf(stderr, "orbfall: %s\n", TOrbForm::StartError.c_str());
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbfall: %s\n", e.what());
    return 1;
  }
}
