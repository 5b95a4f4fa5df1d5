// Fuzzes the wave file reader: TWave::LoadFromMemory, then, for a wave it accepts,
// playing it through a sound device on the offscreen back end to its end, mixed with
// itself at two volumes and pans, so that the converted samples and the clipping run
// too. The wave is cleared before the mixing: the voices hold its samples.
//
// EWaveError is the reader's answer to bad bytes. Anything else is a finding, and so
// is a wave read that breaks the reader's own promises: stereo frames, at least one,
// and a failed load leaving the wave empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/wave.h>

using namespace tobrix;

namespace {

struct TPlayer {
  TOffscreenBackend backend;
  TApplication application{backend};
  TDXSound sound{nullptr};
  TPlayer() { sound.Initialize(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TPlayer player;
  TWave wave;
  try {
    wave.LoadFromMemory(data, size, "fuzz.wav");
  } catch (const EWaveError&) {
    if (!wave.Empty())
      std::abort();
    return 0;
  }
  if (wave.FrameCount() < 1 || wave.Samples().size() != static_cast<size_t>(wave.FrameCount()) * 2)
    std::abort();
  if (wave.Samples().size() * sizeof(int16_t) > (size_t{64} << 20))
    std::abort();
  const int frames = wave.FrameCount();
  const TVoiceHandle loud = player.sound.Play(wave, 100);
  if (!loud || !player.sound.Play(wave, 37, false, -60))
    std::abort();
  player.sound.SetPan(loud, 45);
  // The voices hold the samples: the wave may go before they are mixed.
  wave.Clear();
  player.backend.MixAudio(frames);
  if (player.sound.PlayingCount() != 0)
    std::abort();
  return 0;
}
