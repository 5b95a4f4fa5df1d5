// Decoding of every depth and header kind: the pixels (as 8-bit RGB, top row
// first), the sizes, the layout, the header the reader builds, and that the reader
// stops right after the pixel data.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bitmap_bytes.h"
#include "dib.h"
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

// Expected results for one bitmap: dimensions, depth, padded row size, ImageSize, compression
// flag, channel widths, the compression the rebuilt header reports, and the decoded pixels.
struct TDecodeCase {
  std::string name;
  std::vector<uint8_t> bytes;
  int32_t width;
  int32_t height;
  int bitsPerPixel;
  int64_t rowBytes;
  int64_t imageSize;
  bool compressed;
  int redWidth, greenWidth, blueWidth;
  uint32_t headerCompression;
  std::vector<uint8_t> rgb; // top row first
};

// Makes gtest print the case's name instead of its byte vectors.
void PrintTo(const TDecodeCase& c, std::ostream* os) {
  *os << c.name;
}

// Concatenates times copies of part; times of zero or less gives an empty vector.
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& part, int times) {
  std::vector<uint8_t> out;
  for (int i = 0; i < times; ++i)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Turns a braced list into a vector so it can be passed where a vector is needed, as in Concat's
// second argument.
std::vector<uint8_t> Rgb(std::initializer_list<uint8_t> bytes) {
  return bytes;
}

// a is taken by value and returned with b appended, so the caller's vectors stay unchanged.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One case per block, laid out as a table: name, bitmap, then width, height, bits
// per pixel, RowBytes, ImageSize, compressed, channel widths, the header's
// compression and the pixels.
// clang-format off
const std::vector<TDecodeCase>& DecodeCases() {
  // Rows are padded to 4 bytes: 33 one-bit pixels take 5 bytes, so RowBytes is 8, and three 24-bit
  // pixels take 9 bytes, so 12. Uncompressed ImageSize is RowBytes times height (12 * 2 = 24). For
  // RLE, ImageSize is the header's data length instead. Pixels sit high bits first, so 0x80 puts
  // index 1 in the leftmost 1-bit pixel and 0x12 gives indexes 1 then 2. Index 200 with only 16
  // entries decodes as black.
  static const std::vector<TDecodeCase> cases = {
      {"Bits1",
       InfoHeader(2, 2, 1).Append(Palette(2)).Raw({
           0x80, 0, 0, 0, // bottom row: 1 0
           0x40, 0, 0, 0, // top row: 0 1
       }).data,
       2, 2, 1, 4, 8, false, 8, 8, 8, 0, PaletteRGB({0, 1, 1, 0})},
      {"Bits1Width33",
       InfoHeader(33, 1, 1).Append(Palette(2)).Raw({
           0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, // 32 ones, then a zero
       }).data,
       33, 1, 1, 8, 8, false, 8, 8, 8, 0, Concat(Repeat(PaletteRGB({1}), 32), PaletteRGB({0}))},
      {"Bits4",
       InfoHeader(3, 2, 4).Append(Palette(16)).Raw({
           0x12, 0x30, 0, 0, // bottom row: 1 2 3
           0xFE, 0xD0, 0, 0, // top row: 15 14 13
       }).data,
       3, 2, 4, 4, 8, false, 8, 8, 8, 0, PaletteRGB({15, 14, 13, 1, 2, 3})},
      {"Bits8ColorsUsed0Reads256",
       InfoHeader(2, 2, 8).Append(Palette(256)).Raw({
           200, 255, 0, 0, // bottom row
           0, 17, 0, 0,    // top row
       }).data,
       2, 2, 8, 4, 8, false, 8, 8, 8, 0, PaletteRGB({0, 17, 200, 255})},
      {"Bits8ColorsUsed16",
       InfoHeader(3, 1, 8, 0, 0, 16).Append(Palette(16)).Raw({
           5, 15, 200, 0, // index 200 has no entry: black
       }).data,
       3, 1, 8, 4, 4, false, 8, 8, 8, 0, Concat(PaletteRGB({5, 15}), {0, 0, 0})},
      {"Bits16WithoutMasksIs555",
       InfoHeader(2, 1, 16).Raw({
           0xFF, 0x7F, // white
           0x43, 0x04, // r 1, g 2, b 3
       }).data,
       2, 1, 16, 4, 4, false, 5, 5, 5, 3, Rgb({255, 255, 255, 8, 16, 24})},
      {"Bits16Masks565",
       InfoHeader(2, 1, 16, 3).Append(Masks(0xF800, 0x7E0, 0x1F)).Raw({
           0x00, 0xF8, // pure red
           0x25, 0x84, // r 0x10, g 0x21, b 0x05
       }).data,
       2, 1, 16, 4, 4, false, 5, 6, 5, 3, Rgb({255, 0, 0, 132, 134, 41})},
      {"Bits16ReversedMasksTakenAs565",
       InfoHeader(2, 1, 16, 3).Append(Masks(0x1F, 0x7E0, 0xF800)).Raw({
           0x00, 0xF8, // red stays in the high bits
           0x25, 0x84,
       }).data,
       2, 1, 16, 4, 4, false, 5, 6, 5, 3, Rgb({255, 0, 0, 132, 134, 41})},
      {"Bits24",
       InfoHeader(3, 2, 24).Raw({
           1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,          // bottom row, blue first
           10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, // top row
       }).data,
       3, 2, 24, 12, 24, false, 8, 8, 8, 0,
       Rgb({12, 11, 10, 15, 14, 13, 18, 17, 16, 3, 2, 1, 6, 5, 4, 9, 8, 7})},
      {"Bits24TopDown",
       InfoHeader(3, -2, 24).Raw({
           10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, // top row first
           1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,          // bottom row
       }).data,
       3, 2, 24, 12, 24, false, 8, 8, 8, 0,
       Rgb({12, 11, 10, 15, 14, 13, 18, 17, 16, 3, 2, 1, 6, 5, 4, 9, 8, 7})},
      {"Bits24ColorsUsed16ReadsTable",
       InfoHeader(1, 1, 24, 0, 0, 16).Append(Palette(16)).Raw({
           30, 20, 10, 0, // one pixel
       }).data,
       1, 1, 24, 4, 4, false, 8, 8, 8, 0, Rgb({10, 20, 30})},
      {"Bits32",
       InfoHeader(2, 1, 32).Raw({
           1, 2, 3, 0xAA, // blue, green, red, unused
           4, 5, 6, 0xBB,
       }).data,
       2, 1, 32, 8, 8, false, 8, 8, 8, 3, Rgb({3, 2, 1, 6, 5, 4})},
      {"Bits32Masks888",
       InfoHeader(2, 1, 32, 3).Append(Masks(0xFF0000, 0xFF00, 0xFF)).Raw({
           1, 2, 3, 0xAA,
           4, 5, 6, 0xBB,
       }).data,
       2, 1, 32, 8, 8, false, 8, 8, 8, 3, Rgb({3, 2, 1, 6, 5, 4})},
      {"Core8Reads256ThreeByteEntries",
       CoreHeader(2, 1, 8).Append(Palette(256, true)).Raw({
           1, 254, 0, 0,
       }).data,
       2, 1, 8, 4, 4, false, 8, 8, 8, 0, PaletteRGB({1, 254})},
      {"Core24",
       CoreHeader(1, 1, 24).Raw({30, 20, 10, 0}).data,
       1, 1, 24, 4, 4, false, 8, 8, 8, 0, Rgb({10, 20, 30})},
      {"Rle8",
       InfoHeader(4, 2, 8, 1, 8).Append(Palette(256)).Raw({
           0x03, 0x07, // three pixels of 7
           0x00, 0x00, // end of line
           0x03, 0x01, // three pixels of 1
           0x00, 0x01, // end of bitmap
       }).data,
       4, 2, 8, 4, 8, true, 8, 8, 8, 1, PaletteRGB({1, 1, 1, 0, 7, 7, 7, 0})},
      {"Rle4",
       InfoHeader(5, 1, 4, 2, 4).Append(Palette(16)).Raw({
           0x05, 0xAB, // five pixels: A B A B A
           0x00, 0x01, // end of bitmap
       }).data,
       5, 1, 4, 4, 4, true, 8, 8, 8, 2, PaletteRGB({10, 11, 10, 11, 10})},
      {"Rle4FlagOn8BitsIsRle8",
       InfoHeader(2, 1, 8, 2, 4).Append(Palette(256)).Raw({
           0x02, 0x09, // two pixels of 9
           0x00, 0x01, // end of bitmap
       }).data,
       2, 1, 8, 4, 4, true, 8, 8, 8, 1, PaletteRGB({9, 9})},
  };
  // Rle4 on 8 bits is decoded as RLE8, and its header reports compression 1. Reversed 16-bit masks
  // still decode as 5-6-5. Plain 16- and 32-bit images report compression 3.
  return cases;
}
// clang-format on

class DIBDecode : public testing::TestWithParam<TDecodeCase> {};

// Three 0xEE bytes follow the bitmap, and the final position must equal the bitmap's length. That
// shows reading stops right after the pixels, or after ImageSize bytes of RLE data.
TEST_P(DIBDecode, ReadsImageAndStopsAfterPixels) {
  const TDecodeCase& c = GetParam();
  std::vector<uint8_t> bytes = c.bytes;
  bytes.insert(bytes.end(), {0xEE, 0xEE, 0xEE}); // never read
  TMemoryStream stream(bytes);
  TDIB dib;
  dib.ReadImage(stream);

  EXPECT_EQ(stream.Position(), static_cast<int64_t>(c.bytes.size()));
  EXPECT_EQ(dib.Width(), c.width);
  EXPECT_EQ(dib.Height(), c.height);
  EXPECT_EQ(dib.BitsPerPixel(), c.bitsPerPixel);
  EXPECT_EQ(dib.RowBytes(), c.rowBytes);
  EXPECT_EQ(dib.ImageSize(), c.imageSize);
  EXPECT_EQ(dib.Compressed(), c.compressed);
  // RLE input stays compressed in memory after reading; both the TDIB and its image report it.
  EXPECT_EQ(dib.Image().Compressed(), c.compressed);
  EXPECT_TRUE(dib.Image().InMemory());
  EXPECT_EQ(dib.PixelLayout(), TPixelLayout::FromWidths(c.redWidth, c.greenWidth, c.blueWidth));
  EXPECT_EQ(dib.RGBPixels(), c.rgb);

  // The rebuilt header always has size 40, core input included. Planes is 1, ImageSize is the
  // case's value, and the resolutions and colour counts are zero whatever the file held.
  const TBitmapInfoHeader expected{40,
                                   c.width,
                                   c.height,
                                   1,
                                   static_cast<uint16_t>(c.bitsPerPixel),
                                   c.headerCompression,
                                   static_cast<uint32_t>(c.imageSize),
                                   0,
                                   0,
                                   0,
                                   0};
  EXPECT_EQ(dib.Header(), expected);
}

// MakeDrawable replaces the in-memory image with an uncompressed one. Compressed() still reports
// the state as read, and ImageSize becomes RowBytes times height: 4 * 2 = 8 for Rle8.
TEST_P(DIBDecode, DrawableFormHasSamePixels) {
  const TDecodeCase& c = GetParam();
  TMemoryStream stream(c.bytes);
  TDIB dib;
  dib.ReadImage(stream);
  dib.MakeDrawable();

  EXPECT_FALSE(dib.Image().InMemory());
  EXPECT_FALSE(dib.Image().Compressed());
  EXPECT_EQ(dib.Compressed(), c.compressed); // as read
  EXPECT_EQ(dib.ImageSize(), c.rowBytes * c.height);
  // The drawable header reports compression 3 for 16 and 32 bits and 0 for every other depth, RLE
  // input included.
  EXPECT_EQ(dib.Header().Compression, c.bitsPerPixel == 16 || c.bitsPerPixel == 32 ? 3u : 0u);
  EXPECT_EQ(dib.RGBPixels(), c.rgb);
}

INSTANTIATE_TEST_SUITE_P(Cases, DIBDecode, testing::ValuesIn(DecodeCases()),
                         [](const testing::TestParamInfo<TDecodeCase>& info) {
                           return info.param.name;
                         });

// An empty stream is not an error. It replaces the loaded image with an empty one that shares its
// image with a newly constructed TDIB.
TEST(DIBRead, EmptyStreamGivesEmptyImageWithoutError) {
  TMemoryStream good(InfoHeader(1, 1, 24).Raw({1, 2, 3, 0}).data);
  TDIB dib;
  dib.ReadImage(good);
  ASSERT_EQ(dib.Width(), 1);

  TMemoryStream empty;
  dib.ReadImage(empty);
  EXPECT_EQ(dib.Width(), 0);
  EXPECT_EQ(dib.Height(), 0);
  EXPECT_TRUE(dib.Empty());
  EXPECT_TRUE(dib.RGBPixels().empty());
  EXPECT_TRUE(dib.SharesImageWith(TDIB()));
}

// With ColorsUsed 16, entries 0..15 come from the file and the other 240 are zero. A core 8-bit
// bitmap reads all 256 entries, 3 bytes each, and its fourth byte comes out as 0.
TEST(DIBRead, ColorsKeepEntriesReadAndBlackForTheRest) {
  TMemoryStream sixteen(InfoHeader(1, 1, 8, 0, 0, 16).Append(Palette(16)).Raw({0, 0, 0, 0}).data);
  TDIB dib;
  dib.ReadImage(sixteen);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(dib.Colors()[static_cast<size_t>(i)], i < 16 ? PaletteEntry(i) : TRGBQuad{})
        << "entry " << i;

  TMemoryStream core(CoreHeader(1, 1, 8).Append(Palette(256, true)).Raw({0, 0, 0, 0}).data);
  dib.ReadImage(core);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(dib.Colors()[static_cast<size_t>(i)], PaletteEntry(i)) << "entry " << i;
}

// A new TDIB starts with entry i equal to (i, i, i, 0) and the 8-8-8 layout.
TEST(DIBRead, NewImageHasGreyRampAnd888) {
  const TDIB dib;
  EXPECT_TRUE(dib.Image().InMemory());
  EXPECT_EQ(dib.PixelLayout(), PixelLayout888());
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    EXPECT_EQ(dib.Colors()[static_cast<size_t>(i)], (TRGBQuad{v, v, v, 0}));
  }
}

