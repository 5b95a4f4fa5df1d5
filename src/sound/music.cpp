/*
 * Holds one piece of music as a TMusicStream built over a TVorbisDecoder, which is given the
 * file's entire contents in memory. Both loaders refuse inputs over the size limit before copying
 * anything. Every load and Clear goes through Replace, which first detaches the device playing the
 * music, so the mixer never keeps a stream that is about to be freed. The queries return 0 when no
 * music is loaded.
 */
#include <tobrix/sound/music.h>

#include <vector>

#include <tobrix/platform/audio_source.h>
#include <tobrix/platform/stream.h>
#include <tobrix/sound/dx_sound.h>

#include "music_stream.h"
#include "vorbis_decoder.h"

namespace tobrix {

namespace {

// Larger files are refused before they are read.
constexpr int64_t kMusicMaxFileBytes = 64'000'000;

} // namespace

TMusic::TMusic() = default;

TMusic::~TMusic() {
  Clear();
}

void TMusic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName);
  const int64_t size = stream.Size();
  // The limit is checked before the buffer is allocated.
  if (size > kMusicMaxFileBytes)
    throw EMusicError(Format("Music file '%s' is invalid: it is larger than %d MB",
                             {fileName, static_cast<int>(kMusicMaxFileBytes / 1000000)}));
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Reading starts at the file's start whatever the stream's position.
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), size);
  Replace(
      std::make_unique<TMusicStream>(std::make_unique<TVorbisDecoder>(std::move(bytes), fileName)));
}

void TMusic::LoadFromMemory(const void* data, size_t size, const std::string& sourceName) {
  if (size > static_cast<size_t>(kMusicMaxFileBytes))
    throw EMusicError(Format("Music file '%s' is invalid: it is larger than %d MB",
                             {sourceName, static_cast<int>(kMusicMaxFileBytes / 1000000)}));
  const auto* bytes = static_cast<const uint8_t*>(data);
  Replace(std::make_unique<TMusicStream>(
      std::make_unique<TVorbisDecoder>(std::vector<uint8_t>(bytes, bytes + size), sourceName)));
}

void TMusic::Clear() {
  Replace(nullptr);
}

void TMusic::Replace(std::unique_ptr<TMusicStream> stream) {
  // The device lets go of the old stream before it is freed.
  if (device_ != nullptr)
    device_->DetachMusic();
  // The old stream is freed here, after the device has let go of it.
  stream_ = std::move(stream);
}

int TMusic::SampleRate() const {
  return stream_ == nullptr ? 0 : stream_->Decoder().SampleRate();
}

int TMusic::Channels() const {
  return stream_ == nullptr ? 0 : stream_->Decoder().Channels();
}

int TMusic::DurationMs() const {
  if (stream_ == nullptr)
    return 0;
  // The product is taken in 64 bits: 10,000,000 frames times 1000 overflows int32_t, and at 44100
  // Hz it gives 226757 ms.
  return static_cast<int>(int64_t{stream_->Decoder().LengthFrames()} * 1000 /
                          stream_->Decoder().SampleRate());
}

} // namespace tobrix
