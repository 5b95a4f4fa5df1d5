// The choice of encoding: the smallest bitmap that holds the picture exactly, or the
// depth and compression asked for; every choice reads back with the same pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dib.h"
#include "encoding_chooser.h"
#include "pack_error.h"
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

// width x height pixels, colour i of count in bands of `run` pixels, row by row.
TRasterImage Bands(int32_t width, int32_t height, int count, int run,
                   const std::function<TRgb(int)>& color) {
  // Pixels are numbered in row order across the whole picture, so a band can wrap onto the next
  // row; colour index is (y * width + x) / run, modulo count.
  TRasterImage image = TRasterImage::Rgb(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.SetColor(x, y, color(((y * width + x) / run) % count));
  return image;
}

// The cases use counts up to 200, so i always fits a byte and the greys stay distinct.
TRgb Grey(int i) {
  return TRgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
}
// Colours that 5-5-5 holds (every channel a widened 5-bit value).
TRgb Colour555(int i) {
  // w widens a 5-bit value to 8 bits by copying its top bits into the low three: c = 1 gives 8, c
  // = 31 gives 248 | 7 = 255, so each result survives a round trip through 5 bits.
  const auto w = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  // Red changes fastest, green every 32 and blue every 1024, so the 800 indices the case uses give
  // 800 distinct colours, all with blue 0.
  return TRgb{w(i % 32), w((i / 32) % 32), w((i / 1024) % 32)};
}
// Colours that 5-6-5 holds but 5-5-5 does not (green of odd 6-bit values).
TRgb Colour565(int i) {
  const auto w5 = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  // g is odd, 1 to 63; widened to 8 bits, g = 1 gives 4, which lies between the 5-bit widenings 0
  // and 8, so green needs all six bits.
  const int g = (2 * (i % 32) + 1);
  // Red and green together differ for every i below 1024; blue only adds variety.
  return TRgb{w5((i / 32) % 32), static_cast<uint8_t>((g << 2) | (g >> 4)), w5(i % 7)};
}
// Colours that 16 bits cannot hold (blue 0x43 is no widened 5-bit value), all
// different.
TRgb AnyColour(int i) {
  // For the 600 indices used, green is 1, 41 or 81 and red the low byte, so colours stay distinct;
  // index 0 is #000143, the colour named in the refusal below.
  return TRgb{static_cast<uint8_t>(i), static_cast<uint8_t>((i >> 8) * 40 + 1), 0x43};
}
// Colours that both 16-bit layouts hold: green only 0 or 255.
TRgb BothLayouts(int i) {
  // Green 0 or 255 is a widening of both 31 in 5 bits and 63 in 6 bits, so either 16-bit layout
  // holds every pixel and only the request decides.
  const auto w = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  return TRgb{w(i % 32), static_cast<uint8_t>(i % 2 ? 255 : 0), w((i / 32) % 32)};
}

// picture and request are the inputs; bits, compression and masks are the options the chooser must
// pick, masks meaning the 5-6-5 layout at 16 bits.
struct TChoiceCase {
  std::string name;
  std::function<TRasterImage()> picture;
  TEncodingRequest request;
  int bits;
  TDibCompression compression;
  bool masks;
};

class EncodingChoice : public ::testing::TestWithParam<TChoiceCase> {};

// Besides the chosen options, the bytes are decoded with TDIB and compared pixel by pixel with the
// source, so a wrong encoding cannot pass by matching options alone.
TEST_P(EncodingChoice, PicksTheEncodingAndKeepsEveryPixel) {
  const TChoiceCase& c = GetParam();
  const TRasterImage image = c.picture();
  const TEncodedBitmap bitmap = TEncodingChooser::Choose(image, c.request);
  EXPECT_EQ(bitmap.Options.BitsPerPixel, c.bits);
  EXPECT_EQ(bitmap.Options.Compression, c.compression);
  EXPECT_EQ(bitmap.Options.Masks, c.masks);

  TMemoryStream stream(bitmap.Bytes.data(), static_cast<int64_t>(bitmap.Bytes.size()));
  TDIB dib;
  dib.ReadImage(stream);
  ASSERT_EQ(dib.Width(), image.Width());
  ASSERT_EQ(dib.Height(), image.Height());
  EXPECT_EQ(dib.BitsPerPixel(), c.bits);
  // The green width ties Masks to the layout actually stored: 6 bits means 5-6-5, 5 bits plain
  // 5-5-5.
  if (c.bits == 16) {
    EXPECT_EQ(dib.PixelLayout().GreenWidth, c.masks ? 6 : 5);
  }
  // The loop reads this as 3 bytes per pixel, rows top first, in the order of the source image.
  const std::vector<uint8_t> rgb = dib.RGBPixels();
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const size_t at = (static_cast<size_t>(y) * image.Width() + x) * 3;
      const TRgb want = image.ColorAt(x, y);
      ASSERT_EQ((TRgb{rgb[at], rgb[at + 1], rgb[at + 2]}), want) << "pixel " << x << ", " << y;
    }
}

