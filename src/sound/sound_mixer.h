#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <tobrix/platform/audio_source.h>
#include <tobrix/sound/voice_handle.h>

namespace tobrix {

// The voices of an audio output and their mixing. A voice plays one run of stereo
// samples at a volume and a pan, once or looped; mixing adds the voices up and clips
// the sums to 16 bits.
//
// A voice holds a shared reference to the samples it plays, which never change once
// loaded: a wave that is reloaded, cleared, moved or destroyed only drops its own
// reference, so no voice can read freed samples. The reference is dropped on the
// game's side (Start, Stop, StopAll), never during MixAudio, so that the audio thread
// never frees memory.
//
// Every voice belongs to an owner (the device that started it); several devices on one
// back end share one mixer, each steering and stopping its own voices only.
//
// Nothing here allocates while mixing: the voices are a fixed array, and a block of
// sums lives on the stack. Not locked itself: the device holds the back end's audio
// lock around every call but MixAudio and Skip, which the back end calls with it held.
//
// The music, when one plays, is mixed in with the voices.
class TMusicStream;

class TSoundMixer final : public TAudioSource {
public:
  using TSamples = std::shared_ptr<const std::vector<int16_t>>;
  static constexpr int kVoiceCount = 16;

  // Starts samples (interleaved stereo, at least one frame) on a free voice of owner
  // with volume in percent (0 to 100), pan from -100 (left only) to 100 (right only)
  // and owner's master volume in percent. No handle when every voice is busy.
  TVoiceHandle Start(TSamples samples, int volume, int pan, int master, bool looped,
                     const void* owner);
  // Ends owner's voice named by voice; nothing when that sound has already ended.
  void Stop(TVoiceHandle voice, const void* owner);
  // Ends every voice of owner playing samples.
  void Stop(const std::vector<int16_t>* samples, const void* owner);
  // Ends every voice of owner.
  void StopAll(const void* owner);
  // Changes the volume or the pan of owner's playing voice; nothing when it has ended.
  void SetVolume(TVoiceHandle voice, const void* owner, int volume);
  void SetPan(TVoiceHandle voice, const void* owner, int pan);
  // Sets owner's master volume for its voices playing now (later Starts pass it).
  void SetMaster(const void* owner, int master);
  // Whether owner's voice is still playing that sound.
  bool IsPlaying(TVoiceHandle voice, const void* owner) const;
  // The number of owner's voices playing now.
  int PlayingCount(const void* owner) const;
  // The music mixed in with the voices (not owned), or none.
  void SetMusic(TMusicStream* music) { music_ = music; }
  // The music set by SetMusic, or none.
  TMusicStream* Music() const { return music_; }

  // Each output sample is the sum over the voices of sample * gain / 10000 (the
  // quotient truncated toward zero), clipped to -32768..32767, where a channel's gain
  // is volume * master * side / 100 and side the pan's share of that channel in
  // percent (100 for both at the centre). At master 100 and the centre that is
  // sample * volume / 100. A voice that reaches its end stops playing, or starts
  // again from its beginning when looped.
  void MixAudio(int16_t* out, int frames) noexcept override;
  // True when no voice plays.
  bool Idle() const noexcept override;
  // Moves every voice on by frames, by arithmetic: a looped voice wraps around, any
  // other ends when it reaches its end.
  void Skip(uint64_t frames) noexcept override;

private:
  struct TVoice {
    TSamples samples; // kept until the game side reuses or stops the voice
    const int16_t* data = nullptr;
    int frames = 0;
    int position = 0; // the next frame to play
    int volume = 0;
    int pan = 0;
    int master = 100;
    int gainLeft = 0; // in 1/10000
    int gainRight = 0;
    bool looped = false;
    bool playing = false;
    const void* owner = nullptr;
    uint32_t serial = 0;
  };
  static void UpdateGains(TVoice& voice);
  TVoice* Find(TVoiceHandle voice, const void* owner);
  const TVoice* Find(TVoiceHandle voice, const void* owner) const;
  void MixBlock(int16_t* out, int frames) noexcept;

  std::array<TVoice, kVoiceCount> voices_{};
  uint32_t nextSerial_ = 1;
  TMusicStream* music_ = nullptr;
};

} // namespace tobrix
