#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>

namespace tobrix {

/// The input states in bit order.
/// \sa TDXInputStates
enum TDXInputState : uint8_t {
  stUp,
  stDown,
  stLeft,
  stRight,
  stButton1,
  stButton2,
  stButton3,
  stButton4,
  stButton5,
  stButton6,
  stButton7,
  stButton8,
  stButton9,
  stButton10,
  stButton11,
  stButton12,
  stButton13,
  stButton14,
  stButton15,
  stButton16,
  stButton17,
  stButton18,
  stButton19,
  stButton20,
  stButton21,
  stButton22,
  stButton23,
  stButton24,
  stButton25,
  stButton26,
  stButton27,
  stButton28,
  stButton29,
  stButton30,
  stButton31,
  stButton32,
};
/// How many input states there are.
constexpr int kInputStateCount = 36;

/// A set of input states; a state's position is its bit number.
class TOBRIX_API TDXInputStates {
public:
  TDXInputStates() = default;
  /// The set whose members are the bits of bits; bits above the last state are dropped.
  explicit TDXInputStates(uint64_t bits) : bits_(bits & kAll) {}
  /// Whether s is in the set.
  bool Contains(TDXInputState s) const { return (bits_ >> s) & 1; }
  /// Adds s.
  void Include(TDXInputState s) { bits_ |= uint64_t{1} << s; }
  /// Removes s.
  void Exclude(TDXInputState s) { bits_ &= ~(uint64_t{1} << s); }
  /// The set as bits, bit n for the state numbered n.
  uint64_t Bits() const { return bits_; }
  /// The union of both sets.
  TDXInputStates operator|(TDXInputStates o) const { return TDXInputStates(bits_ | o.bits_); }
  /// Equal when both hold the same states.
  bool operator==(const TDXInputStates&) const = default;

private:
  static constexpr uint64_t kAll = (uint64_t{1} << kInputStateCount) - 1;
  uint64_t bits_ = 0;
};

/// For every state three virtual-key codes; 0 is an empty slot.
using TKeyAssignList = std::array<std::array<int32_t, 3>, kInputStateCount>;

/// The key table of an input made by code: stUp, stDown, stLeft and stRight on the
/// arrows, the numeric keypad's 8, 2, 4, 6 and W, S, A, D; stButton1 on Space, Enter and
/// Z; stButton2 on X. Nothing else is bound.
TOBRIX_API TKeyAssignList DefaultKeyAssigns();

/// How the keyboard takes part in the input states.
struct TOBRIX_API TKeyboardSettings {
  bool Enabled = true;         ///< The keyboard is read at all.
  bool BindInputStates = true; ///< Its keys set input states (through Assigns).
  /// The keys of every state: DefaultKeyAssigns until replaced (a stored table read
  /// with ReadAssigns replaces it whole).
  TKeyAssignList Assigns = DefaultKeyAssigns();

  // --- A setting of a form description that this engine accepts and ignores ---
  /// Force feedback on the keyboard. \note Accepted so that stored descriptions load;
  /// it has no effect: a keyboard has no force feedback.
  bool ForceFeedback = false;

  /// Takes the key table from its stored form: 36 x 3 little-endian 32-bit integers,
  /// state after state, slot 1 to slot 3 (432 bytes). Returns false, leaving the
  /// table as it was, when the size is wrong.
  [[nodiscard]] bool ReadAssigns(const uint8_t* bytes, size_t size);
};

/// How a joystick takes part in the input states: each axis, scaled from the range
/// -1000 to 1000 onto -Range to Range, counts as pushed beyond its dead zone; buttons 1
/// to 32 set stButton1 to stButton32.
struct TOBRIX_API TJoystickSettings {
  bool Enabled = true;         ///< The joystick is read at all.
  bool BindInputStates = true; ///< Its axes and buttons set input states.
  int ID = 0;                  ///< Which joystick, counted from 0.
  ///@{
  /// Scaled positions from -DeadZone to DeadZone count as centred (X: left and right,
  /// Y: up and down).
  int DeadZoneX = 50, DeadZoneY = 50;
  ///@}
  ///@{
  /// The scaled value of an axis pushed all the way.
  int RangeX = 1000, RangeY = 1000;
  ///@}

