// tfxdump [--export DIR] FILE
//
// Loads a graphics archive the way the program does (into the pictures of an image
// list bound to a started 800 x 600 x 16 display, offscreen here) and prints a JSON
// report of it. With --export DIR every picture is also written as DIR/NNN.png.
// Errors: "tfxdump: MESSAGE" on standard error and exit status 1; wrong usage: the
// usage text and exit status 2.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "application.h"
#include "archive_report.h"
#include "component_reader.h"
#include "dx_image_list.h"
#include "dxdraw.h"
#include "exceptions.h"
#include "form.h"
#include "offscreen_backend.h"
#include "picture_collection.h"
#include "png_write.h"
#include "stream.h"

namespace {

constexpr const char* kUsage =
    "usage: tfxdump [--export DIR] FILE\n"
    "Loads the graphics archive FILE and prints a JSON report of its pictures.\n"
    "  --export DIR  also write every picture as DIR/NNN.png (NNN its index)\n";

// A window with a display and an image list registered to it, set up as the
// program's main window sets them up.
class TDumpForm : public TForm {
public:
  TDXDraw* DXDraw = nullptr;
  TDXImageList* DXImageList = nullptr;

protected:
  void ReadState() override {
    DXDraw = new TDXDraw(this);
    // Started by Run, so that a failing start raises its error instead of showing it.
    DXDraw->AutoInitialize = false;
    DXDraw->SurfaceWidth = 800;
    DXDraw->SurfaceHeight = 600;
    DXDraw->Display = TDXDrawDisplay{800, 600, 16, true, true, false};
    DXDraw->Options = doFullScreen | doWaitVBlank | doCenter;
    DXImageList = new TDXImageList(this);
    DXImageList->SetDXDraw(DXDraw);
  }
};

struct TArguments {
  std::string file;
  std::string exportDir;
};

// False on wrong usage.
bool ParseArguments(int argc, char** argv, TArguments& args) {
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--export") {
      if (i + 1 >= argc || !args.exportDir.empty()) return false;
      args.exportDir = argv[++i];
      if (args.exportDir.empty()) return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return false;
    } else {
      if (haveFile) return false;
      args.file = arg;
      haveFile = true;
    }
  }
  return haveFile;
}

// The component name stored in the archive, read on its own.
std::string ComponentName(const std::string& file) {
  TFileStream stream(file);
  TComponentReader::ReadResourceHeader(stream);
  TComponentReader reader(stream);
  return reader.ReadRootName();
}

void ExportPictures(const std::string& dir, const TPictureCollection& pictures) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  for (int i = 0; i < pictures.Count(); ++i) {
    const TPicture& picture = pictures.Items(i)->Picture();
    if (!picture.Graphic() || picture.Width() <= 0 || picture.Height() <= 0) continue;
    const auto rgb = GraphicRGB(*picture.Graphic());
    if (!rgb) continue;
    char name[32];
    std::snprintf(name, sizeof name, "%03d.png", i);
    const std::string path = (std::filesystem::path(dir) / name).string();
    if (!WriteRgbPng(path, picture.Width(), picture.Height(), rgb->data()))
      throw EStreamError(Format("Cannot create file %s", {path}));
  }
}

int Run(const TArguments& args) {
  TOffscreenBackend backend;
  TApplication app(backend);
  app.Title = "tfxdump";
  TDumpForm* form = nullptr;
  app.CreateForm(form);
  app.ShowMainForm();
  form->DXDraw->Initialize();

  TPictureCollection& pictures = form->DXImageList->Items();
  pictures.LoadFromFile(args.file);
  const std::string report = ArchiveReport(ComponentName(args.file), pictures);
  if (!args.exportDir.empty()) ExportPictures(args.exportDir, pictures);
  std::fwrite(report.data(), 1, report.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  TArguments args;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ParseArguments(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return Run(args);
  } catch (const Exception& e) {
    std::cerr << "tfxdump: " << e.Message() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "tfxdump: " << e.what() << "\n";
  }
  return 1;
}
