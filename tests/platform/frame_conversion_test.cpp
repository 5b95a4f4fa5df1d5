#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "frame_conversion.h"

using namespace tobrix;

namespace {

// Every 16-bit value in one row, odd width so that the tail after the blocks is used.
std::vector<uint16_t> AllValues() {
  std::vector<uint16_t> v(65536);
  for (uint32_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<uint16_t>(i);
  return v;
}

// The canvas bytes must be the desktop's colours in the browser's byte order: the
// screen shows the same picture on both.
TEST(FrameConversion, CanvasBytesAreTheDesktopColoursReordered) {
  const std::vector<uint16_t> source = AllValues();
  const int32_t w = 65535; // leaves one partial block at the end of the row
  std::vector<uint8_t> xrgb(static_cast<size_t>(w) * 4), rgba(static_cast<size_t>(w) * 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
  ExpandRGB565ToXRGB8888(bytes, w * 2, xrgb.data(), w * 4, w, 1);
  ExpandRGB565ToRGBA8888(bytes, w * 2, rgba.data(), w * 4, w, 1);
  for (int32_t i = 0; i < w; ++i) {
    const uint8_t* x = &xrgb[static_cast<size_t>(i) * 4]; // B, G, R, 255 in memory
    const uint8_t* r = &rgba[static_cast<size_t>(i) * 4];
    ASSERT_EQ(r[0], x[2]) << i;
    ASSERT_EQ(r[1], x[1]) << i;
    ASSERT_EQ(r[2], x[0]) << i;
    ASSERT_EQ(r[3], 255) << i;
  }
}

struct ColourCase {
  const char* name;
  uint16_t pixel;
  std::array<uint8_t, 4> rgba;
};

class CanvasColour : public testing::TestWithParam<ColourCase> {};

TEST_P(CanvasColour, WidensEveryChannelByBitReplication) {
  const ColourCase& c = GetParam();
  std::array<uint8_t, 4> out{};
  ExpandRGB565ToRGBA8888(reinterpret_cast<const uint8_t*>(&c.pixel), 2, out.data(), 4, 1, 1);
  EXPECT_EQ(out, c.rgba);
}

INSTANTIATE_TEST_SUITE_P(Colours, CanvasColour,
                         testing::Values(ColourCase{"Black", 0x0000, {0, 0, 0, 255}},
                                         ColourCase{"White", 0xFFFF, {255, 255, 255, 255}},
                                         ColourCase{"Red", 0xF800, {255, 0, 0, 255}},
                                         ColourCase{"Green", 0x07E0, {0, 255, 0, 255}},
                                         ColourCase{"Blue", 0x001F, {0, 0, 255, 255}},
                                         ColourCase{"OverlayGrey", 0x8410, {132, 130, 132, 255}}),
                         [](const testing::TestParamInfo<ColourCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
