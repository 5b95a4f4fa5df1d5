#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <tobrix/platform/audio_source.h>

#include "vorbis_decoder.h"

namespace tobrix {

// A piece of music as the mixer plays it: decoded in chunks as the output pulls,
// resampled to the output's 44100 frames a second by linear interpolation, scaled by a
// gain that can ramp (fades), once or looped.
//
// Not locked itself: the sound device holds the back end's audio lock around every
// call while the stream is attached to its mixer. Nothing here allocates after
// construction.
class TMusicStream {
public:
  explicit TMusicStream(std::unique_ptr<TVorbisDecoder> decoder);

  // Plays from the beginning at volume percent (0 to 100), reaching it over fadeInMs
  // from silence (at once when 0).
  void Start(int volume, bool looped, int fadeInMs) noexcept;
  // Ramps the volume to percent over fadeMs (at once when 0); keeps playing.
  void FadeTo(int volume, int fadeMs) noexcept;
  // Ramps to silence over fadeMs and then ends (at once when 0).
  void Stop(int fadeMs) noexcept;

  bool Playing() const { return playing_; }
  bool Looped() const { return looped_; }
  // The volume the stream plays at, or ramps to, in percent.
  int Volume() const { return volume_; }
  // Output frames produced since Start.
  uint64_t FramesPlayed() const { return framesPlayed_; }
  const TVorbisDecoder& Decoder() const { return *decoder_; }

  // Adds frames output frames of the music to sums (left and right interleaved). Ends
  // the stream when a piece played once runs out or a fade out completes.
  void MixInto(int32_t* sums, int frames) noexcept;
  // Moves on by frames output frames without decoding them, as when a clock jumps: the
  // ramp advances by arithmetic and the decoder seeks to where the piece would be (a
  // looped piece wraps round; one played once ends when the jump passes its end).
  void Skip(uint64_t frames) noexcept;

private:
  // Frames decoded at a time at the source's rate, plus the one frame kept from the
  // chunk before so that interpolation runs across the seam.
  static constexpr int kChunkFrames = 1024;

  // Decodes the next chunk after the frame kept from the last one. False at the end of
  // a piece played once (or of a looped one that yields nothing from its start).
  bool Refill() noexcept;
  // The gain for the next frame; moves the ramp on by a frame.
  float NextGain() noexcept;

  std::unique_ptr<TVorbisDecoder> decoder_;
  std::array<int16_t, (kChunkFrames + 1) * TAudioSource::kChannels> chunk_{};
  int chunkFrames_ = 0;   // frames in chunk_, the kept one included
  uint64_t position_ = 0; // the next output frame's place in chunk_, in 1/2^32 frames
  uint64_t step_ = 0;     // source frames per output frame, in 1/2^32 frames
  bool atEnd_ = false;    // the decoder has nothing more (before a rewind)

  bool playing_ = false;
  bool looped_ = false;
  bool stopAfterRamp_ = false;
  int volume_ = 0;
  float gain_ = 0.0f;
  float gainTarget_ = 0.0f;
  float gainStep_ = 0.0f;
  int64_t rampFrames_ = 0; // frames left in the ramp
  uint64_t framesPlayed_ = 0;
};

} // namespace tobrix
