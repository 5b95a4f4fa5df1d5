#pragma once
#include <array>
#include <cstdint>

#include <tobrix/platform/audio_source.h>

namespace tobrix {

// The voices of a sound device and their mixing. A voice plays one run of stereo
// samples that someone else owns, at a volume, once or looped; mixing adds the voices
// up and clips the sums to 16 bits. Nothing here allocates: the voices are a fixed
// array, and a block of sums lives on the stack.
//
// Not locked itself: the device holds the back end's audio lock around Start, Stop
// and PlayingCount, and the back end holds it around MixAudio.
class TMusicStream;

class TSoundMixer final : public TAudioSource {
public:
  static constexpr int kVoiceCount = 16;

  // Starts samples (frames stereo frames, at least one) on a free voice with volume in
  // percent (0 to 100). key names what is playing, for Stop. False when every voice is
  // busy. The samples must stay valid until the voice ends or is stopped.
  bool Start(const int16_t* samples, int frames, int volume, bool looped, const void* key);
  // Ends every voice started with key.
  void Stop(const void* key);
  void StopAll();
  int PlayingCount() const;
  // The music mixed in with the voices (not owned), or none.
  void SetMusic(TMusicStream* music) { music_ = music; }

  // Each output sample is the sum over the voices of sample * volume / 100 (the
  // quotient truncated toward zero), clipped to -32768..32767. A voice that reaches
  // its end becomes free, or starts again from its beginning when looped.
  void MixAudio(int16_t* out, int frames) noexcept override;

private:
  struct TVoice {
    const int16_t* samples = nullptr; // none when the voice is free; not owned
    int frames = 0;
    int position = 0; // the next frame to play
    int volume = 0;
    bool looped = false;
    const void* key = nullptr;
  };
  void MixBlock(int16_t* out, int frames) noexcept;

  std::array<TVoice, kVoiceCount> voices_{};
  TMusicStream* music_ = nullptr;
};

} // namespace tobrix
