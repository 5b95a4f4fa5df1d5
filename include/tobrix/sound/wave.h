#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/audio_source.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

/// Raised for a wave file that cannot be played: "Wave file 'NAME' is invalid: FAULT",
/// NAME being the file (or the name given for bytes in memory) and FAULT what is wrong.
TOBRIX_ERROR_CLASS(EWaveError, Exception);

/// One sound, decoded and converted once into the format every audio output plays
/// (TAudioSource: 44100 frames a second, stereo, signed 16-bit).
///
/// Loading reads RIFF wave files of PCM samples, 8-bit (unsigned) or 16-bit, mono or
/// stereo, at 4000 to 192000 frames a second and at most 600 seconds long. Mono is
/// copied to both channels; other rates are resampled linearly, the result lasting as
/// long as the original (floor(frames * 44100 / rate) frames). The file is untrusted:
/// anything else is refused with EWaveError, and a refused load leaves the wave as it
/// was.
class TOBRIX_API TWave {
public:
  /// An empty wave: no frames, plays nothing.
  TWave() = default;

  /// Replaces the sound by the wave file's. EFOpenError "Cannot open file %s" when it
  /// cannot be opened; EWaveError when its contents are refused (files over 460 MB
  /// included, before they are read).
  void LoadFromFile(const std::string& fileName);
  /// Replaces the sound by the wave file held in [data, data + size), which is read
  /// only during the call. sourceName names the bytes in error messages.
  void LoadFromMemory(const void* data, size_t size, const std::string& sourceName);
  /// Makes the wave empty.
  void Clear() { samples_.clear(); }

  /// Whether the wave has no frames.
  bool Empty() const { return samples_.empty(); }
  /// The number of frames (at 44100 a second).
  int FrameCount() const { return static_cast<int>(samples_.size() / 2); }
  /// How long the wave plays, in milliseconds, rounded down.
  int DurationMs() const {
    return static_cast<int>(int64_t{FrameCount()} * 1000 / TAudioSource::kSampleRate);
  }
  /// The samples, left and right interleaved: 2 * FrameCount() of them. The reference
  /// is valid while the wave lives; a load or Clear changes the contents.
  const std::vector<int16_t>& Samples() const { return samples_; }

private:
  std::vector<int16_t> samples_;
};

} // namespace tobrix
