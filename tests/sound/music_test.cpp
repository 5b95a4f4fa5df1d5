// Music streamed from Ogg Vorbis files: what loading refuses, and what the offscreen
// back end's sink hears while a piece plays on the sound device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music_stream.h"
#include "ogg_bytes.h"
#include "wave_bytes.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/music.h>

using namespace tobrix;

namespace {

constexpr int kRate = TAudioSource::kSampleRate;

// The root mean square of the left channel of interleaved stereo frames [from, to).
double Rms(const std::vector<int16_t>& stereo, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i)
    sum += double(stereo[i * 2]) * stereo[i * 2];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Rising zero crossings of the left channel of frames [from, to).
int RisingCrossings(const std::vector<int16_t>& stereo, size_t from, size_t to) {
  int count = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (stereo[(i - 1) * 2] < 0 && stereo[i * 2] >= 0)
      ++count;
  return count;
}

class MusicTest : public ::testing::Test {
protected:
  void SetUp() override {
    backend.SetAudioRecording(true);
    sound.Initialize();
    ASSERT_TRUE(sound.Audible());
  }

  void Load(TMusic& into, int ms, int channels = 2, int rate = kRate, double hz = 1000.0) {
    const auto file = ogg_bytes::SineOgg(ms, channels, rate, hz);
    into.LoadFromMemory(file.data(), file.size(), "piece.ogg");
  }

  std::vector<int16_t> Mix(int frames) {
    backend.ClearAudioRecorded();
    backend.MixAudio(frames);
    return backend.AudioRecorded();
  }

