// gfxbuild: draws the demo's pictures and writes them as a picture archive.
//
//   gfxbuild OUT.tfx [--contact-sheet FILE.png] [--scene-preview FILE.png]
//
// The output depends on nothing but this program: every build writes the same bytes.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>
#include <string>

#include "archive_writer.h"
#include "contact_sheet.h"
#include "palette.h"
#include "picture_book.h"
#include "png_write.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: gfxbuild OUT.tfx [--contact-sheet FILE.png] [--scene-preview FILE.png]\n");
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

} // namespace

int main(int argc, char** argv) {
  std::string out, sheet, preview;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--contact-sheet" || arg == "--scene-preview") && i + 1 < argc)
      (arg == "--contact-sheet" ? sheet : preview) = argv[++i];
    else if (!arg.empty() && arg[0] != '-' && out.empty())
      out = arg;
    else
      return Usage();
  }
  if (out.empty())
    return Usage();

  try {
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
    if (!sheet.empty()) SavePng(sheet, TContactSheet::Sheet(book));
    if (!preview.empty()) SavePng(preview, TContactSheet::Scene(book, 120));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gfxbuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
