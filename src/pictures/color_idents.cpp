/*
 * Resolves a colour name to its TColor by a linear, ASCII case-insensitive search of a fixed table
 * of 49 names. Standard and system colours come from the public header's constants, and four extra
 * colours are written as literal numbers. There is no shared state beyond the constant table.
 */
#include "color_idents.h"

#include <array>

#include <tobrix/pictures/property_info.h>

namespace tobrix {

namespace {

// Pairs a colour name with its value. The names in the table are all distinct, so at most one
// entry can match.
struct TColorIdent {
  std::string_view Name;
  TColor Value;
};

// The high bit marks a system colour and the low bits hold its index, so clHighlight is kSystem |
// 13 = 0x8000000D.
constexpr TColor kSystem = 0x80000000;

// The standard colours and the system colours that the public header names are taken
// from there, so that a name means one colour everywhere.
constexpr std::array<TColorIdent, 49> kColorIdents = {{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", kSystem | 10},
    {"clActiveCaption", kSystem | 2},
    {"clAppWorkSpace", kSystem | 12},
    {"clBackground", kSystem | 1},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", kSystem | 20},
    {"clBtnShadow", kSystem | 16},
    {"clBtnText", kSystem | 18},
    {"clCaptionText", kSystem | 9},
    {"clGradientActiveCaption", kSystem | 27},
    {"clGradientInactiveCaption", kSystem | 28},
    {"clGrayText", kSystem | 17},
    {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},
    {"clInactiveBorder", kSystem | 11},
    {"clInactiveCaption", kSystem | 3},
    {"clInactiveCaptionText", kSystem | 19},
    {"clInfoBk", kSystem | 24},
    {"clInfoText", kSystem | 23},
    {"clMenu", kSystem | 4},
    {"clMenuText", kSystem | 7},
    {"clScrollBar", kSystem | 0},
    {"cl3DDkShadow", kSystem | 21},
    {"cl3DLight", kSystem | 22},
    {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},
    {"clWindowText", clWindowText},
    {"clNone", clNone},
    {"clDefault", clDefault},
}};

} // namespace

// SameAsciiText matches "CLRED" and "clred" alike to clRed. No entry has an empty name, so an
// empty name gives nullopt, as does any name not listed.
std::optional<TColor> IdentToColor(std::string_view name) {
  for (const TColorIdent& ident : kColorIdents)
    if (SameAsciiText(ident.Name, name))
      return ident.Value;
  return std::nullopt;
}

} // namespace tobrix
