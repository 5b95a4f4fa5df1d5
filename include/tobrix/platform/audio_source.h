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
};

} // namespace tobrix
