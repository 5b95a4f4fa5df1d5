/*
 * Translates SDL key numbers into Windows virtual-key codes. A scancode-indexed table is built
 * once as a constant. VirtualKeyFromScancode reads that table, and VirtualKeyFromKey uses the
 * layout's symbol for letters and digits and falls back to the table for everything else.
 * SidedVirtualKeyFromScancode handles only the six left and right Shift, Ctrl and Alt keys.
 */
#include "virtual_keys.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <array>

#include <tobrix/platform/key_codes.h>

namespace tobrix {

namespace {

// Positions are those of a US keyboard, which is what the virtual-key codes of the
// punctuation keys are named after.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> MakeScancodeTable() {
  // Value-initialised, so every scancode not assigned below maps to 0, the code for "no virtual
  // key".
  std::array<uint16_t, SDL_NUM_SCANCODES> t{};
  // SDL numbers A to Z consecutively, so SDL_SCANCODE_A + 2 gets 'C'.
  for (int i = 0; i < 26; ++i)
    t[SDL_SCANCODE_A + i] = static_cast<uint16_t>('A' + i);
  // SDL numbers the digit row 1..9 then 0.
  for (int i = 0; i < 9; ++i)
    t[SDL_SCANCODE_1 + i] = static_cast<uint16_t>('1' + i);
  // SDL puts 0 after 9, so it falls outside the loop and is set on its own.
  t[SDL_SCANCODE_0] = '0';
  // F1 to F12 and F13 to F24 are two separate runs in SDL's numbering, which is why there are two
  // loops.
  for (int i = 0; i < 12; ++i)
    t[SDL_SCANCODE_F1 + i] = static_cast<uint16_t>(VK_F1 + i);
  for (int i = 0; i < 12; ++i)
    t[SDL_SCANCODE_F13 + i] = static_cast<uint16_t>(VK_F13 + i);
  // The keypad digits keep their own codes whatever NumLock says.
  for (int i = 0; i < 9; ++i)
    t[SDL_SCANCODE_KP_1 + i] = static_cast<uint16_t>(VK_NUMPAD0 + 1 + i);
  // Keypad 0 follows keypad 9 in SDL's order, the same as the digit row.
  t[SDL_SCANCODE_KP_0] = VK_NUMPAD0;

