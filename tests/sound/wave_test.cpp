// The wave reader: what it accepts and how it converts, and the table of files it
// refuses with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "wave_bytes.h"
#include <tobrix/sound/wave.h>

using namespace tobrix;
using namespace wave_bytes;

namespace {

// The samples come back as interleaved stereo 16-bit values at the 44100 Hz output rate, whatever
// the file held.
std::vector<int16_t> Decode(const std::vector<uint8_t>& file) {
  TWave wave;
  wave.LoadFromMemory(file.data(), file.size(), "test.wav");
  return wave.Samples();
}

// --- Conversions ---

TEST(WaveRead, SixteenBitStereoAtTheOutputRateIsKeptAsItIs) {
  const auto file = WaveFile({.channels = 2}, Samples16({1, -2, 32767, -32768, 300, 400}));
  // The extremes 32767 and -32768 pass through unchanged.
  EXPECT_EQ(Decode(file), (std::vector<int16_t>{1, -2, 32767, -32768, 300, 400}));
}

TEST(WaveRead, MonoIsCopiedToBothChannels) {
  const auto file = WaveFile({.channels = 1}, Samples16({5, -6, 7}));
  EXPECT_EQ(Decode(file), (std::vector<int16_t>{5, 5, -6, -6, 7, 7}));
}

TEST(WaveRead, EightBitSamplesAreUnsignedAroundOneHundredTwentyEight) {
  const auto file = WaveFile({.channels = 2, .bits = 8}, {0, 255, 128, 129});
  // 8-bit samples map as (b - 128) * 256: 0 gives -32768, 255 gives 32512, 128 gives 0 and 129
  // gives 256.
  EXPECT_EQ(Decode(file), (std::vector<int16_t>{-32768, 32512, 0, 256}));
}

TEST(WaveRead, ResamplingInterpolatesBetweenNeighbours) {
  // Half the output rate: every source frame, then the point half-way to the next;
  // the last frame has no successor and is held.
  const auto file = WaveFile({.channels = 1, .rate = 22050}, Samples16({0, 1000, -1000}));
  // Each source frame becomes two output frames: itself, then the midpoint to the next. 0 gives 0
  // and 500; 1000 gives 1000 and 0; -1000 is held twice.
  EXPECT_EQ(Decode(file),
            (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, -1000, -1000}));
}

struct TLengthCase {
  const char* name;
  uint32_t rate;
  uint32_t frames;
  // For example, 480 frames at 48000 Hz give 480 * 44100 / 48000 = 441.
  int expectedFrames; // floor(frames * 44100 / rate)
};

std::ostream& operator<<(std::ostream& os, const TLengthCase& c) {
  return os << c.name;
}

class WaveResampledLength : public ::testing::TestWithParam<TLengthCase> {};

TEST_P(WaveResampledLength, LastsAsLongAsTheOriginal) {
  const TLengthCase& c = GetParam();
  const auto file =
      WaveFile({.channels = 1, .rate = c.rate, .bits = 8}, std::vector<uint8_t>(c.frames, 128));
  TWave wave;
  wave.LoadFromMemory(file.data(), file.size(), "length.wav");
  EXPECT_EQ(wave.FrameCount(), c.expectedFrames);
  EXPECT_EQ(wave.Samples().size(), static_cast<size_t>(c.expectedFrames) * 2);
}

