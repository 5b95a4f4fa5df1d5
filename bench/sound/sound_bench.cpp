// The sound device's mixing and the wave reader. BM_Mix mixes one audio buffer (1024
// frames, 23 ms at 44100 Hz) of n voices through the offscreen back end's sink, as an
// audio output pulls it, and reports the heap allocations per buffer, counted by the
// replaced global operator new of allocation_counter.cpp. BM_MixSilence is the same
// pull with no voice playing: the cost of the pull and of clearing the sums, the
// baseline the voices add to. BM_MixSteered mixes 16 panned voices under a master
// volume while the game changes one voice's volume and pan through its handle every
// buffer. BM_MixMusic is BM_Mix with a piece of music streamed from Ogg Vorbis playing
// looped as well (decoded as the buffer is pulled; at 48000 frames a second it is
// resampled too). BM_ClockJump moves the offscreen clock by the largest frame lag with
// a looped voice playing (the sink mixes only its recording window of 60 s).
// BM_LoadWave decodes a one-second wave and converts it (96 and 192 kHz through the
// low-pass filter).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "ogg_bytes.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/music.h>
#include <tobrix/sound/wave.h>

using namespace tobrix;

namespace {

constexpr int kBufferFrames = 1024;

// A wave file of frames 16-bit frames at rate, channels wide: a ramp.
std::vector<uint8_t> WaveFile(int frames, uint32_t rate, uint16_t channels) {
  const uint32_t block = channels * 2u;
  const uint32_t dataSize = static_cast<uint32_t>(frames) * block;
  std::vector<uint8_t> file;
  auto put = [&file](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto id = [&file](const char* s) {
    for (int i = 0; i < 4; ++i)
      file.push_back(static_cast<uint8_t>(s[i]));
  };
  id("RIFF");
  put(36 + dataSize, 4);
  id("WAVE");
  id("fmt ");
  put(16, 4);
  put(1, 2); // PCM
  put(channels, 2);
  put(rate, 4);
  put(rate * block, 4);
  put(block, 2);
  put(16, 2);
  id("data");
  put(dataSize, 4);
  for (int i = 0; i < frames * channels; ++i)
    put(static_cast<uint16_t>((i * 53) % 40000 - 20000), 2);
  return file;
}

struct TMixer {
  TMixer() {
    sound.Initialize();
    // Long enough that no voice ends during a run.
    const auto file = WaveFile(44100 * 30, 44100, 2);
    wave.LoadFromMemory(file.data(), file.size(), "bench.wav");
  }
  TOffscreenBackend backend;
  TApplication app{backend};
  TDXSound sound{nullptr};
  TWave wave;
};

void RunMix(benchmark::State& state, int voices, int musicRate = 0) {
  TMixer mixer;
  TMusic music;
  if (musicRate > 0) {
    // Ten seconds of a chord, so that the decoder works as it would on real music.
    const int frames = musicRate * 10;
    std::vector<float> samples = ogg_bytes::Sine(frames, 2, musicRate, 220, 0.3);
    const std::vector<float> fifth = ogg_bytes::Sine(frames, 2, musicRate, 330, 0.2);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] += fifth[i];
    const auto file = ogg_bytes::OggFile(samples, 2, musicRate, 0.4f);
    music.LoadFromMemory(file.data(), file.size(), "bench.ogg");
    if (!mixer.sound.PlayMusic(music, 80, true)) {
      state.SkipWithError("the music does not play");
      return;
    }
  }
  for (int i = 0; i < voices; ++i)
    mixer.sound.Play(mixer.wave, 40 + i * 7, true);
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    mixer.backend.MixAudio(kBufferFrames);
    allocations += AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * kBufferFrames);
  state.counters["voices"] = voices;
  state.counters["music"] = musicRate > 0 && mixer.sound.MusicPlaying() ? 1 : 0;
  state.counters["allocs_per_buffer"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_Mix(benchmark::State& state) {
  RunMix(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(8)->Arg(16);

void BM_MixSilence(benchmark::State& state) {
  RunMix(state, 0);
}
BENCHMARK(BM_MixSilence);

void BM_MixSteered(benchmark::State& state) {
  TMixer mixer;
  mixer.sound.SetMasterVolume(80);
  TVoiceHandle voices[TDXSound::kVoiceCount];
  for (int i = 0; i < TDXSound::kVoiceCount; ++i)
    voices[i] = mixer.sound.Play(mixer.wave, 40 + i * 3, true, i * 12 - 90);
  uint64_t allocations = 0;
  int turn = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    const TVoiceHandle voice = voices[turn % TDXSound::kVoiceCount];
    mixer.sound.SetVolume(voice, 30 + turn % 70);
    mixer.sound.SetPan(voice, turn % 200 - 100);
    mixer.backend.MixAudio(kBufferFrames);
    allocations += AllocationCount() - before;
    ++turn;
  }
  state.SetItemsProcessed(state.iterations() * kBufferFrames);
  state.counters["allocs_per_buffer"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixSteered);

void BM_ClockJump(benchmark::State& state) {
  TMixer mixer;
  mixer.sound.Play(mixer.wave, 100, true);
  for (auto _ : state)
    mixer.backend.AdvanceTime(2147483647);
  state.counters["frames_computed_per_jump"] =
      static_cast<double>(mixer.backend.AudioFramesComputed()) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClockJump)->Unit(benchmark::kMillisecond);

// range(0) voices and music at range(1) frames a second.
void BM_MixMusic(benchmark::State& state) {
  RunMix(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_MixMusic)->Args({0, 44100})->Args({0, 48000})->Args({16, 44100});

// One second of 16-bit sound at the given rate and channel count.
void BM_LoadWave(benchmark::State& state) {
  const auto rate = static_cast<uint32_t>(state.range(0));
  const auto channels = static_cast<uint16_t>(state.range(1));
  const auto file = WaveFile(static_cast<int>(rate), rate, channels);
  TWave wave;
  for (auto _ : state) {
    wave.LoadFromMemory(file.data(), file.size(), "bench.wav");
    benchmark::DoNotOptimize(wave.Samples().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LoadWave)->Args({44100, 2})->Args({22050, 1})->Args({96000, 2})->Args({192000, 1});

} // namespace

BENCHMARK_MAIN();
