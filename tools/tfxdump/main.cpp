// tfxdump [--export DIR] FILE
//
// Loads a graphics archive the way the program does (into the pictures of an image
// list bound to a started 800 x 600 x 16 display, offscreen here) and prints a JSON
// report of it. With --export DIR every picture is also written as DIR/NNN.png, and
// the report, with each picture's file name, as DIR/archive.json (what tfxpack
// reads).
// Errors: "tfxdump: MESSAGE" on standard error and exit status 1; wrong usage: the
// usage text and exit status 2.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "archive_report.h"
#include "component_reader.h"
#include "dib.h"
#include "failure_text.h"
#include "offscreen_pictures.h"
#include "pixel_format.h"
#include "png_write.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

constexpr const char* kUsage =
    "usage: tfxdump [--export DIR] FILE\n"
    "Loads the graphics archive FILE and prints a JSON report of its pictures.\n"
    "  --export DIR  also write every picture as DIR/NNN.png (NNN its index) and the\n"
    "                report, with the PNGs' names, as DIR/archive.json (for tfxpack)\n";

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
      if (i + 1 >= argc || !args.exportDir.empty())
        return false;
      args.exportDir = argv[++i];
      if (args.exportDir.empty())
        return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return false;
    } else {
      if (haveFile)
        return false;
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

// The picture as 8-bit RGBA: the RGB pixels unchanged, alpha 0 where a pixel is the
// key colour (key, 8-bit RGB packed red lowest) and 255 elsewhere.
std::vector<uint8_t> WithKeyAsAlpha(const std::vector<uint8_t>& rgb, uint32_t key) {
  const uint8_t keyRed = static_cast<uint8_t>(key), keyGreen = static_cast<uint8_t>(key >> 8),
                keyBlue = static_cast<uint8_t>(key >> 16);
  std::vector<uint8_t> rgba;
  rgba.reserve(rgb.size() / 3 * 4);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const bool isKey = rgb[i] == keyRed && rgb[i + 1] == keyGreen && rgb[i + 2] == keyBlue;
    rgba.insert(rgba.end(),
                {rgb[i], rgb[i + 1], rgb[i + 2], static_cast<uint8_t>(isKey ? 0 : 255)});
  }
  return rgba;
}

// Writes every picture that has pixels as DIR/NNN.png and returns the file names,
// one per item (empty for an item without a PNG). 16-bit pictures carry their
// channel layout in the PNG's significant bits, so that tfxpack stores them in it
// again. A transparent picture is written with alpha: its key-colour pixels fully
// transparent, the rest opaque. A paint program then shows the background as what
// it is, and an edit of the whole picture (a hue shift, a filter) cannot turn the
// key into a colour that would be drawn; tfxpack makes fully transparent pixels the
// key again.
std::vector<std::string> ExportPictures(const std::string& dir,
                                        const TPictureCollection& pictures) {
  std::vector<std::string> files(static_cast<size_t>(pictures.Count()));
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  for (int i = 0; i < pictures.Count(); ++i) {
    const TPictureCollectionItem& item = *pictures.Items(i);
    const TPicture& picture = item.Picture();
    if (!picture.Graphic() || picture.Width() <= 0 || picture.Height() <= 0)
      continue;
    const auto rgb = GraphicRGB(*picture.Graphic());
    if (!rgb)
      continue;
    std::optional<TSignificantBits> bits;
    const auto* dib = dynamic_cast<const TDIB*>(picture.Graphic());
    if (dib && dib->BitsPerPixel() == 16) {
      const TPixelLayout& layout = dib->PixelLayout();
      bits = TSignificantBits{static_cast<uint8_t>(layout.RedWidth),
                              static_cast<uint8_t>(layout.GreenWidth),
                              static_cast<uint8_t>(layout.BlueWidth)};
    }
    char name[32];
    std::snprintf(name, sizeof name, "%03d.png", i);
    const std::string path = (std::filesystem::path(dir) / name).string();
    const bool written =
        item.Transparent()
            ? WriteRgbaPng(path, picture.Width(), picture.Height(),
                           WithKeyAsAlpha(*rgb, ColorToRGB(item.TransparentColor())).data(), bits)
            : WriteRgbPng(path, picture.Width(), picture.Height(), rgb->data(), bits);
    if (!written)
      throw EStreamError(Format("Cannot create file %s", {path}));
    files[static_cast<size_t>(i)] = name;
  }
  return files;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out)
    throw EStreamError(Format("Cannot create file %s", {path}));
}

int Run(const TArguments& args) {
  TOffscreenPictures display("tfxdump");
  TPictureCollection& pictures = display.Pictures();
  pictures.LoadFromFile(args.file);
  const std::string componentName = ComponentName(args.file);
  const std::string report = ArchiveReport(componentName, pictures);
  if (!args.exportDir.empty()) {
    const std::vector<std::string> files = ExportPictures(args.exportDir, pictures);
    WriteTextFile((std::filesystem::path(args.exportDir) / "archive.json").string(),
                  ArchiveReport(componentName, pictures, files));
  }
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
  } catch (...) {
    const std::string action = args.exportDir.empty()
                                   ? "cannot report on " + args.file
                                   : "cannot export " + args.file + " to " + args.exportDir;
    std::cerr << "tfxdump: " << FailureText(action, std::current_exception()) << "\n";
  }
  return 1;
}