INSTANTIATE_TEST_SUITE_P(Rates, WaveResampledLength,
                         ::testing::Values(TLengthCase{"same_rate", 44100, 1000, 1000},
                                           TLengthCase{"half_rate", 22050, 100, 200},
                                           TLengthCase{"quarter_rate", 11025, 100, 400},
                                           TLengthCase{"one_second_at_8000", 8000, 8000, 44100},
                                           TLengthCase{"higher_48000", 48000, 480, 441},
                                           TLengthCase{"highest_192000", 192000, 1920, 441},
                                           TLengthCase{"one_frame_at_a_high_rate_keeps_one", 96000,
                                                       1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveRead, OtherChunksOddSizesAndAPartialLastFrameAreSkipped) {
  // A "LIST" chunk of odd size (so with a pad byte) before the format, and a data
  // chunk with a stray byte after its last whole stereo frame.
  std::vector<TChunk> chunks;
  // Declared and body sizes are both 3 and odd, so RiffFile adds a pad byte that the reader must
  // skip.
  chunks.push_back(TChunk{"LIST", 3, {1, 2, 3}});
  chunks.push_back(FormatChunk({.channels = 2}));
  std::vector<uint8_t> data = Samples16({10, 20, 30, 40});
  data.push_back(0x7F);
  // The 9 data bytes hold two whole 4-byte stereo frames; the ninth byte is dropped. RiffFile pads
  // this chunk too.
  chunks.push_back(DataChunk(data));
  EXPECT_EQ(Decode(RiffFile(chunks)), (std::vector<int16_t>{10, 20, 30, 40}));
}

TEST(WaveRead, ExtensibleFormatWithPcmSamplesIsRead) {
  // Tag 0xFFFE marks the extensible format. The channel count and bits are still read from the
  // usual fields.
  TChunk format = FormatChunk({.tag = 0xFFFE, .channels = 1});
  Put16(format.body, 22);    // extension size
  Put16(format.body, 16);    // valid bits
  Put32(format.body, 4);     // channel mask
  Put16(format.body, 1);     // sub-format GUID: PCM ...
  // 16 bytes of basic fields plus 2 for the extension size plus the 22 extension bytes make 40.
  // The sub-format's first field, 1, marks PCM.
  format.body.resize(40, 0); // ... and the rest of the GUID
  format.declaredSize = 40;
  EXPECT_EQ(Decode(RiffFile({format, DataChunk(Samples16({-9}))})), (std::vector<int16_t>{-9, -9}));
}

TEST(WaveRead, ARefusedLoadKeepsTheSoundItHad) {
  TWave wave;
  const auto good = WaveFile({}, Samples16({1, 2}));
  wave.LoadFromMemory(good.data(), good.size(), "good.wav");
  const auto bad = WaveFile({.bits = 24}, std::vector<uint8_t>(6));
  EXPECT_THROW(wave.LoadFromMemory(bad.data(), bad.size(), "bad.wav"), EWaveError);
  // The earlier mono 1, 2 remains, copied to both channels.
  EXPECT_EQ(wave.Samples(), (std::vector<int16_t>{1, 1, 2, 2}));
}

TEST(WaveRead, AMissingFileIsAnOpenError) {
  TWave wave;
  try {
    wave.LoadFromFile("/nonexistent/folder/boom.wav");
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file /nonexistent/folder/boom.wav");
  }
  // A failed open leaves the wave empty.
  EXPECT_TRUE(wave.Empty());
}

// --- Files refused ---

struct TBadCase {
  const char* name;
  std::vector<uint8_t> file;
  // The fault holds only the text after the common prefix, which the test adds itself.
  const char* fault; // after "Wave file 'bad.wav' is invalid: "
};

std::ostream& operator<<(std::ostream& os, const TBadCase& c) {
  return os << c.name;
}

// Only ever shortens a file: cutting a valid file in the middle makes a truncated one.
std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
  file.resize(size);
  return file;
}

// The body is 8 bytes whatever size is declared. Because the two sizes differ, RiffFile adds no
// pad byte.
std::vector<uint8_t> WithDataDeclaring(uint32_t size) {
  return RiffFile({FormatChunk({}), TChunk{"data", size, Samples16({1, 2, 3, 4})}});
}

// Overwrites the RIFF size in bytes 4 to 7, little-endian.
std::vector<uint8_t> WithRiffSize(std::vector<uint8_t> file, uint32_t size) {
  for (int i = 0; i < 4; ++i)
    file[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
  return file;
}

// A file as a writer that cannot seek back leaves it: the RIFF and 'data' sizes at
// 0xFFFFFFFF, the frames running to the end of the file.
std::vector<uint8_t> Streamed(std::vector<uint8_t> data, const TFormat& format = {}) {
  // The body's length differs from the declared 0xFFFFFFFF, so RiffFile adds no pad and the data
  // ends exactly at the end of the file.
  auto file =
      WithRiffSize(RiffFile({FormatChunk(format), TChunk{"data", 0xFFFFFFFFu, data}}), 0xFFFFFFFFu);
  return file;
}

// The most 8-bit mono frames at 4000 Hz that convert to at most 64 MiB of 44100 Hz
// stereo 16-bit samples: floor(frames * 44100 / 4000) * 4 <= 64 MiB.
constexpr size_t kMostFramesAt4000 = (size_t{16777216} * 4000 + 3999) / 44100;

std::vector<TBadCase> BadCases() {
  const auto good = WaveFile({}, Samples16({1, 2}));
  return {
      {"empty", {}, "it is not a RIFF wave file"},
      {"not_riff", Samples16({1, 2, 3, 4, 5, 6, 7, 8}), "it is not a RIFF wave file"},
      {"riff_of_another_kind",
       [] {
         auto f = WaveFile({}, Samples16({1}));
         // Byte 8 is the first letter of "WAVE", so this RIFF file no longer names the wave kind.
         f[8] = 'A';
         return f;
       }(),
       "it is not a RIFF wave file"},
      // The format chunk's header is there, its body cut after 10 of 16 bytes.
      {"truncated_format_chunk", Cut(good, 12 + 8 + 10),
       "the 'fmt ' chunk runs past the end of the file"},
      {"data_size_past_the_end", WithDataDeclaring(1000),
       "the 'data' chunk runs past the end of the file"},
      {"huge_declared_data_size", WithDataDeclaring(0xFFFFFFF0u),
       "the 'data' chunk runs past the end of the file"},
      {"huge_declared_chunk_size", RiffFile({TChunk{"junk", 0x7FFFFFFFu, {}}}),
       "the 'junk' chunk runs past the end of the file"},
      {"no_format_chunk", RiffFile({DataChunk(Samples16({1}))}), "it has no 'fmt ' chunk"},
      {"no_data_chunk", RiffFile({FormatChunk({})}), "it has no 'data' chunk"},
      {"format_chunk_too_short", RiffFile({TChunk{"fmt ", 4, {1, 0, 1, 0}}, DataChunk({0, 0})}),
       "the 'fmt ' chunk is too short"},
      {"bits_24", WaveFile({.bits = 24}, std::vector<uint8_t>(6)),
       "it has 24 bits a sample (8 or 16 are supported)"},
      {"compressed_adpcm", WaveFile({.tag = 2, .blockSize = 2}, std::vector<uint8_t>(4)),
       "its format 2 is not PCM (compressed waves are not supported)"},
      {"float_samples", WaveFile({.tag = 3, .bits = 32}, std::vector<uint8_t>(8)),
       "its format 3 is not PCM (compressed waves are not supported)"},
      {"zero_channels", WaveFile({.channels = 0, .blockSize = 2}, std::vector<uint8_t>(4)),
       "it has 0 channels (1 or 2 are supported)"},
      {"six_channels", WaveFile({.channels = 6}, std::vector<uint8_t>(12)),
       "it has 6 channels (1 or 2 are supported)"},
      {"absurd_rate", WaveFile({.rate = 10000000}, Samples16({1})),
       "its rate of 10000000 Hz is outside 4000 to 192000 Hz"},
      {"zero_rate", WaveFile({.rate = 0}, Samples16({1})),
       "its rate of 0 Hz is outside 4000 to 192000 Hz"},
      {"block_size_mismatch", WaveFile({.channels = 2, .blockSize = 2}, Samples16({1, 2})),
       "its block size of 2 bytes does not fit 2 channels of 16 bits"},
      {"no_samples", WaveFile({}, {}), "it holds no samples"},
      {"less_than_one_frame", WaveFile({.channels = 2}, {1, 2, 3}), "it holds no samples"},
      {"riff_size_0", WithRiffSize(good, 0), "its RIFF size of 0 bytes leaves no room for 'WAVE'"},
      {"riff_size_3", WithRiffSize(good, 3), "its RIFF size of 3 bytes leaves no room for 'WAVE'"},
      // Streamed data runs to the end of the file; a cut format chunk is still cut.
      {"streamed_without_frames", Streamed({}), "it holds no samples"},
      {"ten_minutes_at_4000_hz_is_106_mb_converted",
       WaveFile({.rate = 4000, .bits = 8}, std::vector<uint8_t>(4000 * 600, 128)),
       "it converts to more than 64 MiB of samples"},
      {"one_frame_over_64_mib_converted",
       WaveFile({.rate = 4000, .bits = 8}, std::vector<uint8_t>(kMostFramesAt4000 + 1, 128)),
       "it converts to more than 64 MiB of samples"},
      {"longer_than_ten_minutes",
       WaveFile({.rate = 4000, .bits = 8}, std::vector<uint8_t>(4000 * 600 + 1, 128)),
       "it lasts longer than 600 seconds"},
  };
}

class WaveRefused : public ::testing::TestWithParam<TBadCase> {};

TEST_P(WaveRefused, WithAMessageNamingTheFileAndTheFault) {
  TWave wave;
  try {
    wave.LoadFromMemory(GetParam().file.data(), GetParam().file.size(), "bad.wav");
    FAIL() << "no error";
  } catch (const EWaveError& e) {
    // The wave must also stay empty after each refusal.
    EXPECT_EQ(e.Message(), std::string("Wave file 'bad.wav' is invalid: ") + GetParam().fault);
  }
  EXPECT_TRUE(wave.Empty());
}

INSTANTIATE_TEST_SUITE_P(Files, WaveRefused, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveRead, TheLongestFileAcceptedConvertsToAtMost64MiB) {
  const auto file =
      WaveFile({.rate = 4000, .bits = 8}, std::vector<uint8_t>(kMostFramesAt4000, 128));
  TWave wave;
  wave.LoadFromMemory(file.data(), file.size(), "long.wav");
  EXPECT_LE(wave.Samples().size() * sizeof(int16_t), size_t{64} << 20);
  // 1521743 frames at 4000 Hz last about 380.4 s.
  EXPECT_GT(wave.DurationMs(), 380000);
}

// --- Streamed files ---

struct TStreamedCase {
  const char* name;
  std::vector<uint8_t> file;
  std::vector<int16_t> samples;
};

std::ostream& operator<<(std::ostream& os, const TStreamedCase& c) {
  return os << c.name;
}

class WaveStreamed : public ::testing::TestWithParam<TStreamedCase> {};

TEST_P(WaveStreamed, LoadsTheFramesThatAreThere) {
  EXPECT_EQ(Decode(GetParam().file), GetParam().samples);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WaveStreamed,
    ::testing::Values(
        TStreamedCase{"both_sizes_unknown", Streamed(Samples16({3, -4, 5})), {3, 3, -4, -4, 5, 5}},
        TStreamedCase{"stereo_with_a_partial_last_frame",
                      [] {
                        auto data = Samples16({1, 2, 3, 4});
                        data.push_back(9);
                        return Streamed(data, {.channels = 2});
                      }(),
                      {1, 2, 3, 4}},
        TStreamedCase{"only_the_data_size_unknown",
                      RiffFile({FormatChunk({}), TChunk{"data", 0xFFFFFFFFu, Samples16({8, 9})}}),
                      {8, 8, 9, 9}},
        TStreamedCase{"riff_size_unknown_data_size_known",
                      WithRiffSize(WaveFile({}, Samples16({6})), 0xFFFFFFFFu),
                      {6, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Downsampling ---

struct TToneCase {
  const char* name;
  uint32_t rate;
  double hz;
  // Both bounds apply to the absolute peak of the converted samples.
  int lowest; // the peak of the converted tone lies within [lowest, highest]
  int highest;
};

std::ostream& operator<<(std::ostream& os, const TToneCase& c) {
  return os << c.name;
}

class WaveDownsampled : public ::testing::TestWithParam<TToneCase> {};

// A tone of amplitude 16000 for a tenth of a second; the peak is taken away from the
// ends, where the filter sees the held edge frames.
TEST_P(WaveDownsampled, KeepsWhatTheOutputCanPlayAndDropsWhatWouldFoldBack) {
  const TToneCase& c = GetParam();
  std::vector<uint8_t> data;
  // A tenth of a second of source frames, for example 9600 at 96000 Hz.
  const int frames = static_cast<int>(c.rate / 10);
  for (int i = 0; i < frames; ++i)
    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(
                    std::lround(16000 * std::sin(2 * M_PI * c.hz * i / c.rate)))));
  const auto samples = Decode(WaveFile({.rate = c.rate}, data));
  int peak = 0;
  // Skipping 400 samples at each end leaves out 200 stereo frames where the filter sees the held
  // edges.
  for (size_t i = 400; i + 400 < samples.size(); ++i)
    peak = std::max(peak, std::abs(int{samples[i]}));
  EXPECT_GE(peak, c.lowest);
  EXPECT_LE(peak, c.highest);
}

// Tones below the output's 22050 Hz limit should keep near their 16000 amplitude. Tones above it
// should fall to at most 160, one percent of 16000.
INSTANTIATE_TEST_SUITE_P(
    Tones, WaveDownsampled,
    ::testing::Values(TToneCase{"pass_1_khz_from_96_khz", 96000, 1000, 15700, 16200},
                      TToneCase{"pass_1_khz_from_192_khz", 192000, 1000, 15700, 16200},
                      TToneCase{"pass_10_khz_from_192_khz", 192000, 10000, 14500, 16300},
                      TToneCase{"drop_30_khz_from_96_khz", 96000, 30000, 0, 160},
                      TToneCase{"drop_40_khz_from_192_khz", 192000, 40000, 0, 160},
                      TToneCase{"drop_70_khz_from_192_khz", 192000, 70000, 0, 160}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
