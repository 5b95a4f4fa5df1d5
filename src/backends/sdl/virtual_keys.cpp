#include "virtual_keys.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <array>

#include <tobrix/platform/key_codes.h>
#include <tobrix/platform/types.h>

namespace tobrix {

namespace {

using namespace KeyCodes;

// Positions are those of a US keyboard, which is what the virtual-key codes of the
// punctuation keys are named after.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> MakeScancodeTable() {
  std::array<uint16_t, SDL_NUM_SCANCODES> t{};
  for (int i = 0; i < 26; ++i)
    t[SDL_SCANCODE_A + i] = static_cast<uint16_t>('A' + i);
  // SDL numbers the digit row 1..9 then 0.
  for (int i = 0; i < 9; ++i)
    t[SDL_SCANCODE_1 + i] = static_cast<uint16_t>('1' + i);
  t[SDL_SCANCODE_0] = '0';
  for (int i = 0; i < 12; ++i)
    t[SDL_SCANCODE_F1 + i] = static_cast<uint16_t>(kF1 + i);
  for (int i = 0; i < 12; ++i)
    t[SDL_SCANCODE_F13 + i] = static_cast<uint16_t>(kF13 + i);
  // The keypad digits keep their own codes whatever NumLock says.
  for (int i = 0; i < 9; ++i)
    t[SDL_SCANCODE_KP_1 + i] = static_cast<uint16_t>(kNumpad0 + 1 + i);
  t[SDL_SCANCODE_KP_0] = kNumpad0;

  t[SDL_SCANCODE_RETURN] = VK_RETURN;
  t[SDL_SCANCODE_RETURN2] = VK_RETURN;
  t[SDL_SCANCODE_KP_ENTER] = VK_RETURN;
  t[SDL_SCANCODE_ESCAPE] = VK_ESCAPE;
  t[SDL_SCANCODE_BACKSPACE] = kBack;
  t[SDL_SCANCODE_TAB] = kTab;
  t[SDL_SCANCODE_SPACE] = VK_SPACE;
  t[SDL_SCANCODE_MINUS] = kOemMinus;
  t[SDL_SCANCODE_EQUALS] = kOemPlus;
  t[SDL_SCANCODE_LEFTBRACKET] = kOem4;
  t[SDL_SCANCODE_RIGHTBRACKET] = kOem6;
  t[SDL_SCANCODE_BACKSLASH] = kOem5;
  t[SDL_SCANCODE_NONUSHASH] = kOem5;
  t[SDL_SCANCODE_SEMICOLON] = kOem1;
  t[SDL_SCANCODE_APOSTROPHE] = kOem7;
  t[SDL_SCANCODE_GRAVE] = kOem3;
  t[SDL_SCANCODE_COMMA] = kOemComma;
  t[SDL_SCANCODE_PERIOD] = kOemPeriod;
  t[SDL_SCANCODE_SLASH] = kOem2;
  t[SDL_SCANCODE_NONUSBACKSLASH] = kOem102;
  t[SDL_SCANCODE_CAPSLOCK] = kCapital;
  t[SDL_SCANCODE_PRINTSCREEN] = kSnapshot;
  t[SDL_SCANCODE_SCROLLLOCK] = kScroll;
  t[SDL_SCANCODE_PAUSE] = kPause;
  t[SDL_SCANCODE_INSERT] = kInsert;
  t[SDL_SCANCODE_HOME] = kHome;
  t[SDL_SCANCODE_PAGEUP] = kPrior;
  t[SDL_SCANCODE_DELETE] = kDelete;
  t[SDL_SCANCODE_END] = kEnd;
  t[SDL_SCANCODE_PAGEDOWN] = kNext;
  t[SDL_SCANCODE_RIGHT] = VK_RIGHT;
  t[SDL_SCANCODE_LEFT] = VK_LEFT;
  t[SDL_SCANCODE_DOWN] = VK_DOWN;
  t[SDL_SCANCODE_UP] = VK_UP;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = kNumLock;
  t[SDL_SCANCODE_KP_DIVIDE] = kDivide;
  t[SDL_SCANCODE_KP_MULTIPLY] = kMultiply;
  t[SDL_SCANCODE_KP_MINUS] = kSubtract;
  t[SDL_SCANCODE_KP_PLUS] = kAdd;
  t[SDL_SCANCODE_KP_PERIOD] = kDecimal;
  t[SDL_SCANCODE_KP_COMMA] = kDecimal;
  t[SDL_SCANCODE_APPLICATION] = kApps;
  t[SDL_SCANCODE_LCTRL] = kControl;
  t[SDL_SCANCODE_RCTRL] = kControl;
  t[SDL_SCANCODE_LSHIFT] = kShift;
  t[SDL_SCANCODE_RSHIFT] = kShift;
  t[SDL_SCANCODE_LALT] = kMenu;
  t[SDL_SCANCODE_RALT] = kMenu;
  t[SDL_SCANCODE_LGUI] = kLWin;
  t[SDL_SCANCODE_RGUI] = kRWin;
  return t;
}

constexpr std::array<uint16_t, SDL_NUM_SCANCODES> kScancodeTable = MakeScancodeTable();

} // namespace

uint16_t VirtualKeyFromScancode(int scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
    return 0;
  return kScancodeTable[static_cast<size_t>(scancode)];
}

uint16_t VirtualKeyFromKey(int keycode, int scancode) {
  // Letter and digit keys: the symbol the layout puts on the key. Keypad digits are
  // excluded by their scancode: their keycodes are not plain digits anyway, but their
  // meaning must not depend on the layout either.
  const bool keypad = scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
  if (!keypad) {
    if (keycode >= SDLK_a && keycode <= SDLK_z)
      return static_cast<uint16_t>('A' + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
      return static_cast<uint16_t>(keycode);
  }
  return VirtualKeyFromScancode(scancode);
}

uint16_t SidedVirtualKeyFromScancode(int scancode) {
  switch (scancode) {
  case SDL_SCANCODE_LSHIFT:
    return kLShift;
  case SDL_SCANCODE_RSHIFT:
    return kRShift;
  case SDL_SCANCODE_LCTRL:
    return kLControl;
  case SDL_SCANCODE_RCTRL:
    return kRControl;
  case SDL_SCANCODE_LALT:
    return kLMenu;
  case SDL_SCANCODE_RALT:
    return kRMenu;
  default:
    return 0;
  }
}

} // namespace tobrix
