// tfxdump as its users run it. The fixture archive and its report live in
// tests/fixtures/tfxdump; with TOBRIX_REGENERATE_GOLDEN=1 the test writes both anew
// (the archive from the description below, the report from tfxdump) instead of
// comparing.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "dib_writer.h"
#include "program_run.h"
#include "raster_image.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = TOBRIX_FIXTURES;
const fs::path kArchive = kFixtures / "pictures.tfx";
const fs::path kGolden = kFixtures / "pictures.json";

bool Regenerating() {
  const char* v = std::getenv("TOBRIX_REGENERATE_GOLDEN");
  return v && std::string(v) == "1";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Runs tfxdump with the arguments.
TRun RunTfxdump(const std::vector<std::string>& args, const TScratch& scratch) {
  return RunProgram(TOBRIX_TFXDUMP, args, scratch.dir);
}

// The fixture: one picture of each kind the reader meets.
std::vector<uint8_t> FixtureArchive() {
  const std::vector<TRgb> palette = {{255, 0, 255}, {20, 120, 40}, {90, 60, 30}, {250, 250, 250}};
  auto indexed = [&](int32_t w, int32_t h) {
    TRasterImage image = TRasterImage::Indexed(w, h, palette);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        image.SetIndex(x, y, static_cast<uint8_t>((x / 2 + y) % 4));
    return image;
  };
  auto rgb = [](int32_t w, int32_t h) {
    TRasterImage image = TRasterImage::Rgb(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        image.SetColor(x, y,
                       TRgb{static_cast<uint8_t>(x * 37), static_cast<uint8_t>(y * 53),
                            static_cast<uint8_t>((x + y) * 11)});
    return image;
  };
  auto dib = [](const TRasterImage& image, TDibOptions options) {
    return TPictureData::Dib(image, options);
  };

  TArchiveWriter writer;
  writer.SetResourceName("PICTURES");
  writer.SetComponentName("Pics");
  std::vector<uint8_t> table(1024);
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<uint8_t>(i);
  writer.SetColorTable(table);

  TArchiveItem tree;
  tree.Name = "tree01";
  tree.TransparentColor = 0xFF00FF;
  tree.Picture = dib(indexed(12, 10), {.BitsPerPixel = 8});
  writer.Add(tree);

  TArchiveItem walk;
  walk.Name = "walk \"left\"\\caf\xE9 \x80";
  walk.PatternWidth = 4;
  walk.PatternHeight = 4;
  walk.Transparent = false;
  walk.TransparentColor = 0x123456;
  walk.Picture = dib(rgb(16, 8), {.BitsPerPixel = 24});
  writer.Add(walk);

  TArchiveItem rle8;
  rle8.Name = "rle8";
  rle8.PatternWidth = 5;
  rle8.SkipWidth = 1;
  rle8.SkipHeight = 2;
  rle8.SystemMemory = true;
  rle8.TransparentColor = 0xFF00FF;
  rle8.Picture = dib(indexed(11, 6), {.BitsPerPixel = 8, .Compression = TDibCompression::Rle8});
  writer.Add(rle8);

  TArchiveItem rle4;
  rle4.Name = "rle4";
  rle4.TransparentColor = 0x8000000F;
  rle4.Picture = dib(indexed(7, 3), {.BitsPerPixel = 4, .Compression = TDibCompression::Rle4});
  writer.Add(rle4);

  TArchiveItem rgb565;
  rgb565.Name = "rgb565";
  rgb565.PatternHeight = 2;
  rgb565.Picture = dib(rgb(6, 4), {.BitsPerPixel = 16, .Masks = true});
  writer.Add(rgb565);

  TArchiveItem rgb555;
  rgb555.Name = "rgb555";
  rgb555.Picture = dib(rgb(5, 2), {.BitsPerPixel = 16, .TopDown = true});
  writer.Add(rgb555);

  TArchiveItem rgb32;
  rgb32.Name = "rgb32";
  rgb32.Picture = dib(rgb(3, 3), {.BitsPerPixel = 32, .TopDown = true});
  writer.Add(rgb32);

  TArchiveItem core;
  core.Name = "core1";
  TRasterImage twoColours = TRasterImage::Indexed(9, 2, {{0, 0, 0}, {200, 100, 50}});
  for (int32_t x = 0; x < 9; x += 2)
    twoColours.SetIndex(x, x % 4 == 0 ? 0 : 1, 1);
  core.Picture = dib(twoColours, {.BitsPerPixel = 1, .Header = TDibHeader::Core});
  writer.Add(core);

  TArchiveItem empty;
  empty.Name = "no picture";
  writer.Add(empty);

  TArchiveItem unknown;
  unknown.Name = "unknown class";
  unknown.Picture = TPictureData{"TPNGImage", {1, 2, 3}, false};
  writer.Add(unknown);
  return writer.Write();
}

TEST(Tfxdump, ReportMatchesTheGoldenJson) {
  TScratch scratch("tfxdump_test");
  if (Regenerating()) {
    const std::vector<uint8_t> bytes = FixtureArchive();
    WriteFile(kArchive, std::string(bytes.begin(), bytes.end()));
  }
  const TRun run = RunTfxdump({kArchive.string()}, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  if (Regenerating()) {
    WriteFile(kGolden, run.out);
    GTEST_SKIP() << "wrote " << kArchive << " and " << kGolden;
  }
  const std::string golden = ReadFile(kGolden);
  if (run.out != golden) {
    const fs::path actual = kFixtures / "pictures.actual.json";
    WriteFile(actual, run.out);
    std::istringstream a(run.out), g(golden);
    std::string lineA, lineG;
    int line = 1;
    while (std::getline(g, lineG) && std::getline(a, lineA) && lineA == lineG)
      ++line;
    FAIL() << "report differs from " << kGolden << " first at line " << line << ": expected \""
           << lineG << "\", got \"" << lineA << "\"; the whole report is in " << actual;
  }
}

// A PNG file read through libpng as 8-bit RGBA (opaque where it has no alpha), and
// whether the file has an alpha channel.
struct TPngFile {
  png_uint_32 width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> rgba;
};

TPngFile ReadPng(const fs::path& path) {
  TPngFile file;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return file;
  file.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  file.rgba.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, file.rgba.data(), 0, nullptr);
  file.width = image.width;
  file.height = image.height;
  return file;
}

// Every item with a graphic of some pixels is exported with the pixels its report's
// CRC sums. A transparent one has alpha: 0 exactly where a pixel is its key colour
// (a stored colour of red, green and blue; a system colour's key is whatever colour
// has alpha 0), 255 elsewhere; an opaque one has none.
TEST(Tfxdump, ExportWritesThePixelsTheReportSums) {
  TScratch scratch("tfxdump_test");
  const fs::path dir = scratch.dir / "png";
  const TRun run = RunTfxdump({"--export", dir.string(), kArchive.string()}, scratch);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::regex item(
      R"re("index": (\d+),[\s\S]*?"width": (\d+), "height": (\d+),[\s\S]*?"transparent": (true|false),\s*"transparentColor": (\d+),[\s\S]*?"pixelsCrc32": (\d+|null))re");
  int exported = 0, keyed = 0;
  for (auto m = std::sregex_iterator(run.out.begin(), run.out.end(), item);
       m != std::sregex_iterator(); ++m) {
    const int index = std::stoi((*m)[1]);
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", index);
    if ((*m)[6] == "null" || (*m)[2] == "0") {
      EXPECT_FALSE(fs::exists(dir / name)) << name;
      continue;
    }
    const TPngFile png = ReadPng(dir / name);
    ASSERT_FALSE(png.rgba.empty()) << name;
    EXPECT_EQ(png.width, std::stoul((*m)[2])) << name;
    EXPECT_EQ(png.height, std::stoul((*m)[3])) << name;
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < png.rgba.size(); i += 4)
      rgb.insert(rgb.end(), {png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]});
    EXPECT_EQ(crc32(crc32(0, nullptr, 0), rgb.data(), static_cast<uInt>(rgb.size())),
              std::stoul((*m)[6]))
        << name;

    const bool transparent = (*m)[4] == "true";
    EXPECT_EQ(png.hasAlpha, transparent) << name;
    const uint32_t stored = static_cast<uint32_t>(std::stoul((*m)[5]));
    std::optional<uint32_t> key; // 8-bit RGB, red lowest
    if (transparent && stored >> 24 == 0)
      key = stored;
    for (size_t i = 0; i < png.rgba.size(); i += 4) {
      const uint32_t color =
          png.rgba[i] | (uint32_t{png.rgba[i + 1]} << 8) | (uint32_t{png.rgba[i + 2]} << 16);
      const uint8_t alpha = png.rgba[i + 3];
      if (!key && alpha == 0)
        key = color; // a system colour: the first hidden pixel shows which
      const bool isKey = transparent && key && color == *key;
      ASSERT_EQ(alpha, isKey ? 0 : 255) << name << ", pixel " << i / 4;
      keyed += isKey;
    }
    ++exported;
  }
  EXPECT_EQ(exported, 8);
  EXPECT_GT(keyed, 0) << "no picture of the fixture has a pixel of its key colour";
}

