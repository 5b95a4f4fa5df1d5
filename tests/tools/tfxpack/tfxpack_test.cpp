// tfxpack as its users run it, with tfxdump: every archive that tfxdump reads comes
// back from `tfxdump --export D A; tfxpack D B` with the same report, and bad input
// gets one line on standard error, exit status 1 and no output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "archive_writer.h"
#include "dib_writer.h"
#include "pack_folder.h"
#include "png_files.h"
#include "png_reader.h"
#include "png_write.h"
#include "program_run.h"
#include "raster_image.h"

using namespace tobrix;

namespace fs = std::filesystem;

namespace {

// Root of the source tree, given by the build as TOBRIX_SOURCE_DIR; the fuzz corpora and the
// tfxdump fixture are found under it.
const fs::path kSource = TOBRIX_SOURCE_DIR;

// Runs the tfxpack binary whose path the build gives as TOBRIX_TFXPACK, handing the scratch folder
// on to RunProgram; the result's status, out and err are what every test below checks.
TRun Tfxpack(const std::vector<std::string>& args, const fs::path& scratch) {
  return RunProgram(TOBRIX_TFXPACK, args, scratch);
}
// The same for tfxdump, which reads the archives that tfxpack writes and exports them as a folder
// that tfxpack reads.
TRun Tfxdump(const std::vector<std::string>& args, const fs::path& scratch) {
  return RunProgram(TOBRIX_TFXDUMP, args, scratch);
}

// --- The round trip -------------------------------------------------------------

// An archive to take through the round trip: a file, or bytes written first.
struct TRoundTripCase {
  // Used by gtest as the parameter's name, so it must hold only letters, digits and underscores;
  // CaseName gives that for file-based cases.
  std::string name;
  // An archive on disk; when empty, the test writes bytes to the scratch folder and uses that file
  // instead.
  fs::path file;
  // Read only when file is empty; an empty vector gives an empty archive file, which tfxdump must
  // refuse.
  std::vector<uint8_t> bytes;
};

// Turns a corpus file into a gtest name. Each character that is not a letter or digit becomes '_',
// e.g. "seed_" and "info_1bpp_top_down.tfx" give "seed_info_1bpp_top_down". The cast to unsigned
// char keeps isalnum defined for bytes above 127.
std::string CaseName(const std::string& prefix, const fs::path& file) {
  std::string name = prefix + file.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

// The seeds of the archive and bitmap fuzz corpora. Every one is a picture the reader
// takes, so each must make the round trip: a change of the reader that refuses one
// fails here instead of skipping it. A seed added to a corpus is taken too; one
// listed here (by name without extension) that is gone from its corpus is a failure.
const char* const kArchiveSeeds =
    "core_1bpp core_4bpp core_8bpp core_16bpp core_24bpp core_32bpp "
    "info_1bpp info_4bpp info_8bpp info_16bpp info_24bpp info_32bpp "
    "info_1bpp_top_down info_4bpp_top_down info_8bpp_top_down info_16bpp_top_down "
    "info_24bpp_top_down info_32bpp_top_down info_1bpp_33_wide info_8bpp_16_colors "
    "info_24bpp_16_colors masks_16bpp masks_32bpp rle4 rle8 demo_small values";
// The same kind of list for the bitmap corpus. It adds RLE seeds (absolute, delta, overrun) and
// demo pictures that kArchiveSeeds lacks.
const char* const kBitmapSeeds =
    "core_1bpp core_4bpp core_8bpp core_16bpp core_24bpp core_32bpp "
    "info_1bpp info_4bpp info_8bpp info_16bpp info_24bpp info_32bpp "
    "info_1bpp_top_down info_4bpp_top_down info_8bpp_top_down info_16bpp_top_down "
    "info_24bpp_top_down info_32bpp_top_down info_1bpp_33_wide info_8bpp_16_colors "
    "info_24bpp_16_colors masks_16bpp masks_32bpp rle4 rle4_absolute rle8 rle8_delta "
    "rle8_overrun demo_background_sky demo_iso_ground demo_iso_ground2 demo_stones01 "
    "demo_tree01";

// The files of a corpus folder: those listed (missing ones included, so that they
// fail) and any others found there.
std::vector<fs::path> SeedFiles(const fs::path& folder, const char* extension,
                                const std::string& listed) {
  // A set holds each path once, so a listed seed that is also found in the folder is not taken
  // twice. The cases also come out in sorted order.
  std::set<fs::path> files;
  std::istringstream names(listed);
  // Reads the list word by word, split at whitespace, and adds the extension. A name with no file
  // behind it stays in the set and later fails the round trip.
  for (std::string name; names >> name;)
    files.insert(folder / (name + extension));
  // Adds every entry of the folder, whatever its extension. directory_iterator throws if the
  // folder itself is missing, so a moved corpus stops the instantiation of the suite.
  for (const auto& entry : fs::directory_iterator(folder))
    files.insert(entry.path());
  return {files.begin(), files.end()};
}

// The picture of a DIB as the one transparent picture of an archive.
std::vector<uint8_t> ArchiveOfOne(const std::string& name, std::vector<uint8_t> dib) {
  // Wraps raw DIB bytes as the only item of an archive. Its key is 0xFF00FF, the fuchsia that the
  // exported manifests name as clFuchsia. The picture is stored under the graphic kind "TDIB".
  TArchiveItem item;
  item.Name = name;
  item.PatternWidth = 3;
  item.TransparentColor = 0xFF00FF;
  item.Picture = TPictureData{"TDIB", std::move(dib), false};
  // TArchiveWriter gathers the items and Write returns the bytes of the whole archive, which
  // become the case's bytes.
  TArchiveWriter writer;
  writer.Add(item);
  return writer.Write();
}

// Builds every round-trip case when the suite is instantiated, in this order: archive seeds,
// bitmap seeds, the wide strip, the tfxdump fixture and, if the build has it, the demo archive.
std::vector<TRoundTripCase> RoundTripCases() {
  std::vector<TRoundTripCase> cases;
  for (const fs::path& file :
       SeedFiles(kSource / "fuzz/corpus/fuzz_archive", ".tfx", kArchiveSeeds))
    cases.push_back({CaseName("seed_", file), file, {}});
  // Each bitmap seed (every depth, header, row order, RLE records the writer never
  // writes) as the one picture of an archive, transparent with fuchsia. A missing
  // seed is an archive without a picture, which the reader refuses.
  for (const fs::path& file : SeedFiles(kSource / "fuzz/corpus/fuzz_dib", ".dib", kBitmapSeeds)) {
    // A missing seed and an empty seed file both give empty text. That becomes an empty archive,
    // and the test's first assertion then fails for it.
    const std::string text = fs::exists(file) ? ReadText(file) : std::string();
    // The seed's bytes are taken as they stand, as the DIB of an item named by the file's stem,
    // e.g. "rle8_delta".
    cases.push_back({CaseName("bitmap_", file),
                     {},
                     text.empty() ? std::vector<uint8_t>{}
                                  : ArchiveOfOne(file.stem().string(),
                                                 std::vector<uint8_t>(text.begin(), text.end()))});
  }
  // A strip longer than video memory takes a side: the reader makes its surface in
  // system memory, so tfxpack must take it too.
  TRasterImage strip = TRasterImage::Rgb(32769, 2);
  // Row 0 gets a red channel that wraps every 256 columns (x = 300 gives 44), so neighbouring
  // pixels differ across all 32769 columns. Row 1 is entirely fuchsia, the key colour.
  for (int32_t x = 0; x < strip.Width(); ++x) {
    strip.SetColor(x, 0, TRgb{static_cast<uint8_t>(x), 40, 200});
    strip.SetColor(x, 1, TRgb{255, 0, 255});
  }
  // The strip is written as a 24-bit DIB, so no palette limit applies to its many colours.
  cases.push_back({"strip_32769_by_2",
                   {},
                   ArchiveOfOne("strip", TDibWriter::Write(strip, {.BitsPerPixel = 24}))});
  // The archive that tfxdump's own tests read, taken through the same round trip.
  cases.push_back({"tfxdump_fixture", kSource / "tests/fixtures/tfxdump/pictures.tfx", {}});
#ifdef TOBRIX_GFX_ARCHIVE
  // The demo archive exists only in builds that define TOBRIX_GFX_ARCHIVE.
  cases.push_back({"demo_gfx", TOBRIX_GFX_ARCHIVE, {}});
#endif
  return cases;
}

// Value-parameterized fixture; each TRoundTripCase becomes one test named by its name field.
class RoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

// Three runs of tfxdump and one of tfxpack. The first report is the baseline, and a reader refusal
// stops the case there. The export must print the same report. The packed folder must then be
// reported exactly as the original.
TEST_P(RoundTrip, ExportPackDumpGivesTheSameReport) {
  TScratch scratch("tfxpack_test");
  fs::path archive = GetParam().file;
  // Cases built from bytes are first written to a.tfx in the scratch folder.
  if (archive.empty()) {
    archive = scratch.dir / "a.tfx";
    WriteBytes(archive, GetParam().bytes);
  }
  // The baseline. This is where a missing or refused seed fails, with tfxdump's error message
  // attached.
  const TRun original = Tfxdump({archive.string()}, scratch.dir);
  ASSERT_EQ(original.status, 0) << "tfxdump does not read it: " << original.err;

  const fs::path exported = scratch.dir / "export";
  // --export writes the folder and also prints the report, so its standard output must equal the
  // baseline.
  const TRun dump = Tfxdump({"--export", exported.string(), archive.string()}, scratch.dir);
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.out, original.out) << "--export changed the report on standard output";

  const fs::path packed = scratch.dir / "b.tfx";
  // Packs the exported folder into a new archive, b.tfx.
  const TRun pack = Tfxpack({exported.string(), packed.string()}, scratch.dir);
  ASSERT_EQ(pack.status, 0) << pack.err;
  const TRun again = Tfxdump({packed.string()}, scratch.dir);
  ASSERT_EQ(again.status, 0) << again.err;
  // The whole comparison is on the report text: any field that tfxdump prints and that packing
  // changed makes this fail.
  EXPECT_EQ(again.out, original.out);
}

// Names each instance after the case, e.g.
// RoundTrip/Archives.ExportPackDumpGivesTheSameReport/strip_32769_by_2.
INSTANTIATE_TEST_SUITE_P(Archives, RoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return info.param.name; });

