#pragma once
#include <cstdint>

namespace tobrix {

/// \name Virtual-key codes
/// The 16-bit Windows virtual-key codes: what the key table, the key handlers and the
/// key messages carry, and what the SDL and browser back ends translate the keyboard
/// into. Letters and the digit row have no constant: their code is the upper-case
/// letter or the digit itself ('A', '7'). The punctuation keys are named after their
/// places on a US keyboard.
///@{
constexpr uint16_t VK_BACK = 0x08;     ///< Backspace.
constexpr uint16_t VK_TAB = 0x09;      ///< Tab.
constexpr uint16_t VK_RETURN = 0x0D;   ///< Enter, on the main block and the keypad.
constexpr uint16_t VK_SHIFT = 0x10;    ///< Either Shift key.
constexpr uint16_t VK_CONTROL = 0x11;  ///< Either Ctrl key.
constexpr uint16_t VK_MENU = 0x12;     ///< Either Alt key.
constexpr uint16_t VK_PAUSE = 0x13;    ///< Pause.
constexpr uint16_t VK_CAPITAL = 0x14;  ///< Caps Lock.
constexpr uint16_t VK_ESCAPE = 0x1B;   ///< Esc.
constexpr uint16_t VK_SPACE = 0x20;    ///< The space bar.
constexpr uint16_t VK_PRIOR = 0x21;    ///< Page Up.
constexpr uint16_t VK_NEXT = 0x22;     ///< Page Down.
constexpr uint16_t VK_END = 0x23;      ///< End.
constexpr uint16_t VK_HOME = 0x24;     ///< Home.
constexpr uint16_t VK_LEFT = 0x25;     ///< The left arrow.
constexpr uint16_t VK_UP = 0x26;       ///< The up arrow.
constexpr uint16_t VK_RIGHT = 0x27;    ///< The right arrow.
constexpr uint16_t VK_DOWN = 0x28;     ///< The down arrow.
constexpr uint16_t VK_SNAPSHOT = 0x2C; ///< Print Screen.
constexpr uint16_t VK_INSERT = 0x2D;   ///< Insert.
constexpr uint16_t VK_DELETE = 0x2E;   ///< Delete.
constexpr uint16_t VK_LWIN = 0x5B;     ///< The left Windows (logo) key.
constexpr uint16_t VK_RWIN = 0x5C;     ///< The right Windows (logo) key.
constexpr uint16_t VK_APPS = 0x5D;     ///< The context-menu key.
constexpr uint16_t VK_NUMPAD0 = 0x60;  ///< Keypad 0 with Num Lock on; keypad 1 to 9 follow it.
constexpr uint16_t VK_NUMPAD2 = 0x62;  ///< Keypad 2.
constexpr uint16_t VK_NUMPAD4 = 0x64;  ///< Keypad 4.
constexpr uint16_t VK_NUMPAD6 = 0x66;  ///< Keypad 6.
constexpr uint16_t VK_NUMPAD8 = 0x68;  ///< Keypad 8.
constexpr uint16_t VK_MULTIPLY = 0x6A; ///< Keypad times (*).
constexpr uint16_t VK_ADD = 0x6B;      ///< Keypad plus.
constexpr uint16_t VK_SUBTRACT = 0x6D; ///< Keypad minus.
constexpr uint16_t VK_DECIMAL = 0x6E;  ///< Keypad decimal point.
constexpr uint16_t VK_DIVIDE = 0x6F;   ///< Keypad /.
constexpr uint16_t VK_F1 = 0x70;       ///< F1; F1 to F24 are consecutive.
constexpr uint16_t VK_F2 = 0x71;       ///< F2.
constexpr uint16_t VK_F13 = 0x7C;      ///< F13.
constexpr uint16_t VK_F24 = 0x87;      ///< F24.
constexpr uint16_t VK_NUMLOCK = 0x90;  ///< Num Lock.
constexpr uint16_t VK_SCROLL = 0x91;   ///< Scroll Lock.
// The sided modifier codes, which a full keyboard state reports beside the neutral
// VK_SHIFT, VK_CONTROL and VK_MENU.
constexpr uint16_t VK_LSHIFT = 0xA0;     ///< The left Shift key.
constexpr uint16_t VK_RSHIFT = 0xA1;     ///< The right Shift key.
constexpr uint16_t VK_LCONTROL = 0xA2;   ///< The left Ctrl key.
constexpr uint16_t VK_RCONTROL = 0xA3;   ///< The right Ctrl key.
constexpr uint16_t VK_LMENU = 0xA4;      ///< The left Alt key.
constexpr uint16_t VK_RMENU = 0xA5;      ///< The right Alt key (AltGr).
constexpr uint16_t VK_OEM_1 = 0xBA;      ///< The semicolon key on a US keyboard.
constexpr uint16_t VK_OEM_PLUS = 0xBB;   ///< The equals sign key on a US keyboard.
constexpr uint16_t VK_OEM_COMMA = 0xBC;  ///< The comma key on a US keyboard.
constexpr uint16_t VK_OEM_MINUS = 0xBD;  ///< The minus key on a US keyboard.
constexpr uint16_t VK_OEM_PERIOD = 0xBE; ///< The full stop key on a US keyboard.
constexpr uint16_t VK_OEM_2 = 0xBF;      ///< The slash key on a US keyboard.
constexpr uint16_t VK_OEM_3 = 0xC0;      ///< The grave accent key on a US keyboard.
constexpr uint16_t VK_OEM_4 = 0xDB;      ///< The left bracket key on a US keyboard.
constexpr uint16_t VK_OEM_5 = 0xDC;      ///< The backslash key on a US keyboard.
constexpr uint16_t VK_OEM_6 = 0xDD;      ///< The right bracket key on a US keyboard.
constexpr uint16_t VK_OEM_7 = 0xDE;      ///< The apostrophe key on a US keyboard.
constexpr uint16_t VK_OEM_102 = 0xE2;    ///< The key between left Shift and Z.
///@}

} // namespace tobrix
