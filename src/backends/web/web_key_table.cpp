/*
 * Keeps the keys held in a browser page by their KeyboardEvent.code and builds the program's
 * 256-entry virtual-key tables from them. Press adds an entry with its virtual key on the first
 * press and records the press in pressed_; Release removes the entry and returns the key it had.
 * Read rebuilds the down table from the held entries each call, while ReadPresses hands over and
 * clears the presses gathered since the last call. Any change of suspension empties both.
 */
#include "web_key_table.h"

#include <algorithm>

#include "web_keys.h"

namespace tobrix {

namespace {

bool IsCommandKey(std::string_view code) {
  return code == "MetaLeft" || code == "MetaRight" || code == "OSLeft" || code == "OSRight";
}

bool IsModifierKey(std::string_view code) {
  return IsCommandKey(code) || code == "ShiftLeft" || code == "ShiftRight" ||
         code == "ControlLeft" || code == "ControlRight" || code == "AltLeft" || code == "AltRight";
}

} // namespace

TWebKeyTable::TWebKeyTable() {
  // More keys than anyone holds at once: pressing keys allocates nothing.
  held_.reserve(16);
}

uint16_t TWebKeyTable::Press(std::string_view code, std::string_view key) {
  if (suspended_)
    return 0;
  const auto it = std::find_if(held_.begin(), held_.end(),
                               [code](const THeldKey& h) { return h.code == code; });
  // A keyboard repeat finds the held entry and returns its stored key without marking a new press.
  if (it != held_.end())
    return it->key;
  const uint16_t vk = VirtualKeyFromWebKey(code, key);
  if (vk != 0) {
    held_.push_back(THeldKey{std::string(code), vk});
    // Only the low byte indexes the 256-entry table.
    pressed_[vk & 0xFF] = true;
    if (const uint16_t sided = SidedVirtualKeyFromWebCode(code))
      pressed_[sided & 0xFF] = true;
  }
  return vk;
}

uint16_t TWebKeyTable::Release(std::string_view code, std::string_view key) {
  if (suspended_)
    return 0;
  uint16_t vk = 0;
  const auto it = std::find_if(held_.begin(), held_.end(),
                               [code](const THeldKey& h) { return h.code == code; });
  if (it != held_.end()) {
    vk = it->key;
    held_.erase(it);
  } else {
    // A key pressed before the table was last emptied has no entry, so it is translated from its
    // current code and key.
    vk = VirtualKeyFromWebKey(code, key);
  }
  // Keys let go while the command key was held may never have said so: when the last
  // command key goes up, only the modifiers are taken to be still down.
  if (IsCommandKey(code) && std::none_of(held_.begin(), held_.end(),
                                         [](const THeldKey& h) { return IsCommandKey(h.code); })) {
    // Runs only once no command key remains held; held modifiers stay down.
    std::erase_if(held_, [](const THeldKey& h) { return !IsModifierKey(h.code); });
  }
  return vk;
}

void TWebKeyTable::SetSuspended(bool suspended) {
  if (suspended != suspended_)
    ReleaseAll();
  suspended_ = suspended;
}

void TWebKeyTable::Read(std::array<bool, 256>& down) const {
  down.fill(false);
  for (const THeldKey& h : held_) {
    down[h.key & 0xFF] = true;
    if (const uint16_t sided = SidedVirtualKeyFromWebCode(h.code))
      down[sided & 0xFF] = true;
  }
}

void TWebKeyTable::ReadPresses(std::array<bool, 256>& pressed) {
  pressed = pressed_;
  // Each press is reported once: the next call returns none until new keys go down.
  pressed_.fill(false);
}

} // namespace tobrix
