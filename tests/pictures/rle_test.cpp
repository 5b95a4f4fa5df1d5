// RLE4 and RLE8 expansion: every record kind, runs that go on past the end of a
// row, and data that leaves the image or ends early. The expected pixel memory is
// given row by row from the bottom row, padding included.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bitmap_bytes.h"
#include "dib.h"
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

struct TRleCase {
  std::string name;
  int bitCount; // 4 or 8
  int32_t width;
  int32_t height;
  std::vector<uint8_t> rle;
  std::vector<uint8_t> memory; // bottom row first
};

void PrintTo(const TRleCase& c, std::ostream* os) {
  *os << c.name;
}

// One case per block, laid out as a table.
// clang-format off
const std::vector<TRleCase>& RleCases() {
  static const std::vector<TRleCase> cases = {
      {"Rle8RunsAndEndOfLine", 8, 4, 2,
       {
           0x03, 0x07, // three pixels of 7
           0x00, 0x00, // end of line
           0x03, 0x01, // three pixels of 1
           0x00, 0x01, // end of bitmap
       },
       {7, 7, 7, 0, /* top */ 1, 1, 1, 0}},
      {"Rle8OddAbsoluteRunIsPadded", 8, 5, 1,
       {
           0x00, 0x03, 0x0A, 0x0B, 0x0C, // three literal pixels
           0x00,                         // padding to an even offset
           0x02, 0x09,                   // two pixels of 9
           0x00, 0x01,                   // end of bitmap
       },
       {0x0A, 0x0B, 0x0C, 9, 9, 0, 0, 0}},
      {"Rle8EvenAbsoluteRunHasNoPadding", 8, 5, 1,
       {
           0x00, 0x04, 1, 2, 3, 4, // four literal pixels
           0x01, 0x05,             // one pixel of 5
           0x00, 0x01,             // end of bitmap
       },
       {1, 2, 3, 4, 5, 0, 0, 0}},
      {"Rle8DeltaMovesRightAndUp", 8, 6, 3,
       {
           0x01, 0x04,             // one pixel of 4 at (0, 0)
           0x00, 0x02, 0x03, 0x01, // delta: 3 right, 1 up, to (4, 1)
           0x01, 0x05,             // one pixel of 5
           0x00, 0x01,             // end of bitmap
       },
       {4, 0, 0, 0, 0, 0, 0, 0, /* row 1 */ 0, 0, 0, 0, 5, 0, 0, 0,
        /* row 2 */ 0, 0, 0, 0, 0, 0, 0, 0}},
      {"Rle8RunGoesOnIntoPaddingAndNextRow", 8, 3, 2,
       {
           0x05, 0x02, // five pixels of 2 on a row of three
           0x00, 0x01, // end of bitmap
       },
       {2, 2, 2, 2, /* top */ 2, 0, 0, 0}},
      {"Rle8PixelsPastTheImageAreDropped", 8, 2, 1,
       {
           0xFF, 0x03, // 255 pixels on an image of 4 bytes
           0x02, 0x04, // more, all outside
           0x00, 0x01, // end of bitmap
       },
       {3, 3, 3, 3}},
      {"Rle8DeltaAboveTheImageEndsDecoding", 8, 2, 2,
       {
           0x00, 0x02, 0x00, 0x05, // delta 5 rows up, past the top
           0x02, 0x07,             // never lands
       },
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"Rle8DeltaPastTheRowWrapsIntoNextRow", 8, 2, 2,
       {
           0x00,
           0x02,
           0x05,
           0x00, // delta 5 right on a row of 4 bytes
           0x01,
           0x06, // lands at row 1, column 1
           0x00,
           0x01,
       },
       {0, 0, 0, 0, 0, 6, 0, 0}},
      {"Rle8MissingEndOfBitmap", 8, 4, 1,
       {
           0x02, 0x05, // two pixels of 5, then the data ends
       },
       {5, 5, 0, 0}},
      {"Rle8TruncatedAbsoluteRun", 8, 4, 1,
       {
           0x00, 0x04, 0x01, 0x02, // four literal pixels announced, two present
       },
       {1, 2, 0, 0}},
      {"Rle8TruncatedDelta", 8, 4, 1,
       {
           0x01, 0x03,       // one pixel of 3
           0x00, 0x02, 0x01, // delta without its dy
       },
       {3, 0, 0, 0}},
      {"Rle8TruncatedRecord", 8, 4, 1,
       {
           0x01, 0x03, // one pixel of 3
           0x02,       // half a record
       },
       {3, 0, 0, 0}},
      {"Rle8NoData", 8, 3, 1, {}, {0, 0, 0, 0}},
      {"Rle4RunAlternatesNibbles", 4, 5, 1,
       {
           0x05,
           0xAB, // A B A B A
           0x00,
           0x01,
       },
       {0xAB, 0xAB, 0xA0, 0x00}},
      {"Rle4OddAbsoluteRunIsPadded", 4, 5, 1,
       {
           0x00,
           0x05,
           0x12,
           0x34,
           0x50, // five literal pixels in three bytes
           0x00, // padding
           0x00,
           0x01,
       },
       {0x12, 0x34, 0x50, 0x00}},
      {"Rle4RunAfterDeltaStartsOnLowNibble", 4, 4, 1,
       {
           0x00,
           0x02,
           0x01,
           0x00, // delta 1 right
           0x02,
           0xCD, // C at column 1, D at column 2
           0x00,
           0x01,
       },
       {0x0C, 0xD0, 0x00, 0x00}},
      {"Rle4KeepsOtherNibble", 4, 4, 1,
       {
           0x01,
           0x70, // 7 at column 0: the high nibble
           0x01,
           0x80, // 8 at column 1: the low nibble of the same byte
           0x00,
           0x01,
       },
       {0x78, 0x00, 0x00, 0x00}},
      {"Rle4EndOfLine", 4, 2, 2,
       {
           0x01,
           0x30, // 3 at (0, 0)
           0x00,
           0x00, // end of line
           0x02,
           0x45, // 4 5 on the top row
           0x00,
           0x01,
       },
       {0x30, 0, 0, 0, /* top */ 0x45, 0, 0, 0}},
  };
  return cases;
}
// clang-format on

