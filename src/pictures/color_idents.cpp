#include "color_idents.h"

#include <array>

#include <tobrix/pictures/property_info.h>

namespace tobrix {

namespace {

struct TColorIdent {
  std::string_view Name;
  TColor Value;
};

constexpr TColor kSystem = 0x80000000;

constexpr std::array<TColorIdent, 49> kColorIdents = {{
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
    {"clActiveBorder", kSystem | 10},
    {"clActiveCaption", kSystem | 2},
    {"clAppWorkSpace", kSystem | 12},
    {"clBackground", kSystem | 1},
    {"clBtnFace", kSystem | 15},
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
    {"clWindowText", kSystem | 8},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

} // namespace

std::optional<TColor> IdentToColor(std::string_view name) {
  for (const TColorIdent& ident : kColorIdents)
    if (SameAsciiText(ident.Name, name)) return ident.Value;
  return std::nullopt;
}

} // namespace tobrix
