#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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
/// stereo, at 4000 to 192000 frames a second, at most 600 seconds long and at most
/// 64 MiB once converted (about 380 seconds). Mono is copied to both channels; other
/// rates are resampled linearly, the result lasting as long as the original
/// (floor(frames * 44100 / rate) frames); sources above 88200 frames a second are
/// low-pass filtered first, so that what the output cannot play does not fold back as
/// noise. A file written by a program that could not seek back (its RIFF and 'data'
/// sizes left at 0xFFFFFFFF) holds the frames up to its end. The file is untrusted:
/// anything else is refused with EWaveError, and a refused load leaves the wave as it
/// was.
///
/// The samples never change once loaded; a load or Clear gives the wave new ones. The
/// voices playing a wave share its samples, so reloading, clearing, moving or
/// destroying a wave that plays is safe: the voices go on with the sound they started
/// with until it ends or is stopped (TDXSound::Stop with the handle, or StopAll), and
/// the samples are freed with the last of them. Copies of a wave share its samples
/// too, and count as the same sound for TDXSound::Stop(wave).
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
  void Clear() { samples_.reset(); }

  /// Whether the wave has no frames.
  bool Empty() const { return samples_ == nullptr; }
  /// The number of frames (at 44100 a second).
  int FrameCount() const { return static_cast<int>(Samples().size() / 2); }
  /// How long the wave plays, in milliseconds, rounded down.
  int DurationMs() const {
    return static_cast<int>(int64_t{FrameCount()} * 1000 / TAudioSource::kSampleRate);
  }
  /// The samples, left and right interleaved: 2 * FrameCount() of them. The reference
  /// is valid until the wave is loaded, cleared or destroyed.
  const std::vector<int16_t>& Samples() const;
  /// The samples as the voices playing them hold them; none for an empty wave.
  const std::shared_ptr<const std::vector<int16_t>>& SharedSamples() const { return samples_; }

private:
  std::shared_ptr<const std::vector<int16_t>> samples_; // never empty when set
};

} // namespace tobrix