  // Main Enter, the second Return key and keypad Enter all give the same code.
  t[SDL_SCANCODE_RETURN] = VK_RETURN;
  t[SDL_SCANCODE_RETURN2] = VK_RETURN;
  t[SDL_SCANCODE_KP_ENTER] = VK_RETURN;
  t[SDL_SCANCODE_ESCAPE] = VK_ESCAPE;
  t[SDL_SCANCODE_BACKSPACE] = VK_BACK;
  t[SDL_SCANCODE_TAB] = VK_TAB;
  t[SDL_SCANCODE_SPACE] = VK_SPACE;
  t[SDL_SCANCODE_MINUS] = VK_OEM_MINUS;
  t[SDL_SCANCODE_EQUALS] = VK_OEM_PLUS;
  t[SDL_SCANCODE_LEFTBRACKET] = VK_OEM_4;
  t[SDL_SCANCODE_RIGHTBRACKET] = VK_OEM_6;
  t[SDL_SCANCODE_BACKSLASH] = VK_OEM_5;
  // The non-US hash key shares the backslash key's code.
  t[SDL_SCANCODE_NONUSHASH] = VK_OEM_5;
  t[SDL_SCANCODE_SEMICOLON] = VK_OEM_1;
  t[SDL_SCANCODE_APOSTROPHE] = VK_OEM_7;
  t[SDL_SCANCODE_GRAVE] = VK_OEM_3;
  t[SDL_SCANCODE_COMMA] = VK_OEM_COMMA;
  t[SDL_SCANCODE_PERIOD] = VK_OEM_PERIOD;
  t[SDL_SCANCODE_SLASH] = VK_OEM_2;
  t[SDL_SCANCODE_NONUSBACKSLASH] = VK_OEM_102;
  t[SDL_SCANCODE_CAPSLOCK] = VK_CAPITAL;
  t[SDL_SCANCODE_PRINTSCREEN] = VK_SNAPSHOT;
  t[SDL_SCANCODE_SCROLLLOCK] = VK_SCROLL;
  t[SDL_SCANCODE_PAUSE] = VK_PAUSE;
  t[SDL_SCANCODE_INSERT] = VK_INSERT;
  t[SDL_SCANCODE_HOME] = VK_HOME;
  t[SDL_SCANCODE_PAGEUP] = VK_PRIOR;
  t[SDL_SCANCODE_DELETE] = VK_DELETE;
  t[SDL_SCANCODE_END] = VK_END;
  t[SDL_SCANCODE_PAGEDOWN] = VK_NEXT;
  t[SDL_SCANCODE_RIGHT] = VK_RIGHT;
  t[SDL_SCANCODE_LEFT] = VK_LEFT;
  t[SDL_SCANCODE_DOWN] = VK_DOWN;
  t[SDL_SCANCODE_UP] = VK_UP;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = VK_NUMLOCK;
  t[SDL_SCANCODE_KP_DIVIDE] = VK_DIVIDE;
  t[SDL_SCANCODE_KP_MULTIPLY] = VK_MULTIPLY;
  t[SDL_SCANCODE_KP_MINUS] = VK_SUBTRACT;
  t[SDL_SCANCODE_KP_PLUS] = VK_ADD;
  t[SDL_SCANCODE_KP_PERIOD] = VK_DECIMAL;
  t[SDL_SCANCODE_KP_COMMA] = VK_DECIMAL;
  t[SDL_SCANCODE_APPLICATION] = VK_APPS;
  // Left and right Ctrl, Shift and Alt collapse to the side-neutral codes, while the GUI keys keep
  // their sides.
  t[SDL_SCANCODE_LCTRL] = VK_CONTROL;
  t[SDL_SCANCODE_RCTRL] = VK_CONTROL;
  t[SDL_SCANCODE_LSHIFT] = VK_SHIFT;
  t[SDL_SCANCODE_RSHIFT] = VK_SHIFT;
  t[SDL_SCANCODE_LALT] = VK_MENU;
  t[SDL_SCANCODE_RALT] = VK_MENU;
  t[SDL_SCANCODE_LGUI] = VK_LWIN;
  t[SDL_SCANCODE_RGUI] = VK_RWIN;
  return t;
}

constexpr std::array<uint16_t, SDL_NUM_SCANCODES> kScancodeTable = MakeScancodeTable();

} // namespace

uint16_t VirtualKeyFromScancode(int scancode) {
  // Negative or too-large scancodes give 0 instead of reading outside the table.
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
    // SDL letter keycodes are lowercase. On AZERTY, the key at the Q position yields SDLK_a and so
    // gives 'A'.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
      return static_cast<uint16_t>('A' + (keycode - SDLK_a));
    // SDL digit keycodes equal the ASCII digits, which are also the digit virtual keys, so they
    // pass through unchanged.
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
      return static_cast<uint16_t>(keycode);
  }
  // Keypad keys and all non-alphanumeric symbols go by position.
  return VirtualKeyFromScancode(scancode);
}

uint16_t SidedVirtualKeyFromScancode(int scancode) {
  switch (scancode) {
  case SDL_SCANCODE_LSHIFT:
    return VK_LSHIFT;
  case SDL_SCANCODE_RSHIFT:
    return VK_RSHIFT;
  case SDL_SCANCODE_LCTRL:
    return VK_LCONTROL;
  case SDL_SCANCODE_RCTRL:
    return VK_RCONTROL;
  case SDL_SCANCODE_LALT:
    return VK_LMENU;
  case SDL_SCANCODE_RALT:
    return VK_RMENU;
  // Every other key, the GUI keys included, has no sided code.
  default:
    return 0;
  }
}

} // namespace tobrix
