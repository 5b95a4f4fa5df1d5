// What a game may do with waves, wave lists and devices in any order while sounds
// play: reload, clear, move or destroy a playing wave, point a wave list elsewhere,
// destroy a device before the lists that use it, open a second device on the same
// back end. None of it may leave a voice reading freed samples (the ASan build reads
// every mixed sample) or a device that says it is audible while nothing is heard.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "wave_bytes.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/dx_wave_list.h>

using namespace tobrix;
using namespace wave_bytes;

namespace {

// A stereo 44100 Hz file whose frames are 1000, 2000, ... on the left and their
// negatives on the right, so that a mixed frame tells which frame played.
std::vector<uint8_t> CountingFile(int frames, int base = 1000) {
  std::vector<uint8_t> data;
  for (int i = 1; i <= frames; ++i) {
    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(base * i)));
    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(-base * i)));
  }
  return WaveFile({.channels = 2}, data);
}

TWave CountingWave(int frames, int base = 1000) {
  const auto file = CountingFile(frames, base);
  TWave wave;
  wave.LoadFromMemory(file.data(), file.size(), "counting.wav");
  return wave;
}

class SoundLifetime : public ::testing::Test {
protected:
  void SetUp() override {
    backend.SetAudioRecording(true);
    sound.Initialize();
    ASSERT_TRUE(sound.Audible());
  }
  std::vector<int16_t> Mix(int frames) {
    backend.ClearAudioRecorded();
    backend.MixAudio(frames);
    return backend.AudioRecorded();
  }

  TOffscreenBackend backend;
  TApplication app{backend};
  TDXSound sound{nullptr};
};

// --- A playing wave changes or goes ---

struct TWaveChange {
  const char* name;
  // Does something to the playing wave held in slot; may leave slot empty.
  std::function<void(std::unique_ptr<TWave>& slot)> change;
};

std::ostream& operator<<(std::ostream& os, const TWaveChange& c) {
  return os << c.name;
}

class PlayingWaveChanges : public SoundLifetime,
                           public ::testing::WithParamInterface<TWaveChange> {};

