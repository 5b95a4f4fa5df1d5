// Fuzzes the music decoder: TMusic::LoadFromMemory, then, for a piece it accepts,
// playing it through a sound device on the offscreen back end: once to its end, then
// looped with a fade out, so that decoding past the headers, the resampling, the
// rewinds and the fades all run on the damaged stream.
//
// EMusicError is the loader's answer to bad bytes. Anything else is a finding, and so
// is a piece that stalls (playing without producing frames) or will not stop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/music.h>

using namespace tobrix;

namespace {

// Output frames mixed at a time, and the most one pass may take (ten seconds).
constexpr int kBlockFrames = 4096;
constexpr uint64_t kMostFrames = 10 * 44100;

struct TPlayer {
  TOffscreenBackend backend;
  TApplication application{backend};
  TDXSound sound{nullptr};
  TPlayer() { sound.Initialize(); }
};

// Mixes until the music stops or the bound is reached.
void PlayOut(TPlayer& player) {
  uint64_t mixed = 0;
  while (player.sound.MusicPlaying() && mixed < kMostFrames) {
    player.backend.MixAudio(kBlockFrames);
    mixed += kBlockFrames;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TPlayer player;
  TMusic music;
  try {
    music.LoadFromMemory(data, size, "fuzz.ogg");
  } catch (const EMusicError&) {
    if (!music.Empty())
      std::abort();
    return 0;
  }
  if (music.SampleRate() < 4000 || music.SampleRate() > 192000 || music.Channels() < 1)
    std::abort();

  if (!player.sound.PlayMusic(music, 100, false))
    std::abort();
  PlayOut(player);
  // Long pieces are cut at the bound; the rest must have ended by themselves.
  if (player.sound.MusicPlaying() && player.sound.MusicFramesPlayed() < kMostFrames)
    std::abort();

  if (!player.sound.PlayMusic(music, 80, true, 50))
    std::abort();
  player.backend.MixAudio(kBlockFrames);
  player.sound.StopMusic(20);
  player.backend.MixAudio(kBlockFrames);
  if (player.sound.MusicPlaying())
    std::abort();
  return 0;
}
