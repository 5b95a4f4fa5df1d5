#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "shown_frame.h"

using namespace tobrix;

namespace {

// A frame of w x h RGB565 pixels in rows of pitch bytes; the padding after each row is
// filled with its own pattern, which must never count.
struct Frame {
  int32_t w, h, pitch;
  std::vector<uint8_t> bytes;
  Frame(int32_t width, int32_t height, uint8_t fill)
      : w(width), h(height), pitch(width * 2 + 4),
        bytes(static_cast<size_t>(pitch) * height, fill) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t i = w * 2; i < pitch; ++i)
        bytes[static_cast<size_t>(y) * pitch + i] = static_cast<uint8_t>(y + i);
  }
  uint8_t& Byte(int32_t x, int32_t y, int b = 0) {
    return bytes[static_cast<size_t>(y) * pitch + x * 2 + b];
  }
  void ScramblePadding() {
    for (int32_t y = 0; y < h; ++y)
      bytes[static_cast<size_t>(y) * pitch + w * 2] ^= 0xFF;
  }
};

bool Update(TShownFrame& shown, const Frame& f) {
  return shown.Update(f.bytes.data(), f.pitch, f.w, f.h);
}

TEST(ShownFrame, TellsAChangedFrameFromTheOneOnTheScreen) {
  TShownFrame shown;
  Frame a(80, 60, 0x11);
  EXPECT_TRUE(Update(shown, a)) << "the first frame";
  EXPECT_FALSE(Update(shown, a)) << "the same frame again";
  a.ScramblePadding();
  EXPECT_FALSE(Update(shown, a)) << "only the padding between rows changed";

  // One byte anywhere makes a difference: first pixel, last pixel, the high byte of
  // one in the middle.
  for (auto [x, y, b] : {std::tuple{0, 0, 0}, std::tuple{79, 59, 1}, std::tuple{40, 30, 1}}) {
    a.Byte(x, y, b) ^= 0x01;
    EXPECT_TRUE(Update(shown, a)) << x << "," << y;
    EXPECT_FALSE(Update(shown, a)) << x << "," << y << " noted";
  }
  // The noted copy is the frame as it is now, rows without padding.
  ASSERT_EQ(shown.Pixels().size(), 80u * 60u);
  EXPECT_EQ(shown.Pixels()[59 * 80 + 79], 0x1011); // the high byte changed

  shown.Forget();
  EXPECT_TRUE(Update(shown, a)) << "after Forget";
  EXPECT_FALSE(Update(shown, a));

  Frame b(60, 80, 0x11); // the same bytes in another shape
  EXPECT_TRUE(Update(shown, b)) << "another size";
  EXPECT_EQ(shown.Width(), 60);
  EXPECT_EQ(shown.Height(), 80);
}

// A change in an early row after a run of equal rows: everything from the change on is
// noted, so a later change back in a row before it is still seen.
TEST(ShownFrame, NotesEveryRowFromTheFirstDifferenceOn) {
  TShownFrame shown;
  Frame f(16, 16, 0x00);
  Update(shown, f);
  f.Byte(3, 5) = 0x42;
  f.Byte(3, 15) = 0x43;
  EXPECT_TRUE(Update(shown, f));
  f.Byte(3, 5) = 0x00;
  EXPECT_TRUE(Update(shown, f));
  EXPECT_FALSE(Update(shown, f));
  f.Byte(3, 15) = 0x00;
  EXPECT_TRUE(Update(shown, f));
}

} // namespace
