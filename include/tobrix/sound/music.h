#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <tobrix/export.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

/// Raised for a music file that cannot be played: "Music file 'NAME' is invalid:
/// FAULT", NAME being the file (or the name given for bytes in memory) and FAULT what
/// is wrong.
TOBRIX_ERROR_CLASS(EMusicError, Exception);

class TDXSound;
class TMusicStream;

/// A long piece of music, played streamed from an Ogg Vorbis file.
///
/// Loading keeps the file's compressed bytes and checks its headers and first
/// samples; the sound is decoded only while it plays, a chunk at a time as the audio
/// output pulls it, and resampled to the output's 44100 frames a second. A piece
/// plays on a sound device (TDXSound::PlayMusic), once or looped, at its own volume,
/// with fades in and out; it is mixed with the device's voices. Playing allocates
/// nothing: the decoder works in memory set aside at load (at most 8 MB, as the
/// file's headers ask).
///
/// The file is untrusted: anything that is not Ogg Vorbis at 4000 to 192000 frames a
/// second, or whose headers are malformed, is refused with EMusicError, and a refused
/// load leaves the music as it was. A stream damaged further in ends where it stops
/// decoding.
///
/// Lifetime: a TMusic that is loaded again, cleared or destroyed while a device plays
/// it is stopped on that device first; a device that is finalised or destroyed lets
/// go of the music it was playing. A TMusic neither copies nor moves, since the
/// device it plays on refers to it.
class TOBRIX_API TMusic {
public:
  /// Empty: plays nothing.
  TMusic();
  /// Stops the piece on the device playing it.
  ~TMusic();
  TMusic(const TMusic&) = delete;
  TMusic& operator=(const TMusic&) = delete;

  /// Replaces the piece by the Ogg Vorbis file's. EFOpenError "Cannot open file %s"
  /// when it cannot be opened; EMusicError when its contents are refused (files over
  /// 64 MB included, before they are read).
  void LoadFromFile(const std::string& fileName);
  /// Replaces the piece by the Ogg Vorbis file held in [data, data + size), which is
  /// copied. sourceName names the bytes in error messages.
  void LoadFromMemory(const void* data, size_t size, const std::string& sourceName);
  /// Makes the music empty (stopping it first).
  void Clear();

  /// Whether no piece is loaded.
  bool Empty() const { return stream_ == nullptr; }
  /// The file's own rate, in frames a second; 0 when empty.
  int SampleRate() const;
  /// The file's channels (more than two are mixed down to stereo); 0 when empty.
  int Channels() const;
  /// How long one pass of the piece lasts, in milliseconds rounded down; 0 when empty
  /// or when the file does not say.
  int DurationMs() const;
  /// The device playing the piece (not owned), or none.
  TDXSound* Device() const { return device_; }

private:
  friend class TDXSound;
  void Replace(std::unique_ptr<TMusicStream> stream);

  std::unique_ptr<TMusicStream> stream_;
  TDXSound* device_ = nullptr; // the device the piece is attached to; not owned
};

} // namespace tobrix
