// The named colours and RGB: one value per name, the same in programs and in the
// archives' colour identifiers, and drawn exactly on the 16-bit surface.
#include <gtest/gtest.h>

#include <string>

#include "color_idents.h"
#include "pixel_format.h"
#include <tobrix/platform/types.h>

using namespace tobrix;

namespace {

struct TNamedColorCase {
  const char* name;
  TColor value;
  uint8_t r, g, b;
  uint16_t native; // RGB565 on the display's surfaces
};

class NamedColor : public testing::TestWithParam<TNamedColorCase> {};

TEST_P(NamedColor, MeansOneColourEverywhere) {
  const TNamedColorCase& c = GetParam();
  EXPECT_EQ(c.value, RGB(c.r, c.g, c.b));
  EXPECT_EQ(IdentToColor(c.name), c.value) << "the archive reader's value of the name";
  EXPECT_EQ(ColorToRGB(c.value), c.value) << "a plain colour, not a system colour";
  EXPECT_EQ(RGBToNative(16, c.r, c.g, c.b), c.native);
}

// The sixteen standard colours with their intensities and 5-6-5 values: 128 keeps the
// top bit of each channel, 192 the top two.
const TNamedColorCase kColors[] = {
    {"clBlack", clBlack, 0, 0, 0, 0x0000},         {"clMaroon", clMaroon, 128, 0, 0, 0x8000},
    {"clGreen", clGreen, 0, 128, 0, 0x0400},       {"clOlive", clOlive, 128, 128, 0, 0x8400},
    {"clNavy", clNavy, 0, 0, 128, 0x0010},         {"clPurple", clPurple, 128, 0, 128, 0x8010},
    {"clTeal", clTeal, 0, 128, 128, 0x0410},       {"clGray", clGray, 128, 128, 128, 0x8410},
    {"clSilver", clSilver, 192, 192, 192, 0xC618}, {"clRed", clRed, 255, 0, 0, 0xF800},
    {"clLime", clLime, 0, 255, 0, 0x07E0},         {"clYellow", clYellow, 255, 255, 0, 0xFFE0},
    {"clBlue", clBlue, 0, 0, 255, 0x001F},         {"clFuchsia", clFuchsia, 255, 0, 255, 0xF81F},
    {"clAqua", clAqua, 0, 255, 255, 0x07FF},       {"clWhite", clWhite, 255, 255, 255, 0xFFFF},
};

INSTANTIATE_TEST_SUITE_P(Standard, NamedColor, testing::ValuesIn(kColors),
                         [](const testing::TestParamInfo<TNamedColorCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RGBColor, PutsRedInTheLowestByte) {
  static_assert(RGB(0x12, 0x34, 0x56) == 0x563412);
  EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
  EXPECT_EQ(RGB(0, 0, 255), 0xFF0000u);
}

// The system colours the header names are the archive reader's too.
TEST(RGBColor, SystemColoursAgreeWithTheArchiveReader) {
  EXPECT_EQ(IdentToColor("clBtnFace"), clBtnFace);
  EXPECT_EQ(IdentToColor("clWindowText"), clWindowText);
  EXPECT_EQ(IdentToColor("clNone"), clNone);
  EXPECT_EQ(IdentToColor("clDefault"), clDefault);
}

} // namespace
