#pragma once
#include <cstdint>

namespace tobrix {

// Translation of SDL's key numbers to the 16-bit Windows virtual-key codes that the
// key table and the key handlers use. Scancodes are SDL's (the USB HID usage numbers
// of the key's position); keycodes are SDL's layout-dependent key symbols. Both are
// taken as plain ints so that the table can be used and checked without SDL.

// The virtual-key code of the key at this position, 0 when it has none. Modifier keys
// give the side-neutral codes (VK_SHIFT 0x10, VK_CONTROL 0x11, VK_MENU 0x12), as key
// messages carry them. Keypad digits give VK_NUMPAD0..VK_NUMPAD9 whatever the NumLock
// state; keypad Enter gives VK_RETURN.
uint16_t VirtualKeyFromScancode(int scancode);

// The virtual-key code of a key as the current layout labels it: letters and digits
// follow the layout's symbol (so the key marked A is 'A' on every layout); every other
// key goes by its position, as VirtualKeyFromScancode.
uint16_t VirtualKeyFromKey(int keycode, int scancode);

// For the left and right Shift, Ctrl and Alt keys, the sided code that a full keyboard
// state reports beside the neutral one (VK_LSHIFT 0xA0 ... VK_RMENU 0xA5); 0 for other
// keys.
uint16_t SidedVirtualKeyFromScancode(int scancode);

} // namespace tobrix