// --- Bad input ------------------------------------------------------------------

// A manifest of one item around the given fields, and its 4 x 2 PNG, two colours.
const char* const kPicture =
    R"("name": "hero", "file": "hero.png", "transparentColor": "clFuchsia")";

// Writes archive.json with an empty componentName around items, raw JSON text that the caller
// joins with commas. With items = "" the manifest holds an empty array.
void WriteManifest(const fs::path& dir, const std::string& items) {
  WriteBytes(dir / "archive.json", {});
  const std::string text = "{\n  \"componentName\": \"\",\n  \"items\": [" + items + "]\n}\n";
  WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
}

// Row 0 is fuchsia, the key that kPicture names. Row 1 is (10, 120, 30), the #0A781E that the
// 16-bit case reports at pixel (0, 1).
TRasterImage TwoColours() {
  TRasterImage image = TRasterImage::Rgb(4, 2);
  for (int32_t x = 0; x < 4; ++x)
    image.SetColor(x, 0, TRgb{255, 0, 255});
  for (int32_t x = 0; x < 4; ++x)
    image.SetColor(x, 1, TRgb{10, 120, 30});
  return image;
}

// Writes the hero.png that kPicture names, as an RGB PNG of TwoColours.
void WriteGoodPicture(const fs::path& dir) {
  WriteBytes(dir / "hero.png", MakeRgbPng(TwoColours()));
}

