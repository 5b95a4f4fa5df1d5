/*
 * Checks the input layer through the offscreen back end, whose key, joystick, focus and mouse
 * setters feed what the code under test reads. TKeyboardSettings turns a 432-byte stored table
 * into key slots for each state. TDXInput::PollInput joins keyboard and joystick into States, and
 * Pressed holds the states that became active since the previous poll. A table of press sequences
 * drives one parameterized test step by step, checking both sets at each poll. The mouse case
 * shows back-end events reaching a main form's handlers only once TApplication::RunSlice runs the
 * loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/form.h>

using namespace tobrix;

namespace {

// The table is 108 little-endian 32-bit slots, three per state, stored state by state at byte
// offset 4 * (3 * state + slot). Slot 5 is therefore the third slot of stDown, and slot 107 the
// third slot of stButton32.
TEST(KeyAssigns, ReadsLittleEndianTableAndRejectsWrongSizes) {
  std::vector<uint8_t> bytes(432, 0);
  bytes[0] = 0x4B;       // stUp slot 1
  bytes[4 * 5] = 0x28;   // stDown slot 3
  bytes[4 * 107] = 0xFF; // last slot: -1 as a signed integer
  bytes[4 * 107 + 1] = bytes[4 * 107 + 2] = bytes[4 * 107 + 3] = 0xFF;
  TKeyboardSettings k;
  ASSERT_TRUE(k.ReadAssigns(bytes.data(), bytes.size()));
  EXPECT_EQ(k.Assigns[stUp][0], 0x4B);
  EXPECT_EQ(k.Assigns[stDown][2], 0x28);
  EXPECT_EQ(k.Assigns[stButton32][2], -1);
  // A table one byte short is refused, and the slots read before stay as they were.
  EXPECT_FALSE(k.ReadAssigns(bytes.data(), 431));
  EXPECT_EQ(k.Assigns[stUp][0], 0x4B);
}

TEST(PollInput, UnitesKeyboardAndJoystickOnlyWhileFocused) {
  TOffscreenBackend backend;
  TApplication app(backend);
  TDXInput input(nullptr);
  // stLeft gets three keys, so holding any one of them sets it.
  input.Keyboard.Assigns[stLeft] = {0x48, 0x25, 0x64};
  input.Keyboard.Assigns[stButton1] = {0x5A, 0, 0};

  backend.SetKeyDown(0x25, true);
  backend.SetKeyDown(0x48, true);
  input.PollInput();
  // States is a bit set indexed by state; with two stLeft keys down the result is still that one
  // bit.
  EXPECT_EQ(input.States.Bits(), 1u << stLeft);
  backend.SetKeyDown(0x25, false); // H still down keeps stLeft
  input.PollInput();
  EXPECT_EQ(input.States.Bits(), 1u << stLeft);

  TJoystickState js;
  js.X = 40;   // inside the dead zone: centred
  js.Y = -600; // up
  js.Buttons = 1u << 1;
  backend.SetJoystick(js);
  // Joystick and keyboard are combined: stLeft comes from the key still held, stUp from the
  // negative Y, and button index 1 maps to stButton2.
  input.PollInput();
  EXPECT_EQ(input.States.Bits(), (1u << stLeft) | (1u << stUp) | (1ull << stButton2));

  // With ActiveOnly at its starting value, losing the focus empties States although keys and
  // joystick are unchanged.
  backend.SetFocus(false);
  input.PollInput();
  EXPECT_EQ(input.States.Bits(), 0u);
  // Clearing ActiveOnly makes the poll read the devices again without the focus.
  input.ActiveOnly = false;
  input.PollInput();
  EXPECT_NE(input.States.Bits(), 0u);
}

// One step of a press sequence on the offscreen back end: a key goes down or up, a
// joystick button is set, the focus changes, or the input is polled and both sets are
// checked.
struct PressStep {
  // arg is a key code for KeyDown and KeyUp, and a joystick button index for Button and NoButton;
  // states and pressed are the sets expected after a Poll step.
  enum Kind { KeyDown, KeyUp, Button, NoButton, Blur, Focus, Poll } kind;
  int arg = 0;
  uint64_t states = 0;
  uint64_t pressed = 0;
};

struct PressCase {
  const char* name;
  std::vector<PressStep> steps;
};

// Single-bit masks for the states the cases expect, 64 bits wide like Bits().
constexpr uint64_t B1 = uint64_t{1} << stButton1;
constexpr uint64_t B2 = uint64_t{1} << stButton2;
constexpr uint64_t Up = uint64_t{1} << stUp;

PressStep Down(int key) {
  return {PressStep::KeyDown, key};
}
PressStep Release(int key) {
  return {PressStep::KeyUp, key};
}
PressStep Poll(uint64_t states, uint64_t pressed) {
  return {PressStep::Poll, 0, states, pressed};
}

class PressedSequence : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressedSequence, PressedHoldsWhatBecameActiveSinceThePreviousPoll) {
  TOffscreenBackend backend;
  TApplication app(backend);
  TDXInput input(nullptr); // the default key table: Space, Enter, Z fire; X; W up
  // The test's copy of the joystick: each Button step edits it and sends it whole, so earlier
  // buttons stay set.
  TJoystickState pad;
  // The default-built pad is sent before any step, so every poll reads a joystick.
  backend.SetJoystick(pad);
  int poll = 0;
  for (const PressStep& step : GetParam().steps) {
    switch (step.kind) {
    case PressStep::KeyDown:
    case PressStep::KeyUp:
      backend.SetKeyDown(static_cast<uint16_t>(step.arg), step.kind == PressStep::KeyDown);
      break;
    case PressStep::Button:
    case PressStep::NoButton:
      if (step.kind == PressStep::Button)
        pad.Buttons |= 1u << step.arg;
      else
        pad.Buttons &= ~(1u << step.arg);
      backend.SetJoystick(pad);
      break;
    case PressStep::Blur:
    case PressStep::Focus:
      backend.SetFocus(step.kind == PressStep::Focus);
      break;
    case PressStep::Poll:
      input.PollInput();
      // Counted from 1, so a failure names which Poll step of the case it came from.
      ++poll;
      EXPECT_EQ(input.States.Bits(), step.states) << "poll " << poll;
      EXPECT_EQ(input.Pressed.Bits(), step.pressed) << "poll " << poll;
      break;
    }
  }
}

// Each case's name becomes its test name. Tracing the first case: poll 1 sees nothing. Space goes
// down and up before poll 2, so poll 2 has States 0 but Pressed B1, because the tap is kept until
// that poll. Poll 3 sees no new press and gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Input, PressedSequence,
    ::testing::Values(
        PressCase{"TapBetweenPollsIsPressedOnce",
                  {Poll(0, 0), Down(VK_SPACE), Release(VK_SPACE), Poll(0, B1), Poll(0, 0)}},
        PressCase{"HeldKeyIsPressedAtTheFirstPollOnly",
                  {Down(VK_SPACE), Poll(B1, B1), Poll(B1, 0), Poll(B1, 0), Release(VK_SPACE),
                   Poll(0, 0)}},
        PressCase{"LetGoAndPressedAgainBetweenPollsIsANewPress",
                  {Down(VK_SPACE), Poll(B1, B1), Release(VK_SPACE), Down(VK_SPACE), Poll(B1, B1)}},
        PressCase{"SettingAHeldKeyDownAgainIsNoPress",
                  {Down(VK_SPACE), Poll(B1, B1), Down(VK_SPACE), Poll(B1, 0)}},
        PressCase{"StateKeptActiveByAnotherKeyWasNotPressed",
                  {Down(VK_SPACE), Poll(B1, B1), Down('Z'), Release('Z'), Poll(B1, 0),
                   Down(VK_RETURN), Poll(B1, 0)}},
        PressCase{"TapsOfTwoStatesInOneFrame",
                  {Down('X'), Release('X'), Down('W'), Release('W'), Poll(0, B2 | Up)}},
        PressCase{"JoystickButtonIsPressedAtTheFirstPollOnly",
                  {{PressStep::Button, 1},
                   Poll(B2, B2),
                   Poll(B2, 0),
                   {PressStep::NoButton, 1},
                   Poll(0, 0),
                   {PressStep::Button, 1},
                   Poll(B2, B2)}},
        PressCase{"PressesWithoutTheFocusAreDropped",
                  {{PressStep::Blur},
                   Down(VK_SPACE),
                   Release(VK_SPACE),
                   Poll(0, 0),
                   {PressStep::Focus},
                   Poll(0, 0)}},
        PressCase{"KeyHeldWhenTheFocusReturnsIsPressedThen",
                  {{PressStep::Blur},
                   Down(VK_SPACE),
                   Poll(0, 0),
                   {PressStep::Focus},
                   Poll(B1, B1),
                   Poll(B1, 0)}}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// KeyboardStates is called statically on the default table and a 256-entry down array, so no back
// end is needed.
TEST(DefaultKeys, InputMadeByCodeSteersAndFiresFromTheUsualKeys) {
  struct Binding {
    int key;
    TDXInputState state;
  } bindings[] = {
      {VK_UP, stUp},         {VK_NUMPAD8, stUp},     {'W', stUp},           {VK_DOWN, stDown},
      {VK_NUMPAD2, stDown},  {'S', stDown},          {VK_LEFT, stLeft},     {VK_NUMPAD4, stLeft},
      {'A', stLeft},         {VK_RIGHT, stRight},    {VK_NUMPAD6, stRight}, {'D', stRight},
      {VK_SPACE, stButton1}, {VK_RETURN, stButton1}, {'Z', stButton1},      {'X', stButton2},
  };
  TDXInput input(nullptr);
  std::array<bool, 256> down{};
  for (const Binding& b : bindings) {
    // Cleared every round so exactly one key is down, and the result must be that key's state
    // alone.
    down.fill(false);
    down[static_cast<size_t>(b.key)] = true;
    EXPECT_EQ(TDXInput::KeyboardStates(input.Keyboard.Assigns, down).Bits(), uint64_t{1} << b.state)
        << "key " << b.key;
  }
  // Nothing else is bound: every other key gives no state.
  for (int key = 1; key < 256; ++key) {
    // Keys in the binding list are skipped here, since the loop above checked them.
    const bool bound = std::any_of(std::begin(bindings), std::end(bindings),
                                   [key](const Binding& b) { return b.key == key; });
    if (bound)
      continue;
    down.fill(false);
    down[static_cast<size_t>(key)] = true;
    EXPECT_EQ(TDXInput::KeyboardStates(input.Keyboard.Assigns, down).Bits(), 0u) << "key " << key;
  }
}

// Reading a stored table replaces the whole default table: afterwards only stButton1's first slot
// holds a key, and none of the default bindings remain.
TEST(DefaultKeys, StoredTableReplacesThemWhole) {
  std::vector<uint8_t> bytes(432, 0);
  // Offset 4 * 3 * stButton1 is the first of stButton1's three 4-byte slots.
  bytes[4 * 3 * stButton1] = 'K';
  TDXInput input(nullptr);
  ASSERT_TRUE(input.Keyboard.ReadAssigns(bytes.data(), bytes.size()));
  TKeyAssignList expected{};
  expected[stButton1][0] = 'K';
  EXPECT_EQ(input.Keyboard.Assigns, expected);
}

// A main form that writes down every key-up and mouse message it is given.
class PointerForm : public TForm {
public:
  // One entry per handled message: "other:" when the sender is not this form, then the kind, the
  // button (-1 for moves), the shift state and x,y.
  std::vector<std::string> log;

protected:
  void ReadState() override {
    OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
      Note(sender, "down", button, shift, x, y);
    };
    OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
      Note(sender, "up", button, shift, x, y);
    };
    OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
      Note(sender, "move", -1, shift, x, y);
    };
    OnKeyUp = [this](TObject* sender, uint16_t& key, TShiftState shift) {
      Note(sender, "keyup", key, shift, 0, 0);
    };
  }

private:
  void Note(TObject* sender, const char* what, int button, TShiftState shift, int x, int y) {
    log.push_back(std::string(sender == this ? "" : "other:") + what + " " +
                  std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) +
                  "," + std::to_string(y));
  }
};

TEST(Mouse, OffscreenMouseReachesTheMainFormThroughRunSlice) {
  TOffscreenBackend backend;
  TApplication app(backend);
  PointerForm* form = nullptr;
  app.CreateForm(form);
  app.ShowMainForm();

  backend.MoveMouse(120, 45);
  backend.SetMouseButton(mbLeft, true);
  backend.SetMouseButton(mbLeft, true); // already down: nothing more
  backend.SetKeyDown(VK_SHIFT, true);
  backend.MoveMouse(-3, 610); // over the bars beside the picture
  backend.SetMouseButton(mbRight, true);
  backend.SetMouseButton(mbLeft, false);
  // Releasing Shift adds no message; only the mouse events made while it was down carry its bit.
  backend.SetKeyDown(VK_SHIFT, false);
  backend.SetMouseButton(mbMiddle, false); // was not down: nothing
  // A key-up queued directly is delivered after the mouse messages and logged with 0,0, since key
  // handlers get no position.
  TBackendEvent keyUp;
  keyUp.kind = TBackendEvent::Kind::KeyUp;
  keyUp.key = VK_ESCAPE;
  keyUp.shift = ssCtrl;
  backend.QueueEvent(keyUp);
  EXPECT_TRUE(form->log.empty()); // messages wait for the loop
  // One RunSlice delivers every queued message in order, and the test requires a true result.
  ASSERT_TRUE(app.RunSlice());

  // Each mouse message carries the position and shift state from when its event was made: the
  // events after Shift went down keep bit 1, and coordinates outside the picture pass through as
  // given.
  const std::vector<std::string> expected = {
      "move -1 0 120,45", "down 0 0 120,45", "move -1 1 -3,610",
      "down 1 1 -3,610",  "up 0 1 -3,610",   "keyup 27 4 0,0",
  };
  EXPECT_EQ(form->log, expected);
}

} // namespace
