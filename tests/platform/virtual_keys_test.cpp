#include <gtest/gtest.h>

#include <string>

#include "virtual_keys.h"
#include <tobrix/platform/types.h>

using namespace tobrix;

namespace {

// SDL's key numbers are the USB HID usage numbers of the key positions; its keycodes
// are the layout's character, or the scancode with bit 30 set for keys without one.
constexpr int NoChar(int scancode) {
  return scancode | (1 << 30);
}

struct KeyCase {
  const char* name;
  int scancode;
  int keycode;
  uint16_t expected;
};

class KeyTranslation : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesTheVirtualKeyCode) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyFromKey(c.keycode, c.scancode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    testing::Values(
        KeyCase{"LetterA", 4, 'a', 0x41}, KeyCase{"LetterZ", 29, 'z', 0x5A},
        KeyCase{"LetterH", 11, 'h', 0x48}, KeyCase{"LetterK", 14, 'k', 0x4B},
        // On a French layout the key in the US Q position is labelled A.
        KeyCase{"LetterFollowsLayout", 20, 'a', 0x41}, KeyCase{"Digit1", 30, '1', 0x31},
        KeyCase{"Digit0", 39, '0', 0x30},
        // The French digit row types symbols; the key still is its digit.
        KeyCase{"DigitRowWithoutDigitSymbol", 30, '&', 0x31},
        KeyCase{"Left", 80, NoChar(80), VK_LEFT}, KeyCase{"Up", 82, NoChar(82), VK_UP},
        KeyCase{"Right", 79, NoChar(79), VK_RIGHT}, KeyCase{"Down", 81, NoChar(81), VK_DOWN},
        KeyCase{"Escape", 41, 27, VK_ESCAPE}, KeyCase{"Return", 40, 13, VK_RETURN},
        KeyCase{"KeypadEnter", 88, NoChar(88), VK_RETURN}, KeyCase{"Space", 44, ' ', VK_SPACE},
        KeyCase{"F1", 58, NoChar(58), 0x70}, KeyCase{"F2", 59, NoChar(59), VK_F2},
        KeyCase{"F12", 69, NoChar(69), 0x7B},
        // Keypad digits keep their codes with NumLock on (keypad keycodes) and off
        // (the keycodes of the arrows and the other cursor keys).
        KeyCase{"Keypad8NumLockOn", 96, NoChar(96), VK_NUMPAD8},
        KeyCase{"Keypad8NumLockOff", 96, NoChar(82), VK_NUMPAD8},
        KeyCase{"Keypad2NumLockOn", 90, NoChar(90), VK_NUMPAD2},
        KeyCase{"Keypad2NumLockOff", 90, NoChar(81), VK_NUMPAD2},
        KeyCase{"Keypad4NumLockOn", 92, NoChar(92), VK_NUMPAD4},
        KeyCase{"Keypad4NumLockOff", 92, NoChar(80), VK_NUMPAD4},
        KeyCase{"Keypad6NumLockOn", 94, NoChar(94), VK_NUMPAD6},
        KeyCase{"Keypad6NumLockOff", 94, NoChar(79), VK_NUMPAD6},
        KeyCase{"Keypad0", 98, NoChar(98), 0x60}, KeyCase{"Keypad9", 97, NoChar(97), 0x69},
        KeyCase{"LeftShift", 225, NoChar(225), 0x10}, KeyCase{"RightShift", 229, NoChar(229), 0x10},
        KeyCase{"LeftCtrl", 224, NoChar(224), 0x11}, KeyCase{"RightAlt", 230, NoChar(230), 0x12},
        KeyCase{"Minus", 45, '-', 0xBD}, KeyCase{"Backspace", 42, 8, 0x08},
        KeyCase{"Unknown", 0, 0, 0}, KeyCase{"Mute", 127, NoChar(127), 0},
        KeyCase{"BelowRange", -1, 0, 0}, KeyCase{"AboveRange", 100000, 0, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct SidedCase {
  const char* name;
  int scancode;
  uint16_t neutral;
  uint16_t sided;
};

class SidedModifier : public testing::TestWithParam<SidedCase> {};

// A keyboard state reports a held modifier under its neutral and its sided code.
TEST_P(SidedModifier, HasNeutralAndSidedCode) {
  const SidedCase& c = GetParam();
  EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.neutral);
  EXPECT_EQ(SidedVirtualKeyFromScancode(c.scancode), c.sided);
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, SidedModifier,
    testing::Values(SidedCase{"LeftShift", 225, 0x10, 0xA0},
                    SidedCase{"RightShift", 229, 0x10, 0xA1},
                    SidedCase{"LeftCtrl", 224, 0x11, 0xA2}, SidedCase{"RightCtrl", 228, 0x11, 0xA3},
                    SidedCase{"LeftAlt", 226, 0x12, 0xA4}, SidedCase{"RightAlt", 230, 0x12, 0xA5},
                    SidedCase{"NotAModifier", 4, 0x41, 0}),
    [](const testing::TestParamInfo<SidedCase>& info) { return std::string(info.param.name); });

} // namespace