  TOffscreenBackend backend;
  TApplication app{backend};
  TDXSound sound{nullptr};
  TMusic music;
};

// A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) of full scale.
constexpr double kSineRms = 0.5 / M_SQRT2 * 32767;

TEST_F(MusicTest, ALoadedPieceSaysWhatItHolds) {
  EXPECT_TRUE(music.Empty());
  Load(music, 1500, 1, 22050);
  EXPECT_FALSE(music.Empty());
  EXPECT_EQ(music.SampleRate(), 22050);
  EXPECT_EQ(music.Channels(), 1);
  EXPECT_EQ(music.DurationMs(), 1500);
  music.Clear();
  EXPECT_TRUE(music.Empty());
  EXPECT_FALSE(sound.PlayMusic(music));
}

// Each source rate plays as long as it lasts and at its own pitch.
struct TRateCase {
  const char* name;
  int rate;
  int channels;
};

class MusicRateTest : public MusicTest, public ::testing::WithParamInterface<TRateCase> {};

TEST_P(MusicRateTest, APiecePlayedOnceKeepsItsLengthAndPitch) {
  Load(music, 500, GetParam().channels, GetParam().rate, 1000.0);
  ASSERT_TRUE(sound.PlayMusic(music, 100, false));
  const auto heard = Mix(kRate);
  EXPECT_FALSE(sound.MusicPlaying());
  EXPECT_NEAR(double(sound.MusicFramesPlayed()), kRate / 2, 8);
  // 1000 Hz over 400 ms in the middle: 400 rising crossings.
  EXPECT_NEAR(RisingCrossings(heard, kRate / 20, kRate * 9 / 20), 400, 2);
  EXPECT_NEAR(Rms(heard, kRate / 20, kRate * 9 / 20), kSineRms, kSineRms * 0.06);
  // Both channels carry it; after the end there is silence.
  EXPECT_NEAR(heard[kRate / 4 * 2], heard[kRate / 4 * 2 + 1], 2000);
  EXPECT_EQ(Rms(heard, kRate / 2 + 8, kRate), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, MusicRateTest,
                         ::testing::Values(TRateCase{"Mono8000", 8000, 1},
                                           TRateCase{"Stereo22050", 22050, 2},
                                           TRateCase{"Stereo44100", 44100, 2},
                                           TRateCase{"Mono48000", 48000, 1},
                                           TRateCase{"Stereo96000", 96000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, ALoopedPiecePlaysOnUntilStopped) {
  Load(music, 250);
  ASSERT_TRUE(sound.PlayMusic(music));
  const auto heard = Mix(kRate);
  EXPECT_TRUE(sound.MusicPlaying());
  EXPECT_EQ(sound.MusicFramesPlayed(), uint64_t(kRate));
  // Every quarter of the second carries the sine, the seams included.
  for (int quarter = 0; quarter < 4; ++quarter)
    EXPECT_NEAR(Rms(heard, quarter * kRate / 4, (quarter + 1) * kRate / 4), kSineRms,
                kSineRms * 0.1)
        << "quarter " << quarter;
  sound.StopMusic();
  EXPECT_FALSE(sound.MusicPlaying());
  EXPECT_EQ(Rms(Mix(1000), 0, 1000), 0.0);
}

TEST_F(MusicTest, VolumeScalesThePieceAndVoicesAreLeftFree) {
  Load(music, 1000);
  ASSERT_TRUE(sound.PlayMusic(music, 50));
  EXPECT_EQ(sound.MusicVolume(), 50);
  EXPECT_EQ(sound.PlayingCount(), 0);
  EXPECT_NEAR(Rms(Mix(kRate / 4), 0, kRate / 4), kSineRms / 2, kSineRms * 0.05);
  sound.SetMusicVolume(0);
  EXPECT_EQ(Rms(Mix(1000), 0, 1000), 0.0);
  EXPECT_TRUE(sound.MusicPlaying());
}

TEST_F(MusicTest, FadesRampTheVolumeAndAFadeOutEndsThePiece) {
  Load(music, 2000);
  ASSERT_TRUE(sound.PlayMusic(music, 100, true, 400));
  const auto in = Mix(kRate / 2);
  const double first = Rms(in, 0, kRate / 20);
  const double middle = Rms(in, kRate / 10, kRate / 10 + kRate / 20);
  const double after = Rms(in, kRate * 2 / 5 + 10, kRate / 2);
  EXPECT_LT(first, kSineRms * 0.15);
  EXPECT_GT(middle, first * 2);
  EXPECT_GT(after, middle * 1.5);
  EXPECT_NEAR(after, kSineRms, kSineRms * 0.06);

  sound.StopMusic(200);
  EXPECT_TRUE(sound.MusicPlaying());
  const auto out = Mix(kRate / 2);
  EXPECT_GT(Rms(out, 0, kRate / 20), Rms(out, kRate / 10, kRate / 10 + kRate / 20));
  EXPECT_EQ(Rms(out, kRate / 5 + 1, kRate / 2), 0.0);
  EXPECT_FALSE(sound.MusicPlaying());
  // Played again, it starts at the volume it had.
  ASSERT_TRUE(sound.PlayMusic(music));
  EXPECT_NEAR(Rms(Mix(kRate / 10), 0, kRate / 10), kSineRms, kSineRms * 0.06);
}

TEST_F(MusicTest, ADeviceThatCannotBeHeardPlaysNoMusic) {
  TOffscreenBackend silentBackend;
  silentBackend.SetAudioAvailable(false);
  TApplication silentApp{silentBackend};
  TDXSound silent{nullptr};
  silent.Initialize();
  Load(music, 100);
  EXPECT_FALSE(silent.PlayMusic(music));
  EXPECT_EQ(music.Device(), nullptr);
}

// Whoever goes first, the other is told: the sanitizers catch a stale pointer here.
TEST_F(MusicTest, MusicDestroyedWhilePlayingLeavesTheDevice) {
  auto piece = std::make_unique<TMusic>();
  Load(*piece, 500);
  ASSERT_TRUE(sound.PlayMusic(*piece));
  Mix(100);
  piece.reset();
  EXPECT_EQ(sound.Music(), nullptr);
  EXPECT_FALSE(sound.MusicPlaying());
  EXPECT_EQ(Rms(Mix(1000), 0, 1000), 0.0);
}

TEST_F(MusicTest, MusicReloadedOrClearedWhilePlayingStopsFirst) {
  Load(music, 500);
  ASSERT_TRUE(sound.PlayMusic(music));
  Mix(100);
  Load(music, 300, 1, 22050);
  EXPECT_EQ(sound.Music(), nullptr);
  EXPECT_EQ(Rms(Mix(1000), 0, 1000), 0.0);
  ASSERT_TRUE(sound.PlayMusic(music));
  Mix(100);
  music.Clear();
  EXPECT_EQ(sound.Music(), nullptr);
  EXPECT_EQ(Rms(Mix(1000), 0, 1000), 0.0);
}

TEST_F(MusicTest, ADeviceThatGoesLetsGoOfItsMusic) {
  auto device = std::make_unique<TDXSound>(nullptr);
  device->Initialize();
  Load(music, 500);
  ASSERT_TRUE(device->PlayMusic(music));
  EXPECT_EQ(music.Device(), device.get());
  device.reset();
  EXPECT_EQ(music.Device(), nullptr);
  // Playing it on another device moves it there.
  ASSERT_TRUE(sound.PlayMusic(music));
  TMusic other;
  Load(other, 500);
  ASSERT_TRUE(sound.PlayMusic(other));
  EXPECT_EQ(music.Device(), nullptr);
  EXPECT_EQ(sound.Music(), &other);
}

// Refused files: the message names the file and the fault, and the music loaded
// before is kept.
struct TBadFileCase {
  const char* name;
  std::vector<uint8_t> (*make)();
  const char* fault;
};

std::vector<uint8_t> Good() {
  return ogg_bytes::SineOgg(200, 2, 44100);
}

class MusicRefusalTest : public ::testing::TestWithParam<TBadFileCase> {};

// The good file with its comment count set to 2^28, far more than the packet holds.
std::vector<uint8_t> CommentCountPastItsPacket() {
  auto bytes = Good();
  const std::string marker = "\x03vorbis";
  const size_t at = static_cast<size_t>(
      std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) - bytes.begin());
  const size_t vendor = bytes[at + 7] | bytes[at + 8] << 8;
  const size_t count = at + 11 + vendor;
  bytes[count] = 0;
  bytes[count + 1] = 0;
  bytes[count + 2] = 0;
  bytes[count + 3] = 0x10;
  return bytes;
}

TEST_P(MusicRefusalTest, IsRefusedWithItsFault) {
  TMusic music;
  const auto good = Good();
  music.LoadFromMemory(good.data(), good.size(), "good.ogg");
  const auto bytes = GetParam().make();
  try {
    music.LoadFromMemory(bytes.data(), bytes.size(), "bad.ogg");
    FAIL() << "loaded";
  } catch (const EMusicError& e) {
    EXPECT_EQ(std::string(e.what()),
              std::string("Music file 'bad.ogg' is invalid: ") + GetParam().fault);
  }
  EXPECT_EQ(music.DurationMs(), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MusicRefusalTest,
    ::testing::Values(
        TBadFileCase{"Empty", [] { return std::vector<uint8_t>{}; },
                     "the file ends inside its headers"},
        TBadFileCase{"AWaveFile",
                     [] {
                       return wave_bytes::WaveFile({}, wave_bytes::Samples16({1, 2, 3, 4}));
                     },
                     "it is not an Ogg stream"},
        TBadFileCase{"CutInItsHeaders",
                     [] {
                       auto bytes = Good();
                       bytes.resize(200); // in the page of the comment and setup headers
                       return bytes;
                     },
                     "the file ends inside its headers"},
        TBadFileCase{"HeadersOnly",
                     [] {
                       // Header pages are flushed apart: keep the bytes up to the
                       // first audio page.
                       auto bytes = Good();
                       size_t at = 4, pages = 0;
                       for (; at + 4 < bytes.size(); ++at)
                         if (bytes[at] == 'O' && bytes[at + 1] == 'g' && bytes[at + 2] == 'g' &&
                             bytes[at + 3] == 'S' && ++pages == 2)
                           break;
                       bytes.resize(at);
                       return bytes;
                     },
                     "it holds no sound that can be decoded"},
        TBadFileCase{"CommentCountPastItsPacket", CommentCountPastItsPacket,
                     "its comment header is cut short"},
        TBadFileCase{"CommentCountPastItsPacketOnAContinuedPage",
                     [] {
                       // The second page (after the first's 58 bytes) says it continues
                       // a packet; the decoder reads the comments from it all the same.
                       auto bytes = CommentCountPastItsPacket();
                       bytes[58 + 5] |= 1;
                       return bytes;
                     },
                     "its comment header is cut short"},
        TBadFileCase{"SetupHeaderDamaged",
                     [] {
                       auto bytes = Good();
                       // The codebooks follow "vorbis" in the third header packet.
                       const std::string marker = "\x05vorbis";
                       auto at =
                           std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
                       for (size_t i = 0; i < 40; ++i)
                         at[marker.size() + 12 + i] = 0xFF;
                       return bytes;
                     },
                     "its setup header is invalid"}),
    [](const auto& info) { return std::string(info.param.name); });

// A clock jump moves the stream on by arithmetic: nothing is decoded for the frames
// skipped, a looped piece carries on where it would be, one played once ends.
TEST(MusicSkipTest, AJumpSeeksInsteadOfDecoding) {
  // One second of silence, then one of a sine: the place after a jump is audible.
  std::vector<float> samples = ogg_bytes::Sine(2 * 22050, 1, 22050, 500, 0.5);
  std::fill(samples.begin(), samples.begin() + 22050, 0.0f);
  const auto file = ogg_bytes::OggFile(samples, 1, 22050);
  auto decoder = std::make_unique<TVorbisDecoder>(file, "jump.ogg");
  ASSERT_EQ(decoder->LengthFrames(), 44100u);
  TMusicStream stream(std::move(decoder));
  std::vector<int32_t> sums(2 * 4410);
  auto energy = [&] {
    std::fill(sums.begin(), sums.end(), 0);
    stream.MixInto(sums.data(), 4410);
    int64_t total = 0;
    for (int32_t s : sums)
      total += std::abs(s);
    return total;
  };

  stream.Start(100, true, 1000);
  // 2147483647 ms, the largest jump: 94,704,028,832 output frames, 47,352,014,416
  // source frames, which modulo the loop of 44100 land 1.65 s in (in the sine), the
  // fade long over.
  stream.Skip(uint64_t{2147483647} * kRate / 1000);
  EXPECT_TRUE(stream.Playing());
  EXPECT_GT(energy(), 4410 * 5000);
  // 60.1 s on from 0 modulo 2 s: at 0.1 s, in the silence.
  stream.Start(100, true, 0);
  stream.Skip(uint64_t{60100} * kRate / 1000);
  EXPECT_LT(energy(), 4410 * 200);

  stream.Start(100, false, 0);
  stream.Skip(3 * kRate);
  EXPECT_FALSE(stream.Playing());

  stream.Start(100, true, 0);
  stream.Stop(500);
  stream.Skip(kRate);
  EXPECT_FALSE(stream.Playing());
}

TEST(MusicFileTest, AMissingFileIsACannotOpenError) {
  TMusic music;
  EXPECT_THROW(music.LoadFromFile("/nonexistent/piece.ogg"), EFOpenError);
}

} // namespace
