/*
 * Keeps a fixed array of voices, each pointing into shared sample data with a left and a right
 * gain worked out in advance. Mixing runs in blocks of 32-bit sums: the voices add their frames,
 * then the music stream, if one is set, adds its own, and the sums are clipped to 16 bits only
 * then. Calls from the game find a voice by the handle's index and serial together with the owner,
 * so a handle left from an earlier sound, or one held by another owner, reaches nothing. Skip
 * moves voices and music on by arithmetic instead of mixing.
 */
#include "sound_mixer.h"

#include <algorithm>

#include "music_stream.h"

namespace tobrix {

namespace {
// Frames summed at a time in 32 bits before clipping.
constexpr int kBlockFrames = 512;
// Gains are in 1/kGainUnit: volume (percent) * master (percent) * side (percent) / 100.
constexpr int kGainUnit = 10000;
} // namespace

void TSoundMixer::UpdateGains(TVoice& voice) {
  // A balance control: panning to one side lowers the other, the near side stays whole.
  const int left = 100 - std::max(voice.pan, 0);
  // Pan 40 gives left 60 and right 100; pan -30 gives left 100 and right 70.
  const int right = 100 + std::min(voice.pan, 0);
  voice.gainLeft = voice.volume * voice.master * left / 100;
  // Volume 80, master 50 and side 60 give 80 * 50 * 60 / 100 = 2400, that is 0.24 of full. The
  // largest gain is 10000.
  voice.gainRight = voice.volume * voice.master * right / 100;
}

TVoiceHandle TSoundMixer::Start(TSamples samples, int volume, int pan, int master, bool looped,
                                const void* owner) {
  // A run shorter than one frame is refused. At 0 frames, MixBlock would make no progress on a
  // looped voice.
  if (samples == nullptr || samples->size() < kChannels)
    return {};
  // The first free voice takes the sound. When all are busy, the empty handle below is returned.
  for (int i = 0; i < kVoiceCount; ++i) {
    TVoice& voice = voices_[static_cast<size_t>(i)];
    if (voice.playing)
      continue;
    const int16_t* data = samples->data();
    const int frames = static_cast<int>(samples->size() / kChannels);
    // Releases the samples of the sound that ended here, on the game's side.
    voice.samples = std::move(samples);
    voice.data = data;
    voice.frames = frames;
    voice.position = 0;
    voice.volume = std::clamp(volume, 0, 100);
    voice.pan = std::clamp(pan, -100, 100);
    voice.master = std::clamp(master, 0, 100);
    voice.looped = looped;
    voice.owner = owner;
    // Successive sounds on one slot get different serials, so a handle from an earlier sound fails
    // Find.
    voice.serial = nextSerial_++;
    if (nextSerial_ == 0) // 0 means "no sound" in a handle
      nextSerial_ = 1;
    UpdateGains(voice);
    // The voice is marked playing only after every field is set.
    voice.playing = true;
    return TVoiceHandle(i, voice.serial);
  }
  return {};
}

TSoundMixer::TVoice* TSoundMixer::Find(TVoiceHandle voice, const void* owner) {
  if (voice.Index() < 0 || voice.Index() >= kVoiceCount)
    return nullptr;
  TVoice& v = voices_[static_cast<size_t>(voice.Index())];
  if (!v.playing || v.serial != voice.Serial() || v.owner != owner)
    return nullptr;
  return &v;
}

const TSoundMixer::TVoice* TSoundMixer::Find(TVoiceHandle voice, const void* owner) const {
  return const_cast<TSoundMixer*>(this)->Find(voice, owner);
}

void TSoundMixer::Stop(TVoiceHandle voice, const void* owner) {
  if (TVoice* v = Find(voice, owner))
    *v = TVoice{};
}

void TSoundMixer::Stop(const std::vector<int16_t>* samples, const void* owner) {
  // Matches by the address of the sample vector, not by its contents.
  for (TVoice& voice : voices_)
    if (voice.samples.get() == samples && voice.owner == owner)
      voice = TVoice{};
}

void TSoundMixer::StopAll(const void* owner) {
  for (TVoice& voice : voices_)
    if (voice.owner == owner)
      voice = TVoice{};
}

void TSoundMixer::SetVolume(TVoiceHandle voice, const void* owner, int volume) {
  if (TVoice* v = Find(voice, owner)) {
    v->volume = std::clamp(volume, 0, 100);
    UpdateGains(*v);
  }
}

void TSoundMixer::SetPan(TVoiceHandle voice, const void* owner, int pan) {
  if (TVoice* v = Find(voice, owner)) {
    v->pan = std::clamp(pan, -100, 100);
    UpdateGains(*v);
  }
}

void TSoundMixer::SetMaster(const void* owner, int master) {
  for (TVoice& voice : voices_)
    if (voice.owner == owner) {
      // Only voices that exist now change; later Start calls pass the master themselves.
      voice.master = std::clamp(master, 0, 100);
      UpdateGains(voice);
    }
}

bool TSoundMixer::IsPlaying(TVoiceHandle voice, const void* owner) const {
  return Find(voice, owner) != nullptr;
}

int TSoundMixer::PlayingCount(const void* owner) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [owner](const TVoice& v) {
    return v.playing && v.owner == owner;
  }));
}

bool TSoundMixer::Idle() const noexcept {
  if (music_ != nullptr && music_->Playing())
    return false;
  return std::none_of(voices_.begin(), voices_.end(), [](const TVoice& v) { return v.playing; });
}

void TSoundMixer::Skip(uint64_t frames) noexcept {
  if (music_ != nullptr && music_->Playing())
    music_->Skip(frames);
  for (TVoice& voice : voices_) {
    if (!voice.playing)
      continue;
    const auto length = static_cast<uint64_t>(voice.frames);
    const auto position = static_cast<uint64_t>(voice.position);
    if (voice.looped)
      voice.position = static_cast<int>((position + frames % length) % length);
    else if (frames >= length - position)
      voice.playing = false;
    else
      voice.position = static_cast<int>(position + frames);
  }
}

void TSoundMixer::MixAudio(int16_t* out, int frames) noexcept {
  while (frames > 0) {
    // Blocks of at most kBlockFrames frames keep the sums within the array on the stack.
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
    const int32_t gainLeft = voice.gainLeft;
    const int32_t gainRight = voice.gainRight;
    while (voice.playing && done < frames) {
      // Plays up to the voice's end; a looped voice then starts again within the same block.
      const int count = std::min(frames - done, voice.frames - voice.position);
      const int16_t* in = voice.data + voice.position * kChannels;
      int32_t* sum = sums + done * kChannels;
      for (int i = 0; i < count; ++i) {
        // Sample 20000 at gain 2400 adds 20000 * 2400 / 10000 = 4800. Even 32767 * 10000 stays
        // within int32.
        sum[i * 2] += in[i * 2] * gainLeft / kGainUnit;
        sum[i * 2 + 1] += in[i * 2 + 1] * gainRight / kGainUnit;
      }
      done += count;
      voice.position += count;
      if (voice.position == voice.frames) {
        voice.position = 0;
        // The samples stay referenced until the game's side reuses the voice.
        voice.playing = voice.looped;
      }
    }
  }
  if (music_ != nullptr)
    music_->MixInto(sums, frames);
  for (int i = 0; i < frames * kChannels; ++i)
    out[i] = static_cast<int16_t>(std::clamp(sums[i], -32768, 32767));
}

} // namespace tobrix