// Red and green shifts bring the field's top bit to bit 7: 0x7C00 >> 7 = 0xF8 and 0x7E0 >> 3 =
// 0xFC. Blue lies at the bottom, and its shift of 3 matches 0x1F << 3 = 0xF8. Loss is 8 minus the
// channel width: 3 for 5 bits, 2 for 6.
TEST(DIBRead, PixelLayoutsHaveTheirMasksShiftsAndLosses) {
  struct TLayoutCase {
    TPixelLayout layout;
    uint32_t red, green, blue;
    int shifts[3];
    int losses[3];
  };
  const TLayoutCase cases[] = {
      {PixelLayout888(), 0xFF0000, 0xFF00, 0xFF, {16, 8, 0}, {0, 0, 0}},
      {PixelLayout555(), 0x7C00, 0x3E0, 0x1F, {7, 2, 3}, {3, 3, 3}},
      {PixelLayout565(), 0xF800, 0x7E0, 0x1F, {8, 3, 3}, {3, 2, 3}},
  };
  for (const TLayoutCase& c : cases) {
    EXPECT_EQ(c.layout.RedMask, c.red);
    EXPECT_EQ(c.layout.GreenMask, c.green);
    EXPECT_EQ(c.layout.BlueMask, c.blue);
    EXPECT_EQ(c.layout.RedShift, c.shifts[0]);
    EXPECT_EQ(c.layout.GreenShift, c.shifts[1]);
    EXPECT_EQ(c.layout.BlueShift, c.shifts[2]);
    EXPECT_EQ(c.layout.RedLoss, c.losses[0]);
    EXPECT_EQ(c.layout.GreenLoss, c.losses[1]);
    EXPECT_EQ(c.layout.BlueLoss, c.losses[2]);
  }
}