// A picture of 300 colours.
TRasterImage ManyColours() {
  // Red is the low byte of x and green its high byte. Columns 0 to 255 have green 0 and columns
  // 256 to 299 green 1, so all 300 colours differ and no 256-entry palette can hold them.
  TRasterImage image = TRasterImage::Rgb(300, 1);
  for (int32_t x = 0; x < 300; ++x)
    image.SetColor(x, 0, TRgb{static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), 7});
  return image;
}

// One refused input. Every case goes through the same BadInput test, which checks the shared rules
// and then looks for this case's own message.
struct TBadCase {
  std::string name;
  // Prepares the input folder it is given; it may leave the folder empty.
  std::function<void(const fs::path&)> setup;
  std::string message;   // a part of the line on standard error
  std::string item = {}; // when not empty, the label of the item it names
};

// Manifest and file content errors, each paired with the part of the error line that names it.
std::vector<TBadCase> BadCases() {
  // Returns a setup that writes the manifest and, unless picture is false, the good hero.png.
  // items is captured by value so the setup can run after this call returns.
  const auto manifest = [](std::string items, bool picture = true) {
    return [items, picture](const fs::path& dir) {
      WriteManifest(dir, items);
      if (picture)
        WriteGoodPicture(dir);
    };
  };
  // Wraps kPicture and extra fields in braces; extra must start with a comma. For example, item(",
  // \"skipWidth\": 1") gives {"name": "hero", ..., "skipWidth": 1}.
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
         // 1e999 is outside the range of a double, so the parser must refuse the number itself.
         // Only the message prefix is checked.
         const std::string text = R"({"items": [{"name": "a", "skipWidth": 1e999}]})";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "archive.json: malformed JSON: "},
      {"NotAnObject",
       [](const fs::path& dir) {
         // A top-level array instead of an object.
         WriteBytes(dir / "archive.json", {'[', '1', ']'});
       },
       "the document must be an object"},
      {"UnknownTopLevelField",
       [](const fs::path& dir) {
         // A misspelled key next to a valid one; "items" alone would be accepted.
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
         // The manifest without a picture, then a 10-byte file starting with "BM" instead of the
         // PNG signature.
         manifest(item(""), false)(dir);
         WriteBytes(dir / "hero.png", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8});
       },
       "item 0 \"hero\": hero.png is not a PNG file"},
      {"DamagedPng",
       [manifest, item](const fs::path& dir) {
         manifest(item(""), false)(dir);
         // Cutting the last 20 bytes keeps the signature, so the file is taken for a PNG, but its
         // data ends too soon.
         std::vector<uint8_t> png = MakeRgbPng(TwoColours());
         png.resize(png.size() - 20);
         WriteBytes(dir / "hero.png", png);
       },
       "item 0 \"hero\": hero.png is a damaged PNG"},
      {"PictureTooLarge",
       [manifest, item](const fs::path& dir) {
         manifest(item(""), false)(dir);
         // Only a header, so the refusal must come from the dimensions before any pixel data. 8193
         // x 4096 = 33558528 is 4096 more than the 33554432 limit (8192 x 4096).
         WriteBytes(dir / "hero.png", MakePngHeaderOnly(8193, 4096));
       },
       "hero.png is 8193 x 4096 pixels: larger than the program loads (at most 33554432 "
       "pixels in all)"},
      {"PartlyTransparentPixel",
       [manifest, item](const fs::path& dir) {
         manifest(item(""), false)(dir);
         // Colour type 6 is 8-bit RGBA. Pixel (0, 0) has alpha 255 and pixel (1, 0) has alpha 128,
         // neither fully opaque nor fully transparent.
         TPngContent content{
             .ColorType = 6, .Width = 2, .Height = 1, .Rows = {1, 2, 3, 255, 4, 5, 6, 128}};
         WriteBytes(dir / "hero.png", MakePng(content));
       },
       "pixel (1, 0) is partly transparent (alpha 128)"},
      {"TransparentPixelOfAnOpaqueItem",
       [manifest, item](const fs::path& dir) {
         // A palette PNG (type 3) for an item marked opaque. Palette alpha {255, 0} makes entry 1
         // fully transparent, and pixel (1, 0) uses it.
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
         // 8 bits allow 256 palette entries; ManyColours has 300 distinct colours.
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
         // A component name starting with a digit, which the message says is not an identifier.
         const std::string text = R"({"componentName": "9lives", "items": []})";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "\"componentName\" \"9lives\" must be empty or an identifier"},
      {"ComponentNameTooLong",
       [](const fs::path& dir) {
         // 256 characters, one more than the 255 an archive holds.
         const std::string text =
             R"({"componentName": ")" + std::string(256, 'y') + R"(", "items": []})";
         WriteBytes(dir / "archive.json", std::vector<uint8_t>(text.begin(), text.end()));
       },
       "\"componentName\" has 256 characters; an archive holds at most 255"},
  };
}