using C = TDibCompression;
// Red 5, green 6, blue 5 bits: the request's SignificantBits in the two last cases.
const TSignificantBits k565{5, 6, 5};

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingChoice,
    ::testing::Values(
        TChoiceCase{
            "TwoColoursTakeOneBit", [] { return Bands(33, 3, 2, 1, Grey); }, {}, 1, C::None, false},
        TChoiceCase{"SixteenColoursInLongRunsTakeRle4",
                    [] { return Bands(64, 64, 16, 64, Grey); },
                    {},
                    4,
                    C::Rle4,
                    false},
        TChoiceCase{"SixteenColoursChangingEveryPixelTakeFourBits",
                    [] { return Bands(63, 9, 16, 1, Grey); },
                    {},
                    4,
                    C::None,
                    false},
        TChoiceCase{"TwoHundredColoursInLongRunsTakeRle8",
                    [] { return Bands(200, 40, 200, 40, Grey); },
                    {},
                    8,
                    C::Rle8,
                    false},
        TChoiceCase{"TwoHundredColoursChangingEveryPixelTakeEightBits",
                    [] { return Bands(200, 40, 200, 1, Grey); },
                    {},
                    8,
                    C::None,
                    false},
        TChoiceCase{"FiveFiveFiveColoursTakeSixteenBits",
                    [] { return Bands(40, 20, 800, 1, Colour555); },
                    {},
                    16,
                    C::None,
                    false},
        TChoiceCase{"FiveSixFiveColoursTakeSixteenBitsWithMasks",
                    [] { return Bands(40, 20, 800, 1, Colour565); },
                    {},
                    16,
                    C::None,
                    true},
        TChoiceCase{"OtherColoursTakeTwentyFourBits",
                    [] { return Bands(30, 20, 600, 1, AnyColour); },
                    {},
                    24,
                    C::None,
                    false},
        TChoiceCase{"ThirtyTwoBitsWhenAsked",
                    [] { return Bands(5, 3, 2, 1, Grey); },
                    {.BitsPerPixel = 32},
                    32,
                    C::None,
                    false},
        TChoiceCase{"EightBitsWhenAskedForFewColours",
                    [] { return Bands(5, 3, 2, 1, Grey); },
                    {.BitsPerPixel = 8},
                    8,
                    C::None,
                    false},
        TChoiceCase{"PlainEightBitsWhenAskedNotToCompress",
                    [] { return Bands(200, 40, 200, 40, Grey); },
                    {.BitsPerPixel = 8, .Compressed = false},
                    8,
                    C::None,
                    false},
        TChoiceCase{"CompressionAskedForTakesTheSmallerRle",
                    [] { return Bands(9, 5, 2, 3, Grey); },
                    {.Compressed = true},
                    4,
                    C::Rle4,
                    false},
        TChoiceCase{"RememberedFiveSixFiveWinsWhenBothLayoutsHoldThePicture",
                    [] { return Bands(40, 20, 800, 1, BothLayouts); },
                    {.BitsPerPixel = 16, .SignificantBits = k565},
                    16,
                    C::None,
                    true},
        TChoiceCase{"RememberedFiveSixFiveGivesWayWhenOnlyFiveFiveFiveHolds",
                    [] {
                      // Every other pixel is a 5-5-5 colour that 5-6-5 also holds, so this single
                      // pixel alone makes the remembered 5-6-5 impossible and must push the choice
                      // to 5-5-5 without masks.
                      TRasterImage image = Bands(40, 20, 800, 1, Colour555);
                      image.SetColor(0, 0, TRgb{0, 0x84, 0}); // green 0x84 is 5-5-5 only
                      return image;
                    },
                    {.BitsPerPixel = 16, .SignificantBits = k565},
                    16,
                    C::None,
                    false}),
    [](const auto& info) { return info.param.name; });

// message turns an EPackError into its text and a success into "no error", so an accepted request
// fails the comparison instead of the test.
TEST(EncodingChooser, RefusesWhatTheRequestCannotHold) {
  const TRasterImage many = Bands(30, 20, 600, 1, AnyColour);
  const auto message = [&](const TEncodingRequest& request) {
    try {
      TEncodingChooser::Choose(many, request);
    } catch (const EPackError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message({.BitsPerPixel = 4}),
            "the picture has more than 256 colours, more than 4 bits per pixel hold (16); leave "
            "out \"bitsPerPixel\" to let tfxpack choose the depth");
  EXPECT_EQ(message({.BitsPerPixel = 8, .Compressed = true}),
            "the picture has more than 256 colours, more than 8 bits per pixel hold (256); leave "
            "out \"bitsPerPixel\" and \"compressed\" to let tfxpack choose the depth");
  // #000143 is AnyColour(0), the first pixel of the picture: red 0, green 1, blue 0x43.
  EXPECT_EQ(message({.BitsPerPixel = 16}),
            "pixel (0, 0) has the colour #000143, which 16 bits per pixel cannot hold exactly "
            "(5-5-5 or 5-6-5); leave out \"bitsPerPixel\" to let tfxpack choose the depth");
  EXPECT_EQ(message({.Compressed = true}),
            "the picture has more than 256 colours, more than RLE compression holds (256 at 8 "
            "bits per pixel); leave out \"compressed\" to store it uncompressed");
  // Though the picture has 600 colours, the complaint is about the depth RLE needs, so that check
  // comes before the colour count.
  EXPECT_EQ(message({.BitsPerPixel = 1, .Compressed = true}),
            "RLE compression needs 4 or 8 bits per pixel, not 1");
}

} // namespace
