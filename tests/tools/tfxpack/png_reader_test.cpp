// The PNG reader: every colour type and depth to 8-bit RGB, alpha kept, the sBIT
// chunk read.
#include <gtest/gtest.h>

#include <string>

#include "pack_error.h"
#include "png_files.h"
#include "png_reader.h"

namespace {

struct TPngCase {
  std::string name;
  TPngContent content;
  std::vector<TRgb> colors;   // the pixels of the first row
  std::vector<uint8_t> alpha; // of the first row; empty: no alpha
};

class PngReading : public ::testing::TestWithParam<TPngCase> {};

TEST_P(PngReading, GivesEightBitRgbAndAlpha) {
  const TPngCase& c = GetParam();
  const TPngPicture picture = TPngReader::Read(MakePng(c.content), "test.png");
  ASSERT_EQ(picture.Image.Width(), c.content.Width);
  ASSERT_EQ(picture.Image.Height(), c.content.Height);
  for (size_t x = 0; x < c.colors.size(); ++x)
    EXPECT_EQ(picture.Image.ColorAt(static_cast<int32_t>(x), 0), c.colors[x]) << "pixel " << x;
  if (c.alpha.empty()) {
    EXPECT_TRUE(picture.Alpha.empty());
  } else {
    ASSERT_GE(picture.Alpha.size(), c.alpha.size());
    EXPECT_EQ(std::vector<uint8_t>(picture.Alpha.begin(), picture.Alpha.begin() + c.alpha.size()),
              c.alpha);
  }
}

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
        TPngCase{"InterlacedRgb",
                 {.ColorType = 2,
                  .Width = 9,
                  .Height = 9,
                  .Rows = std::vector<uint8_t>(9 * 9 * 3, 77),
                  .Interlaced = true},
                 std::vector<TRgb>(9, TRgb{77, 77, 77}),
                 {}}),
    [](const auto& info) { return info.param.name; });

TEST(PngReader, ReadsTheSignificantBits) {
  TRasterImage image = TRasterImage::Rgb(1, 1);
  EXPECT_EQ(TPngReader::Read(MakeRgbPng(image, TSignificantBits{5, 6, 5}), "a.png").SignificantBits,
            (TSignificantBits{5, 6, 5}));
  EXPECT_FALSE(TPngReader::Read(MakeRgbPng(image), "a.png").SignificantBits);
}

TEST(PngReader, RefusesAHeaderLargerThanTheProgramLoadsBeforeReadingPixels) {
  EXPECT_THROW(TPngReader::Read(MakePngHeaderOnly(16385, 1), "a.png"), EPackError);
  EXPECT_THROW(TPngReader::Read(MakePngHeaderOnly(8192, 8192), "a.png"), EPackError);
  // Within the limits the missing pixel data is what fails.
  try {
    TPngReader::Read(MakePngHeaderOnly(16, 16), "a.png");
    FAIL() << "no error";
  } catch (const EPackError& e) {
    EXPECT_NE(std::string(e.what()).find("a.png is a damaged PNG"), std::string::npos) << e.what();
  }
}

} // namespace
