// The sound device, its wave list and the offscreen back end's sink: what is heard
// when waves play, and what is not when they cannot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "wave_bytes.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/dx_wave_list.h>

using namespace tobrix;
using namespace wave_bytes;

namespace {

// Each test builds its own backend, application, device and list. The tests that play call
// sound.Initialize and list.SetDXSound before they add or play waves.
class SoundTest : public ::testing::Test {
protected:
  // Recording is switched on before any mixing, so that Mix can read back the samples the backend
  // produced.
  void SetUp() override { backend.SetAudioRecording(true); }

  // A 44100 Hz 16-bit wave of the given samples (interleaved when stereo).
  TWaveCollectionItem* AddWave(const char* name, uint32_t channels,
                               std::initializer_list<int> samples, int volume = 100) {
    // Only the channel count is set here; TFormat's defaults supply 44100 Hz and 16 bits, so these
    // waves need no resampling.
    const auto file = WaveFile({.channels = channels}, Samples16(samples));
    auto* item = static_cast<TWaveCollectionItem*>(list.Items().Add());
    item->SetName(name);
    item->LoadFromMemory(file.data(), file.size(), name);
    item->SetVolume(volume);
    return item;
  }

  // The recording is cleared first, so the result holds only this call's frames: interleaved
  // stereo, two values a frame. Mix(5) therefore returns ten values.
  std::vector<int16_t> Mix(int frames) {
    backend.ClearAudioRecorded();
    backend.MixAudio(frames);
    return backend.AudioRecorded();
  }

  // Members are built in declaration order, so the backend exists before app takes it and is
  // destroyed after it.
  TOffscreenBackend backend;
  TApplication app{backend};
  TDXSound sound{nullptr};
  TDXWaveList list{nullptr};
};

TEST_F(SoundTest, TwoWavesTogetherAreAddedWithTheirVolumesAndClipped) {
  sound.Initialize();
  ASSERT_TRUE(sound.Audible());
  list.SetDXSound(&sound);
  AddWave("loud", 2, {1000, -1000, 20000, -20000, 30000, -30000});
  // Mono at half volume: each sample is halved with the quotient truncated toward 0.
  AddWave("half", 1, {501, 20000, -20001, -7}, 50);

  // The name is given in capitals on purpose: the lookup is expected to match "loud" regardless of
  // case.
  ASSERT_TRUE(list.Items().FindItem("LOUD")->Play());
  ASSERT_TRUE(list.Items().FindItem("half")->Play());
  EXPECT_EQ(sound.PlayingCount(), 2);

  // Each value is loud's sample plus half's, and mono half is copied to both channels. 501 * 50 /
  // 100 gives 250, and -20001 gives -10000. In the third frame, -30000 - 10000 = -40000 falls
  // below the 16-bit range and is expected as -32768.
  EXPECT_EQ(Mix(5), (std::vector<int16_t>{
                        1250, -750,    // 1000 + 250, -1000 + 250
                        30000, -10000, // 20000 + 10000, -20000 + 10000
                        20000, -32768, // 30000 - 10000, -30000 - 10000 clipped
                        -3, -3,        // only "half" is left: -7 * 50 / 100
                        0, 0,          // both have ended
                    }));
  EXPECT_EQ(sound.PlayingCount(), 0);
  // Four of the five frames had a playing wave. The fifth, silent frame is expected not to count
  // as audible.
  EXPECT_EQ(backend.AudioFramesAudible(), 4u);
}

TEST_F(SoundTest, SumsAboveTheTopAreClippedToIt) {
  sound.Initialize();
  list.SetDXSound(&sound);
  AddWave("a", 1, {30000, 32767});
  AddWave("b", 1, {30000, 1});
  list.Items().Items(0)->Play();
  list.Items().Items(1)->Play();
  // 30000 + 30000 and 32767 + 1 both exceed 32767, so every value is expected at the top. Each
  // mono frame fills both channels.
  EXPECT_EQ(Mix(2), (std::vector<int16_t>{32767, 32767, 32767, 32767}));
}

TEST_F(SoundTest, TheSameWavePlayedTwiceIsHeardTwice) {
  sound.Initialize();
  list.SetDXSound(&sound);
  TWaveCollectionItem* blip = AddWave("blip", 1, {100, 200});
  blip->Play();
  Mix(1);
  blip->Play(); // starts again from its beginning on a second voice
  // The first Mix took the 100, so the first voice has only 200 left. The second voice starts
  // again at 100: 200 + 100 = 300, then 0 + 200 = 200, then silence.
  EXPECT_EQ(Mix(3), (std::vector<int16_t>{300, 300, 200, 200, 0, 0}));
  EXPECT_EQ(blip->PlayCount(), 2);
}

TEST_F(SoundTest, ALoopedWaveRepeatsUntilStopped) {
  sound.Initialize();
  list.SetDXSound(&sound);
  TWaveCollectionItem* hum = AddWave("hum", 1, {1, 2, 3});
  hum->SetLooped(true);
  hum->Play();
  // The three frames 1, 2, 3 wrap around: seven frames give 1 2 3 1 2 3 1, each on both channels.
  EXPECT_EQ(Mix(7), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1}));
  hum->Stop();
  EXPECT_EQ(sound.PlayingCount(), 0);
  EXPECT_EQ(Mix(2), (std::vector<int16_t>{0, 0, 0, 0}));
}

