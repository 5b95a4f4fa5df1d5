#include <gtest/gtest.h>

#include <string>

#include "virtual_keys.h"
#include "web_keys.h"
#include <tobrix/platform/types.h>

using namespace tobrix;

namespace {

// SDL's keycode for a key without a character: the scancode with bit 30 set.
constexpr int NoChar(int scancode) {
  return scancode | (1 << 30);
}

// One key as the browser reports it (KeyboardEvent.code and .key) and as SDL reports it
// (scancode and keycode). Both back ends must give the program the same code.
struct WebKeyCase {
  const char* name;
  const char* code;
  const char* key;
  int sdlScancode;
  int sdlKeycode;
  uint16_t expected;
};

class WebKeyTranslation : public testing::TestWithParam<WebKeyCase> {};

TEST_P(WebKeyTranslation, GivesTheCodeTheDesktopGives) {
  const WebKeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyFromWebKey(c.code, c.key), c.expected);
  EXPECT_EQ(VirtualKeyFromKey(c.sdlKeycode, c.sdlScancode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeyTranslation,
    testing::Values(
        WebKeyCase{"ArrowLeft", "ArrowLeft", "ArrowLeft", 80, NoChar(80), VK_LEFT},
        WebKeyCase{"ArrowUp", "ArrowUp", "ArrowUp", 82, NoChar(82), VK_UP},
        WebKeyCase{"ArrowRight", "ArrowRight", "ArrowRight", 79, NoChar(79), VK_RIGHT},
        WebKeyCase{"ArrowDown", "ArrowDown", "ArrowDown", 81, NoChar(81), VK_DOWN},
        WebKeyCase{"LetterH", "KeyH", "h", 11, 'h', 0x48},
        WebKeyCase{"LetterJ", "KeyJ", "j", 13, 'j', 0x4A},
        WebKeyCase{"LetterK", "KeyK", "k", 14, 'k', 0x4B},
        WebKeyCase{"LetterL", "KeyL", "L", 15, 'l', 0x4C},
        // On a French layout the key in the US Q position is labelled A.
        WebKeyCase{"LetterFollowsLayout", "KeyQ", "a", 20, 'a', 0x41},
        // A dead key or a non-Latin layout gives no letter: the position decides.
        WebKeyCase{"LetterWithoutLatinSymbol", "KeyZ", "Dead", 29, 'z', 0x5A},
        WebKeyCase{"DigitRowWithoutDigitSymbol", "Digit1", "&", 30, '&', 0x31},
        WebKeyCase{"Escape", "Escape", "Escape", 41, 27, VK_ESCAPE},
        WebKeyCase{"Enter", "Enter", "Enter", 40, 13, VK_RETURN},
        WebKeyCase{"KeypadEnter", "NumpadEnter", "Enter", 88, NoChar(88), VK_RETURN},
        WebKeyCase{"Space", "Space", " ", 44, ' ', VK_SPACE},
        WebKeyCase{"F2", "F2", "F2", 59, NoChar(59), VK_F2},
        WebKeyCase{"F12", "F12", "F12", 69, NoChar(69), 0x7B},
        // Keypad digits keep their codes whether NumLock is on (the key is a digit) or
        // off (the key is a cursor key).
        WebKeyCase{"Keypad8NumLockOn", "Numpad8", "8", 96, NoChar(96), VK_NUMPAD8},
        WebKeyCase{"Keypad8NumLockOff", "Numpad8", "ArrowUp", 96, NoChar(82), VK_NUMPAD8},
        WebKeyCase{"Keypad2NumLockOff", "Numpad2", "ArrowDown", 90, NoChar(81), VK_NUMPAD2},
        WebKeyCase{"Keypad4NumLockOff", "Numpad4", "ArrowLeft", 92, NoChar(80), VK_NUMPAD4},
        WebKeyCase{"Keypad6NumLockOff", "Numpad6", "ArrowRight", 94, NoChar(79), VK_NUMPAD6},
        WebKeyCase{"Keypad0", "Numpad0", "0", 98, NoChar(98), 0x60},
        WebKeyCase{"LeftShift", "ShiftLeft", "Shift", 225, NoChar(225), 0x10},
        WebKeyCase{"RightAlt", "AltRight", "AltGraph", 230, NoChar(230), 0x12},
        WebKeyCase{"Minus", "Minus", "-", 45, '-', 0xBD},
        WebKeyCase{"Unknown", "Unidentified", "Unidentified", 0, 0, 0}),
    [](const testing::TestParamInfo<WebKeyCase>& info) { return std::string(info.param.name); });

struct SidedCase {
  const char* name;
  const char* code;
  int sdlScancode;
  uint16_t expected;
};

class WebSidedKeys : public testing::TestWithParam<SidedCase> {};

TEST_P(WebSidedKeys, MatchTheDesktop) {
  const SidedCase& c = GetParam();
  EXPECT_EQ(SidedVirtualKeyFromWebCode(c.code), c.expected);
  EXPECT_EQ(SidedVirtualKeyFromScancode(c.sdlScancode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, WebSidedKeys,
                         testing::Values(SidedCase{"LeftShift", "ShiftLeft", 225, 0xA0},
                                         SidedCase{"RightShift", "ShiftRight", 229, 0xA1},
                                         SidedCase{"LeftCtrl", "ControlLeft", 224, 0xA2},
                                         SidedCase{"RightCtrl", "ControlRight", 228, 0xA3},
                                         SidedCase{"LeftAlt", "AltLeft", 226, 0xA4},
                                         SidedCase{"RightAlt", "AltRight", 230, 0xA5},
                                         SidedCase{"NotAModifier", "KeyA", 4, 0}),
                         [](const testing::TestParamInfo<SidedCase>& info) {
                           return std::string(info.param.name);
                         });

// The steering keys and Esc must not scroll the page; the browser keeps its function
// keys and the modifiers.
TEST(WebKeysOwnership, SteeringKeysBelongToTheProgram) {
  for (const uint16_t key :
       {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_NUMPAD2, VK_NUMPAD4, VK_NUMPAD6, VK_NUMPAD8, VK_SPACE,
        VK_ESCAPE, uint16_t{'H'}, uint16_t{'J'}, uint16_t{'K'}, uint16_t{'L'}})
    EXPECT_TRUE(WebKeyBelongsToProgram(key)) << key;
  for (const uint16_t key : {uint16_t{0}, uint16_t{0x70}, VK_F2, uint16_t{0x7B}, uint16_t{0x10},
                             uint16_t{0x11}, uint16_t{0x12}, uint16_t{0x09}})
    EXPECT_FALSE(WebKeyBelongsToProgram(key)) << key;
}

} // namespace
