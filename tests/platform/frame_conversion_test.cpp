#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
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

// Scaling to the window: every target pixel is the expanded source pixel under its
// centre, whatever the sizes (up, down, and unequal in the two directions).
struct ScaleCase {
  const char* name;
  int32_t w, h, dw, dh;
};

class ScaledExpansion : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaledExpansion, TakesThePixelUnderEachCentre) {
  const ScaleCase& c = GetParam();
  const int32_t sourcePitch = c.w * 2 + 6; // rows padded, as surfaces may be
  std::vector<uint8_t> source(static_cast<size_t>(sourcePitch) * c.h);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<uint8_t>(i * 151 + 7);
  std::vector<uint32_t> expanded(static_cast<size_t>(c.w) * c.h);
  ExpandRGB565ToXRGB8888(source.data(), sourcePitch, reinterpret_cast<uint8_t*>(expanded.data()),
                         c.w * 4, c.w, c.h);
  const int32_t targetPitch = c.dw * 4 + 8;
  std::vector<uint8_t> target(static_cast<size_t>(targetPitch) * c.dh, 0xAB);
  std::vector<int32_t> columns(static_cast<size_t>(c.dw));
  std::vector<uint32_t> row(static_cast<size_t>(c.w));
  ExpandRGB565ToXRGB8888Scaled(source.data(), sourcePitch, c.w, c.h, target.data(), targetPitch,
                               c.dw, c.dh, columns.data(), row.data());
  for (int32_t y = 0; y < c.dh; ++y) {
    for (int32_t x = 0; x < c.dw; ++x) {
      const int32_t sx = static_cast<int32_t>((2 * int64_t{x} + 1) * c.w / (2 * int64_t{c.dw}));
      const int32_t sy = static_cast<int32_t>((2 * int64_t{y} + 1) * c.h / (2 * int64_t{c.dh}));
      uint32_t got;
      std::memcpy(&got, &target[static_cast<size_t>(y) * targetPitch + x * 4], 4);
      ASSERT_EQ(got, expanded[static_cast<size_t>(sy) * c.w + sx]) << x << "," << y;
    }
    // The padding after each row stays untouched.
    ASSERT_EQ(target[static_cast<size_t>(y) * targetPitch + c.dw * 4], 0xAB) << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScaledExpansion,
    testing::Values(ScaleCase{"Same", 37, 5, 37, 5}, ScaleCase{"Double", 8, 6, 16, 12},
                    ScaleCase{"ToFullHd", 800, 600, 1440, 1080},
                    ScaleCase{"Smaller", 800, 600, 640, 480}, ScaleCase{"Uneven", 7, 3, 19, 2}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

} // namespace
