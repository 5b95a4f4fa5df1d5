/*
 * Maps colour identifiers to their 32-bit values and back, each direction by a linear scan of one
 * fixed table. Names compare without regard to ASCII letter case, while values compare exactly.
 */
#include "color_names.h"

#include <algorithm>
#include <array>

namespace {

struct TNamedColor {
  std::string_view name;
  uint32_t value;
};

// Flag for system colours: the low bits hold the system colour index, as the entries below use it.
constexpr uint32_t kSystem = 0x80000000u;

// Each name and each value appears only once here, so NameOf and ValueOf undo each other for every
// listed entry. The array size must equal the number of entries: 20 fixed, 27 system, clNone and
// clDefault.
constexpr std::array<TNamedColor, 49> kColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", kSystem | 0},
    {"clBackground", kSystem | 1},
    {"clActiveCaption", kSystem | 2},
    {"clInactiveCaption", kSystem | 3},
    {"clMenu", kSystem | 4},
    {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},
    {"clMenuText", kSystem | 7},
    {"clWindowText", kSystem | 8},
    {"clCaptionText", kSystem | 9},
    {"clActiveBorder", kSystem | 10},
    {"clInactiveBorder", kSystem | 11},
    {"clAppWorkSpace", kSystem | 12},
    {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},
    {"clBtnFace", kSystem | 15},
    {"clBtnShadow", kSystem | 16},
    {"clGrayText", kSystem | 17},
    {"clBtnText", kSystem | 18},
    {"clInactiveCaptionText", kSystem | 19},
    {"clBtnHighlight", kSystem | 20},
    {"cl3DDkShadow", kSystem | 21},
    {"cl3DLight", kSystem | 22},
    {"clInfoText", kSystem | 23},
    {"clInfoBk", kSystem | 24},
    {"clGradientActiveCaption", kSystem | 27},
    {"clGradientInactiveCaption", kSystem | 28},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

// Folds only ASCII A to Z, so every other byte, including each byte of a multi-byte UTF-8
// character, compares unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size test comes first, so std::equal never reads past the end of b. For example, "CLRED"
// matches "clRed" but "clRed " does not.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

} // namespace

// The returned view refers to a string literal in the static table, so it stays valid for the
// whole program.
std::optional<std::string_view> TColorNames::NameOf(uint32_t value) {
  for (const TNamedColor& c : kColors)
    if (c.value == value)
      return c.name;
  return std::nullopt;
}

// Gives nullopt for any name not in the table, e.g. "clOrange".
std::optional<uint32_t> TColorNames::ValueOf(std::string_view name) {
  for (const TNamedColor& c : kColors)
    if (SameText(c.name, name))
      return c.value;
  return std::nullopt;
}
