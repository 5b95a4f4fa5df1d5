#pragma once
#include <cstdint>
#include <string_view>

namespace tobrix {

// Translation of the browser's keyboard events to the 16-bit Windows virtual-key codes
// that the key table and the key handlers use, the same codes the SDL back end gives
// for the same keys. Plain strings in, so the table can be used and checked anywhere.

// The virtual-key code of a key event. code is KeyboardEvent.code, the key's position
// ("KeyA", "ArrowLeft", "Numpad8"); key is KeyboardEvent.key, what the layout puts on
// it. Letters and digits follow the layout's symbol (the key marked A is 'A' on every
// layout); every other key goes by its position. Keypad digits give VK_NUMPAD0 to
// VK_NUMPAD9 whatever the NumLock state, keypad Enter gives VK_RETURN, and modifier
// keys give the side-neutral codes. 0 for a key without a code.
uint16_t VirtualKeyFromWebKey(std::string_view code, std::string_view key);

// For the left and right Shift, Ctrl and Alt keys, the sided code that a full keyboard
// state reports beside the neutral one (VK_LSHIFT 0xA0 ... VK_RMENU 0xA5); 0 for other
// keys.
uint16_t SidedVirtualKeyFromWebCode(std::string_view code);

// Whether the page should not see this key (no scrolling, no button press): every key
// the program can read, apart from the function keys and the modifiers, which the
// browser and the desktop use for themselves.
bool WebKeyBelongsToProgram(uint16_t virtualKey);

} // namespace tobrix
