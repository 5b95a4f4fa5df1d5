// Steering one sound through the handle Play returns: its volume, its pan, stopping
// it alone; the device's master volume; and handles that outlive their sound.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "wave_bytes.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>

using namespace tobrix;
using namespace wave_bytes;

namespace {

// A stereo wave of frames frames, every sample 10000.
TWave Flat(int frames) {
  // Put16 writes the value 10000 for each of the frames * 2 stereo samples. 10000 fits in a signed
  // 16-bit sample.
  std::vector<uint8_t> data;
  for (int i = 0; i < frames * 2; ++i)
    Put16(data, 10000);
  // The default 44100 Hz rate keeps the frames as they are, so every mixed value can be compared
  // directly with 10000.
  const auto file = WaveFile({.channels = 2}, data);
  TWave wave;
  wave.LoadFromMemory(file.data(), file.size(), "flat.wav");
  return wave;
}

class Voices : public ::testing::Test {
protected:
  // The device is initialized before each test. An ASSERT in SetUp ends the test early if it
  // cannot be heard.
  void SetUp() override {
    backend.SetAudioRecording(true);
    sound.Initialize();
    ASSERT_TRUE(sound.Audible());
  }
  // The first frame mixed now.
  std::vector<int16_t> Frame() {
    backend.ClearAudioRecorded();
    backend.MixAudio(1);
    return backend.AudioRecorded();
  }

  TOffscreenBackend backend;
  TApplication app{backend};
  TDXSound sound{nullptr};
  // A thousand frames outlast anything a test mixes, and most tests also play it looped.
  TWave wave = Flat(1000);
};

struct TGainCase {
  const char* name;
  int volume;
  int pan;
  int master;
  // The expected left and right values for a source sample of 10000 under the case's volume, pan
  // and master.
  int left; // what a sample of 10000 becomes
  int right;
};

std::ostream& operator<<(std::ostream& os, const TGainCase& c) {
  return os << c.name;
}

class VoiceGains : public Voices, public ::testing::WithParamInterface<TGainCase> {};

// The same gains are checked twice. The first time they are given to Play; the second time they
// are applied with SetVolume, SetPan and SetMasterVolume while the voice is already playing.
TEST_P(VoiceGains, SetAtPlayOrChangedWhilePlaying) {
  const TGainCase& c = GetParam();
  sound.SetMasterVolume(c.master);
  const TVoiceHandle atPlay = sound.Play(wave, c.volume, true, c.pan);
  EXPECT_EQ(Frame(),
            (std::vector<int16_t>{static_cast<int16_t>(c.left), static_cast<int16_t>(c.right)}));
  sound.Stop(atPlay);

  sound.SetMasterVolume(100);
  const TVoiceHandle changed = sound.Play(wave, 100, true);
  Frame();
  sound.SetVolume(changed, c.volume);
  sound.SetPan(changed, c.pan);
  sound.SetMasterVolume(c.master);
  EXPECT_EQ(Frame(),
            (std::vector<int16_t>{static_cast<int16_t>(c.left), static_cast<int16_t>(c.right)}));
}

// In all_three, 10000 * 80% * 50% gives 4000 on the left, and pan -25 leaves the right at 75% of
// that, 3000. In clamped, the values 250, -300 and 400 become 100, -100 and 100.
INSTANTIATE_TEST_SUITE_P(Gains, VoiceGains,
                         ::testing::Values(TGainCase{"whole", 100, 0, 100, 10000, 10000},
                                           TGainCase{"half_volume", 50, 0, 100, 5000, 5000},
                                           TGainCase{"hard_left", 100, -100, 100, 10000, 0},
                                           TGainCase{"hard_right", 100, 100, 100, 0, 10000},
                                           TGainCase{"half_right", 100, 50, 100, 5000, 10000},
                                           TGainCase{"half_master", 100, 0, 50, 5000, 5000},
                                           TGainCase{"all_three", 80, -25, 50, 4000, 3000},
                                           TGainCase{"muted_master", 100, 0, 0, 0, 0},
                                           TGainCase{"clamped", 250, -300, 400, 10000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Voices, StoppingOneInstanceLeavesTheOthersOfTheSameWave) {
  const TVoiceHandle first = sound.Play(wave, 100, true);
  const TVoiceHandle second = sound.Play(wave, 30, true);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first == second);
  sound.Stop(first);
  EXPECT_FALSE(sound.IsPlaying(first));
  EXPECT_TRUE(sound.IsPlaying(second));
  // Only the second voice is left, at volume 30, so 10000 becomes 3000.
  EXPECT_EQ(Frame(), (std::vector<int16_t>{3000, 3000}));
}

TEST_F(Voices, AHandleWhoseSoundEndedNeverSteersTheNextSoundOnItsVoice) {
  const TWave shortWave = Flat(2);
  const TVoiceHandle ended = sound.Play(shortWave);
  // Every other voice is taken, so the next sound takes the one that ends.
  for (int i = 1; i < TDXSound::kVoiceCount; ++i)
    ASSERT_TRUE(sound.Play(wave, 0, true));
  backend.MixAudio(2);
  EXPECT_FALSE(sound.IsPlaying(ended));
  const TVoiceHandle next = sound.Play(wave, 100, true);
  ASSERT_TRUE(next);
  // The new sound reuses the voice index of the ended one, but the stale handle must not reach it.
  // The Stop, SetVolume and SetPan calls below are expected to leave the frame at 10000.
  EXPECT_EQ(next.Index(), ended.Index());
  sound.Stop(ended);
  sound.SetVolume(ended, 0);
  sound.SetPan(ended, 100);
  EXPECT_TRUE(sound.IsPlaying(next));
  EXPECT_EQ(Frame(), (std::vector<int16_t>{10000, 10000}));
}

TEST_F(Voices, PlayConvertsToFalseWhenNothingStarts) {
  for (int i = 0; i < TDXSound::kVoiceCount; ++i)
    ASSERT_TRUE(sound.Play(wave, 10, true));
  EXPECT_FALSE(sound.Play(wave)) << "every voice busy";
  EXPECT_FALSE(sound.Play(TWave())) << "an empty wave";
  TDXSound silent(nullptr);
  EXPECT_FALSE(silent.Play(wave)) << "a device that is not initialized";
  // Play's handle tests false when every voice is busy, when the wave is empty, or when the device
  // is not initialized. A default-constructed handle is also false.
  EXPECT_FALSE(TVoiceHandle());
}

TEST_F(Voices, MasterVolumeIsClampedAndKeptAcrossFinalize) {
  sound.SetMasterVolume(140);
  EXPECT_EQ(sound.MasterVolume(), 100);
  sound.SetMasterVolume(-3);
  EXPECT_EQ(sound.MasterVolume(), 0);
  sound.SetMasterVolume(40);
  sound.Finalize();
  sound.Initialize();
  sound.Play(wave, 50, true);
  // The master volume of 40 survives Finalize and Initialize: 10000 * 50 / 100 * 40 / 100 = 2000.
  EXPECT_EQ(Frame(), (std::vector<int16_t>{2000, 2000}));
}

} // namespace
