// The demo opens its sound device and plays nothing: on the offscreen back end the
// sink is open, pulls frames as the clock runs, and hears only silence.
#include "game_fixture.h"
#include "main_form.h"
#include "main_unit.h"
#include <tobrix/platform/key_codes.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/dx_wave_list.h>

using namespace tobrix;

namespace {

using DemoSound = GameFixture;

// The sound device and the wave list are live, yet nothing plays and the sink hears only silence.
TEST_F(DemoSound, TheDeviceIsOpenTheWaveListEmptyAndTheSinkSilent) {
  Start();
  ASSERT_NE(MainForm, nullptr);
  EXPECT_TRUE(MainForm->DXSound->Initialized());
  EXPECT_TRUE(MainForm->DXSound->Audible());
  EXPECT_TRUE(backend.AudioOpen());
  EXPECT_EQ(MainForm->DXWaveList->DXSound(), MainForm->DXSound);
  EXPECT_EQ(MainForm->DXWaveList->Count(), 0);

  Frames(30);
  Frames(30, {VK_RIGHT, VK_DOWN});
  // The expected minimum is 60 frames of 16 ms at 44100 Hz: 60 × 16 × 44100 / 1000 = 42336 mixed
  // frames.
  EXPECT_GE(backend.AudioFramesMixed(), 60u * 16 * 44100 / 1000) << "the sink followed the clock";
  EXPECT_EQ(backend.AudioFramesAudible(), 0u);
  EXPECT_EQ(MainForm->DXSound->PlayingCount(), 0);
}

TEST_F(DemoSound, TheLargestFrameLagMixesNothingWhileNothingPlays) {
  Start();
  // A lag of INT32_MAX, which the expectation below treats as milliseconds.
  Frame({}, 2147483647);
  // The product is formed in 64 bits, because 2147483647 × 44100 overflows 32.
  EXPECT_EQ(backend.AudioFramesMixed(), uint64_t{2147483647} * 44100 / 1000);
  EXPECT_EQ(backend.AudioFramesComputed(), 0u) << "silence costs nothing";
  EXPECT_EQ(backend.PresentCount(), 1);
}

// With no audio device the sound object still initializes but is not audible, no error box
// appears, and every frame is presented.
TEST_F(DemoSound, WithoutAnAudioDeviceTheDemoRunsOnWithoutAMessage) {
  backend.SetAudioAvailable(false);
  Start();
  ASSERT_NE(MainForm, nullptr);
  EXPECT_TRUE(MainForm->DXSound->Initialized());
  EXPECT_FALSE(MainForm->DXSound->Audible());
  Frames(10);
  EXPECT_TRUE(backend.ErrorBoxes().empty());
  EXPECT_EQ(backend.PresentCount(), 10);
}

} // namespace