// Each one-frame tick holds a voice until it is mixed. Once every voice is busy, a further Play
// fails and is not counted.
TEST_F(SoundTest, EveryVoiceBusyRefusesTheNextSound) {
  sound.Initialize();
  list.SetDXSound(&sound);
  TWaveCollectionItem* tick = AddWave("tick", 1, {1});
  for (int i = 0; i < TDXSound::kVoiceCount; ++i)
    ASSERT_TRUE(tick->Play()) << "voice " << i;
  EXPECT_FALSE(tick->Play());
  EXPECT_EQ(tick->PlayCount(), TDXSound::kVoiceCount);
  // The kVoiceCount ticks of value 1 add up in the single frame. All of them end there, which
  // frees every voice for the next Play.
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{TDXSound::kVoiceCount, TDXSound::kVoiceCount}));
  EXPECT_TRUE(tick->Play()) << "the voices are free again";
}

TEST_F(SoundTest, TheClockPullsTheFramesItsMillisecondsHold) {
  sound.Initialize();
  // One millisecond at 44100 Hz is 44.1 frames. Ten such steps carry their tenths up to exactly
  // 441.
  backend.AdvanceTime(1); // 44.1 frames: 44 now, the tenth carried
  EXPECT_EQ(backend.AudioFramesMixed(), 44u);
  for (int i = 0; i < 9; ++i)
    backend.AdvanceTime(1);
  EXPECT_EQ(backend.AudioFramesMixed(), 441u);
  backend.AdvanceTime(1000);
  EXPECT_EQ(backend.AudioFramesMixed(), 441u + 44100u);
  backend.SetTime(5000000);
  // SetTime moves the clock to a new value but mixes none of the frames in between.
  EXPECT_EQ(backend.AudioFramesMixed(), 441u + 44100u) << "setting the clock mixes nothing";
}

TEST_F(SoundTest, AWaveDestroyedWhilePlayingStopsFirst) {
  sound.Initialize();
  list.SetDXSound(&sound);
  AddWave("gone", 1, {9, 9, 9})->Play();
  // Deleting the item is expected to take its voice out of the mix, so the next frame is silent.
  list.Items().Delete(0);
  EXPECT_EQ(sound.PlayingCount(), 0);
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{0, 0}));
}

TEST_F(SoundTest, ANewSoundForAPlayingWaveStopsTheOldOneFirst) {
  sound.Initialize();
  list.SetDXSound(&sound);
  TWaveCollectionItem* item = AddWave("swap", 1, {4, 4, 4, 4});
  item->Play();
  Mix(1);
  // The reader refuses 24-bit samples, so this load throws before anything changes.
  const auto refused = WaveFile({.bits = 24}, std::vector<uint8_t>(6));
  EXPECT_THROW(item->LoadFromMemory(refused.data(), refused.size(), "bad.wav"), EWaveError);
  EXPECT_EQ(sound.PlayingCount(), 1) << "a refused file leaves the sound playing";
  // Unlike the refused file, a load that succeeds stops the voice that was playing the old
  // samples.
  const auto other = WaveFile({}, Samples16({8}));
  item->LoadFromMemory(other.data(), other.size(), "other.wav");
  EXPECT_EQ(sound.PlayingCount(), 0);
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{0, 0}));
  item->Play();
  EXPECT_EQ(Mix(1), (std::vector<int16_t>{8, 8}));
}

// With no device the backend offers no output. Initialize still succeeds, but the device is not
// audible, and Play returns false and counts nothing.
TEST_F(SoundTest, WithoutAnAudioDeviceTheSoundStartsSilentWithoutAnError) {
  backend.SetAudioAvailable(false);
  EXPECT_NO_THROW(sound.Initialize());
  EXPECT_TRUE(sound.Initialized());
  EXPECT_FALSE(sound.Audible());
  EXPECT_FALSE(backend.AudioOpen());
  list.SetDXSound(&sound);
  TWaveCollectionItem* beep = AddWave("beep", 1, {5});
  EXPECT_FALSE(beep->Play());
  EXPECT_EQ(beep->PlayCount(), 0);
  EXPECT_EQ(sound.PlayingCount(), 0);
}