// A folder from a stranger: its manifest may name files outside it or files that are
// not files at all. Each is refused, naming the item, before anything is read.
std::vector<TBadCase> StrangeFolderCases() {
  // The folder is DIR = SCRATCH/in; SCRATCH/outside.png is a good picture outside it.
  const auto outside = [](const fs::path& dir) {
    // Writes a good picture in SCRATCH, beside the input folder, and returns its path. A check
    // that read it would find nothing wrong with it.
    const fs::path file = dir.parent_path() / "outside.png";
    WriteBytes(file, MakeRgbPng(TwoColours()));
    return file;
  };
  // Returns a setup for a one-item manifest whose "file" is the given text placed verbatim between
  // quotes, so JSON escapes in it reach the parser. No picture is written.
  const auto naming = [](const std::string& file) {
    const std::string quoted = "\"" + file + "\"";
    return [quoted](const fs::path& dir) {
      WriteManifest(dir, R"({"name": "hero", "file": )" + quoted + "}");
    };
  };
  // Makes a file of the given size by extending an empty one with resize_file, so a size one past
  // a limit needs no data written first.
  const auto sparse = [](const fs::path& path, int64_t size) {
    WriteBytes(path, {});
    fs::resize_file(path, static_cast<uintmax_t>(size));
  };
  return {
      {"DotDotLeadsOut",
       [=](const fs::path& dir) {
         // The outside picture exists, so only the path rule can refuse it.
         outside(dir);
         naming("../outside.png")(dir);
       },
       "item 0 \"hero\": \"file\" \"../outside.png\" leads out of the folder (\"..\")",
       "item 0 \"hero\""},
      {"DotDotInTheMiddle",
       [=](const fs::path& dir) {
         outside(dir);
         // sub exists, so sub/../../outside.png climbs from sub to in and then to SCRATCH, leaving
         // the folder although it starts inside it.
         fs::create_directory(dir / "sub");
         naming("sub/../../outside.png")(dir);
       },
       "\"sub/../../outside.png\" leads out of the folder", "item 0 \"hero\""},
      {"AbsolutePath", [=](const fs::path& dir) { naming(outside(dir).string())(dir); },
       "item 0 \"hero\": \"file\" \"/", "item 0 \"hero\""},
      {"DevZeroByName", naming("/dev/zero"), "\"/dev/zero\" is an absolute path",
       "item 0 \"hero\""},
      {"ZeroByteInTheName",
       [=](const fs::path& dir) {
         // The good hero.png exists, so a reader that cut the name at the zero byte would open a
         // real picture. The case fails unless the zero byte itself is refused.
         WriteGoodPicture(dir);
         naming("hero.png\\u0000.txt")(dir);
       },
       "item 0 \"hero\": \"file\" \"hero.png\" holds a zero byte", "item 0 \"hero\""},
      {"LinkLeadsOut",
       [=](const fs::path& dir) {
         // hero.png inside the folder links to the absolute path of the outside picture.
         fs::create_symlink(outside(dir), dir / "hero.png");
         naming("hero.png")(dir);
       },
       "hero.png leads out of the folder through a symbolic link (to ", "item 0 \"hero\""},
      {"FolderLinkLeadsOut",
       [=](const fs::path& dir) {
         outside(dir);
         // up links to SCRATCH, so up/outside.png looks like a path inside the folder but resolves
         // outside it.
         fs::create_directory_symlink(dir.parent_path(), dir / "up");
         naming("up/outside.png")(dir);
       },
       "up/outside.png leads out of the folder through a symbolic link", "item 0 \"hero\""},
      {"LinkToDevZero",
       [=](const fs::path& dir) {
         // /dev/zero yields bytes without end, so a refusal has to come from where the link leads,
         // not from reading.
         fs::create_symlink("/dev/zero", dir / "hero.png");
         naming("hero.png")(dir);
       },
       "hero.png leads out of the folder through a symbolic link (to /dev/zero)",
       "item 0 \"hero\""},
      {"NamedPipe",
       [=](const fs::path& dir) {
         // Opening a FIFO for reading waits for a writer, so the file kind must be checked without
         // opening it, or the run would hang.
         ASSERT_EQ(::mkfifo((dir / "hero.png").c_str(), 0600), 0);
         naming("hero.png")(dir);
       },
       "hero.png is a named pipe, not a regular file", "item 0 \"hero\""},
      {"AFolder",
       [=](const fs::path& dir) {
         // A folder that carries the picture's name.
         fs::create_directory(dir / "hero.png");
         naming("hero.png")(dir);
       },
       "hero.png is a folder, not a file", "item 0 \"hero\""},
      {"PictureFileTooLarge",
       [=](const fs::path& dir) {
         // One byte over TPackFolder::kMaxPictureFileBytes; the expected message prints that same
         // number.
         sparse(dir / "hero.png", TPackFolder::kMaxPictureFileBytes + 1);
         naming("hero.png")(dir);
       },
       "hero.png has " + std::to_string(TPackFolder::kMaxPictureFileBytes + 1) +
           " bytes, more than a file of its kind can hold",
       "item 0 \"hero\""},
      {"ManifestTooLarge",
       [=](const fs::path& dir) {
         // The manifest itself one byte over kMaxManifestBytes.
         sparse(dir / "archive.json", TPackFolder::kMaxManifestBytes + 1);
       },
       "archive.json has " + std::to_string(TPackFolder::kMaxManifestBytes + 1) +
           " bytes, more than a file of its kind can hold"},
      {"ManifestIsANamedPipe",
       [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "archive.json").c_str(), 0600), 0); },
       "archive.json is a named pipe, not a regular file"},
      {"ManifestLinkLeadsOut",
       [](const fs::path& dir) {
         // A valid empty manifest in SCRATCH, linked from in/archive.json; following the link
         // would read a good manifest.
         WriteManifest(dir.parent_path(), "");
         fs::create_symlink(dir.parent_path() / "archive.json", dir / "archive.json");
       },
       "archive.json leads out of the folder through a symbolic link"},
  };
}

