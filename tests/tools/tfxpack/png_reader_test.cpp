// The PNG reader: every colour type and depth to 8-bit RGB, alpha kept, the sBIT
// chunk read.
#include <gtest/gtest.h>

#include <string>

#include "pack_error.h"
#include "png_files.h"
#include "png_reader.h"

using namespace tobrix;

namespace {

// content is the PNG to write; colors and alpha are what the reader must give back.
struct TPngCase {
  std::string name;
  TPngContent content;
  std::vector<TRgb> colors;   // every pixel, rows top first
  std::vector<uint8_t> alpha; // likewise; empty: no alpha
};

class PngReading : public ::testing::TestWithParam<TPngCase> {};

// The reader's picture must match the case exactly: each pixel's colour, and an alpha vector that
// is empty when the PNG has no alpha.
TEST_P(PngReading, GivesEightBitRgbAndAlpha) {
  const TPngCase& c = GetParam();
  const TPngPicture picture = TPngReader::Read(MakePng(c.content), "test.png");
  ASSERT_EQ(picture.Image.Width(), c.content.Width);
  ASSERT_EQ(picture.Image.Height(), c.content.Height);
  // Checks the case table itself: one expected colour per pixel.
  ASSERT_EQ(c.colors.size(), static_cast<size_t>(c.content.Width) * c.content.Height);
  for (size_t i = 0; i < c.colors.size(); ++i) {
    const auto x = static_cast<int32_t>(i % c.content.Width);
    const auto y = static_cast<int32_t>(i / c.content.Width);
    ASSERT_EQ(picture.Image.ColorAt(x, y), c.colors[i]) << "pixel (" << x << ", " << y << ")";
  }
  EXPECT_EQ(picture.Alpha, c.alpha);
}

// A 9 x 9 picture in which every pixel differs from every other, as 8-bit RGB
// samples: stored interlaced, each of the seven passes holds other pixels.
TPngCase InterlacedCase() {
  // Colour type 2 at the default depth 8; the loop below fills Rows with 3 bytes per pixel.
  TPngCase c{"InterlacedRgbEveryPixelDifferent",
             {.ColorType = 2, .Width = 9, .Height = 9, .Interlaced = true},
             {},
             {}};
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      // Red and green step by 28 (0 to 224) and blue y * 9 + x runs 0 to 80, so all 81 pixels
      // differ and any pixel taken from the wrong pass shows.
      const TRgb color{static_cast<uint8_t>(x * 28), static_cast<uint8_t>(y * 28),
                       static_cast<uint8_t>(y * 9 + x)};
      c.content.Rows.insert(c.content.Rows.end(), {color.R, color.G, color.B});
      c.colors.push_back(color);
    }
  return c;
}

// Worked cases: 0b10100000 holds three 1-bit greys 1, 0, 1, scaled to white, black, white; the
// 16-bit grey 0x8000 gives 128 and alpha 0xFFFF gives 255; byte 0x10 holds palette indices 1 then
// 0, and tRNS gives index 1 alpha 0, hence alpha {0, 255}.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngReading,
    ::testing::Values(
        TPngCase{"GreyOneBit",
                 {.ColorType = 0, .BitDepth = 1, .Width = 3, .Height = 1, .Rows = {0b10100000}},
                 {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}},
                 {}},
        TPngCase{"GreyAlphaSixteenBits",
                 {.ColorType = 4,
                  .BitDepth = 16,
                  .Width = 1,
                  .Height = 1,
                  .Rows = {0x80, 0x00, 0xFF, 0xFF}},
                 {{128, 128, 128}},
                 {255}},
        TPngCase{"PaletteFourBitsWithTransparentEntry",
                 {.ColorType = 3,
                  .BitDepth = 4,
                  .Width = 2,
                  .Height = 1,
                  .Rows = {0x10},
                  .Palette = {{1, 2, 3}, {4, 5, 6}},
                  .PaletteAlpha = {255, 0}},
                 {{4, 5, 6}, {1, 2, 3}},
                 {0, 255}},
        TPngCase{"RgbaEightBits",
                 {.ColorType = 6, .Width = 1, .Height = 1, .Rows = {9, 8, 7, 6}},
                 {{9, 8, 7}},
                 {6}},
        InterlacedCase()),
    [](const auto& info) { return info.param.name; });

// An sBIT of 5-6-5 comes back as written; a PNG without sBIT gives no significant bits.
TEST(PngReader, ReadsTheSignificantBits) {
  TRasterImage image = TRasterImage::Rgb(1, 1);
  EXPECT_EQ(TPngReader::Read(MakeRgbPng(image, TSignificantBits{5, 6, 5}), "a.png").SignificantBits,
            (TSignificantBits{5, 6, 5}));
  EXPECT_FALSE(TPngReader::Read(MakeRgbPng(image), "a.png").SignificantBits);
}

// The limit is the count of pixels the program expands, whatever the shape: a strip
// of any length within it passes to the pixel data (missing here).
TEST(PngReader, RefusesAHeaderLargerThanTheProgramLoadsBeforeReadingPixels) {
  // refused says which message the size must draw: the size refusal, or, for a size within the
  // limit, the damaged-PNG error that the empty IDAT causes.
  struct TSize {
    uint32_t width, height;
    bool refused;
  };
  // The limit is 2^25 pixels: 8192 x 4096 and 2^25 x 1 pass while one pixel more is refused, and
  // 32769 x 2 is wide but small enough.
  for (const TSize size :
       {TSize{8193, 4096, true}, TSize{(1u << 25) + 1, 1, true}, TSize{1, (1u << 25) + 1, true},
        TSize{100000, 100000, true}, TSize{32769, 2, false}, TSize{1u << 25, 1, false},
        TSize{1, 1u << 25, false}, TSize{8192, 4096, false}}) {
    try {
      TPngReader::Read(MakePngHeaderOnly(size.width, size.height), "a.png");
      // Every size must throw, one way or the other, since the file never has pixel data.
      ADD_FAILURE() << size.width << " x " << size.height << ": no error";
    } catch (const EPackError& e) {
      const std::string expected = size.refused ? "a.png is " + std::to_string(size.width) + " x " +
                                                      std::to_string(size.height) +
                                                      " pixels: larger than the program loads"
                                                : "a.png is a damaged PNG";
      // rfind(expected, 0) == 0 only checks that the message starts with the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    }
  }
}

} // namespace
