/*
 * Pulls decoded source frames into a chunk through Refill, walks through it in 32.32 fixed point
 * by step_ source frames per output frame, and interpolates each output frame between two
 * neighbouring source frames before scaling it by the ramped gain from NextGain. Start resets the
 * chunk and the position and then hands the gain to FadeTo. Stop reuses FadeTo and marks the ramp
 * to end playback. Skip moves the ramp and the decoder on by arithmetic and empties the chunk, so
 * the next MixInto refills from the seek point.
 */
#include "music_stream.h"

#include <algorithm>

namespace tobrix {

namespace {

// One source frame in the fixed point of position_ and step_; kOne - 1 masks the fraction.
constexpr uint64_t kOne = uint64_t{1} << 32;

int64_t FramesOf(int ms) {
  // Negative times count as 0. Widening before the multiply keeps large ms from overflowing int:
  // at 44100 a second, 250 ms gives 44100 * 250 / 1000 = 11025 frames.
  return int64_t{std::max(ms, 0)} * TAudioSource::kSampleRate / 1000;
}

} // namespace

TMusicStream::TMusicStream(std::unique_ptr<TVorbisDecoder> decoder)
    : decoder_(std::move(decoder)),
      step_((uint64_t(decoder_->SampleRate()) << 32) / TAudioSource::kSampleRate) {}

void TMusicStream::Start(int volume, bool looped, int fadeInMs) noexcept {
  decoder_->Rewind();
  chunkFrames_ = 0;
  position_ = 0;
  atEnd_ = false;
  framesPlayed_ = 0;
  playing_ = true;
  looped_ = looped;
  // With a fade-in the gain starts at silence and FadeTo ramps it up; without one it is set here.
  gain_ = fadeInMs > 0 ? 0.0f : std::clamp(volume, 0, 100) / 100.0f;
  FadeTo(volume, fadeInMs);
}

void TMusicStream::FadeTo(int volume, int fadeMs) noexcept {
  volume_ = std::clamp(volume, 0, 100);
  gainTarget_ = volume_ / 100.0f;
  stopAfterRamp_ = false;
  rampFrames_ = FramesOf(fadeMs);
  if (rampFrames_ == 0)
    gain_ = gainTarget_;
  else
    gainStep_ = (gainTarget_ - gain_) / static_cast<float>(rampFrames_);
}

void TMusicStream::Stop(int fadeMs) noexcept {
  if (!playing_)
    return;
  const int volume = volume_;
  // FadeTo overwrites volume_ with 0 and clears stopAfterRamp_, so the volume is restored and the
  // flag set only after it.
  FadeTo(0, fadeMs);
  // The volume set stays what the next Start plays at.
  volume_ = volume;
  if (rampFrames_ == 0)
    playing_ = false;
  else
    stopAfterRamp_ = true;
}

float TMusicStream::NextGain() noexcept {
  if (rampFrames_ > 0) {
    gain_ += gainStep_;
    if (--rampFrames_ == 0) {
      gain_ = gainTarget_;
      if (stopAfterRamp_)
        playing_ = false;
    }
  }
  return gain_;
}

bool TMusicStream::Refill() noexcept {
  int kept = 0;
  if (chunkFrames_ > 0) {
    // Keep the last frame as the first of the next chunk, where interpolation needs it.
    std::copy_n(chunk_.begin() + (chunkFrames_ - 1) * TAudioSource::kChannels,
                TAudioSource::kChannels, chunk_.begin());
    // The kept frame is now index 0, and the position keeps its fraction: with 1025 frames, 1024.3
    // becomes 0.3.
    position_ -= uint64_t(chunkFrames_ - 1) << 32;
    kept = 1;
  }
  int16_t* into = chunk_.data() + kept * TAudioSource::kChannels;
  // Once atEnd_ is set, a stream played once reads nothing more until Start or Skip clears it.
  int read = atEnd_ ? 0 : decoder_->Read(into, kChunkFrames);
  if (read == 0 && looped_) {
    // Once more from the start; a stream that yields nothing even then has ended.
    read = decoder_->Rewind() ? decoder_->Read(into, kChunkFrames) : 0;
  }
  atEnd_ = read == 0;
  chunkFrames_ = kept + read;
  // The kept frame alone is not enough to interpolate, so only new frames count.
  return read > 0;
}

void TMusicStream::MixInto(int32_t* sums, int frames) noexcept {
  int done = 0;
  while (playing_ && done < frames) {
    const uint64_t index = position_ >> 32;
    // Interpolation reads frames index and index + 1. After a refill the loop checks again, since
    // a step above one frame can leave the position past the new chunk too.
    if (index + 1 >= static_cast<uint64_t>(chunkFrames_)) {
      if (!Refill())
        playing_ = false;
      continue;
    }
    const int64_t fraction = static_cast<int64_t>(position_ & (kOne - 1));
    const int16_t* a = chunk_.data() + index * TAudioSource::kChannels;
    const int16_t* b = a + TAudioSource::kChannels;
    const float gain = NextGain();
    for (int c = 0; c < TAudioSource::kChannels; ++c) {
      // The fraction's share of the difference: with a = 100, b = 200 and fraction 2^31, the
      // sample is 150.
      const int64_t sample = a[c] + (((b[c] - a[c]) * fraction) >> 32);
      sums[done * TAudioSource::kChannels + c] +=
          static_cast<int32_t>(static_cast<float>(sample) * gain);
    }
    position_ += step_;
    ++done;
    ++framesPlayed_;
  }
}

void TMusicStream::Skip(uint64_t frames) noexcept {
  if (!playing_ || frames == 0)
    return;
  if (rampFrames_ > 0) {
    const int64_t ramp = static_cast<int64_t>(std::min<uint64_t>(frames, rampFrames_));
    gain_ += gainStep_ * static_cast<float>(ramp);
    rampFrames_ -= ramp;
    if (rampFrames_ == 0) {
      gain_ = gainTarget_;
      if (stopAfterRamp_) {
        playing_ = false;
        return;
      }
    }
  }
  framesPlayed_ += frames;
  // Where the piece is now, in source frames from its start, computed in two parts so
  // that no jump a clock can make overflows.
  const uint64_t rate = static_cast<uint64_t>(decoder_->SampleRate());
  const uint64_t out = TAudioSource::kSampleRate;
  // Whole seconds and the remainder are scaled apart so the products stay within 64 bits: 110250
  // frames played with a 48000 Hz source give 2 * 48000 + 22050 * 48000 / 44100 = 120000.
  const uint64_t source = framesPlayed_ / out * rate + framesPlayed_ % out * rate / out;
  const uint64_t length = decoder_->LengthFrames();
  uint64_t target = 0;
  // Without a length the new place cannot be checked against the end, so the stream ends.
  if (length == 0) {
    playing_ = false;
    return;
  }
  if (source >= length) {
    if (!looped_) {
      playing_ = false;
      return;
    }
    target = source % length;
  } else {
    target = source;
  }
  if (!decoder_->Seek(static_cast<uint32_t>(target))) {
    playing_ = false;
    return;
  }
  chunkFrames_ = 0;
  // Only the fraction is kept, so the sub-frame phase survives and the next MixInto refills from
  // the seek point.
  position_ &= kOne - 1;
  atEnd_ = false;
}

} // namespace tobrix
