// tfxpack as its users run it, with tfxdump: every archive that tfxdump reads comes
// back from `tfxdump --export D A; tfxpack D B` with the same report, and bad input
// gets one line on standard error, exit status 1 and no output file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "png_files.h"
#include "png_reader.h"
#include "program_run.h"
#include "raster_image.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TOBRIX_SOURCE_DIR;

TRun Tfxpack(const std::vector<std::string>& args, const fs::path& scratch) {
  return RunProgram(TOBRIX_TFXPACK, args, scratch);
}
TRun Tfxdump(const std::vector<std::string>& args, const fs::path& scratch) {
  return RunProgram(TOBRIX_TFXDUMP, args, scratch);
}

// --- The round trip -------------------------------------------------------------

// An archive to take through the round trip: a file, or bytes written first.
struct TRoundTripCase {
  std::string name;
  fs::path file;
  std::vector<uint8_t> bytes;
};

std::string CaseName(const std::string& prefix, const fs::path& file) {
  std::string name = prefix + file.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

std::vector<TRoundTripCase> RoundTripCases() {
  std::vector<TRoundTripCase> cases;
  std::vector<fs::path> archives, bitmaps;
  for (const auto& entry : fs::directory_iterator(kSource / "fuzz/corpus/fuzz_archive"))
    archives.push_back(entry.path());
  for (const auto& entry : fs::directory_iterator(kSource / "fuzz/corpus/fuzz_dib"))
    bitmaps.push_back(entry.path());
  std::sort(archives.begin(), archives.end());
  std::sort(bitmaps.begin(), bitmaps.end());
  for (const fs::path& file : archives)
    cases.push_back({CaseName("seed_", file), file, {}});
  // Each bitmap seed (every depth, header, row order, RLE records the writer never
  // writes) as the one picture of an archive, transparent with fuchsia.
  for (const fs::path& file : bitmaps) {
    const std::string text = ReadText(file);
    TArchiveItem item;
    item.Name = file.stem().string();
    item.PatternWidth = 3;
    item.TransparentColor = 0xFF00FF;
    item.Picture = TPictureData{"TDIB", std::vector<uint8_t>(text.begin(), text.end()), false};
    TArchiveWriter writer;
    writer.Add(item);
    cases.push_back({CaseName("bitmap_", file), {}, writer.Write()});
  }
  cases.push_back({"tfxdump_fixture", kSource / "tests/fixtures/tfxdump/pictures.tfx", {}});
#ifdef TOBRIX_GFX_ARCHIVE
  cases.push_back({"demo_gfx", TOBRIX_GFX_ARCHIVE, {}});
#endif
  return cases;
}

class RoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(RoundTrip, ExportPackDumpGivesTheSameReport) {
  TScratch scratch("tfxpack_test");
  fs::path archive = GetParam().file;
  if (archive.empty()) {
    archive = scratch.dir / "a.tfx";
    WriteBytes(archive, GetParam().bytes);
  }
  const TRun original = Tfxdump({archive.string()}, scratch.dir);
  if (original.status != 0)
    GTEST_SKIP() << "tfxdump does not read it: " << original.err;

  const fs::path exported = scratch.dir / "export";
  const TRun dump = Tfxdump({"--export", exported.string(), archive.string()}, scratch.dir);
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.out, original.out) << "--export changed the report on standard output";

  const fs::path packed = scratch.dir / "b.tfx";
  const TRun pack = Tfxpack({exported.string(), packed.string()}, scratch.dir);
  ASSERT_EQ(pack.status, 0) << pack.err;
  const TRun again = Tfxdump({packed.string()}, scratch.dir);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, original.out);
}

INSTANTIATE_TEST_SUITE_P(Archives, RoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return info.param.name; });

// --- Bad input ------------------------------------------------------------------

// A manifest of one item around the given fields, and its 4 x 2 PNG, two colours.
const char* const kPicture =
    R"("name": "hero", "file": "hero.png", "transparentColor": "clFuchsia")";

void WriteManifest(const fs::path& dir, const std::string& items) {
  WriteBytes(dir / "archive.json", {});
  const std::string text = "{\n  \"componentName\": \"\",\n  \"items\": [" + items + "]\n}\n";
  WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
}

TRasterImage TwoColours() {
  TRasterImage image = TRasterImage::Rgb(4, 2);
  for (int32_t x = 0; x < 4; ++x)
    image.SetColor(x, 0, TRgb{255, 0, 255});
  for (int32_t x = 0; x < 4; ++x)
    image.SetColor(x, 1, TRgb{10, 120, 30});
  return image;
}

