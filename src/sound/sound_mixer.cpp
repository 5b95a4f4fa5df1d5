#include "sound_mixer.h"

#include <algorithm>

#include "music_stream.h"

namespace tobrix {

namespace {
// Frames summed at a time in 32 bits before clipping.
constexpr int kBlockFrames = 512;
} // namespace

bool TSoundMixer::Start(const int16_t* samples, int frames, int volume, bool looped,
                        const void* key) {
  if (samples == nullptr || frames <= 0)
    return false;
  for (TVoice& voice : voices_) {
    if (voice.samples != nullptr)
      continue;
    voice = TVoice{samples, frames, 0, std::clamp(volume, 0, 100), looped, key};
    return true;
  }
  return false;
}

void TSoundMixer::Stop(const void* key) {
  for (TVoice& voice : voices_)
    if (voice.samples != nullptr && voice.key == key)
      voice = TVoice{};
}

void TSoundMixer::StopAll() {
  voices_.fill(TVoice{});
}

int TSoundMixer::PlayingCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const TVoice& v) { return v.samples != nullptr; }));
}

void TSoundMixer::MixAudio(int16_t* out, int frames) noexcept {
  while (frames > 0) {
    const int block = std::min(frames, kBlockFrames);
    MixBlock(out, block);
    out += block * kChannels;
    frames -= block;
  }
}

void TSoundMixer::MixBlock(int16_t* out, int frames) noexcept {
  int32_t sums[kBlockFrames * kChannels] = {};
  for (TVoice& voice : voices_) {
    int done = 0;
    while (voice.samples != nullptr && done < frames) {
      const int count = std::min(frames - done, voice.frames - voice.position);
      const int16_t* in = voice.samples + voice.position * kChannels;
      int32_t* sum = sums + done * kChannels;
      for (int i = 0; i < count * kChannels; ++i)
        sum[i] += in[i] * voice.volume / 100;
      done += count;
      voice.position += count;
      if (voice.position == voice.frames) {
        if (voice.looped)
          voice.position = 0;
        else
          voice = TVoice{};
      }
    }
  }
  if (music_ != nullptr)
    music_->MixInto(sums, frames);
  for (int i = 0; i < frames * kChannels; ++i)
    out[i] = static_cast<int16_t>(std::clamp(sums[i], -32768, 32767));
}

} // namespace tobrix
