// Pictures added from PNG files at run time: every PNG kind to the display's pixels,
// alpha turned into the key colour as the archive packer does, and every bad file a
// clear error that leaves the collection as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "offscreen_pictures.h"
#include "pixel_format.h"
#include "png_files.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

namespace {

// The back surface is filled with this value before each draw, so a pixel the pattern leaves out
// reads back as it; every expected drawn colour must differ from it for the checks to tell the two
// apart.
constexpr uint16_t kBackground = 0x0841;

// Converts 8-bit channels to the display's value at 16 bits per pixel; the cast keeps the low 16
// bits of RGBToNative's result.
uint16_t Native(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(RGBToNative(16, r, g, b));
}

// Reads one 16-bit pixel: the row starts at y times Pitch bytes and each pixel takes 2 bytes, so
// with a pitch of 64, (10, 20) is read from byte 1280 + 20; memcpy reads it whatever the
// alignment.
uint16_t Pixel(const TDirectDrawSurface& surface, int32_t x, int32_t y) {
  uint16_t v;
  std::memcpy(&v, surface.Pixels() + static_cast<size_t>(y) * surface.Pitch() + x * 2, 2);
  return v;
}

// One image kind: the expected colours in drawn are indexed y * 3 + x, matching the 3 x 2 content.
struct TPngPictureCase {
  const char* name;
  TPngContent content; // 3 x 2 pixels
  TColor key;
  // What each pixel draws as, rows top first: the background where it is left out.
  std::vector<uint16_t> drawn;
};

// Each test gets its own started offscreen display, whose collection and back surface it uses.
class PngPicture : public testing::TestWithParam<TPngPictureCase> {
protected:
  TOffscreenPictures display_;
};

// The picture is added as one transparent pattern keyed with the given colour and
// drawn with exactly the file's colours, its fully transparent pixels left out.
TEST_P(PngPicture, DrawsTheFilesPixelsWithTransparencyAsTheKey) {
  const TPngPictureCase& c = GetParam();
  TPictureCollection& pictures = display_.Pictures();
  const std::vector<uint8_t> bytes = MakePng(c.content);
  TPictureCollectionItem* item = pictures.AddFromPngMemory("Ship", bytes, "ship.png", c.key);
  // Looking the picture up as "ship" after adding it as "Ship" shows that FindItem ignores letter
  // case, and that it returns the very item AddFromPngMemory gave back.
  ASSERT_EQ(pictures.FindItem("ship"), item);
  EXPECT_EQ(item->Picture().Width(), 3);
  EXPECT_EQ(item->Picture().Height(), 2);
  EXPECT_TRUE(item->Transparent());
  EXPECT_EQ(item->TransparentColor(), c.key);
  EXPECT_EQ(item->PatternCount(), 1) << "surfaces built on the started display";

  TDirectDrawSurface& back = display_.BackSurface();
  // Filling first makes every skipped pixel read as kBackground, and drawing at (10, 20) keeps the
  // picture clear of the surface's edges.
  back.FillSurface(kBackground);
  item->DrawPattern(back, 10, 20, 0);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(Pixel(back, 10 + x, 20 + y), c.drawn[static_cast<size_t>(y * 3 + x)])
          << "pixel (" << x << ", " << y << ")";
  // The pixels just right of and just below the 3 x 2 area stay background, so the pattern draws
  // no more than its width and height.
  EXPECT_EQ(Pixel(back, 13, 20), kBackground);
  EXPECT_EQ(Pixel(back, 10, 22), kBackground);
}

// Expected colours go through the same conversion as the display, so the cases hold for whatever
// RGBToNative yields at 16 bits.
const uint16_t kRed = Native(255, 0, 0), kGreen = Native(0, 255, 0), kBlue = Native(0, 0, 255),
               kWhite = Native(255, 255, 255), kGray = Native(0x80, 0x80, 0x80);

// Rows hold raw samples. An opaque pixel equal to the key is left out, as (255, 0, 255) is with
// clFuchsia. An alpha-0 pixel is left out whatever its colour. With clLime, the opaque (0, 255, 0)
// pixel at (0, 1) is left out, while (255, 0, 255) is drawn. Palette entry 2 has alpha 0, so both
// pixels using it vanish.
const TPngPictureCase kPngPictures[] = {
    {"RgbWithFuchsiaKey",
     {.ColorType = 2,
      .Width = 3,
      .Height = 2,
      .Rows = {255, 0, 0, 255, 0, 255, 0, 255, 0, /**/ 0, 0, 255, 255, 255, 255, 255, 0, 255}},
     clFuchsia,
     {kRed, kBackground, kGreen, kBlue, kWhite, kBackground}},
    {"RgbaTransparentPixelsBecomeTheKey",
     {.ColorType = 6, .Width = 3, .Height = 2, .Rows = {255, 0,   0,   255, 9,   9,
                                                        9,   0,   0,   255, 0,   255, //
                                                        0,   0,   255, 255, 255, 255,
                                                        255, 255, 1,   2,   3,   0}},
     clFuchsia,
     {kRed, kBackground, kGreen, kBlue, kWhite, kBackground}},
    {"RgbaWithAnotherKeyLeavesFuchsiaOpaque",
     {.ColorType = 6, .Width = 3, .Height = 2, .Rows = {255, 0,   255, 255, 9,   9,
                                                        9,   0,   0,   0,   255, 255, //
                                                        0,   255, 0,   255, 255, 255,
                                                        255, 255, 1,   2,   3,   0}},
     clLime,
     {Native(255, 0, 255), kBackground, kBlue, kBackground, kWhite, kBackground}},
    {"PaletteWithTransparentEntry",
     {.ColorType = 3,
      .Width = 3,
      .Height = 2,
      .Rows = {0, 1, 2, 2, 1, 0},
      .Palette = {{255, 0, 0}, {0, 255, 0}, {7, 7, 7}},
      .PaletteAlpha = {255, 255, 0}},
     clFuchsia,
     {kRed, kGreen, kBackground, kBackground, kGreen, kRed}},
    {"GreyWithAlpha",
     {.ColorType = 4,
      .Width = 3,
      .Height = 2,
      .Rows = {0x80, 255, 0x80, 0, 255, 255, /**/ 0x80, 255, 255, 255, 0, 255}},
     clFuchsia,
     {kGray, kBackground, kWhite, kGray, kWhite, Native(0, 0, 0)}},
};

// Naming each instance after its case makes a failure show which PNG kind broke.
INSTANTIATE_TEST_SUITE_P(Kinds, PngPicture, testing::ValuesIn(kPngPictures),
                         [](const testing::TestParamInfo<TPngPictureCase>& info) {
                           return std::string(info.param.name);
                         });

struct TPngErrorCase {
  const char* name;
  // A function rather than stored bytes, so captureless lambdas can build each file when the test
  // runs.
  std::vector<uint8_t> (*bytes)();
  const char* message; // exact, or the start of it when prefixOnly
  bool prefixOnly;
};

class PngPictureError : public testing::TestWithParam<TPngErrorCase> {
protected:
  TOffscreenPictures display_;
};

// A bad file raises EInvalidGraphic naming it, and adds nothing.
TEST_P(PngPictureError, RaisesInvalidGraphicNamingTheFile) {
  const TPngErrorCase& c = GetParam();
  TPictureCollection& pictures = display_.Pictures();
  // The count is taken first, so the check after the throw shows that a rejected file leaves no
  // item behind, not even a partial one.
  const int before = pictures.Count();
  const std::vector<uint8_t> bytes = c.bytes();
  try {
    // No key is passed, so the collection's default key argument is used.
    pictures.AddFromPngMemory("bad", bytes, "art/bad.png");
    FAIL() << "the file was taken";
  } catch (const EInvalidGraphic& e) {
    // Damaged-file messages end with detail from the decoder, so only their fixed start is
    // compared.
    if (c.prefixOnly)
      EXPECT_EQ(e.Message().substr(0, std::strlen(c.message)), c.message) << e.Message();
    else
      EXPECT_EQ(e.Message(), c.message);
  }
  EXPECT_EQ(pictures.Count(), before);
  EXPECT_EQ(pictures.IndexOfName("bad"), -1);
}

// A 2 x 1 image whose first pixel is opaque; alpha 0 makes the second pixel fully transparent and
// allowed, while 128 makes it partly transparent, the error naming pixel (1, 0).
std::vector<uint8_t> SmallRgba(uint8_t alpha) {
  return MakePng({.ColorType = 6, .Width = 2, .Height = 1, .Rows = {1, 2, 3, 255, 4, 5, 6, alpha}});
}

const TPngErrorCase kPngErrors[] = {
    {"NotAPng", [] { return std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}; },
     "art/bad.png is not a PNG file", false},
    {"Empty", [] { return std::vector<uint8_t>{}; }, "art/bad.png is not a PNG file", false},
    {"Truncated",
     [] {
       std::vector<uint8_t> bytes = SmallRgba(255);
       // Halving the bytes cuts the file off partway, which must be reported as damage rather than
       // read as a short image.
       bytes.resize(bytes.size() / 2);
       return bytes;
     },
     "art/bad.png is a damaged PNG: ", true},
    {"ForgedHugeHeader", [] { return MakePngHeaderOnly(100000, 100000); },
     "art/bad.png is 100000 x 100000 pixels: larger than the program loads (at most 33554432 "
     "pixels in all)",
     false},
    {"HeaderWithoutPixels", [] { return MakePngHeaderOnly(4, 4); },
     "art/bad.png is a damaged PNG: ", true},
    {"PartlyTransparentPixel", [] { return SmallRgba(128); },
     "art/bad.png: pixel (1, 0) is partly transparent (alpha 128); a picture's pixels are opaque "
     "or fully transparent",
     false},
};

