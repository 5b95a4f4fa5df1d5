/*
 * Checks the pure rules in backend_rules.h with GoogleTest: how three modifier flags combine into
 * a shift state, how four direction keys override a joystick's X and Y axes, which display modes
 * are listed for a client size, and how TAltEnterSwitch classifies key events. The Alt+Enter cases
 * feed a single switch a sequence of events in order, so each expected verdict depends on the
 * state the earlier events left behind. A separate test checks that Reset clears that state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend_rules.h"

using namespace tobrix;

namespace {

// Each modifier maps to its own flag and the flags combine by bitwise OR, so all three pressed
// equals the OR of the three constants and none pressed is 0.
TEST(BackendRules, ShiftStateHasOneFlagPerModifier) {
  EXPECT_EQ(ShiftStateOf(false, false, false), 0);
  EXPECT_EQ(ShiftStateOf(true, false, false), ssShift);
  EXPECT_EQ(ShiftStateOf(false, true, false), ssAlt);
  EXPECT_EQ(ShiftStateOf(false, false, true), ssCtrl);
  EXPECT_EQ(ShiftStateOf(true, true, true), ssShift | ssAlt | ssCtrl);
}

// One row of the direction-pad table: the four key states and the X and Y expected after
// ApplyDirectionPad.
struct DirectionPadCase {
  const char* name;
  bool left, right, up, down;
  int32_t x, y; // the stick's axes afterwards; the stick itself stands at (300, -200)
};

class DirectionPad : public testing::TestWithParam<DirectionPadCase> {};

// Only X and Y may change; Z (77) and the button mask (0x5) are checked to come through untouched.
TEST_P(DirectionPad, PushesTheStickAllTheWay) {
  const DirectionPadCase& c = GetParam();
  TJoystickState state{300, -200, 77, 0x5};
  ApplyDirectionPad(state, c.left, c.right, c.up, c.down);
  EXPECT_EQ(state.X, c.x);
  EXPECT_EQ(state.Y, c.y);
  EXPECT_EQ(state.Z, 77);
  EXPECT_EQ(state.Buttons, 0x5u);
}

// Reading the table: a pressed direction drives its axis to -1000 or 1000, and opposing keys on
// one axis cancel and leave that axis at its start. For example, LeftAndRightCancel keeps X at 300
// while Up still sends Y to -1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionPad,
    testing::Values(DirectionPadCase{"NothingPressed", false, false, false, false, 300, -200},
                    DirectionPadCase{"Left", true, false, false, false, -1000, -200},
                    DirectionPadCase{"Right", false, true, false, false, 1000, -200},
                    DirectionPadCase{"Up", false, false, true, false, 300, -1000},
                    DirectionPadCase{"DownAndRight", false, true, false, true, 1000, 1000},
                    DirectionPadCase{"LeftAndRightCancel", true, true, true, false, 300, -1000},
                    DirectionPadCase{"UpAndDownCancel", true, false, true, true, -1000, -200}),
    [](const testing::TestParamInfo<DirectionPadCase>& info) {
      // The case's name becomes the test's name, so each name must be a unique identifier that
      // GoogleTest accepts.
      return std::string(info.param.name);
    });

// Each mode is 16 bits per pixel and both lists start with 800x600. A client size equal to it is
// not listed a second time, so 800x600 yields one mode and 640x480 yields two.
TEST(BackendRules, ModesAreTheDisplaySizeAndTheClientSize) {
  EXPECT_EQ(ScaledDisplayModes(800, 600), (std::vector<TVideoMode>{{800, 600, 16}}));
  EXPECT_EQ(ScaledDisplayModes(640, 480),
            (std::vector<TVideoMode>{{800, 600, 16}, {640, 480, 16}}));
}

using TVerdict = TAltEnterSwitch::TVerdict;

// One key event given to TAltEnterSwitch::Filter, with the verdict expected for it.
struct AltEnterEvent {
  bool down, enter, alt, repeat;
  TVerdict verdict;
};

struct AltEnterCase {
  const char* name;
  std::vector<AltEnterEvent> events;
};

class AltEnter : public testing::TestWithParam<AltEnterCase> {};

// All events of a case go to one switch in order, and the failure message names the event's index,
// because a verdict depends on the events before it.
TEST_P(AltEnter, TogglesOnceAndKeepsItsEnter) {
  TAltEnterSwitch altEnter;
  const std::vector<AltEnterEvent>& events = GetParam().events;
  for (size_t i = 0; i < events.size(); ++i) {
    const AltEnterEvent& e = events[i];
    EXPECT_EQ(altEnter.Filter(e.down, e.enter, e.alt, e.repeat), e.verdict) << "event " << i;
  }
}

// Named booleans so that each event row reads as words: direction, key, Alt state, repeat.
constexpr bool kDown = true, kUp = false, kEnter = true, kOther = false, kAlt = true,
               kNoAlt = false, kRepeat = true, kFirst = false;

// Traced: a first Alt+Enter press yields Toggle, and Enter events then get Keep until Enter's
// release, including the auto-repeat and a release after Alt was let go. Another key's release in
// between passes. Enter pressed without Alt passes, and its release passes even with Alt down. Alt
// with another key passes throughout.
INSTANTIATE_TEST_SUITE_P(
    Cases, AltEnter,
    testing::Values(AltEnterCase{"PressRepeatRelease",
                                 {{kDown, kEnter, kAlt, kFirst, TVerdict::Toggle},
                                  {kDown, kEnter, kAlt, kRepeat, TVerdict::Keep},
                                  {kUp, kEnter, kAlt, kFirst, TVerdict::Keep},
                                  // The next Enter is the program's again.
                                  {kDown, kEnter, kNoAlt, kFirst, TVerdict::Pass},
                                  {kUp, kEnter, kNoAlt, kFirst, TVerdict::Pass}}},
                    AltEnterCase{"AltLetGoBeforeEnter",
                                 {{kDown, kEnter, kAlt, kFirst, TVerdict::Toggle},
                                  {kUp, kOther, kNoAlt, kFirst, TVerdict::Pass},
                                  {kUp, kEnter, kNoAlt, kFirst, TVerdict::Keep}}},
                    AltEnterCase{"EnterWithoutAlt",
                                 {{kDown, kEnter, kNoAlt, kFirst, TVerdict::Pass},
                                  {kUp, kEnter, kAlt, kFirst, TVerdict::Pass}}},
                    AltEnterCase{"AltWithAnotherKey",
                                 {{kDown, kOther, kAlt, kFirst, TVerdict::Pass},
                                  {kUp, kOther, kAlt, kFirst, TVerdict::Pass}}}),
    [](const testing::TestParamInfo<AltEnterCase>& info) { return std::string(info.param.name); });

// Without Reset, this Enter release would get Keep after the Toggle. Reset drops the pending
// release, so it passes to the program.
TEST(AltEnterSwitch, ResetForgetsTheReleaseToKeep) {
  TAltEnterSwitch altEnter;
  EXPECT_EQ(altEnter.Filter(true, true, true, false), TVerdict::Toggle);
  altEnter.Reset();
  EXPECT_EQ(altEnter.Filter(false, true, false, false), TVerdict::Pass);
}

} // namespace
