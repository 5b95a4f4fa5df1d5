// The program entry: read the options, find the archive, initialise the application,
// title it, create the main window, run the message loop, end.
#include <cstdio>
#include <exception>

#include "command_line.h"
#include "main_form.h"
#include "scene.h"
#include "window_icon.h"
#include <tobrix/backends/sdl_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/data_file.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

int main(int argc, char** argv) {
  const TCommandLine options = TCommandLine::Parse(argc, argv);
  switch (options.Action) {
  case TCommandLine::TAction::Help:
    std::fputs(TCommandLine::Usage().c_str(), stdout);
    return 0;
  case TCommandLine::TAction::Version:
    std::fputs(TCommandLine::VersionText().c_str(), stdout);
    return 0;
  case TCommandLine::TAction::Wrong:
    std::fprintf(stderr, "tobrix: %s\n%s", options.Error.c_str(), TCommandLine::Usage().c_str());
    return 2;
  case TCommandLine::TAction::Run:
    break;
  }

  // Without --archive: gfx.tfx from the working directory, else the installed one.
  GraphicsArchiveName = options.Archive.empty() ? FindDataFile("gfx.tfx") : options.Archive;

  try {
    TSdlBackend backend;
    backend.SetStartWindowed(options.Window);
    const TWindowIcon& icon = TWindowIcon::Pixels();
    backend.SetWindowIcon(icon.Width, icon.Height, icon.Rgba);
    TApplication application(backend);
    application.Initialize();
    application.Title = "Tobrix Engine beta build 0.03";
    application.CreateForm(MainForm);
    application.Run();
    application.DestroyForms();
    MainForm = nullptr;
    return 0;
  } catch (const std::exception& e) {
    // An error before the message loop runs (no window, no display at all) ends the
    // program with the reason.
    std::fprintf(stderr, "tobrix: %s\n", e.what());
    return 1;
  }
}