void WriteGoodPicture(const fs::path& dir) {
  WriteBytes(dir / "hero.png", MakeRgbPng(TwoColours()));
}

// A picture of 300 colours.
TRasterImage ManyColours() {
  TRasterImage image = TRasterImage::Rgb(300, 1);
  for (int32_t x = 0; x < 300; ++x)
    image.SetColor(x, 0, TRgb{static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), 7});
  return image;
}

struct TBadCase {
  std::string name;
  std::function<void(const fs::path&)> setup;
  std::string message; // a part of the line on standard error
};

std::vector<TBadCase> BadCases() {
  const auto manifest = [](std::string items, bool picture = true) {
    return [items, picture](const fs::path& dir) {
      WriteManifest(dir, items);
      if (picture)
        WriteGoodPicture(dir);
    };
  };
  const auto item = [](const std::string& extra) {
    return std::string("{") + kPicture + extra + "}";
  };
  return {
      {"NoManifest", [](const fs::path&) {}, "cannot read "},
      {"MalformedJson",
       [](const fs::path& dir) {
         const std::string text = "{\n  \"items\": [\n    {\"name\": \"hero\",}\n  ]\n}\n";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "malformed JSON at line 3, column 21"},
      {"NumberTooLarge",
       [](const fs::path& dir) {
         const std::string text = R"({"items": [{"name": "a", "skipWidth": 1e999}]})";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "archive.json: malformed JSON: "},
      {"NotAnObject",
       [](const fs::path& dir) {
         WriteBytes(dir / "archive.json", {'[', '1', ']'});
       },
       "the document must be an object"},
      {"UnknownTopLevelField",
       [](const fs::path& dir) {
         const std::string text = R"({"items": [], "itmes": []})";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "unknown field \"itmes\" at the top level"},
      {"UnknownItemField", manifest(item(R"(, "patternWidht": 4)")),
       "item 0 \"hero\": unknown field \"patternWidht\""},
      {"FieldGivenTwice", manifest(item(R"(, "skipWidth": 1, "skipWidth": 2)")),
       "the field \"skipWidth\" occurs twice"},
      {"WrongType", manifest(item(R"(, "patternWidth": "4")")),
       "item 0 \"hero\": \"patternWidth\" must be an integer, not the string \"4\""},
      {"IntegerTooLarge", manifest(item(R"(, "skipHeight": 2147483648)")),
       "\"skipHeight\" must fit 32 bits"},
      {"BooleanAsNumber", manifest(item(R"(, "transparent": 1)")),
       "\"transparent\" must be true or false"},
      {"UnknownColourName",
       manifest(R"({"name": "hero", "file": "hero.png", "transparentColor": "clPink"})"),
       "\"transparentColor\": \"clPink\" is not a colour name"},
      {"EmptyName", manifest(R"({"name": "", "file": "hero.png"})"), "item 0: \"name\" is empty"},
      {"MissingName", manifest(R"({"file": "hero.png"})"), "item 0: \"name\" is missing"},
      {"DuplicateName", manifest(item("") + R"(, {"name": "HERO", "file": "hero.png"})"),
       "item 1 \"HERO\": the name is already used by item 0 \"hero\""},
      {"NameOutsideTheCodePage", manifest(R"({"name": "h\u0113ro", "file": "hero.png"})"),
       "characters that an archive cannot hold"},
      {"MissingPng", manifest(item(""), false), "item 0 \"hero\": cannot read "},
      {"NotAPng",
       [manifest, item](const fs::path& dir) {
         manifest(item(""), false)(dir);
         WriteBytes(dir / "hero.png", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8});
       },
       "item 0 \"hero\": hero.png is not a PNG file"},
      {"DamagedPng",
       [manifest, item](const fs::path& dir) {
         manifest(item(""), false)(dir);
         std::vector<uint8_t> png = MakeRgbPng(TwoColours());
         png.resize(png.size() - 20);
         WriteBytes(dir / "hero.png", png);
       },
       "item 0 \"hero\": hero.png is a damaged PNG"},
      {"PictureTooLarge",
       [manifest, item](const fs::path& dir) {
         manifest(item(""), false)(dir);
         WriteBytes(dir / "hero.png", MakePngHeaderOnly(20000, 20000));
       },
       "hero.png is 20000 x 20000 pixels: larger than the program loads"},
      {"PartlyTransparentPixel",
       [manifest, item](const fs::path& dir) {
         manifest(item(""), false)(dir);
         TPngContent content{
             .ColorType = 6, .Width = 2, .Height = 1, .Rows = {1, 2, 3, 255, 4, 5, 6, 128}};
         WriteBytes(dir / "hero.png", MakePng(content));
       },
       "pixel (1, 0) is partly transparent (alpha 128)"},
      {"TransparentPixelOfAnOpaqueItem",
       [manifest, item](const fs::path& dir) {
         manifest(item(R"(, "transparent": false)"), false)(dir);
         TPngContent content{.ColorType = 3,
                             .Width = 2,
                             .Height = 1,
                             .Rows = {0, 1},
                             .Palette = {{1, 2, 3}, {4, 5, 6}},
                             .PaletteAlpha = {255, 0}};
         WriteBytes(dir / "hero.png", MakePng(content));
       },
       "pixel (1, 0) is transparent, but the item is not"},
      {"TooManyColoursForTheDepth",
       [manifest, item](const fs::path& dir) {
         manifest(item(R"(, "bitsPerPixel": 8)"), false)(dir);
         WriteBytes(dir / "hero.png", MakeRgbPng(ManyColours()));
       },
       "item 0 \"hero\" (hero.png): the picture has more than 256 colours, more than 8 bits"},
      {"RleAtTwentyFourBits", manifest(item(R"(, "bitsPerPixel": 24, "compressed": true)")),
       "RLE compression needs 4 or 8 bits per pixel, not 24"},
      {"UnsupportedDepth", manifest(item(R"(, "bitsPerPixel": 2)")),
       "\"bitsPerPixel\" must be 1, 4, 8, 16, 24 or 32, not 2"},
      {"ColourSixteenBitsCannotHold", manifest(item(R"(, "bitsPerPixel": 16)")),
       "pixel (0, 1) has the colour #0A781E, which 16 bits per pixel cannot hold"},
      {"BadComponentName",
       [](const fs::path& dir) {
         const std::string text = R"({"componentName": "9lives", "items": []})";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "\"componentName\" \"9lives\" must be empty or an identifier"},
      {"ComponentNameTooLong",
       [](const fs::path& dir) {
         const std::string text =
             R"({"componentName": ")" + std::string(256, 'y') + R"(", "items": []})";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "\"componentName\" has 256 characters; an archive holds at most 255"},
  };
}

class BadInput : public ::testing::TestWithParam<TBadCase> {};

TEST_P(BadInput, OneLineOnStandardErrorExitOneAndNoOutput) {
  TScratch scratch("tfxpack_test");
  const fs::path in = scratch.dir / "in", outDir = scratch.dir / "out";
  fs::create_directories(in);
  fs::create_directories(outDir);
  GetParam().setup(in);
  const TRun run = Tfxpack({in.string(), (outDir / "my.tfx").string()}, scratch.dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.rfind("tfxpack: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(outDir)) << "something was left in the output folder";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Tfxpack, AFailureLeavesAnExistingOutputAsItWas) {
  TScratch scratch("tfxpack_test");
  WriteManifest(scratch.dir, std::string("{") + kPicture + "}"); // no PNG
  const fs::path out = scratch.dir / "my.tfx";
  WriteBytes(out, {'o', 'l', 'd'});
  const TRun run = Tfxpack({scratch.dir.string(), out.string()}, scratch.dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadText(out), "old");
}

TEST(Tfxpack, AnOutputFolderThatDoesNotExistIsAnError) {
  TScratch scratch("tfxpack_test");
  WriteManifest(scratch.dir, std::string("{") + kPicture + "}");
  WriteGoodPicture(scratch.dir);
  const TRun run =
      Tfxpack({scratch.dir.string(), (scratch.dir / "no/such/my.tfx").string()}, scratch.dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tfxpack: cannot write "), std::string::npos) << run.err;
}

TEST(Tfxpack, WrongUsageExitsTwo) {
  TScratch scratch("tfxpack_test");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"only-one"}, {"a", "b", "c"}, {"--loose", "a", "b"}}) {
    const TRun run = Tfxpack(args, scratch.dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: tfxpack"), std::string::npos);
  }
  const TRun help = Tfxpack({"--help"}, scratch.dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: tfxpack"), std::string::npos);
}

// --- The colour key -------------------------------------------------------------

// Fuchsia as the key, and (250, 2, 250): another colour, but the same 5-6-5 value.
void WriteNearKeyPicture(const fs::path& dir, bool transparent) {
  TRasterImage image = TwoColours();
  image.SetColor(2, 1, TRgb{250, 2, 250});
  WriteBytes(dir / "hero.png", MakeRgbPng(image));
  WriteManifest(dir, std::string("{") + kPicture +
                         ", \"transparent\": " + (transparent ? "true" : "false") + "}");
}

TEST(Tfxpack, APixelThatTheKeyWouldHideIsAWarning) {
  TScratch scratch("tfxpack_test");
  WriteNearKeyPicture(scratch.dir, true);
  const fs::path out = scratch.dir / "my.tfx";
  const TRun run = Tfxpack({scratch.dir.string(), out.string()}, scratch.dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "tfxpack: warning: item 0 \"hero\" (hero.png): pixel (2, 1) (#FA02FA) becomes the "
            "transparent colour #FF00FF at 16 bits per pixel and will not be drawn\n");
  EXPECT_TRUE(fs::exists(out));
}

TEST(Tfxpack, StrictMakesTheWarningAnError) {
  TScratch scratch("tfxpack_test");
  WriteNearKeyPicture(scratch.dir, true);
  const fs::path out = scratch.dir / "my.tfx";
  const TRun run = Tfxpack({"--strict", scratch.dir.string(), out.string()}, scratch.dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tfxpack: item 0 \"hero\" (hero.png): pixel (2, 1)"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST(Tfxpack, AnOpaqueItemIsNotCheckedAgainstTheKey) {
  TScratch scratch("tfxpack_test");
  WriteNearKeyPicture(scratch.dir, false);
  const TRun run =
      Tfxpack({"--strict", scratch.dir.string(), (scratch.dir / "my.tfx").string()}, scratch.dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// --- Pictures made elsewhere ------------------------------------------------------

// A palette PNG with a transparent entry and a 16-bit RGB PNG, packed with the depth
// left to tfxpack: the transparent pixels come back as the key colour and the 16-bit
// samples rounded to 8 bits.
TEST(Tfxpack, PalettePngWithAlphaAndSixteenBitPngArePacked) {
  TScratch scratch("tfxpack_test");
  TPngContent palette{.ColorType = 3,
                      .Width = 3,
                      .Height = 1,
                      .Rows = {0, 1, 2},
                      .Palette = {{1, 2, 3}, {9, 9, 9}, {200, 100, 0}},
                      .PaletteAlpha = {0}};
  WriteBytes(scratch.dir / "sprite.png", MakePng(palette));
  // Two pixels: 0x1234 0x5678 0x9ABC rounds to (18, 86, 154); 0xFFFF... to white.
  TPngContent deep{
      .ColorType = 2,
      .BitDepth = 16,
      .Width = 2,
      .Height = 1,
      .Rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  WriteBytes(scratch.dir / "deep.png", MakePng(deep));
  const std::string items =
      R"({"name": "sprite", "file": "sprite.png", "transparentColor": "clFuchsia"},
         {"name": "deep", "file": "deep.png", "transparent": false})";
  WriteManifest(scratch.dir, items);
  const fs::path out = scratch.dir / "my.tfx";
  const TRun pack = Tfxpack({scratch.dir.string(), out.string()}, scratch.dir);
  ASSERT_EQ(pack.status, 0) << pack.err;

  const fs::path exported = scratch.dir / "export";
  const TRun dump = Tfxdump({"--export", exported.string(), out.string()}, scratch.dir);
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The exported pictures hold the key colour and the rounded samples.
  const auto pixels = [&](const char* file) {
    const std::string bytes = ReadText(exported / file);
    const TRasterImage image =
        TPngReader::Read(std::vector<uint8_t>(bytes.begin(), bytes.end()), file).Image;
    std::vector<TRgb> colors;
    for (int32_t x = 0; x < image.Width(); ++x)
      colors.push_back(image.ColorAt(x, 0));
    return colors;
  };
  EXPECT_EQ(pixels("000.png"), (std::vector<TRgb>{{255, 0, 255}, {9, 9, 9}, {200, 100, 0}}));
  EXPECT_EQ(pixels("001.png"), (std::vector<TRgb>{{18, 86, 154}, {255, 255, 255}}));
}

} // namespace