// One fixture for two suites, Cases and StrangeFolders.
class BadInput : public ::testing::TestWithParam<TBadCase> {};

// The input is SCRATCH/in and the output is my.tfx in SCRATCH/out. out is created empty, so the
// last check shows that neither the archive nor any other file was left there.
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
  // rfind from position 0 is a starts-with test.
  EXPECT_EQ(run.err.rfind("tfxpack: ", 0), 0u) << run.err;
  // The first newline must be the last character: exactly one line, ending in a newline. No
  // newline gives npos, which also fails.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  if (!GetParam().item.empty()) {
    // The item's label must be followed by ": ", as in item 0 "hero": ..., and not only appear
    // somewhere in the text.
    EXPECT_NE(run.err.find(GetParam().item + ": "), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::is_empty(outDir)) << "something was left in the output folder";
}

// Each BadCase becomes an instance named after the case.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return info.param.name; });
// The same test run over the strange folder cases.
INSTANTIATE_TEST_SUITE_P(StrangeFolders, BadInput, ::testing::ValuesIn(StrangeFolderCases()),
                         [](const auto& info) { return info.param.name; });

// The manifest names hero.png but none is written, so packing fails. An existing output holding
// "old" must keep those three bytes.
TEST(Tfxpack, AFailureLeavesAnExistingOutputAsItWas) {
  TScratch scratch("tfxpack_test");
  WriteManifest(scratch.dir, std::string("{") + kPicture + "}"); // no PNG
  const fs::path out = scratch.dir / "my.tfx";
  WriteBytes(out, {'o', 'l', 'd'});
  const TRun run = Tfxpack({scratch.dir.string(), out.string()}, scratch.dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadText(out), "old");
}

