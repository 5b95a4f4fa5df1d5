// The writer's bitmaps read back through the engine's own bitmap reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib.h"
#include "dib_cases.h"
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

class DibReaderRoundTrip : public testing::TestWithParam<TDibCase> {};

// A stream position at the end shows that the reader used exactly the bytes written.
TEST_P(DibReaderRoundTrip, ReadsThePixelsWritten) {
  const TDibCase& c = GetParam();
  const TRasterImage source = TDibCases::Source(c);
  const std::vector<uint8_t> bytes = TDibWriter::Write(source, c.Options);
  TMemoryStream stream(bytes);
  TDIB dib;
  dib.ReadImage(stream);

  EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(dib.BitsPerPixel(), c.Options.BitsPerPixel);
  // Only the RLE values 1 and 2 count as compressed; mask bitmaps (3) do not.
  EXPECT_EQ(dib.Compressed(), c.Compression == 1 || c.Compression == 2);
  ASSERT_EQ(dib.Width(), source.Width());
  ASSERT_EQ(dib.Height(), source.Height());
  dib.MakeDrawable();
  // The pixels are compared after MakeDrawable.
  const std::vector<uint8_t> rgb = dib.RGBPixels(); // top row first
  ASSERT_EQ(rgb.size(), static_cast<size_t>(source.Width() * source.Height() * 3));
  for (int32_t y = 0; y < source.Height(); ++y)
    for (int32_t x = 0; x < source.Width(); ++x) {
      // Three bytes per pixel, row by row, so with width 13, pixel (2, 1) starts at (13 + 2) * 3 =
      // 45.
      const size_t at =
          (static_cast<size_t>(y) * static_cast<size_t>(source.Width()) + static_cast<size_t>(x)) *
          3;
      const TRgb want = TDibCases::Expected(c, source.ColorAt(x, y));
      ASSERT_EQ((TRgb{rgb[at], rgb[at + 1], rgb[at + 2]}), want) << "pixel " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DibReaderRoundTrip, testing::ValuesIn(TDibCases::All()),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
