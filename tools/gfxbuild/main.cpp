// gfxbuild: draws the demo's pictures and writes them as a picture archive.
//
//   gfxbuild OUT.tfx [--contact-sheet FILE.png] [--scene-preview FILE.png]
//   gfxbuild [--icons DIR] [--window-icon-source FILE.cpp]
//
// --icons writes the application icon as DIR/NxN.png at each of its sizes;
// --window-icon-source writes a C++ source file holding the 64-pixel icon for the
// program's window (see app/window_icon.h).
//
// The output depends on nothing but this program: every build writes the same bytes.

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "contact_sheet.h"
#include "icon_painter.h"
#include "palette.h"
#include "picture_book.h"
#include "png_write.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: gfxbuild OUT.tfx [--contact-sheet FILE.png] [--scene-preview FILE.png]\n"
               "       gfxbuild [--icons DIR] [--window-icon-source FILE.cpp]\n");
  return 2;
}

} // namespace

namespace {

// Saves a picture for review; throws std::runtime_error when it cannot be written.
void SavePng(const std::string& path, const TRasterImage& image) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(image.Width()) * image.Height() * 3);
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const TRgb c = image.ColorAt(x, y);
      rgb.insert(rgb.end(), {c.R, c.G, c.B});
    }
  if (!WriteRgbPng(path, image.Width(), image.Height(), rgb.data()))
    throw std::runtime_error("cannot write " + path);
}

void SaveIcons(const std::string& dir) {
  for (int size : TIconPainter::kSizes) {
    const TIconImage icon = TIconPainter::Paint(size);
    const std::string name = std::to_string(size);
    const std::string path = dir + "/" + name + "x" + name + ".png";
    if (!WriteRgbaPng(path, size, size, icon.Rgba.data()))
      throw std::runtime_error("cannot write " + path);
  }
}

// The window's icon as a definition of TWindowIcon::Pixels().
void SaveWindowIconSource(const std::string& path) {
  constexpr int kWindowIconSize = 64;
  const TIconImage icon = TIconPainter::Paint(kWindowIconSize);
  std::ofstream out(path, std::ios::binary);
  out << "// Written by gfxbuild: the window icon, " << icon.Size << "x" << icon.Size
      << " pixels of red, green, blue, alpha.\n"
         "#include \"window_icon.h\"\n\nnamespace {\n\nconst uint8_t kRgba[] = {";
  for (size_t i = 0; i < icon.Rgba.size(); ++i)
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(icon.Rgba[i]) << ',';
  out << "\n};\n\n} // namespace\n\nconst TWindowIcon& TWindowIcon::Pixels() {\n"
         "  static const TWindowIcon icon{"
      << icon.Size << ", " << icon.Size << ", kRgba};\n  return icon;\n}\n";
  if (!out.flush())
    throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
  std::string out, sheet, preview, icons, iconSource;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--contact-sheet" || arg == "--scene-preview") && i + 1 < argc)
      (arg == "--contact-sheet" ? sheet : preview) = argv[++i];
    else if ((arg == "--icons" || arg == "--window-icon-source") && i + 1 < argc)
      (arg == "--icons" ? icons : iconSource) = argv[++i];
    else if (!arg.empty() && arg[0] != '-' && out.empty())
      out = arg;
    else
      return Usage();
  }
  const bool iconsOnly = out.empty() && sheet.empty() && preview.empty();
  if (iconsOnly && icons.empty() && iconSource.empty())
    return Usage();
  if (out.empty() && !iconsOnly)
    return Usage();

  try {
    if (!icons.empty())
      SaveIcons(icons);
    if (!iconSource.empty())
      SaveWindowIconSource(iconSource);
    if (iconsOnly)
      return 0;

    const std::vector<TBookPicture> book = TPictureBook::Build();
    TArchiveWriter writer;
    for (const TBookPicture& picture : book) {
      TArchiveItem item;
      item.Name = picture.Name;
      item.PatternWidth = picture.PatternWidth;
      item.PatternHeight = picture.PatternHeight;
      item.Transparent = picture.Transparent;
      item.TransparentColor = TPalette::kKeyColorValue;
      item.Picture = TPictureData::Dib(picture.Image, picture.Storage);
      writer.Add(std::move(item));
    }
    writer.WriteFile(out);
    if (!sheet.empty())
      SavePng(sheet, TContactSheet::Sheet(book));
    if (!preview.empty())
      SavePng(preview, TContactSheet::Scene(book, 120));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gfxbuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
