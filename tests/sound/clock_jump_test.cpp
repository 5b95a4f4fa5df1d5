// The offscreen back end's sink when its clock jumps: whatever the jump, the work is
// bounded by the recording window, nothing is computed while nothing plays, a looped
// sound lands where it would have been, and the recording keeps the last window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wave_bytes.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>

using namespace tobrix;
using namespace wave_bytes;

namespace {

constexpr uint32_t kLargestLag = 2147483647;
// The frames kLargestLag milliseconds hold at 44100 a second.
constexpr uint64_t kLargestLagFrames = uint64_t{kLargestLag} * 44100 / 1000;

// A mono 44100 Hz wave of frames frames valued 1, 2, 3, ...
TWave Counting(int frames) {
  std::vector<uint8_t> data;
  for (int i = 1; i <= frames; ++i)
    Put16(data, static_cast<uint16_t>(i));
  const auto file = WaveFile({}, data);
  TWave wave;
  wave.LoadFromMemory(file.data(), file.size(), "counting.wav");
  return wave;
}

class ClockJump : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    backend.SetAudioRecording(GetParam());
    backend.SetAudioRecordingWindow(1000);
    sound.Initialize();
    ASSERT_TRUE(sound.Audible());
  }
  TOffscreenBackend backend;
  TApplication app{backend};
  TDXSound sound{nullptr};
};

TEST_P(ClockJump, WithNothingPlayingNothingIsComputed) {
  backend.AdvanceTime(kLargestLag);
  EXPECT_EQ(backend.AudioFramesMixed(), kLargestLagFrames) << "the sink followed the clock";
  EXPECT_EQ(backend.AudioFramesComputed(), 0u);
  EXPECT_EQ(backend.AudioFramesAudible(), 0u);
  if (GetParam())
    EXPECT_EQ(backend.AudioRecorded(), std::vector<int16_t>(2000, 0));
}

TEST_P(ClockJump, ALoopedSoundIsMovedOnByArithmeticAndOnlyTheWindowMixed) {
  constexpr int kLength = 7919; // prime, so the landing frame tells a wrong count
  const TWave wave = Counting(kLength);
  ASSERT_TRUE(sound.Play(wave, 100, true));
  backend.AdvanceTime(kLargestLag);
  EXPECT_EQ(backend.AudioFramesMixed(), kLargestLagFrames);
  EXPECT_LE(backend.AudioFramesComputed(), 1000u);
  EXPECT_EQ(sound.PlayingCount(), 1);

  // The next frame is the one after kLargestLagFrames frames of the loop.
  backend.SetAudioRecording(true);
  backend.ClearAudioRecorded();
  backend.MixAudio(1);
  const auto next = static_cast<int16_t>(kLargestLagFrames % kLength + 1);
  EXPECT_EQ(backend.AudioRecorded(), (std::vector<int16_t>{next, next}));
}

TEST_P(ClockJump, ASoundThatEndsWithinTheJumpIsOver) {
  const TWave wave = Counting(5000);
  sound.Play(wave);
  backend.AdvanceTime(kLargestLag);
  EXPECT_EQ(sound.PlayingCount(), 0);
  EXPECT_EQ(backend.AudioFramesComputed(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Recording, ClockJump, ::testing::Bool(), [](const auto& info) {
  return info.param ? "recording" : "not_recording";
});

TEST(AudioRecording, KeepsTheLastWindowOfALongRun) {
  TOffscreenBackend backend;
  TApplication app{backend};
  TDXSound sound{nullptr};
  sound.Initialize();
  backend.SetAudioRecording(true);
  backend.SetAudioRecordingWindow(300);
  const TWave wave = Counting(1000);
  sound.Play(wave, 100, true);
  for (int i = 0; i < 100; ++i)
    backend.MixAudio(37); // 3700 frames in all: the loop three times and 700 on
  const std::vector<int16_t>& kept = backend.AudioRecorded();
  ASSERT_EQ(kept.size(), 600u);
  EXPECT_EQ(kept.front(), 401); // frame 3400 of the run, 400 of the fourth loop
  EXPECT_EQ(kept.back(), 700);
  EXPECT_EQ(backend.AudioFramesComputed(), 3700u);
}

} // namespace