// A good folder packed to a path whose folders do not exist must fail at writing, with status 1.
TEST(Tfxpack, AnOutputFolderThatDoesNotExistIsAnError) {
  TScratch scratch("tfxpack_test");
  WriteManifest(scratch.dir, std::string("{") + kPicture + "}");
  WriteGoodPicture(scratch.dir);
  const TRun run =
      Tfxpack({scratch.dir.string(), (scratch.dir / "no/such/my.tfx").string()}, scratch.dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tfxpack: cannot write "), std::string::npos) << run.err;
}

// Four wrong calls: no arguments, one, three, and an unknown option. Each must exit 2 with the
// usage on standard error. --help instead prints the usage on standard output and exits 0.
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

// The same picture reached three ways: a plain path, one with "./" and a double slash, and a
// relative link. All three resolve inside the folder, so all must be accepted.
TEST(Tfxpack, NamesInsideTheFolderAreRead) {
  // A picture in a subfolder, and a link to it that stays inside the folder.
  TScratch scratch("tfxpack_test");
  fs::create_directory(scratch.dir / "art");
  WriteBytes(scratch.dir / "art/hero.png", MakeRgbPng(TwoColours()));
  // The link's target is relative to the folder that holds the link, so link.png resolves to
  // art/hero.png inside it.
  fs::create_symlink("art/hero.png", scratch.dir / "link.png");
  WriteManifest(scratch.dir, R"({"name": "a", "file": "art/hero.png"},
                               {"name": "b", "file": "./art//hero.png"},
                               {"name": "c", "file": "link.png"})");
  const TRun run = Tfxpack({scratch.dir.string(), (scratch.dir / "my.tfx").string()}, scratch.dir);
  EXPECT_EQ(run.status, 0) << run.err;
}

// A picture of 8 Mpixels in a PNG of a few kilobytes: packing it takes about a
// hundred megabytes. Wherever memory runs out, the failure says what could not be
// done, in words.
TEST(Tfxpack, ShortOfMemoryTheFailureIsASentence) {
  // Skipped where AddressSpaceCanBeLimited says a limit cannot be set.
  if (!AddressSpaceCanBeLimited())
    GTEST_SKIP() << "a sanitizer build cannot run under a limit of address space";
  TScratch scratch("tfxpack_test");
  const fs::path in = scratch.dir / "in";
  fs::create_directory(in);
  // 4096 x 2048 = 8388608 pixels. Only row 0 is set, so the PNG stays small while the unpacked
  // picture is large.
  TRasterImage large = TRasterImage::Rgb(4096, 2048);
  for (int32_t x = 0; x < large.Width(); ++x)
    large.SetColor(x, 0, TRgb{1, 2, 3});
  WriteBytes(in / "large.png", MakeRgbPng(large));
  // An opaque item, so no transparency or key check is involved.
  WriteManifest(in, R"({"name": "large", "file": "large.png", "transparent": false})");
  // Runs tfxpack under address-space limits between 16 MiB (16 << 20) and 1 GiB (1 << 30). The
  // runs it returns are checked below, and at least one is required.
  const std::vector<TRun> failures =
      RunsShortOfMemory(TOBRIX_TFXPACK, {in.string(), (scratch.dir / "my.tfx").string()},
                        scratch.dir, int64_t{16} << 20, int64_t{1} << 30);
  ASSERT_FALSE(failures.empty());
  for (const TRun& run : failures) {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind("tfxpack: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    // Neither an exception's type name nor bad_alloc may leak into the message; it must be a
    // sentence.
    EXPECT_EQ(run.err.find("std::"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << run.err;
  }
}

#ifdef TOBRIX_GFX_ARCHIVE
// What a paint program's hue shift does to a whole picture: here a turn of 120
// degrees, red, green and blue trading places, on every pixel, hidden ones included.
TRgb HueShifted(TRgb c) {
  // Rotates the channels: (10, 120, 30) becomes (120, 30, 10). Fuchsia (255, 0, 255) becomes (0,
  // 255, 255), so a shifted background is no longer the key.
  return TRgb{c.G, c.B, c.R};
}

// Reads a PNG file into TPngReader's picture, whose Image and Alpha the next test uses; the file's
// path is passed along as its name.
TPngPicture ReadPngFile(const fs::path& file) {
  const std::string bytes = ReadText(file);
  return TPngReader::Read(std::vector<uint8_t>(bytes.begin(), bytes.end()), file.string());
}

// Export, repaint the hero's walk to the right with a hue shift, pack: its background
// is still the key colour, so it is still not drawn, and the rest took the new hue.
TEST(Tfxpack, ARepaintedHeroKeepsItsBackgroundTransparent) {
  TScratch scratch("tfxpack_test");
  const fs::path art = scratch.dir / "art";
  // Exports the demo archive so one of its pictures can be repainted as a user would.
  const TRun exported = Tfxdump({"--export", art.string(), TOBRIX_GFX_ARCHIVE}, scratch.dir);
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string manifest = ReadText(art / "archive.json");
  std::smatch match;
  // Finds the walk-right item in the exported manifest and captures its three-digit PNG name. The
  // pattern expects "name", "graphic" and "file" in that order.
  ASSERT_TRUE(std::regex_search(
      manifest, match,
      std::regex(
          R"re("name": "tobrix_seeright_go",\s*"graphic": "TDIB",\s*"file": "(\d{3}\.png)")re")));
  const std::string file = match[1].str();
  const TPngPicture before = ReadPngFile(art / file);
  const int32_t w = before.Image.Width(), h = before.Image.Height();

  std::vector<uint8_t> repainted;
  // Builds row-major pixel bytes: RGB, plus the original alpha when the PNG has it. The index is
  // cast to size_t before the multiplication so y * w is not computed in int32_t.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TRgb c = HueShifted(before.Image.ColorAt(x, y));
      repainted.insert(repainted.end(), {c.R, c.G, c.B});
      if (!before.Alpha.empty())
        repainted.push_back(before.Alpha[static_cast<size_t>(y) * w + x]);
    }
  const std::string path = (art / file).string();
  // Writes the picture back with the same layout it had, RGB or RGBA.
  ASSERT_TRUE(before.Alpha.empty() ? WriteRgbPng(path, w, h, repainted.data())
                                   : WriteRgbaPng(path, w, h, repainted.data()));

  const fs::path packed = scratch.dir / "my.tfx";
  const TRun pack = Tfxpack({art.string(), packed.string()}, scratch.dir);
  ASSERT_EQ(pack.status, 0) << pack.err;
  const fs::path again = scratch.dir / "again";
  // Exports the packed archive again to compare the picture pixel by pixel. The test relies on the
  // picture getting the same file name as before.
  ASSERT_EQ(Tfxdump({"--export", again.string(), packed.string()}, scratch.dir).status, 0);
  const TPngPicture after = ReadPngFile(again / file);
  ASSERT_EQ(after.Image.Width(), w);
  ASSERT_EQ(after.Image.Height(), h);

  // The fuchsia key colour, against which each exported pixel is compared.
  const TRgb key{255, 0, 255};
  int hidden = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TRgb was = before.Image.ColorAt(x, y);
      const TRgb is = after.Image.ColorAt(x, y);
      // Pixels that were the key must come back as the key, even though the repaint turned them to
      // (0, 255, 255). Every other pixel must carry the shift.
      const TRgb expected = was == key ? key : HueShifted(was);
      ASSERT_EQ(is, expected) << "pixel (" << x << ", " << y << ")"
                              << (was == key ? ", of the background," : "");
      // Counts background pixels for the check below.
      hidden += was == key;
    }
  // More than a quarter of the pixels (integer division) must be background, so the hidden case is
  // really exercised.
  EXPECT_GT(hidden, w * h / 4) << "the hero has hardly any background";
}
#endif

// --- The colour key -------------------------------------------------------------

// Fuchsia as the key, and (250, 2, 250): another colour, but the same 5-6-5 value.
void WriteNearKeyPicture(const fs::path& dir, bool transparent) {
  // In 5-6-5, (250, 2, 250) keeps 250 >> 3 = 31, 2 >> 2 = 0 and 31. Fuchsia (255, 0, 255) also
  // gives 31, 0, 31. So pixel (2, 1) would become the key.
  TRasterImage image = TwoColours();
  image.SetColor(2, 1, TRgb{250, 2, 250});
  WriteBytes(dir / "hero.png", MakeRgbPng(image));
  WriteManifest(dir, std::string("{") + kPicture +
                         ", \"transparent\": " + (transparent ? "true" : "false") + "}");
}

// Without --strict the near-key pixel is only a warning. The exact line is checked, with status 0,
// and the archive is written.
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

// The same picture with --strict: status 1, the same text as an error, and no archive.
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

// With "transparent": false there is no key to collide with, so even --strict passes with nothing
// on standard error.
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
  // Palette alpha {0} covers only entry 0; entries 1 and 2 stay opaque. Pixel 0 uses index 0, so
  // it must come back as the key.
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
  // The manifest gives no bitsPerPixel, so tfxpack chooses the depth for both pictures.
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
  // The test expects the export to name files by item order: sprite is 000.png and deep is
  // 001.png. The first sprite pixel is fuchsia, and the other two keep their palette colours.
  EXPECT_EQ(pixels("000.png"), (std::vector<TRgb>{{255, 0, 255}, {9, 9, 9}, {200, 100, 0}}));
  // The high bytes of the samples are 0x12, 0x56 and 0x9A, that is 18, 86 and 154; the 0xFFFF
  // samples become 255.
  EXPECT_EQ(pixels("001.png"), (std::vector<TRgb>{{18, 86, 154}, {255, 255, 255}}));
}

} // namespace