TEST_P(PlayingWaveChanges, TheVoiceGoesOnWithTheSoundItStartedWith) {
  auto slot = std::make_unique<TWave>(CountingWave(4));
  const TVoiceHandle voice = sound.Play(*slot, 100, true);
  ASSERT_TRUE(voice);
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{1000, -1000}));

  GetParam().change(slot);

  // Looped: frames 2, 3, 4, then 1 again, from the samples the voice holds.
  EXPECT_EQ(Mix(4), (std::vector<int16_t>{2000, -2000, 3000, -3000, 4000, -4000, 1000, -1000}));
  EXPECT_TRUE(sound.IsPlaying(voice));
  sound.Stop(voice);
  EXPECT_EQ(sound.PlayingCount(), 0);
  EXPECT_EQ(Mix(2), (std::vector<int16_t>{0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PlayingWaveChanges,
    ::testing::Values(TWaveChange{"reloaded",
                                  [](std::unique_ptr<TWave>& slot) {
                                    const auto other = CountingFile(3, 7);
                                    slot->LoadFromMemory(other.data(), other.size(), "other.wav");
                                  }},
                      TWaveChange{"cleared", [](std::unique_ptr<TWave>& slot) { slot->Clear(); }},
                      TWaveChange{"moved_away",
                                  [](std::unique_ptr<TWave>& slot) {
                                    TWave taken = std::move(*slot);
                                    (void)taken; // destroyed here, with the samples it took
                                  }},
                      TWaveChange{"overwritten_by_another",
                                  [](std::unique_ptr<TWave>& slot) { *slot = CountingWave(2, 5); }},
                      TWaveChange{"destroyed", [](std::unique_ptr<TWave>& slot) { slot.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundLifetime, AWaveThatMovesInAGrowingVectorCanStillBeStopped) {
  std::vector<TWave> waves;
  waves.push_back(CountingWave(5));
  ASSERT_TRUE(sound.Play(waves[0], 100, true));
  for (int i = 0; i < 40; ++i) // reallocates, moving the first wave several times
    waves.push_back(CountingWave(1));
  EXPECT_EQ(Mix(2), (std::vector<int16_t>{1000, -1000, 2000, -2000}));
  sound.Stop(waves[0]);
  EXPECT_EQ(sound.PlayingCount(), 0);
}

TEST_F(SoundLifetime, StopByWaveStopsItsCopiesButNotOtherWaves) {
  const TWave wave = CountingWave(3);
  const TWave copy = wave;
  const TWave other = CountingWave(3, 2);
  sound.Play(wave, 100, true);
  sound.Play(copy, 100, true);
  const TVoiceHandle kept = sound.Play(other, 100, true);
  sound.Stop(wave);
  EXPECT_EQ(sound.PlayingCount(), 1);
  EXPECT_TRUE(sound.IsPlaying(kept));
}

// --- Wave lists and their device ---

TWaveCollectionItem* AddLoopedItem(TDXWaveList& list) {
  const auto file = CountingFile(8);
  auto* item = static_cast<TWaveCollectionItem*>(list.Items().Add());
  item->LoadFromMemory(file.data(), file.size(), "loop.wav");
  item->SetLooped(true);
  return item;
}

TEST_F(SoundLifetime, PointingAListElsewhereStopsItsItemsOnTheOldDevice) {
  TDXWaveList list(nullptr);
  list.SetDXSound(&sound);
  ASSERT_TRUE(AddLoopedItem(list)->Play());
  ASSERT_EQ(sound.PlayingCount(), 1);

  list.SetDXSound(nullptr); // muted
  EXPECT_EQ(sound.PlayingCount(), 0);
  list.Items().Clear();
  EXPECT_EQ(Mix(16), std::vector<int16_t>(32, 0));
  EXPECT_FALSE(AddLoopedItem(list)->Play()) << "a list without a device plays nowhere";
}

TEST_F(SoundLifetime, ADestroyedDeviceDetachesTheListsThatUseItWhoeverOwnsThem) {
  TComponent listOwner(nullptr);
  auto* list = new TDXWaveList(&listOwner);
  TWaveCollectionItem* item = nullptr;
  {
    TComponent soundOwner(nullptr);
    auto* other = new TDXSound(&soundOwner);
    other->Initialize();
    list->SetDXSound(other);
    item = AddLoopedItem(*list);
    EXPECT_TRUE(item->Play());
  } // the device goes with its owner, the list stays
  EXPECT_EQ(list->DXSound(), nullptr);
  EXPECT_FALSE(item->Play());
  list->Items().Clear(); // the items stop nothing on a device that is gone
}

TEST_F(SoundLifetime, AListDestroyedBeforeItsDeviceLeavesItAndStopsItsSounds) {
  {
    TDXWaveList list(nullptr);
    list.SetDXSound(&sound);
    ASSERT_TRUE(AddLoopedItem(list)->Play());
  }
  EXPECT_EQ(sound.PlayingCount(), 0);
  sound.Finalize(); // tells no list: the list has gone
}

// --- One output, one owner ---

TEST_F(SoundLifetime, ASecondDeviceOnTheSameBackEndSharesTheOutputAndIsHeard) {
  const TWave wave = CountingWave(4);
  TDXSound second(nullptr);
  second.Initialize();
  ASSERT_TRUE(second.Audible());

  sound.Play(wave, 100, true);
  const TVoiceHandle theirs = second.Play(wave, 50, true);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{1500, -1500})) << "both heard, through one output";
  EXPECT_EQ(sound.PlayingCount(), 1);
  EXPECT_EQ(second.PlayingCount(), 1);

  // Each device steers and stops its own sounds only.
  sound.Stop(theirs);
  sound.StopAll();
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{1000, -1000}));

  // The first device goes: the second one's output stays open and heard.
  sound.Finalize();
  EXPECT_TRUE(backend.AudioOpen());
  EXPECT_TRUE(second.Audible());
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{1500, -1500}));

  second.Finalize();
  EXPECT_FALSE(backend.AudioOpen()) << "the last device closes the output";
}

TEST_F(SoundLifetime, AReinitializedDeviceRejoinsTheOutputAnotherKeptOpen) {
  const TWave wave = CountingWave(2);
  TDXSound second(nullptr);
  second.Initialize();
  sound.Finalize();
  sound.Initialize();
  ASSERT_TRUE(sound.Audible());
  second.Finalize();
  EXPECT_TRUE(backend.AudioOpen());
  ASSERT_TRUE(sound.Play(wave));
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{1000, -1000}));
}

} // namespace
