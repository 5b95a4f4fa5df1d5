#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/dx_input.h>

using namespace tobrix;

namespace {

TEST(KeyAssigns, ReadsLittleEndianTableAndRejectsWrongSizes) {
  std::vector<uint8_t> bytes(432, 0);
  bytes[0] = 0x4B;                         // stUp slot 1
  bytes[4 * 5] = 0x28;                     // stDown slot 3
  bytes[4 * 107] = 0xFF;                   // last slot: -1 as a signed integer
  bytes[4 * 107 + 1] = bytes[4 * 107 + 2] = bytes[4 * 107 + 3] = 0xFF;
  TKeyboardSettings k;
  ASSERT_TRUE(k.ReadAssigns(bytes.data(), bytes.size()));
  EXPECT_EQ(k.Assigns[stUp][0], 0x4B);
  EXPECT_EQ(k.Assigns[stDown][2], 0x28);
  EXPECT_EQ(k.Assigns[stButton32][2], -1);
  EXPECT_FALSE(k.ReadAssigns(bytes.data(), 431));
  EXPECT_EQ(k.Assigns[stUp][0], 0x4B);
}

TEST(PollInput, UnitesKeyboardAndJoystickOnlyWhileFocused) {
  TOffscreenBackend backend;
  TApplication app(backend);
  TDXInput input(nullptr);
  input.Keyboard.Assigns[stLeft] = {0x48, 0x25, 0x64};
  input.Keyboard.Assigns[stButton1] = {0x5A, 0, 0};

  backend.SetKeyDown(0x25, true);
  backend.SetKeyDown(0x48, true);
  input.PollInput();
  EXPECT_EQ(input.States.Bits(), 1u << stLeft);
  backend.SetKeyDown(0x25, false); // H still down keeps stLeft
  input.PollInput();
  EXPECT_EQ(input.States.Bits(), 1u << stLeft);

  TJoystickState js;
  js.X = 40;    // inside the dead zone: centred
  js.Y = -600;  // up
  js.Buttons = 1u << 1;
  backend.SetJoystick(js);
  input.PollInput();
  EXPECT_EQ(input.States.Bits(), (1u << stLeft) | (1u << stUp) | (1ull << stButton2));

  backend.SetFocus(false);
  input.PollInput();
  EXPECT_EQ(input.States.Bits(), 0u);
  input.ActiveOnly = false;
  input.PollInput();
  EXPECT_NE(input.States.Bits(), 0u);
}

} // namespace
