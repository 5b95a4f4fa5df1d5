/*
 * Maps browser key events, given as the KeyboardEvent code and key strings, to 16-bit virtual-key
 * codes, and decides which keys the page keeps from the browser. VirtualKeyFromWebKey tries these
 * steps in order: keypad digits, function keys, letter and digit keys (the layout's symbol first,
 * then the key's position), and finally a linear search of the named-key table. Anything that none
 * of these match gives 0. WebKeyBelongsToProgram takes that result, so a 0 from the translation is
 * refused as well. All functions are pure and work on string views, with no shared state.
 */
#include "web_keys.h"

#include <algorithm>
#include <iterator>

#include <tobrix/platform/key_codes.h>

namespace tobrix {

namespace {

// One row of the named-key table. Several codes may share one virtual key, as Enter and
// NumpadEnter do.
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
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Minus", VK_OEM_MINUS},
    {"Equal", VK_OEM_PLUS},
    {"BracketLeft", VK_OEM_4},
    {"BracketRight", VK_OEM_6},
    {"Backslash", VK_OEM_5},
    {"Semicolon", VK_OEM_1},
    {"Quote", VK_OEM_7},
    {"Backquote", VK_OEM_3},
    {"Comma", VK_OEM_COMMA},
    {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},
    {"IntlBackslash", VK_OEM_102},
    {"CapsLock", VK_CAPITAL},
    {"PrintScreen", VK_SNAPSHOT},
    {"ScrollLock", VK_SCROLL},
    {"Pause", VK_PAUSE},
    {"Insert", VK_INSERT},
    {"Home", VK_HOME},
    {"PageUp", VK_PRIOR},
    {"Delete", VK_DELETE},
    {"End", VK_END},
    {"PageDown", VK_NEXT},
    {"NumLock", VK_NUMLOCK},
    {"NumpadDivide", VK_DIVIDE},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadAdd", VK_ADD},
    {"NumpadDecimal", VK_DECIMAL},
    {"NumpadComma", VK_DECIMAL},
    {"ContextMenu", VK_APPS},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},
    {"OSLeft", VK_LWIN},
    {"OSRight", VK_RWIN},
};

// substr clamps to the string's length, so an s shorter than the prefix simply compares unequal;
// an empty prefix matches every string.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The number after a prefix ("F12" -> 12), -1 when the rest is not a plain number.
int NumberAfter(std::string_view s, std::string_view prefix) {
  // Only one or two digits pass the length test: "F5" gives 5 and "Numpad10" gives 10, while "F",
  // "F100" and "Numpad" give -1. With two digits at most, n cannot overflow.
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
  // A key of more than one byte, such as "Shift", "Dead" or a multi-byte UTF-8 character, gives 0,
  // so the caller falls back to the key's position.
  if (key.size() != 1)
    return 0;
  const char c = key[0];
  // Virtual keys of letters are the upper-case ASCII codes, so 'q' (0x71) becomes 'Q' (0x51).
  if (c >= 'a' && c <= 'z')
    return static_cast<uint16_t>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return static_cast<uint16_t>(c);
  return 0;
}

} // namespace

// Numpad codes are checked before the table. "NumpadEnter" and "NumpadAdd" have non-digit tails,
// so NumberAfter returns -1 and they reach the table search.
uint16_t VirtualKeyFromWebKey(std::string_view code, std::string_view key) {
  // The keypad keeps its own codes whatever NumLock says and whatever the layout
  // prints on it.
  if (const int n = NumberAfter(code, "Numpad"); n >= 0)
    return n <= 9 ? static_cast<uint16_t>(VK_NUMPAD0 + n) : 0;
  // "F12" gives VK_F1 + 11. "F25".."F99" give 0 here. "F0" fails the n >= 1 test and reaches the
  // table, which has no entry for it, so it also ends as 0.
  if (const int n = NumberAfter(code, "F"); n >= 1)
    return n <= 24 ? static_cast<uint16_t>(VK_F1 + n - 1) : 0;

  // The exact lengths admit only "Key" plus one character and "Digit" plus one character, so
  // longer codes that start with "Key" go to the table.
  const bool letterKey = code.size() == 4 && StartsWith(code, "Key");
  const bool digitKey = code.size() == 6 && StartsWith(code, "Digit");
  if (letterKey || digitKey) {
    // The layout's symbol wins: where the "KeyQ" position prints 'a', key "a" gives 'A'. When key
    // is not a letter or digit, such as "!" on "Digit1", the position's character '1' is used.
    if (const uint16_t onLayout = LetterOrDigitOf(key))
      return onLayout;
    const char c = code.back();
    if (letterKey && c >= 'A' && c <= 'Z')
      return static_cast<uint16_t>(c);
    if (digitKey && c >= '0' && c <= '9')
      return static_cast<uint16_t>(c);
    return 0;
  }
  // Codes in the table are distinct, so the first match is the only one; a code not listed gives
  // 0.
  const auto it = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                               [code](const TNamedKey& k) { return k.Code == code; });
  return it == std::end(kNamedKeys) ? 0 : it->Key;
}

// Only Shift, Ctrl and Alt have sided results here; Meta and every other code give 0.
uint16_t SidedVirtualKeyFromWebCode(std::string_view code) {
  if (code == "ShiftLeft")
    return VK_LSHIFT;
  if (code == "ShiftRight")
    return VK_RSHIFT;
  if (code == "ControlLeft")
    return VK_LCONTROL;
  if (code == "ControlRight")
    return VK_RCONTROL;
  if (code == "AltLeft")
    return VK_LMENU;
  if (code == "AltRight")
    return VK_RMENU;
  return 0;
}

// Takes the result of VirtualKeyFromWebKey, so an unknown key (0) and F1..F24 stay with the
// browser.
bool WebKeyBelongsToProgram(uint16_t virtualKey) {
  if (virtualKey == 0 || (virtualKey >= VK_F1 && virtualKey <= VK_F24))
    return false;
  // The side-neutral modifiers, the Windows keys, Tab, the lock keys and Print Screen are left to
  // the browser; every other key, Escape and the arrows included, goes to the program.
  switch (virtualKey) {
  case VK_SHIFT:
  case VK_CONTROL:
  case VK_MENU:
  case VK_LWIN:
  case VK_RWIN:
  case VK_TAB:
  case VK_CAPITAL:
  case VK_NUMLOCK:
  case VK_SCROLL:
  case VK_SNAPSHOT:
    return false;
  default:
    return true;
  }
}

} // namespace tobrix
