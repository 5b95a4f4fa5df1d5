#pragma once
#include <cstdint>

namespace tobrix {

// The 16-bit Windows virtual-key codes: what the key table, the key handlers and the
// key messages carry, and what the SDL and browser back ends translate the keyboard
// into. Letters and the digit row have no constant: their code is the upper-case
// letter or the digit itself ('A', '7'). The punctuation keys are named after their
// places on a US keyboard.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12; // Alt
constexpr uint16_t VK_PAUSE = 0x13;
constexpr uint16_t VK_CAPITAL = 0x14; // Caps Lock
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21; // Page Up
constexpr uint16_t VK_NEXT = 0x22;  // Page Down
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_SNAPSHOT = 0x2C; // Print Screen
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_LWIN = 0x5B;
constexpr uint16_t VK_RWIN = 0x5C;
constexpr uint16_t VK_APPS = 0x5D; // the context-menu key
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_NUMPAD2 = 0x62;
constexpr uint16_t VK_NUMPAD4 = 0x64;
constexpr uint16_t VK_NUMPAD6 = 0x66;
constexpr uint16_t VK_NUMPAD8 = 0x68;
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_DIVIDE = 0x6F;
constexpr uint16_t VK_F1 = 0x70; // F1 to F24 are consecutive
constexpr uint16_t VK_F2 = 0x71;
constexpr uint16_t VK_F13 = 0x7C;
constexpr uint16_t VK_F24 = 0x87;
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
// The sided modifier codes, which a full keyboard state reports beside the neutral
// VK_SHIFT, VK_CONTROL and VK_MENU.
constexpr uint16_t VK_LSHIFT = 0xA0;
constexpr uint16_t VK_RSHIFT = 0xA1;
constexpr uint16_t VK_LCONTROL = 0xA2;
constexpr uint16_t VK_RCONTROL = 0xA3;
constexpr uint16_t VK_LMENU = 0xA4;
constexpr uint16_t VK_RMENU = 0xA5;
constexpr uint16_t VK_OEM_1 = 0xBA;      // ;
constexpr uint16_t VK_OEM_PLUS = 0xBB;   // =
constexpr uint16_t VK_OEM_COMMA = 0xBC;  // ,
constexpr uint16_t VK_OEM_MINUS = 0xBD;  // -
constexpr uint16_t VK_OEM_PERIOD = 0xBE; // .
constexpr uint16_t VK_OEM_2 = 0xBF;      // /
constexpr uint16_t VK_OEM_3 = 0xC0;      // `
constexpr uint16_t VK_OEM_4 = 0xDB;      // [
constexpr uint16_t VK_OEM_5 = 0xDC;      // backslash
constexpr uint16_t VK_OEM_6 = 0xDD;      // ]
constexpr uint16_t VK_OEM_7 = 0xDE;      // '
constexpr uint16_t VK_OEM_102 = 0xE2;    // the key between left Shift and Z

} // namespace tobrix
