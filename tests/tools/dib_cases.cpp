/*
 * Defines the bitmap storage cases shared by the writer test and the reader round trip, the images
 * they are tried on, and the colour each source pixel should read back as. Each case pairs writer
 * options with a palette size and the compression field the output must carry. Source picks the
 * patterned palette image when the case has palette colours, and the true-colour image otherwise.
 * Expected changes colours only for 16-bit cases.
 */
#include "dib_cases.h"

namespace {

// With the defaults, the bitmap is uncompressed and bottom-up with an info header, no masks and
// zero colours used.
TDibOptions Opt(int bpp, TDibHeader header = TDibHeader::Info,
                TDibCompression compression = TDibCompression::None, bool topDown = false,
                bool masks = false, uint32_t colorsUsed = 0) {
  return TDibOptions{bpp, header, compression, topDown, masks, colorsUsed};
}

constexpr auto kInfo = TDibHeader::Info;
constexpr auto kCore = TDibHeader::Core;
constexpr auto kNone = TDibCompression::None;
constexpr auto kRle8 = TDibCompression::Rle8;
constexpr auto kRle4 = TDibCompression::Rle4;

// Keeps the top width bits and repeats them into the low bits. With width 5, 0x80 gives 0x80 |
// 0x04 = 0x84 and 0xFF stays 0xFF; with width 6, 0x80 gives 0x82. The loop stops once 8 bits are
// filled.
uint8_t Widened(uint8_t v, int width) {
  uint32_t x = static_cast<uint32_t>(v >> (8 - width)) << (8 - width);
  for (int filled = width; filled < 8; filled += width)
    x |= x >> width;
  return static_cast<uint8_t>(x);
}

} // namespace

const std::vector<TDibCase>& TDibCases::All() {
  // The last field is the compression value of the bitmap format: 1 for RLE8, 2 for RLE4, 3 where
  // masks are stored. Bpp8FromRgb gives an 8-bit bitmap a true-colour source, and
  // Bpp16Rgb565FromPalette goes the other way.
  static const std::vector<TDibCase> cases = {
      {"Bpp1", Opt(1), 2, 0},
      {"Bpp1TopDown", Opt(1, kInfo, kNone, true), 2, 0},
      {"Bpp1Core", Opt(1, kCore), 2, 0},
      {"Bpp4", Opt(4), 16, 0},
      {"Bpp4Core", Opt(4, kCore), 16, 0},
      {"Bpp4Rle4", Opt(4, kInfo, kRle4), 16, 2},
      {"Bpp4Rle4FewColors", Opt(4, kInfo, kRle4, false, false, 5), 5, 2},
      {"Bpp8", Opt(8), 200, 0},
      {"Bpp8TopDown", Opt(8, kInfo, kNone, true), 200, 0},
      {"Bpp8ColorsUsed", Opt(8, kInfo, kNone, false, false, 40), 40, 0},
      {"Bpp8Core", Opt(8, kCore), 200, 0},
      {"Bpp8Rle8", Opt(8, kInfo, kRle8), 200, 1},
      {"Bpp8Rle8TwoColors", Opt(8, kInfo, kRle8), 2, 1},
      {"Bpp8FromRgb", Opt(8), 0, 0},
      {"Bpp16Rgb555", Opt(16), 0, 0},
      {"Bpp16Rgb555TopDown", Opt(16, kInfo, kNone, true), 0, 0},
      {"Bpp16Rgb555Core", Opt(16, kCore), 0, 0},
      {"Bpp16Rgb565", Opt(16, kInfo, kNone, false, true), 0, 3},
      {"Bpp16Rgb565FromPalette", Opt(16, kInfo, kNone, true, true), 200, 3},
      {"Bpp24", Opt(24), 0, 0},
      {"Bpp24TopDown", Opt(24, kInfo, kNone, true), 0, 0},
      {"Bpp24Core", Opt(24, kCore), 0, 0},
      {"Bpp24ColorsUsed", Opt(24, kInfo, kNone, false, false, 16), 16, 0},
      {"Bpp32", Opt(32), 0, 0},
      {"Bpp32Masks", Opt(32, kInfo, kNone, true, true), 0, 3},
  };
  // Built once, so the reference stays valid for ValuesIn in both test files.
  return cases;
}

TRasterImage TDibCases::Source(const TDibCase& c) {
  return c.PaletteColors > 0 ? PatternImage(c.PaletteColors) : RgbImage();
}

TRgb TDibCases::Expected(const TDibCase& c, TRgb source) {
  if (c.Options.BitsPerPixel != 16)
    return source;
  // With masks, 16-bit cases are 5-6-5 and green keeps 6 bits; without them, every channel keeps
  // 5.
  const int green = c.Options.Masks ? 6 : 5;
  return TRgb{Widened(source.R, 5), Widened(source.G, green), Widened(source.B, 5)};
}

TRasterImage TDibCases::PatternImage(int colors) {
  std::vector<TRgb> palette;
  for (int i = 0; i < colors; ++i)
    palette.push_back(TRgb{static_cast<uint8_t>(i * 37 + 11), static_cast<uint8_t>(255 - i * 13),
                           static_cast<uint8_t>(i * 91 % 256)});
  // A width of 301 is odd, so rows at every depth need padding.
  TRasterImage image = TRasterImage::Indexed(301, 7, palette);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      // A fixed seed makes the noise the same on every run.
      seed = seed * 1103515245 + 12345;
      int index = 0;
      // Later assignments override earlier ones, so row 3's long run of zeros wins over the runs,
      // alternation and noise. Columns from 270 keep index 0, and each modulo keeps the index
      // below colors.
      if (x < 270)
        index = (x / 30 + y) % colors; // runs
      if (x >= 120 && x < 131)
        index = (x % 2 == 0) ? 1 % colors : (y + 2) % colors; // alternation
      // The noise ends at 160 + y, so its length grows by one pixel per row.
      if (x >= 140 && x < 160 + y)
        index = static_cast<int>(seed >> 16) % colors; // noise of varying length
      if (y == 3 && x < 270)
        index = 0; // one run longer than 255 pixels
      image.SetIndex(x, y, static_cast<uint8_t>(index));
    }
  return image;
}

TRasterImage TDibCases::RgbImage() {
  // Thirteen 3-byte pixels make 39 bytes, so 24-bit rows carry one byte of padding. Each (x, y)
  // gives a different red and green pair, so all 65 pixels have different colours.
  TRasterImage image = TRasterImage::Rgb(13, 5);
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      image.SetColor(x, y,
                     TRgb{static_cast<uint8_t>(x * 19), static_cast<uint8_t>(y * 60 + 3),
                          static_cast<uint8_t>((x * y * 29) % 256)});
  return image;
}
