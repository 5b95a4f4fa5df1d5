#include "vorbis_decoder.h"

#include <climits>

#include <tobrix/platform/exceptions.h>
#include <tobrix/sound/music.h>

// The decoder's implementation is compiled once, in stb_vorbis_impl.c.
#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb/stb_vorbis.h>

namespace tobrix {

namespace {

// The first arena tried: enough for the usual encoder settings at 44100 Hz stereo.
constexpr size_t kFirstArenaBytes = 256u << 10;
// Rates outside this range are refused, as for waves.
constexpr int kMinRate = 4000;
constexpr int kMaxRate = 192000;

// What is wrong with a stream the decoder refused, in words.
const char* Fault(int error) {
  switch (error) {
  case VORBIS_outofmem:
    return "its headers ask for more than 8 MB of decoder memory";
  case VORBIS_feature_not_supported:
    return "it uses floor type 0, which is not supported";
  case VORBIS_too_many_channels:
    return "it has too many channels";
  case VORBIS_unexpected_eof:
    return "the file ends inside its headers";
  case VORBIS_invalid_setup:
    return "its setup header is invalid";
  case VORBIS_missing_capture_pattern:
  case VORBIS_invalid_stream_structure_version:
  case VORBIS_invalid_first_page:
    return "it is not an Ogg stream";
  case VORBIS_bad_packet_type:
    return "it is not an Ogg Vorbis stream";
  default:
    return "its headers are invalid";
  }
}

[[noreturn]] void Refuse(const std::string& sourceName, const char* fault) {
  throw EMusicError(Format("Music file '%s' is invalid: %s", {sourceName, fault}));
}

} // namespace

TVorbisDecoder::TVorbisDecoder(std::vector<uint8_t> bytes, const std::string& sourceName)
    : bytes_(std::move(bytes)) {
  if (bytes_.size() > static_cast<size_t>(INT_MAX))
    Refuse(sourceName, "it is too large");
  // The headers say how much memory the stream needs only once they are read: start
  // small and double while the decoder runs out, up to the limit.
  int error = VORBIS__no_error;
  for (size_t arenaBytes = kFirstArenaBytes; arenaBytes <= kMaxArenaBytes; arenaBytes *= 2) {
    arena_.assign(arenaBytes, 0);
    const stb_vorbis_alloc alloc{arena_.data(), static_cast<int>(arena_.size())};
    vorbis_ =
        stb_vorbis_open_memory(bytes_.data(), static_cast<int>(bytes_.size()), &error, &alloc);
    if (vorbis_ != nullptr || error != VORBIS_outofmem)
      break;
  }
  if (vorbis_ == nullptr)
    Refuse(sourceName, Fault(error));

  const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
  sampleRate_ = static_cast<int>(info.sample_rate);
  channels_ = info.channels;
  if (sampleRate_ < kMinRate || sampleRate_ > kMaxRate)
    Refuse(sourceName, "its rate is outside 4000 to 192000 frames a second");
  if (channels_ < 1)
    Refuse(sourceName, "it has no channels");

  // A stream whose first packets decode to nothing plays nothing: refuse it now rather
  // than play silence.
  int16_t probe[2 * 64];
  if (Read(probe, 64) == 0)
    Refuse(sourceName, "it holds no sound that can be decoded");
  lengthFrames_ = stb_vorbis_stream_length_in_samples(vorbis_);
  if (!Rewind())
    Refuse(sourceName, "it cannot be played from its beginning");
}

TVorbisDecoder::~TVorbisDecoder() {
  // The decoder lives in the arena; close only releases what it allocated itself,
  // which is nothing here.
  if (vorbis_ != nullptr)
    stb_vorbis_close(vorbis_);
}

int TVorbisDecoder::Read(int16_t* out, int frames) noexcept {
  return stb_vorbis_get_samples_short_interleaved(vorbis_, 2, out, frames * 2);
}

bool TVorbisDecoder::Rewind() noexcept {
  return stb_vorbis_seek_start(vorbis_) != 0;
}

bool TVorbisDecoder::Seek(uint32_t frame) noexcept {
  return stb_vorbis_seek(vorbis_, frame) != 0;
}

} // namespace tobrix
