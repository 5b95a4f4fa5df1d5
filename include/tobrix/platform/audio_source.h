#pragma once
#include <cstdint>

#include <tobrix/export.h>

namespace tobrix {

/// What an audio output pulls its samples from: the sound device's mixer.
///
/// Every back end plays one format, so that waves are converted once, when they are
/// loaded, and mixing is plain addition: kSampleRate frames a second, kChannels
/// samples a frame (left, then right), signed 16-bit in the machine's byte order.
class TOBRIX_API TAudioSource {
public:
  /// Frames a second of every audio output.
  static constexpr int kSampleRate = 44100;
  /// Samples a frame: left and right, interleaved.
  static constexpr int kChannels = 2;

  virtual ~TAudioSource() = default;

  /// Writes frames * kChannels samples to out. Called on the back end's audio thread
  /// (the desktop) or inline by whoever drives the back end (offscreen, browser), with
  /// the back end's audio lock held; must not allocate or block.
  virtual void MixAudio(int16_t* out, int frames) noexcept = 0;

  /// Whether MixAudio would now write only silence and change nothing, so that an
  /// output may leave it uncalled. False unless a source knows better.
  virtual bool Idle() const noexcept { return false; }

  /// Moves on by frames as though they had been mixed and thrown away, for an output
  /// whose clock jumps further than anyone listens. Called as MixAudio is. This one
  /// mixes them into a scratch buffer; a source that can count its way there should.
  virtual void Skip(uint64_t frames) noexcept {
    int16_t scratch[256 * kChannels];
    while (frames > 0) {
      const int count = frames < 256 ? static_cast<int>(frames) : 256;
      MixAudio(scratch, count);
      frames -= static_cast<uint64_t>(count);
    }
  }
};

} // namespace tobrix
