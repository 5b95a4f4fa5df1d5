#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace tobrix {

// One Ogg Vorbis stream decoded on demand from bytes held in memory.
//
// Open checks the headers and decodes the first samples, so that a file that is not
// Ogg Vorbis, or holds no sound, is refused at once with EMusicError. Everything the
// decoder needs is carved out of one arena allocated by Open (grown at most to
// kMaxArenaBytes while the headers ask for more); Read, Rewind and Seek then allocate
// nothing, which lets the audio thread call them.
class TVorbisDecoder {
public:
  static constexpr size_t kMaxArenaBytes = 8u << 20;

  // Takes the file's bytes. sourceName names them in error messages.
  TVorbisDecoder(std::vector<uint8_t> bytes, const std::string& sourceName);
  ~TVorbisDecoder();
  TVorbisDecoder(const TVorbisDecoder&) = delete;
  TVorbisDecoder& operator=(const TVorbisDecoder&) = delete;

  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Frames in the whole stream at its own rate, from the last page's position; 0 when
  // the stream does not say.
  uint32_t LengthFrames() const { return lengthFrames_; }
  size_t ArenaBytes() const { return arena_.size(); }

  // Decodes up to frames stereo frames (left and right interleaved; mono is copied to
  // both, more channels are mixed down) at the stream's own rate. Returns the frames
  // written; 0 at the end of the stream or at a packet that cannot be decoded.
  int Read(int16_t* out, int frames) noexcept;
  // Goes back to the first sample. False when that fails.
  bool Rewind() noexcept;
  // Goes to frame (at the stream's own rate). False when that fails.
  bool Seek(uint32_t frame) noexcept;

private:
  std::vector<uint8_t> bytes_;
  std::vector<char> arena_;
  stb_vorbis* vorbis_ = nullptr; // lives in arena_
  int sampleRate_ = 0;
  int channels_ = 0;
  uint32_t lengthFrames_ = 0;
};

} // namespace tobrix
