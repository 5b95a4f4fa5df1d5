#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "web_key_table.h"
#include <tobrix/platform/key_codes.h>

using namespace tobrix;

namespace {

// One thing that happens to the table: a key event as the page reports it
// (KeyboardEvent.code and .key), or one of the moments the back end forgets keys at.
struct TKeyStep {
  enum TOp { Press, Release, Suspend, Resume, ForgetAll } op;
  const char* code = "";
  const char* key = "";
};

TKeyStep Down(const char* code, const char* key) {
  return {TKeyStep::Press, code, key};
}
TKeyStep Up(const char* code, const char* key) {
  return {TKeyStep::Release, code, key};
}
constexpr TKeyStep kDialogOpens{TKeyStep::Suspend};
constexpr TKeyStep kDialogCloses{TKeyStep::Resume};
constexpr TKeyStep kFocusLost{TKeyStep::ForgetAll};

struct HeldKeysCase {
  const char* name;
  std::vector<TKeyStep> steps;
  // The virtual keys down afterwards; every other one must be up.
  std::vector<uint16_t> down;
};

class WebKeyTableHeld : public testing::TestWithParam<HeldKeysCase> {};

TEST_P(WebKeyTableHeld, GivesExactlyTheKeysStillHeld) {
  const HeldKeysCase& c = GetParam();
  TWebKeyTable table;
  for (const TKeyStep& step : c.steps) {
    switch (step.op) {
    case TKeyStep::Press:
      table.Press(step.code, step.key);
      break;
    case TKeyStep::Release:
      table.Release(step.code, step.key);
      break;
    case TKeyStep::Suspend:
      table.SetSuspended(true);
      break;
    case TKeyStep::Resume:
      table.SetSuspended(false);
      break;
    case TKeyStep::ForgetAll:
      table.ReleaseAll();
      break;
    }
  }
  std::array<bool, 256> expected{};
  for (const uint16_t vk : c.down)
    expected[vk & 0xFF] = true;
  std::array<bool, 256> actual;
  actual.fill(true); // Read must set every entry
  table.Read(actual);
  for (size_t vk = 0; vk < actual.size(); ++vk)
    EXPECT_EQ(actual[vk], expected[vk]) << "virtual key 0x" << std::hex << vk;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebKeyTableHeld,
    testing::Values(
        HeldKeysCase{"PressedKeyIsDown", {Down("ArrowRight", "ArrowRight")}, {VK_RIGHT}},
        HeldKeysCase{"ReleasedKeyIsUp",
                     {Down("ArrowRight", "ArrowRight"), Up("ArrowRight", "ArrowRight")},
                     {}},
        // Two keys give one virtual key: it stays down while either is held.
        HeldKeysCase{
            "OneOfTwoShiftsReleased",
            {Down("ShiftLeft", "Shift"), Down("ShiftRight", "Shift"), Up("ShiftLeft", "Shift")},
            {VK_SHIFT, VK_RSHIFT}},
        HeldKeysCase{"OneOfTwoControlsReleased",
                     {Down("ControlLeft", "Control"), Down("ControlRight", "Control"),
                      Up("ControlRight", "Control")},
                     {VK_CONTROL, VK_LCONTROL}},
        HeldKeysCase{"OneOfTwoEntersReleased",
                     {Down("Enter", "Enter"), Down("NumpadEnter", "Enter"), Up("Enter", "Enter")},
                     {VK_RETURN}},
        HeldKeysCase{"BothShiftsReleased",
                     {Down("ShiftLeft", "Shift"), Down("ShiftRight", "Shift"),
                      Up("ShiftRight", "Shift"), Up("ShiftLeft", "Shift")},
                     {}},
        // AltGr on a French layout changes what the key gives between its press (A)
        // and its release (a symbol, which goes by position: Q).
        HeldKeysCase{"KeyChangesBetweenPressAndRelease",
                     {Down("KeyQ", "a"), Down("AltRight", "AltGraph"), Up("KeyQ", "\u00E6")},
                     {VK_MENU, VK_RMENU}},
        // The keyboard's repeat keeps the key the press gave, whatever it says now.
        HeldKeysCase{"RepeatWithAnotherSymbol", {Down("KeyQ", "a"), Down("KeyQ", "Dead")}, {'A'}},
        HeldKeysCase{"ReleaseOfAKeyNotHeld", {Up("ArrowUp", "ArrowUp")}, {}},
        // While the error dialog is open its keys are not the program's.
        HeldKeysCase{"ReleasedWhileDialogOpen",
                     {Down("ArrowRight", "ArrowRight"), kDialogOpens,
                      Up("ArrowRight", "ArrowRight"), kDialogCloses},
                     {}},
        HeldKeysCase{"HeldWhenDialogOpensIsUpAfter",
                     {Down("ArrowRight", "ArrowRight"), kDialogOpens, kDialogCloses},
                     {}},
        HeldKeysCase{
            "PressedWhileDialogOpen", {kDialogOpens, Down("Enter", "Enter"), kDialogCloses}, {}},
        HeldKeysCase{"PressedAfterDialogCloses",
                     {Down("KeyL", "l"), kDialogOpens, kDialogCloses, Down("KeyH", "h")},
                     {'H'}},
        HeldKeysCase{"FocusLost", {Down("KeyK", "k"), Down("ShiftLeft", "Shift"), kFocusLost}, {}},
        // Some systems send no release for keys let go while the command key is held:
        // when it goes up, only the modifiers count as still down.
        HeldKeysCase{"CommandKeyHidesRelease",
                     {Down("MetaLeft", "Meta"), Down("KeyA", "a"), Up("MetaLeft", "Meta")},
                     {}},
        HeldKeysCase{"CommandKeyKeepsOtherModifiers",
                     {Down("ShiftLeft", "Shift"), Down("MetaLeft", "Meta"), Down("KeyA", "A"),
                      Up("MetaLeft", "Meta")},
                     {VK_SHIFT, VK_LSHIFT}},
        HeldKeysCase{"OtherCommandKeyStillHeld",
                     {Down("MetaLeft", "Meta"), Down("MetaRight", "Meta"), Down("KeyA", "a"),
                      Up("MetaLeft", "Meta")},
                     {VK_RWIN, 'A'}}),
    [](const testing::TestParamInfo<HeldKeysCase>& info) { return std::string(info.param.name); });

// The key messages of a press and its release carry the same virtual key, even when the
// layout gives the key another symbol by the time it is released.
TEST(WebKeyTable, ReleaseGivesTheKeyThePressGave) {
  TWebKeyTable table;
  EXPECT_EQ(table.Press("KeyQ", "a"), 'A');
  EXPECT_EQ(table.Press("KeyQ", "Dead"), 'A');
  EXPECT_EQ(table.Release("KeyQ", "\u00E6"), 'A');
  // Not held any more: translated as it is now.
  EXPECT_EQ(table.Release("KeyQ", "\u00E6"), 'Q');
  EXPECT_EQ(table.Press("Unidentified", "Unidentified"), 0);
}

TEST(WebKeyTable, GivesNoKeyWhileSuspended) {
  TWebKeyTable table;
  table.SetSuspended(true);
  EXPECT_TRUE(table.Suspended());
  EXPECT_EQ(table.Press("Escape", "Escape"), 0);
  EXPECT_EQ(table.Release("Escape", "Escape"), 0);
  table.SetSuspended(false);
  EXPECT_EQ(table.Press("Escape", "Escape"), VK_ESCAPE);
}

// Presses are kept until read: a tap between two reads is there once; a held key's
// repeats are no new press; forgetting the keys forgets unread presses too.
TEST(WebKeyTable, KeepsPressesUntilRead) {
  TWebKeyTable table;
  const auto presses = [&table] {
    std::array<bool, 256> pressed;
    pressed.fill(true); // ReadPresses must set every entry
    table.ReadPresses(pressed);
    std::vector<size_t> keys;
    for (size_t vk = 0; vk < pressed.size(); ++vk)
      if (pressed[vk])
        keys.push_back(vk);
    return keys;
  };
  table.Press("Space", " ");
  table.Release("Space", " ");
  table.Press("ShiftLeft", "Shift");
  EXPECT_EQ(presses(), (std::vector<size_t>{VK_SHIFT, VK_SPACE, VK_LSHIFT}));
  EXPECT_EQ(presses(), std::vector<size_t>{});
  table.Press("ShiftLeft", "Shift"); // the keyboard repeating a held key
  EXPECT_EQ(presses(), std::vector<size_t>{});
  table.Press("KeyX", "x");
  table.ReleaseAll();
  EXPECT_EQ(presses(), std::vector<size_t>{});
  table.Press("KeyX", "x");
  table.SetSuspended(true);
  EXPECT_EQ(presses(), std::vector<size_t>{});
}

} // namespace
