#include <tobrix/platform/dx_input.h>

#include <tobrix/platform/application.h>
#include <tobrix/platform/backend.h>
#include <tobrix/platform/key_codes.h>

namespace tobrix {

TKeyAssignList DefaultKeyAssigns() {
  TKeyAssignList assigns{};
  assigns[stUp] = {VK_UP, VK_NUMPAD8, 'W'};
  assigns[stDown] = {VK_DOWN, VK_NUMPAD2, 'S'};
  assigns[stLeft] = {VK_LEFT, VK_NUMPAD4, 'A'};
  assigns[stRight] = {VK_RIGHT, VK_NUMPAD6, 'D'};
  assigns[stButton1] = {VK_SPACE, VK_RETURN, 'Z'};
  assigns[stButton2] = {'X', 0, 0};
  return assigns;
}

bool TKeyboardSettings::ReadAssigns(const uint8_t* bytes, size_t size) {
  if (size != sizeof(int32_t) * 3 * kInputStateCount)
    return false;
  for (int s = 0; s < kInputStateCount; ++s)
    for (int slot = 0; slot < 3; ++slot) {
      const uint8_t* p = bytes + (s * 3 + slot) * 4;
      Assigns[s][slot] = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (p[1] << 8) |
                                              (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
    }
  return true;
}

TDXInputStates TDXInput::KeyboardStates(const TKeyAssignList& assigns,
                                        const std::array<bool, 256>& down) {
  TDXInputStates result;
  for (int s = 0; s < kInputStateCount; ++s)
    for (int32_t code : assigns[s])
      if (code >= 1 && code <= 255 && down[static_cast<size_t>(code)]) {
        result.Include(static_cast<TDXInputState>(s));
        break;
      }
  return result;
}

namespace {

TDXInputStates JoystickStates(const TJoystickSettings& js, const TJoystickState& st) {
  TDXInputStates result;
  // Positions are scaled to the range; within the dead zone an axis counts as centred.
  const int64_t x = static_cast<int64_t>(st.X) * js.RangeX / 1000;
  const int64_t y = static_cast<int64_t>(st.Y) * js.RangeY / 1000;
  if (x < -js.DeadZoneX)
    result.Include(stLeft);
  if (x > js.DeadZoneX)
    result.Include(stRight);
  if (y < -js.DeadZoneY)
    result.Include(stUp);
  if (y > js.DeadZoneY)
    result.Include(stDown);
  for (int b = 0; b < 32; ++b)
    if ((st.Buttons >> b) & 1)
      result.Include(static_cast<TDXInputState>(stButton1 + b));
  return result;
}

} // namespace

void TDXInput::PollInput() {
  std::array<bool, 256> down{};
  std::array<bool, 256> presses{};
  TDXInputStates joystick;
  if (Application) {
    TBackend& backend = Application->Backend();
    const bool active = !ActiveOnly || backend.HasFocus();
    // The presses are taken in any case, so that those made while the input was not
    // looking are not reported later.
    backend.ReadKeyPresses(presses);
    if (active && Keyboard.Enabled && Keyboard.BindInputStates)
      backend.ReadKeyboard(down);
    else
      presses.fill(false);
    TJoystickState js;
    if (active && Joystick.Enabled && Joystick.BindInputStates &&
        backend.ReadJoystick(Joystick.ID, js))
      joystick = JoystickStates(Joystick, js);
  }

  // A key is new when it went down since the previous poll (reported by the back end,
  // or held now and not then); it was held through when it was down at both polls and
  // never pressed again in between. A state was pressed when one of its keys or buttons
  // is new, unless another kept it active all the while.
  std::array<bool, 256> fresh{};
  std::array<bool, 256> heldThrough{};
  for (size_t k = 0; k < down.size(); ++k) {
    fresh[k] = presses[k] || (down[k] && !lastKeys_[k]);
    heldThrough[k] = down[k] && lastKeys_[k] && !presses[k];
  }
  const uint64_t became =
      KeyboardStates(Keyboard.Assigns, fresh).Bits() | (joystick.Bits() & ~lastJoystick_.Bits());
  const uint64_t stayed = KeyboardStates(Keyboard.Assigns, heldThrough).Bits() |
                          (joystick.Bits() & lastJoystick_.Bits());

  States = KeyboardStates(Keyboard.Assigns, down) | joystick;
  Pressed = TDXInputStates(became & ~stayed);
  lastKeys_ = down;
  lastJoystick_ = joystick;
}

} // namespace tobrix
