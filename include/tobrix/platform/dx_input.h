#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>

namespace tobrix {

// The input states in bit order.
enum TDXInputState : uint8_t {
  stUp, stDown, stLeft, stRight,
  stButton1, stButton2, stButton3, stButton4, stButton5, stButton6, stButton7, stButton8,
  stButton9, stButton10, stButton11, stButton12, stButton13, stButton14, stButton15,
  stButton16, stButton17, stButton18, stButton19, stButton20, stButton21, stButton22,
  stButton23, stButton24, stButton25, stButton26, stButton27, stButton28, stButton29,
  stButton30, stButton31, stButton32,
};
constexpr int kInputStateCount = 36;

// A set of input states; a state's position is its bit number.
class TOBRIX_API TDXInputStates {
public:
  TDXInputStates() = default;
  explicit TDXInputStates(uint64_t bits) : bits_(bits & kAll) {}
  bool Contains(TDXInputState s) const { return (bits_ >> s) & 1; }
  void Include(TDXInputState s) { bits_ |= uint64_t{1} << s; }
  void Exclude(TDXInputState s) { bits_ &= ~(uint64_t{1} << s); }
  uint64_t Bits() const { return bits_; }
  TDXInputStates operator|(TDXInputStates o) const { return TDXInputStates(bits_ | o.bits_); }
  bool operator==(const TDXInputStates&) const = default;

private:
  static constexpr uint64_t kAll = (uint64_t{1} << kInputStateCount) - 1;
  uint64_t bits_ = 0;
};

// For every state three virtual-key codes; 0 is an empty slot.
using TKeyAssignList = std::array<std::array<int32_t, 3>, kInputStateCount>;

struct TOBRIX_API TKeyboardSettings {
  bool Enabled = true;
  bool BindInputStates = true;
  bool ForceFeedback = false;
  TKeyAssignList Assigns{};

  // Takes the key table from its stored form: 36 x 3 little-endian 32-bit integers,
  // state after state, slot 1 to slot 3 (432 bytes). Returns false, leaving the
  // table as it was, when the size is wrong.
  bool ReadAssigns(const uint8_t* bytes, size_t size);
};

struct TOBRIX_API TJoystickSettings {
  bool Enabled = true;
  bool BindInputStates = true;
  bool ForceFeedback = false;
  int ID = 0;
  bool AutoCenter = true;
  int DeadZoneX = 50, DeadZoneY = 50, DeadZoneZ = 50;
  int RangeX = 1000, RangeY = 1000, RangeZ = 1000;
};

struct TOBRIX_API TMouseSettings {
  bool Enabled = false;
  bool BindInputStates = false;
  bool ForceFeedback = false;
};

// Keyboard and joystick state sampled into one set of input states.
class TOBRIX_API TDXInput : public TComponent {
public:
  explicit TDXInput(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TDXInput"; }

  bool ActiveOnly = true;
  bool UseDirectInput = true;
  TKeyboardSettings Keyboard;
  TJoystickSettings Joystick;
  TMouseSettings Mouse;

  // Samples every enabled device and brings States up to date: afterwards it holds
  // exactly the states active on at least one bound device.
  void PollInput();
  TDXInputStates States;

  // The states one keyboard sample gives, from the keys down (by virtual-key code).
  static TDXInputStates KeyboardStates(const TKeyAssignList& assigns,
                                       const std::array<bool, 256>& down);
};

} // namespace tobrix