// archive.json is the report on standard output with one more line, "file", in each
// item that has a PNG, right after "graphic".
TEST(Tfxdump, ExportWritesTheReportWithTheFileNames) {
  TScratch scratch("tfxdump_test");
  const fs::path dir = scratch.dir / "png";
  const TRun run = RunTfxdump({"--export", dir.string(), kArchive.string()}, scratch);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string manifest = ReadFile(dir / "archive.json");
  const std::regex fileLine(R"re(\n      "file": "\d{3}\.png",)re");
  const std::regex itemWithFile(
      R"re("index": (\d+),\n[^\n]*\n[^\n]*\n      "file": "(\d{3})\.png",)re");
  int files = 0;
  for (auto m = std::sregex_iterator(manifest.begin(), manifest.end(), itemWithFile);
       m != std::sregex_iterator(); ++m) {
    EXPECT_EQ(std::stoi((*m)[1]), std::stoi((*m)[2])) << (*m)[0];
    EXPECT_TRUE(fs::exists(dir / ((*m)[2].str() + ".png"))) << (*m)[0];
    ++files;
  }
  EXPECT_EQ(files, 8);
  EXPECT_EQ(std::regex_replace(manifest, fileLine, ""), run.out);
}

struct TErrorCase {
  const char* name;
  std::vector<std::string> args; // "@" stands for a file holding content
  std::string content;
  int status;
  std::string err; // the whole of standard error, or its start for usage
};

