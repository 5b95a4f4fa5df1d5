// Loading an archive of the demo's size: LoadFromFile into the pictures of an image
// list bound to a started 800 x 600 x 16 display, so that every picture is decoded
// and copied onto keyed RGB565 surfaces; against SDL loading the same pictures from
// BMP files and converting them to RGB565.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "dib_writer.h"
#include "offscreen_pictures.h"
#include "raster_image.h"
#include <tobrix/pictures/picture_collection.h>

using namespace tobrix;

namespace fs = std::filesystem;

namespace {

// One picture to generate: its size, how it is encoded in both the archive and its BMP file, and
// the pattern width recorded in its archive item (40 for the stop and go strips, 0 for the rest).
struct TPictureShape {
  const char* name;
  int32_t width, height;
  TDibOptions options;
  int32_t patternWidth;
};

// Shaped like the demo's pictures: a sky, two ground cells, a tree, stones, eight
// standing and eight walking figures, and a few more props; 25 in all.
std::vector<TPictureShape> Specs() {
  const TDibOptions rle8{.BitsPerPixel = 8, .Compression = TDibCompression::Rle8};
  std::vector<TPictureShape> shapes = {
      {"background_sky", 800, 380, {.BitsPerPixel = 24}, 0},
      {"iso_ground", 80, 40, {.BitsPerPixel = 16}, 0},
      {"iso_ground2", 80, 40, {.BitsPerPixel = 4, .Compression = TDibCompression::Rle4}, 0},
      {"tree01", 110, 154, rle8, 0},
      {"stones01", 64, 40, {.BitsPerPixel = 8}, 0},
  };
  // Five fixed shapes, then 8 + 8 + 4 more, make 25, at indices 0 to 24. BM_LoadFromFile checks
  // Count() == 25 and Items(24) against this count.
  for (int i = 0; i < 8; ++i)
    shapes.push_back({"stop", 40, 64, rle8, 40});
  for (int i = 0; i < 8; ++i)
    shapes.push_back({"go", 280, 64, rle8, 40});
  for (int i = 0; i < 4; ++i)
    shapes.push_back({"prop", 96, 96, {.BitsPerPixel = 8}, 0});
  return shapes;
}

// Smooth shapes on a fuchsia background, in at most 64 colours.
TRasterImage Paint(const TPictureShape& shape, int seed) {
  // 4-bit pictures get 16 palette entries and every other depth gets 64. Entry 0 is fuchsia, the
  // colour each archive item names as transparent.
  const bool indexed = shape.options.BitsPerPixel <= 8;
  std::vector<TRgb> palette;
  const int colours = shape.options.BitsPerPixel == 4 ? 16 : 64;
  palette.push_back({255, 0, 255});
  // For example, entry 10 is {40, 138, 225}. At most 64 entries keeps i * 4 at 252 or less and 255
  // - i * 3 at 66 or more, so no channel wraps.
  for (int i = 1; i < colours; ++i)
    palette.push_back({static_cast<uint8_t>(i * 4), static_cast<uint8_t>(128 + i),
                       static_cast<uint8_t>(255 - i * 3)});
  TRasterImage image = indexed ? TRasterImage::Indexed(shape.width, shape.height, palette)
                               : TRasterImage::Rgb(shape.width, shape.height);
  for (int32_t y = 0; y < shape.height; ++y) {
    for (int32_t x = 0; x < shape.width; ++x) {
      // cx repeats from -20 to 19 every 40 columns, and cy is measured from the middle row. The
      // seed widens each ellipse: seed 0 allows cx² + cy²/2 < 300.
      const int32_t cx = x % 40 - 20, cy = y - shape.height / 2;
      const bool inside = cx * cx + cy * cy / 2 < 300 + seed * 7;
      // Shade 0 is reserved for outside pixels, and inside pixels take 1 to colours - 1. For
      // example, x = 20, y = 20 and seed 0 with 64 colours gives 1 + (6 + 4) % 63 = 11.
      const int shade = inside ? 1 + (x / 3 + y / 5 + seed) % (colours - 1) : 0;
      if (indexed)
        image.SetIndex(x, y, static_cast<uint8_t>(shade));
      else
        image.SetColor(x, y,
                       TRgb{static_cast<uint8_t>(x * 255 / shape.width),
                            static_cast<uint8_t>(y * 255 / shape.height),
                            static_cast<uint8_t>(160 + shade)});
    }
  }
  return image;
}

// Writes the bytes as they are, replacing any file already at path.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The archive and the BMP files, written once into a folder removed at exit.
struct TFixture {
  fs::path dir;
  fs::path archive;
  std::vector<std::string> bitmaps;
  int64_t archiveBytes = 0;
  int64_t bitmapBytes = 0;