TEST_F(SoundTest, FinalizeClosesTheOutputAndStopsEverySound) {
  sound.Initialize();
  list.SetDXSound(&sound);
  AddWave("long", 1, {1, 1, 1, 1})->Play();
  // After Finalize the device counts as uninitialized, so the Play below is refused.
  sound.Finalize();
  EXPECT_FALSE(backend.AudioOpen());
  EXPECT_FALSE(sound.Initialized());
  EXPECT_EQ(sound.PlayingCount(), 0);
  EXPECT_FALSE(list.Items().Items(0)->Play());
}

TEST_F(SoundTest, FindItemNamesTheWaveItDoesNotHave) {
  AddWave("one", 1, {1});
  // Find returns null for a missing name, where FindItem throws EWaveCollectionError naming the
  // wave.
  EXPECT_EQ(list.Items().Find("ONE"), list.Items().Items(0));
  EXPECT_EQ(list.Items().Find("two"), nullptr);
  try {
    list.Items().FindItem("two");
    FAIL() << "no error";
  } catch (const EWaveCollectionError& e) {
    EXPECT_EQ(e.Message(), "Wave 'two' not found");
  }
}

// --- A wave list given a file it cannot play ---

struct TListFileCase {
  const char* name;
  // An empty byte list means no file is written, which is how the "missing" case is made.
  std::vector<uint8_t> bytes; // none: the file does not exist
  // The placeholder FILE is replaced with the real path before the messages are compared.
  const char* message;        // with FILE standing for the file's path
};

// gtest prints a case by its name rather than by its bytes.
std::ostream& operator<<(std::ostream& os, const TListFileCase& c) {
  return os << c.name;
}

class WaveListRefusesFile : public SoundTest, public ::testing::WithParamInterface<TListFileCase> {
protected:
  void TearDown() override { std::filesystem::remove(path); }
  // The process id in the name keeps separate test processes from writing the same temporary file.
  // TearDown's remove just returns false when no file was written.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("tobrix_sound_test_" + std::to_string(::getpid()) + ".wav"))
                         .string();
};

TEST_P(WaveListRefusesFile, WithItsErrorAndPlaysNothing) {
  if (!GetParam().bytes.empty()) {
    // The stream closes at the end of the if block, so the bytes are on disk before AddFromFile
    // opens the path.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(GetParam().bytes.data()),
              static_cast<std::streamsize>(GetParam().bytes.size()));
  }
  sound.Initialize();
  list.SetDXSound(&sound);
  std::string expected = GetParam().message;
  // Every case's message holds FILE exactly once, so find always returns a position to replace.
  expected.replace(expected.find("FILE"), 4, path);
  try {
    list.Items().AddFromFile("broken", path);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), expected);
  }
  // A refused file must leave no item behind, neither counted nor findable by name.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Items().Find("broken"), nullptr);
  backend.AdvanceTime(100);
  // The output stays open and keeps mixing frames; none of them may carry sound.
  EXPECT_GT(backend.AudioFramesMixed(), 0u);
  EXPECT_EQ(backend.AudioFramesAudible(), 0u);
}

// The malformed file declares a 4000-byte data chunk but holds only 4 bytes. The 24-bit file is
// refused for its sample size.
INSTANTIATE_TEST_SUITE_P(
    Files, WaveListRefusesFile,
    ::testing::Values(
        TListFileCase{"missing", {}, "Cannot open file FILE"},
        TListFileCase{
            "malformed", RiffFile({FormatChunk({}), TChunk{"data", 4000, Samples16({1, 2})}}),
            "Wave file 'FILE' is invalid: the 'data' chunk runs past the end of the file"},
        TListFileCase{
            "bits_24", WaveFile({.bits = 24}, std::vector<uint8_t>(6)),
            "Wave file 'FILE' is invalid: it has 24 bits a sample (8 or 16 are supported)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, AWaveListLoadsAFileAndPlaysIt) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tobrix_sound_good_" + std::to_string(::getpid()) + ".wav"))
                               .string();
  {
    // 22050 Hz mono 400, 800 resamples to 400, 600, 800, 800, the last frame being held. Volume 25
    // then gives 100, 150, 200, 200, each on both channels.
    const auto bytes = WaveFile({.channels = 1, .rate = 22050}, Samples16({400, 800}));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  sound.Initialize();
  list.SetDXSound(&sound);
  TWaveCollectionItem* item = list.Items().AddFromFile("coin", path);
  // The file is removed right after loading, so the samples that play below come from memory.
  std::filesystem::remove(path);
  item->SetVolume(25);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(item->Play());
  EXPECT_EQ(Mix(5), (std::vector<int16_t>{100, 100, 150, 150, 200, 200, 200, 200, 0, 0}));
}

} // namespace
