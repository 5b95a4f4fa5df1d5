/*
 * Turns the table of colour families into one flat palette: index 0 is the key colour, then each
 * family adds its outline followed by its shades from dark to light. The layout is built once, on
 * first use. Index finds a shade by adding the family's outline position, one and the clamped
 * level, while Levels reads the shade count straight from the table.
 */
#include "palette.h"

#include <array>
#include <initializer_list>

namespace {

struct TRampColors {
  uint32_t outline;
  std::initializer_list<uint32_t> shades; // dark to light, 0xRRGGBB
};

// Hues drift warm in the lights and cool in the shadows; the light comes from the
// upper left, in front of the scene.
const std::array<TRampColors, static_cast<size_t>(TRamp::Count)> kRamps{{
    {0x1C1426, {0x1C1426, 0x3A2A4A}},                                         // Ink
    {0x6B3A2A, {0xA35F45, 0xD08A62, 0xEEB88A, 0xFBDCB4}},                     // Skin
    {0x22120E, {0x3E2218, 0x5E3420, 0x82492A, 0xA8683A}},                     // Hair
    {0x42121E, {0x7A1C26, 0xAB2E2C, 0xD4503A, 0xEE8050}},                     // Tunic
    {0x1A1C34, {0x2C3357, 0x414D7C, 0x5E6FA3, 0x8496C6}},                     // Trousers
    {0x24140E, {0x452818, 0x673C22, 0x8C5630, 0xAD7646}},                     // Boots
    {0x2E1A10, {0x553119, 0x7A4A24, 0x9D6A34}},                               // Belt
    {0x5A3A10, {0xA8741C, 0xDCAA30, 0xF7DC6A}},                               // Gold
    {0x0F3234, {0x1D5A5A, 0x2A8580, 0x44B0A0, 0x7AD8C0}},                     // Scarf
    {0x10261A, {0x1B3F24, 0x285C2C, 0x3A7A34, 0x579B3C, 0x84BD4C, 0xB8DC66}}, // Leaves
    {0x24150F, {0x42281A, 0x5F3C24, 0x7F5532, 0xA0744A}},                     // Bark
    {0x20222E, {0x3A3E52, 0x575E74, 0x7A8498, 0xA2ACBB, 0xCDD5DD}},           // Stone
    {0x3A6A2E, {0x4A7E34, 0x5C9440, 0x70A84A, 0x88BF58, 0xA6D46A}},           // GrassLight
    {0x30592A, {0x3D6E30, 0x4C813A, 0x5E9544, 0x73AA4E, 0x8EC25C}},           // GrassDark
    {0xA84848, {0xE86A6A, 0xF4EAA0, 0xFFFBEA}},                               // Blossom
    {0x2A559E,
     {0x2F5FAE, 0x3F74C0, 0x5089D0, 0x64A0DE, 0x7CB7E8, 0x98CDF0, 0xB6E0F6, 0xD2EEF8}}, // Sky
    {0x7890B8, {0x8EA8CC, 0xB2C8E2, 0xD4E2F2, 0xEEF4FB, 0xFFFFFF}},                     // Cloud
    {0x6E98C2, {0x7DA7CF, 0x93BCDC, 0xA9D0E8}},                                         // HillFar
    {0x355F66, {0x3F7470, 0x4F8A82, 0x63A090, 0x7CB8A0}},                               // HillNear
}};

// first[r] is the palette index of ramp r's outline; its shades follow from first[r] + 1 on.
struct TLayout {
  std::vector<TRgb> colors;
  std::array<int, static_cast<size_t>(TRamp::Count)> first{}; // index of each outline
};

// Splits 0xRRGGBB into its three bytes; each cast keeps only the low eight bits of its shift.
TRgb FromHex(uint32_t hex) {
  return TRgb{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
              static_cast<uint8_t>(hex)};
}

const TLayout& Layout() {
  // Built once on the first call; with 1 key colour, 19 outlines and 80 shades the palette has 100
  // entries, so every index fits in a uint8_t.
  static const TLayout layout = [] {
    TLayout l;
    l.colors.push_back(TPalette::kKeyColor);
    for (size_t r = 0; r < kRamps.size(); ++r) {
      l.first[r] = static_cast<int>(l.colors.size());
      l.colors.push_back(FromHex(kRamps[r].outline));
      for (uint32_t shade : kRamps[r].shades)
        l.colors.push_back(FromHex(shade));
    }
    return l;
  }();
  return layout;
}

} // namespace

const std::vector<TRgb>& TPalette::Colors() {
  return Layout().colors;
}

int TPalette::Levels(TRamp ramp) {
  return static_cast<int>(kRamps[static_cast<size_t>(ramp)].shades.size());
}

uint8_t TPalette::Index(TRamp ramp, int level) {
  const int n = Levels(ramp);
  // Clamps to [-1, n - 1]: Skin's outline sits at 4 with four shades, so level 0 gives index 5,
  // level 9 gives 8 and level -5 gives the outline at 4.
  const int clamped = level < -1 ? -1 : (level >= n ? n - 1 : level);
  return static_cast<uint8_t>(Layout().first[static_cast<size_t>(ramp)] + 1 + clamped);
}