  TFixture() {
    // Adding the process id gives concurrent runs separate folders.
    dir = fs::temp_directory_path() / ("archive_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    TArchiveWriter writer;
    writer.SetResourceName("GFX");
    writer.SetColorTable(std::vector<uint8_t>(1024));
    const std::vector<TPictureShape> shapes = Specs();
    for (size_t i = 0; i < shapes.size(); ++i) {
      const TPictureShape& shape = shapes[i];
      // The seed is the index, so no two pictures are painted the same.
      const TRasterImage image = Paint(shape, static_cast<int>(i));
      TArchiveItem item;
      // The index suffix keeps the repeated shape names apart: "stop5" to "stop12", "go13" to
      // "go20", "prop21" to "prop24". The same name also names the BMP file.
      item.Name = std::string(shape.name) + std::to_string(i);
      item.PatternWidth = shape.patternWidth;
      item.TransparentColor = 0xFF00FF;
      item.Picture = TPictureData::Dib(image, shape.options);
      writer.Add(item);
      // The BMP is written from the same image and options as the archive item, so both benchmarks
      // decode the same pixels at the same depth and compression.
      const std::vector<uint8_t> bmp = TDibWriter::WriteBitmapFile(image, shape.options);
      bitmaps.push_back((dir / (item.Name + ".bmp")).string());
      WriteBytes(bitmaps.back(), bmp);
      bitmapBytes += static_cast<int64_t>(bmp.size());
    }
    const std::vector<uint8_t> bytes = writer.Write();
    archive = dir / "gfx.tfx";
    WriteBytes(archive, bytes);
    archiveBytes = static_cast<int64_t>(bytes.size());
  }
  ~TFixture() { fs::remove_all(dir); }
};

const TFixture& Fixture() {
  // The fixture is built on the first call, outside any timed loop, and destroyed at program exit,
  // which deletes the folder.
  static const TFixture fixture;
  return fixture;
}

void BM_LoadFromFile(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  TOffscreenPictures display;
  TPictureCollection& pictures = display.Pictures();
  for (auto _ : state) {
    pictures.LoadFromFile(fixture.archive.string());
    benchmark::DoNotOptimize(pictures.Items(0)->Surfaces(0));
  }
  // This check runs after the timed loop, so it costs no time.
  if (pictures.Count() != 25 || !pictures.Items(24)->Active())
    state.SkipWithError("the archive did not load with surfaces");
  // Throughput counts the archive file's size once per load.
  state.SetBytesProcessed(state.iterations() * fixture.archiveBytes);
  state.counters["pictures"] = pictures.Count();
  state.counters["file_bytes"] = static_cast<double>(fixture.archiveBytes);
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

void BM_SdlLoadBmpToRgb565(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  for (auto _ : state) {
    // Each iteration loads and converts all 25 files. Both surfaces are freed every time, so
    // memory stays flat across iterations.
    for (const std::string& path : fixture.bitmaps) {
      SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
      if (!loaded) {
        state.SkipWithError(SDL_GetError());
        // Returns at once, because the loop must not run on after SkipWithError.
        return;
      }
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
      benchmark::DoNotOptimize(converted);
      SDL_FreeSurface(converted);
      SDL_FreeSurface(loaded);
    }
  }
  // bitmapBytes is the total size of all 25 BMP files.
  state.SetBytesProcessed(state.iterations() * fixture.bitmapBytes);
  state.counters["pictures"] = static_cast<double>(fixture.bitmaps.size());
  state.counters["file_bytes"] = static_cast<double>(fixture.bitmapBytes);
}
BENCHMARK(BM_SdlLoadBmpToRgb565)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
