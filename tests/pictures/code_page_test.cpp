// Conversions between the single-byte code page of names and Unicode text.
#include <gtest/gtest.h>

#include <string>

#include "code_page.h"

using namespace tobrix;

namespace {

TEST(CodePage, WideTextToWindows1252) {
  struct TCase {
    std::u16string wide;
    std::string bytes;
  };
  const TCase cases[] = {
      {u"tree01", "tree01"},
      {u"\u00E9\u00FF\u00A0", "\xE9\xFF\xA0"},                 // Latin-1 as it is
      {u"\u20AC\u0160\u2122\u0178", "\x80\x8A\x99\x9F"},       // the page's own 0x80..0x9F
      {u"\u0081\u008D\u009D", "\x81\x8D\x9D"},                 // its undefined bytes
      {u"\u0080\u0100\u4E2D", "???"},                          // not in the page
      {u"a\U0001F600b", "a?b"},                                // a pair is one character
      {std::u16string(u"x") + char16_t(0xD800) + u"y", "x?y"}, // a lone surrogate
  };
  for (const TCase& c : cases) EXPECT_EQ(Utf16ToWindows1252(c.wide), c.bytes) << c.bytes;
}

TEST(CodePage, Utf8ToWindows1252) {
  struct TCase {
    std::string utf8;
    std::string bytes;
  };
  const TCase cases[] = {
      {"caf\xC3\xA9", "caf\xE9"}, {"\xE2\x82\xAC\xE2\x84\xA2", "\x80\x99"},
      {"\xF0\x9F\x98\x80", "?"},  {"a\x80z", "a?z"}, // a stray continuation byte
      {"\xC0\xAF", "??"},                            // an overlong form
      {"\xED\xA0\x80", "???"},                       // a surrogate
      {"\xE2\x82", "??"},                            // cut short
  };
  for (const TCase& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
}

TEST(CodePage, EveryByteSurvivesTheWayThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Windows1252ToUtf8(all);
  EXPECT_EQ(Utf8ToWindows1252(utf8), all);
  EXPECT_EQ(Windows1252ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
}

} // namespace
