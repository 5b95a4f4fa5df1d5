#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "builtin_face.h"

using namespace tobrix;

namespace {

const TBuiltinFace& Face() {
  return TBuiltinFace::Instance();
}

// The rows of the cell in which the character has ink: [top, bottom].
struct Rows {
  int top = TBuiltinFace::kCellHeight;
  int bottom = -1;
};
Rows InkRows(uint8_t ch) {
  Rows rows;
  for (int y = 0; y < TBuiltinFace::kCellHeight; ++y)
    for (int x = 0; x < Face().Width(ch); ++x)
      if (Face().Ink(ch, x, y)) {
        rows.top = std::min(rows.top, y);
        rows.bottom = std::max(rows.bottom, y);
      }
  return rows;
}

TEST(BuiltinFaceTest, EveryPrintableAsciiCharacterHasItsOwnDrawing) {
  for (int c = 32; c <= 126; ++c) {
    const uint8_t ch = static_cast<uint8_t>(c);
    EXPECT_TRUE(Face().Draws(ch)) << "'" << static_cast<char>(c) << "'";
    EXPECT_GT(Face().Width(ch), 0) << "'" << static_cast<char>(c) << "'";
    EXPECT_LE(Face().Width(ch), TBuiltinFace::kMaxWidth);
    // The blank is the only printable character without ink.
    EXPECT_EQ(InkRows(ch).bottom >= 0, c != ' ') << "'" << static_cast<char>(c) << "'";
    // Nothing lies outside the drawing's columns.
    EXPECT_FALSE(Face().Ink(ch, Face().Width(ch), 4));
    EXPECT_FALSE(Face().Ink(ch, -1, 4));
  }
}

TEST(BuiltinFaceTest, OtherBytesShowOneBoxAndTheNoBreakSpaceIsBlank) {
  const uint8_t box = 0x01;
  EXPECT_FALSE(Face().Draws(box));
  EXPECT_GT(InkRows(box).bottom, 0);
  for (const int c : {0, 9, 127, 0x80, 0xA7, 0xE9, 0xFF}) {
    const uint8_t ch = static_cast<uint8_t>(c);
    ASSERT_EQ(Face().Width(ch), Face().Width(box)) << c;
    for (int y = 0; y < TBuiltinFace::kCellHeight; ++y)
      for (int x = 0; x < Face().Width(ch); ++x)
        ASSERT_EQ(Face().Ink(ch, x, y), Face().Ink(box, x, y)) << c;
  }
  EXPECT_EQ(Face().Advance(0xA0), Face().Advance(' '));
  EXPECT_EQ(InkRows(0xA0).bottom, -1);
}

// The frame rate's digits change in place: every digit takes the same room.
TEST(BuiltinFaceTest, DigitsShareOneWidth) {
  for (char c = '1'; c <= '9'; ++c)
    EXPECT_EQ(Face().Advance(static_cast<uint8_t>(c)), Face().Advance('0')) << c;
}

struct LineCase {
  const char* name;
  const char* chars;
  int top;
  int bottom;
};

class BuiltinFaceLineTest : public testing::TestWithParam<LineCase> {};

// Capitals and figures stand 6 rows tall on the baseline, ascenders reach one row
// higher, the small letters are 5 rows tall, and descenders go 2 rows below.
TEST_P(BuiltinFaceLineTest, CharactersKeepToTheirLines) {
  for (const char* c = GetParam().chars; *c; ++c) {
    const Rows rows = InkRows(static_cast<uint8_t>(*c));
    EXPECT_EQ(rows.top, GetParam().top) << "'" << *c << "'";
    EXPECT_EQ(rows.bottom, GetParam().bottom) << "'" << *c << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, BuiltinFaceLineTest,
                         testing::Values(LineCase{"Capitals", "ABCDEFGHIJKLMNOPRSTUVWXYZ", 2, 7},
                                         LineCase{"Figures", "0123456789", 2, 7},
                                         LineCase{"Ascenders", "bdhikl", 1, 7},
                                         LineCase{"SmallLetters", "acemnorsuvwxz", 3, 7},
                                         LineCase{"Descenders", "gpqy", 3, 9}),
                         [](const testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
