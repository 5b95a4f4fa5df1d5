#include "web_keys.h"

#include <algorithm>
#include <iterator>

#include <tobrix/platform/key_codes.h>
#include <tobrix/platform/types.h>

namespace tobrix {

namespace {

using namespace KeyCodes;

struct TNamedKey {
  std::string_view Code;
  uint16_t Key;
};

// Keys whose code is not a letter, digit or function key. Positions are those of a US
// keyboard, which is what the virtual-key codes of the punctuation keys are named after.
constexpr TNamedKey kNamedKeys[] = {
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"Backspace", kBack},
    {"Tab", kTab},
    {"Minus", kOemMinus},
    {"Equal", kOemPlus},
    {"BracketLeft", kOem4},
    {"BracketRight", kOem6},
    {"Backslash", kOem5},
    {"Semicolon", kOem1},
    {"Quote", kOem7},
    {"Backquote", kOem3},
    {"Comma", kOemComma},
    {"Period", kOemPeriod},
    {"Slash", kOem2},
    {"IntlBackslash", kOem102},
    {"CapsLock", kCapital},
    {"PrintScreen", kSnapshot},
    {"ScrollLock", kScroll},
    {"Pause", kPause},
    {"Insert", kInsert},
    {"Home", kHome},
    {"PageUp", kPrior},
    {"Delete", kDelete},
    {"End", kEnd},
    {"PageDown", kNext},
    {"NumLock", kNumLock},
    {"NumpadDivide", kDivide},
    {"NumpadMultiply", kMultiply},
    {"NumpadSubtract", kSubtract},
    {"NumpadAdd", kAdd},
    {"NumpadDecimal", kDecimal},
    {"NumpadComma", kDecimal},
    {"ContextMenu", kApps},
    {"ControlLeft", kControl},
    {"ControlRight", kControl},
    {"ShiftLeft", kShift},
    {"ShiftRight", kShift},
    {"AltLeft", kMenu},
    {"AltRight", kMenu},
    {"MetaLeft", kLWin},
    {"MetaRight", kRWin},
    {"OSLeft", kLWin},
    {"OSRight", kRWin},
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The number after a prefix ("F12" -> 12), -1 when the rest is not a plain number.
int NumberAfter(std::string_view s, std::string_view prefix) {
  if (!StartsWith(s, prefix) || s.size() == prefix.size() || s.size() > prefix.size() + 2)
    return -1;
  int n = 0;
  for (const char c : s.substr(prefix.size())) {
    if (c < '0' || c > '9')
      return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The layout's letter or digit on the key, 0 for anything else.
uint16_t LetterOrDigitOf(std::string_view key) {
  if (key.size() != 1)
    return 0;
  const char c = key[0];
  if (c >= 'a' && c <= 'z')
    return static_cast<uint16_t>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return static_cast<uint16_t>(c);
  return 0;
}

} // namespace

uint16_t VirtualKeyFromWebKey(std::string_view code, std::string_view key) {
  // The keypad keeps its own codes whatever NumLock says and whatever the layout
  // prints on it.
  if (const int n = NumberAfter(code, "Numpad"); n >= 0)
    return n <= 9 ? static_cast<uint16_t>(kNumpad0 + n) : 0;
  if (const int n = NumberAfter(code, "F"); n >= 1)
    return n <= 24 ? static_cast<uint16_t>(kF1 + n - 1) : 0;

  const bool letterKey = code.size() == 4 && StartsWith(code, "Key");
  const bool digitKey = code.size() == 6 && StartsWith(code, "Digit");
  if (letterKey || digitKey) {
    if (const uint16_t onLayout = LetterOrDigitOf(key))
      return onLayout;
    const char c = code.back();
    if (letterKey && c >= 'A' && c <= 'Z')
      return static_cast<uint16_t>(c);
    if (digitKey && c >= '0' && c <= '9')
      return static_cast<uint16_t>(c);
    return 0;
  }
  const auto it = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                               [code](const TNamedKey& k) { return k.Code == code; });
  return it == std::end(kNamedKeys) ? 0 : it->Key;
}

uint16_t SidedVirtualKeyFromWebCode(std::string_view code) {
  if (code == "ShiftLeft")
    return kLShift;
  if (code == "ShiftRight")
    return kRShift;
  if (code == "ControlLeft")
    return kLControl;
  if (code == "ControlRight")
    return kRControl;
  if (code == "AltLeft")
    return kLMenu;
  if (code == "AltRight")
    return kRMenu;
  return 0;
}

bool WebKeyBelongsToProgram(uint16_t virtualKey) {
  if (virtualKey == 0 || (virtualKey >= kF1 && virtualKey <= kF24))
    return false;
  switch (virtualKey) {
  case kShift:
  case kControl:
  case kMenu:
  case kLWin:
  case kRWin:
  case kTab:
  case kCapital:
  case kNumLock:
  case kScroll:
  case kSnapshot:
    return false;
  default:
    return true;
  }
}

} // namespace tobrix