  // --- Settings of a form description that this engine accepts and ignores ---
  // Read in and kept so that a stored description loads; nothing reads them.
  /// Force feedback effects. \note Accepted so that stored descriptions load; it has
  /// no effect: no effects are played.
  bool ForceFeedback = false;
  /// The device's own centring. \note Accepted so that stored descriptions load; it
  /// has no effect: the device's own centring is always used.
  bool AutoCenter = true;
  /// The Z axis's dead zone. \note Accepted so that stored descriptions load; it has
  /// no effect: the Z axis sets no input state.
  int DeadZoneZ = 50;
  /// The Z axis's range. \note Accepted so that stored descriptions load; it has no
  /// effect: the Z axis sets no input state.
  int RangeZ = 1000;
};

/// The mouse's part of a form description's input settings, accepted and ignored: the
/// mouse sets no input states (a program reads it through TForm::OnMouseDown,
/// OnMouseUp and OnMouseMove). Kept so that stored descriptions load.
struct TOBRIX_API TMouseSettings {
  /// Whether the mouse is read. \note Accepted so that stored descriptions load; it
  /// has no effect.
  bool Enabled = false;
  /// Whether it sets input states. \note Accepted so that stored descriptions load;
  /// it has no effect.
  bool BindInputStates = false;
  /// Force feedback effects. \note Accepted so that stored descriptions load; it has
  /// no effect.
  bool ForceFeedback = false;
};

/// Keyboard and joystick state sampled into one set of input states.
///
/// Each PollInput (once a frame) brings two sets up to date: States, what is held at
/// that moment, for steering; and Pressed, what was pressed since the previous poll, for
/// actions that happen once per press (fire, start, menu choices). Pressed counts a
/// press once however long it is held, and also a tap let go before the poll.
class TOBRIX_API TDXInput : public TComponent {
public:
  /// An input component owned by owner; it reads the devices of the application's
  /// back end.
  explicit TDXInput(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TDXInput"; }

  /// Devices are read only while the main window has the input focus; without it
  /// PollInput clears States.
  bool ActiveOnly = true;
  TKeyboardSettings Keyboard; ///< The keyboard's part.
  TJoystickSettings Joystick; ///< The joystick's part.

  /// Samples every enabled device and brings States and Pressed up to date: afterwards
  /// States holds exactly the states active on at least one bound device, and Pressed
  /// the states that became active at any moment since the previous PollInput.
  void PollInput();
  /// The states of the last PollInput.
  TDXInputStates States;
  /// The states that became active since the previous PollInput: a key or button
  /// pressed then, held or already let go again. A state held across polls is here at
  /// the first of them only; one kept active by another of its keys or buttons all the
  /// while did not become active. Cleared like States without the focus.
  TDXInputStates Pressed;

  // --- Settings of a form description that this engine accepts and ignores ---
  /// Which system interface reads the devices. \note Accepted so that stored
  /// descriptions load; it has no effect: the devices are always read through the back
  /// end.
  bool UseDirectInput = true;
  /// The mouse's part. \note Accepted so that stored descriptions load; it has no
  /// effect (see TMouseSettings).
  TMouseSettings Mouse;

  /// The states one keyboard sample gives, from the keys down (by virtual-key code).
  static TDXInputStates KeyboardStates(const TKeyAssignList& assigns,
                                       const std::array<bool, 256>& down);

private:
  // What the previous poll saw: the keys held and the joystick's states.
  std::array<bool, 256> lastKeys_{};
  TDXInputStates lastJoystick_;
};

} // namespace tobrix