class RleDecode : public testing::TestWithParam<TRleCase> {};

TEST_P(RleDecode, ExpandsIntoPixelMemory) {
  const TRleCase& c = GetParam();
  const TBytes bitmap = InfoHeader(c.width, c.height, static_cast<uint16_t>(c.bitCount),
                                   c.bitCount == 8 ? 1 : 2, static_cast<uint32_t>(c.rle.size()))
                            .Append(Palette(1 << c.bitCount))
                            .Raw(c.rle);
  TMemoryStream stream(bitmap.data);
  TDIB dib;
  dib.ReadImage(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  ASSERT_TRUE(dib.Image().Compressed());
  EXPECT_EQ(dib.ImageSize(), static_cast<int64_t>(c.rle.size()));
  EXPECT_EQ(std::vector<uint8_t>(dib.Image().Bits(), dib.Image().Bits() + dib.ImageSize()), c.rle);

  dib.MakeDrawable();
  ASSERT_FALSE(dib.Image().Compressed());
  ASSERT_EQ(dib.ImageSize(), static_cast<int64_t>(c.memory.size()));
  EXPECT_EQ(std::vector<uint8_t>(dib.Image().Bits(), dib.Image().Bits() + dib.ImageSize()),
            c.memory);
}

INSTANTIATE_TEST_SUITE_P(Cases, RleDecode, testing::ValuesIn(RleCases()),
                         [](const testing::TestParamInfo<TRleCase>& info) {
                           return info.param.name;
                         });

} // namespace