std::ostream& operator<<(std::ostream& os, const TErrorCase& c) {
  return os << c.name;
}

// An archive whose one bitmap has a 108-byte header, which the reader refuses.
// clang-format off
const char kBrokenBitmap[] =
    "\xFF\x0A\x00" "X\x00" "\x30\x10" "\x00\x00\x00\x00" // mark, type, name, flags, size
    "TPF0" "\x01T" "\x00"                               // signature, class, component name
    "\x04List" "\x0E" "\x01"                            // List: collection, item start
    "\x0CPicture.Data" "\x0A" "\x09\x00\x00\x00"        // binary block of 9 bytes
    "\x04TDIB" "\x6C\x00\x00\x00"                       // class name, header size 108
    "\x00" "\x00" "\x00" "\x00";                        // ends: item, list, holder, children
// clang-format on

const TErrorCase kErrors[] = {
    {"MissingFile",
     {"/nonexistent/gfx.tfx"},
     "",
     1,
     "tfxdump: Cannot open file /nonexistent/gfx.tfx\n"},
    {"NotAnArchive", {"@"}, "hello", 1, "tfxdump: Invalid stream format\n"},
    {"BrokenBitmap",
     {"@"},
     std::string(kBrokenBitmap, sizeof kBrokenBitmap - 1),
     1,
     "tfxdump: Error reading TPictureCollectionComponent.List: Error reading "
     "TPictureCollectionItem.Picture.Data: DIB is invalid\n"},
    {"NoArguments", {}, "", 2, "usage: tfxdump"},
    {"TwoFiles", {"a.tfx", "b.tfx"}, "", 2, "usage: tfxdump"},
    {"ExportWithoutDir", {"--export"}, "", 2, "usage: tfxdump"},
    {"UnknownOption", {"--verbose", "a.tfx"}, "", 2, "usage: tfxdump"},
};

class TfxdumpError : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(TfxdumpError, ExitsWithItsStatusAndMessage) {
  const TErrorCase& c = GetParam();
  TScratch scratch("tfxdump_test");
  std::vector<std::string> args = c.args;
  for (std::string& a : args) {
    if (a != "@")
      continue;
    a = (scratch.dir / "input.tfx").string();
    WriteFile(a, c.content);
  }
  const TRun run = RunTfxdump(args, scratch);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, "");
  if (c.status == 2)
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
  else
    EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Tfxdump, TfxdumpError, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture of 8 Mpixels in a few hundred kilobytes of RLE data: reading, summing
// and exporting it takes about a hundred megabytes. Wherever memory runs out, the
// failure is the program's message or a sentence saying what could not be done.
TEST(Tfxdump, ShortOfMemoryTheFailureIsASentence) {
  if (!AddressSpaceCanBeLimited())
    GTEST_SKIP() << "a sanitizer build cannot run under a limit of address space";
  TScratch scratch("tfxdump_test");
  TRasterImage large = TRasterImage::Indexed(4096, 2048, {{1, 2, 3}, {200, 100, 0}});
  for (int32_t x = 0; x < large.Width(); x += 3)
    large.SetIndex(x, 7, 1);
  TArchiveItem item;
  item.Name = "large";
  item.Transparent = false;
  item.Picture =
      TPictureData::Dib(large, {.BitsPerPixel = 8, .Compression = TDibCompression::Rle8});
  TArchiveWriter writer;
  writer.Add(item);
  const std::vector<uint8_t> bytes = writer.Write();
  const fs::path archive = scratch.dir / "large.tfx";
  WriteFile(archive, std::string(bytes.begin(), bytes.end()));

  const std::vector<TRun> failures = RunsShortOfMemory(
      TOBRIX_TFXDUMP, {"--export", (scratch.dir / "out").string(), archive.string()}, scratch.dir,
      int64_t{16} << 20, int64_t{1} << 30);
  ASSERT_FALSE(failures.empty());
  for (const TRun& run : failures) {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind("tfxdump: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_EQ(run.err.find("std::"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << run.err;
  }
}

} // namespace
