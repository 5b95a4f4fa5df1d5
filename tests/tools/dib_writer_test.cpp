/*
 * Checks the DIB writer. Every shared case is decoded by TReferenceDib and compared with its
 * expected pixels and header fields. Fixed images pin the exact bytes of the info header and
 * padded bottom-up rows, the core header with 3-byte colours, the RLE8 and RLE4 records, and the
 * file header. A last group of cases gives options the format cannot hold, which the writer must
 * reject with invalid_argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib_cases.h"
#include "dib_writer.h"
#include "reference_dib.h"

namespace {

using TBytes = std::vector<uint8_t>;

TBytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DibRoundTrip : public testing::TestWithParam<TDibCase> {};

TEST_P(DibRoundTrip, DecodesToThePixelsWritten) {
  const TDibCase& c = GetParam();
  const TRasterImage source = TDibCases::Source(c);
  const TBytes bytes = TDibWriter::Write(source, c.Options);
  const TReferenceDib dib(bytes);

  // The header is 40 bytes for the info header and 12 for the core header.
  EXPECT_EQ(dib.HeaderSize(), c.Options.Header == TDibHeader::Info ? 40u : 12u);
  EXPECT_EQ(dib.BitsPerPixel(), c.Options.BitsPerPixel);
  EXPECT_EQ(dib.Compression(), c.Compression);
  EXPECT_EQ(dib.TopDown(), c.Options.TopDown);
  // The reader must stop exactly at the end, so no bytes are left unused.
  EXPECT_EQ(dib.BytesRead(), bytes.size());
  ASSERT_EQ(dib.Image().Width(), source.Width());
  ASSERT_EQ(dib.Image().Height(), source.Height());
  for (int32_t y = 0; y < source.Height(); ++y)
    for (int32_t x = 0; x < source.Width(); ++x)
      ASSERT_EQ(dib.Image().ColorAt(x, y), TDibCases::Expected(c, source.ColorAt(x, y)))
          << "pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, DibRoundTrip, testing::ValuesIn(TDibCases::All()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Three pixels take 9 bytes, padded to 12, so the image size is 24. Pixels that are never set are
// written as zeros.
TEST(DibWriter, WritesInfoHeaderAndPaddedBottomUpRows) {
  TRasterImage image = TRasterImage::Rgb(3, 2);
  image.SetColor(0, 0, TRgb{1, 2, 3});    // top row
  image.SetColor(2, 1, TRgb{10, 20, 30}); // bottom row, last pixel
  // clang-format off
  const TBytes expected = Concat({
      U32(40), // header size
      U32(3),  // width
      U32(2),  // height: positive, bottom row first
      {1, 0},  // planes
      {24, 0}, // bits per pixel
      U32(0),  // no compression
      U32(24), // image size: 12-byte rows x 2
      U32(2835), U32(2835), // resolution
      U32(0), U32(0),       // colours used, important
      {0, 0, 0, 0, 0, 0, 30, 20, 10, 0, 0, 0}, // bottom row, blue first, 3 bytes padding
      {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},    // top row
  });
  // clang-format on
  EXPECT_EQ(TDibWriter::Write(image, TDibOptions{}), expected);
}

// Index 0 takes the top bit and index 1 the next, so the pixels 0, 1 give 0x40.
TEST(DibWriter, WritesCoreHeaderWithThreeByteColours) {
  TRasterImage image = TRasterImage::Indexed(2, 1, {TRgb{1, 2, 3}, TRgb{4, 5, 6}});
  image.SetIndex(1, 0, 1);
  const TBytes expected = Concat({
      U32(12),         // header size
      {2, 0, 1, 0},    // width, height (16 bits each)
      {1, 0, 1, 0},    // planes, bits per pixel
      {3, 2, 1},       // colour 0: blue, green, red
      {6, 5, 4},       // colour 1
      {0x40, 0, 0, 0}, // pixels 0, 1 from the high bit; row padded to 4 bytes
  });
  EXPECT_EQ(TDibWriter::Write(image, TDibOptions{1, TDibHeader::Core}), expected);
}

// The RLE data at the end of a bitmap with a two-entry colour table.
TBytes RleData(const TRasterImage& image, TDibCompression compression) {
  const int bpp = compression == TDibCompression::Rle8 ? 8 : 4;
  const uint32_t colors = static_cast<uint32_t>(image.Palette().size());
  const TBytes bytes = TDibWriter::Write(
      image, TDibOptions{bpp, TDibHeader::Info, compression, false, false, colors});
  return TBytes(bytes.begin() + 40 + 4 * colors, bytes.end());
}

// The width comes from the first row, and all sixteen palette entries are black, since only
// indices matter to RLE.
TRasterImage Rows(const std::vector<std::vector<uint8_t>>& rowsTopFirst) {
  TRasterImage image =
      TRasterImage::Indexed(static_cast<int32_t>(rowsTopFirst[0].size()),
                            static_cast<int32_t>(rowsTopFirst.size()), std::vector<TRgb>(16));
  for (size_t y = 0; y < rowsTopFirst.size(); ++y)
    for (size_t x = 0; x < rowsTopFirst[y].size(); ++x)
      image.SetIndex(static_cast<int32_t>(x), static_cast<int32_t>(y), rowsTopFirst[y][x]);
  return image;
}

// Bottom-up, so the bottom row is encoded first. The last row ends with end of bitmap and no end
// of line.
TEST(DibWriter, EncodesRle8Records) {
  const TRasterImage image = Rows({
      {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, // top row
      {5, 5, 5, 5, 1, 2, 3, 7, 7, 4}, // bottom row
  });
  const TBytes expected = {
      0x04, 0x05,                   // encoded run: 4 x 5
      0x00, 0x06, 1, 2, 3, 7, 7, 4, // absolute run of 6, even: no padding
      0x00, 0x00,                   // end of line
      0x0A, 0x09,                   // encoded run: 10 x 9
      0x00, 0x01,                   // end of bitmap
  };
  EXPECT_EQ(RleData(image, TDibCompression::Rle8), expected);
}

// After 1, 2, 3 come 297 sixes, more than one record can hold: 255 + 42.
TEST(DibWriter, PadsOddRle8AbsoluteRunsAndSplitsLongRuns) {
  std::vector<uint8_t> row(300, 6);
  row[0] = 1;
  row[1] = 2;
  row[2] = 3;
  const TBytes expected = {
      0x00, 0x03, 1, 2, 3, 0x00, // absolute run of 3, one padding byte
      0xFF, 0x06,                // 255 x 6
      0x2A, 0x06,                // 42 x 6
      0x00, 0x01,                // end of bitmap
  };
  EXPECT_EQ(RleData(Rows({row}), TDibCompression::Rle8), expected);
}

// 0x12 alternates 1 in the high nibble and 2 in the low, for 6 pixels. Five nibbles need 3 bytes,
// and the run is padded to an even length.
TEST(DibWriter, EncodesRle4Records) {
  const TRasterImage image = Rows({{1, 2, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8}});
  const TBytes expected = {
      0x06, 0x12,                   // encoded run: 1, 2 alternating, 6 pixels
      0x00, 0x05, 0x34, 0x56, 0x70, // absolute run of 5 pixels in 3 bytes...
      0x00,                         // ...padded to 4
      0x05, 0x88,                   // encoded run: 5 x 8
      0x00, 0x01,                   // end of bitmap
  };
  EXPECT_EQ(RleData(image, TDibCompression::Rle4), expected);
}

TEST(DibWriter, WritesBitmapFileHeaderInFront) {
  const TRasterImage image = TDibCases::PatternImage(16);
  const TDibOptions options{4, TDibHeader::Info, TDibCompression::None, false, false, 0};
  const TBytes dib = TDibWriter::Write(image, options);
  // Colours used is 0, but a 4-bit bitmap still gets a full 16-entry table, which is why the
  // offset is 14 + 40 + 64.
  const TBytes file = TDibWriter::WriteBitmapFile(image, options);
  const TBytes expected = Concat({
      {'B', 'M'},                                  // signature
      U32(static_cast<uint32_t>(14 + dib.size())), // file size
      U32(0),                                      // reserved
      U32(14 + 40 + 16 * 4),                       // offset of the pixel rows
      dib,
  });
  EXPECT_EQ(file, expected);
}

TDibOptions Opt(int bpp, TDibHeader header = TDibHeader::Info,
                TDibCompression compression = TDibCompression::None, bool topDown = false,
                bool masks = false, uint32_t colorsUsed = 0) {
  return TDibOptions{bpp, header, compression, topDown, masks, colorsUsed};
}

constexpr auto kInfo = TDibHeader::Info;
constexpr auto kCore = TDibHeader::Core;
constexpr auto kNone = TDibCompression::None;

// rgbSource picks the 13 x 5 true-colour image; otherwise the 16-colour pattern image is used.
struct TRejectCase {
  const char* name;
  TDibOptions options;
  bool rgbSource;
};

class DibWriterRejects : public testing::TestWithParam<TRejectCase> {};

TEST_P(DibWriterRejects, OptionsTheFormatCannotHold) {
  const TRasterImage image =
      GetParam().rgbSource ? TDibCases::RgbImage() : TDibCases::PatternImage(16);
  EXPECT_THROW(TDibWriter::Write(image, GetParam().options), std::invalid_argument);
}

// IndexAboveDepth gives 16 colours to 1 bit, IndexAboveColorsUsed gives a table of 4 indices up to
// 15, and TooManyRgbColors gives 65 colours to 4 bits. The other cases pair RLE with the wrong
// depth or with top-down rows, or masks with the core header or 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DibWriterRejects,
    testing::Values(TRejectCase{"TwoBits", Opt(2), false},
                    TRejectCase{"Rle8AtFourBits", Opt(4, kInfo, TDibCompression::Rle8), false},
                    TRejectCase{"Rle4AtEightBits", Opt(8, kInfo, TDibCompression::Rle4), false},
                    TRejectCase{"TopDownRle", Opt(8, kInfo, TDibCompression::Rle8, true), false},
                    TRejectCase{"CoreWithMasks", Opt(16, kCore, kNone, false, true), true},
                    TRejectCase{"MasksAt24Bits", Opt(24, kInfo, kNone, false, true), true},
                    TRejectCase{"IndexAboveDepth", Opt(1), false},
                    TRejectCase{"IndexAboveColorsUsed", Opt(8, kInfo, kNone, false, false, 4),
                                false},
                    TRejectCase{"TooManyRgbColors", Opt(4), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
