#include <tobrix/platform/dx_input.h>

#include <tobrix/platform/application.h>
#include <tobrix/platform/backend.h>

namespace tobrix {

bool TKeyboardSettings::ReadAssigns(const uint8_t* bytes, size_t size) {
  if (size != sizeof(int32_t) * 3 * kInputStateCount) return false;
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
  if (x < -js.DeadZoneX) result.Include(stLeft);
  if (x > js.DeadZoneX) result.Include(stRight);
  if (y < -js.DeadZoneY) result.Include(stUp);
  if (y > js.DeadZoneY) result.Include(stDown);
  for (int b = 0; b < 32; ++b)
    if ((st.Buttons >> b) & 1) result.Include(static_cast<TDXInputState>(stButton1 + b));
  return result;
}

} // namespace

void TDXInput::PollInput() {
  TDXInputStates united;
  if (Application) {
    TBackend& backend = Application->Backend();
    const bool active = !ActiveOnly || backend.HasFocus();
    if (active && Keyboard.Enabled && Keyboard.BindInputStates) {
      std::array<bool, 256> down{};
      backend.ReadKeyboard(down);
      united = united | KeyboardStates(Keyboard.Assigns, down);
    }
    TJoystickState js;
    if (active && Joystick.Enabled && Joystick.BindInputStates &&
        backend.ReadJoystick(Joystick.ID, js))
      united = united | JoystickStates(Joystick, js);
  }
  States = united;
}

} // namespace tobrix