// Set bits are counted from the lowest set bit up to the first clear one. For 0xF0F0 the run
// starts at bit 4 and is four long, and the higher run is ignored. A zero mask gives 0.
TEST(DIBRead, MaskWidthCountsUpFromLowestSetBit) {
  const std::pair<uint32_t, int> cases[] = {
      {0x00000000, 0}, {0x0000001F, 5},  {0x000007E0, 6}, {0x0000F800, 5},
      {0x0000F0F0, 4}, {0x3FF00000, 10}, {0x80000000, 1}, {0xFFFFFFFF, 32},
  };
  for (const auto& [mask, width] : cases)
    EXPECT_EQ(MaskWidth(mask), width) << std::hex << mask;
}

// HeaderBytes is the 40-byte header followed by a full colour table for the depth (2, 16 or 256
// entries of 4 bytes), or by three 4-byte masks for 16 and 32 bits, or by nothing for 24.
TEST(DIBRead, HeaderBytesCarryMasksOrColourTable) {
  struct THeaderCase {
    std::vector<uint8_t> bitmap;
    size_t size;
  };
  const THeaderCase cases[] = {
      {InfoHeader(1, 1, 1).Append(Palette(2)).Raw({0, 0, 0, 0}).data, 40 + 2 * 4},
      {InfoHeader(1, 1, 4, 0, 0, 3).Append(Palette(3)).Raw({0, 0, 0, 0}).data, 40 + 16 * 4},
      {InfoHeader(1, 1, 8).Append(Palette(256)).Raw({0, 0, 0, 0}).data, 40 + 256 * 4},
      {InfoHeader(1, 1, 16).Raw({0, 0, 0, 0}).data, 40 + 12},
      {InfoHeader(1, 1, 24).Raw({0, 0, 0, 0}).data, 40},
      {InfoHeader(1, 1, 32).Raw({0, 0, 0, 0}).data, 40 + 12},
  };
  for (const THeaderCase& c : cases) {
    TMemoryStream stream(c.bitmap);
    TDIB dib;
    dib.ReadImage(stream);
    const std::vector<uint8_t> header = dib.Image().HeaderBytes();
    ASSERT_EQ(header.size(), c.size) << dib.BitsPerPixel() << " bits";
    EXPECT_EQ(header[0], 40);
    // A 16-bit bitmap read without masks still carries the 5-5-5 masks.
    if (dib.BitsPerPixel() == 16) { // masks of 5-5-5
      EXPECT_EQ(std::vector<uint8_t>(header.begin() + 40, header.end()),
                TBytes{}.U32(0x7C00).U32(0x3E0).U32(0x1F).data);
    }
    // Only 3 entries were read, yet the 4-bit table holds 16: the 3 from the file, then 13 zero
    // entries.
    if (dib.BitsPerPixel() == 4) { // the three entries read, then black
      EXPECT_EQ(std::vector<uint8_t>(header.begin() + 40, header.begin() + 52), Palette(3).data);
      EXPECT_EQ(std::vector<uint8_t>(header.begin() + 52, header.end()),
                std::vector<uint8_t>(13 * 4, 0));
    }
  }
}

} // namespace