INSTANTIATE_TEST_SUITE_P(Files, PngPictureError, testing::ValuesIn(kPngErrors),
                         [](const testing::TestParamInfo<TPngErrorCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PngPictureFile, LoadsFromAFileAndNamesTheFileInErrors) {
  TOffscreenPictures display;
  TPictureCollection& pictures = display.Pictures();
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / "png_picture_file";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "tile.png";
  // Uses alpha 0 so the file is valid and loads.
  WriteBytes(file, SmallRgba(0));

  TPictureCollectionItem* tile = pictures.AddFromPngFile("tile", file.string());
  EXPECT_EQ(tile->Picture().Width(), 2);
  EXPECT_EQ(tile->PatternCount(), 1);

  // A name in use is refused, whatever its letter case; the first picture stays.
  try {
    // "TILE" differs from "tile" only in case, yet it is refused; the message keeps the name as it
    // was given.
    pictures.AddFromPngFile("TILE", file.string());
    FAIL() << "a second picture of the same name was added";
  } catch (const EPictureCollectionError& e) {
    EXPECT_EQ(e.Message(), "Image 'TILE' already exists");
  }
  EXPECT_EQ(pictures.FindItem("tile"), tile);

  const std::string missing = (folder / "missing.png").string();
  try {
    pictures.AddFromPngFile("missing", missing);
    FAIL() << "a missing file was taken";
  } catch (const EFOpenError& e) {
    // The open error carries the full path that was tried.
    EXPECT_EQ(e.Message(), "Cannot open file " + missing);
  }
  EXPECT_EQ(pictures.IndexOfName("missing"), -1);
}

// A collection not bound to a started display keeps the picture without surfaces; the
// surfaces are built once it is.
TEST(PngPictureFile, AnUnboundCollectionBuildsSurfacesOnActivation) {
  TOffscreenPictures display;
  // Not activated on any display, so its pictures are kept without surfaces and PatternCount stays
  // 0.
  TPictureCollection loose;
  TPictureCollectionItem* item = loose.AddFromPngMemory("tile", SmallRgba(0), "tile.png");
  EXPECT_EQ(item->PatternCount(), 0);
  loose.Activate(&display.Display());
  // Binding alone is not checked; surfaces appear once RebuildSurfaces runs after Activate.
  loose.RebuildSurfaces();
  EXPECT_EQ(item->PatternCount(), 1);
  loose.Deactivate();
}

} // namespace
