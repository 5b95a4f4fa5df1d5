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

// An Ogg page, all numbers little-endian:
//
//   offset  size  field
//   0       4     "OggS"
//   4       1     version, 0
//   5       1     flags: 1 = continues the packet of the page before
//   6       8     granule position
//   14      4     stream serial number
//   18      4     page sequence number
//   22      4     CRC-32
//   26      1     segment count n
//   27      n     segment sizes (lacing); a packet ends at a size below 255
//   27 + n  ...   the segments, one after the other
//
// The first page holds only the identification header (one segment of 30 bytes); the
// comment header starts on the second page:
//
//   0   7  "\x03vorbis"
//   7   4  vendor length v, then v bytes
//   ..  4  comment count c, then c times: a 4-byte length l and l bytes
//   ..  1  framing bit
//
// The decoder allocates a pointer per comment before reading them, and a failed
// allocation there makes its own clean-up read a null list; so the comment header is
// checked here first, reading the pages as the decoder does, and a header whose counts
// run past its packet is refused. What it returns is the memory the decoder needs for
// the comments, which the first arena must hold.
class TCommentCheck {
public:
  TCommentCheck(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // The bytes the comments take in the arena, or a fault.
  const char* Check(size_t& commentBytes) {
    if (!NextPage() || segments_.size() != 1 || segments_[0] != 30)
      return nullptr; // the decoder refuses such a first page itself
    at_ = bodyEnd_;
    if (!NextPage())
      return "the file ends inside its headers";
    // The decoder does not look at this page's "continued" flag, so neither does this.
    std::vector<uint8_t> packet;
    for (;;) {
      for (const uint8_t size : segments_) {
        packet.insert(packet.end(), bytes_.begin() + at_, bytes_.begin() + at_ + size);
        at_ += size;
        if (size < 255)
          return Measure(packet, commentBytes);
      }
      if (packet.size() > kMaxCommentBytes)
        return "its comment header is larger than 1 MB";
      if (!NextPage())
        return "the file ends inside its headers";
      if (!(flags_ & 1))
        return "its comment header is cut short";
    }
  }

private:
  static constexpr size_t kMaxCommentBytes = 1u << 20;

  // Reads the page header at at_; leaves at_ at its first segment.
  bool NextPage() {
    if (bytes_.size() - at_ < 27 || bytes_[at_] != 'O' || bytes_[at_ + 1] != 'g' ||
        bytes_[at_ + 2] != 'g' || bytes_[at_ + 3] != 'S' || bytes_[at_ + 4] != 0)
      return false;
    flags_ = bytes_[at_ + 5];
    const size_t count = bytes_[at_ + 26];
    if (count == 0 || bytes_.size() - at_ - 27 < count)
      return false;
    segments_.assign(bytes_.begin() + at_ + 27, bytes_.begin() + at_ + 27 + count);
    at_ += 27 + count;
    size_t body = 0;
    for (const uint8_t size : segments_)
      body += size;
    if (bytes_.size() - at_ < body)
      return false;
    bodyEnd_ = at_ + body;
    return true;
  }

  static const char* Measure(const std::vector<uint8_t>& packet, size_t& commentBytes) {
    if (packet.size() > kMaxCommentBytes)
      return "its comment header is larger than 1 MB";
    size_t at = 7;
    if (packet.size() < at || packet[0] != 3)
      return nullptr; // not a comment header: the decoder refuses it itself
    auto read32 = [&packet, &at](uint32_t& value) {
      if (packet.size() - at < 4)
        return false;
      value = uint32_t{packet[at]} | uint32_t{packet[at + 1]} << 8 |
              uint32_t{packet[at + 2]} << 16 | uint32_t{packet[at + 3]} << 24;
      at += 4;
      return true;
    };
    auto rounded = [](size_t n) { return (n + 7) & ~size_t{7}; };
    uint32_t vendor = 0, count = 0;
    if (!read32(vendor) || packet.size() - at < vendor)
      return "its comment header is cut short";
    at += vendor;
    if (!read32(count) || count > (packet.size() - at) / 4)
      return "its comment header is cut short";
    commentBytes = rounded(vendor + size_t{1}) + rounded(size_t{count} * sizeof(char*));
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t length = 0;
      if (!read32(length) || packet.size() - at < length)
        return "its comment header is cut short";
      at += length;
      commentBytes += rounded(length + size_t{1});
    }
    return nullptr;
  }

  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
  size_t bodyEnd_ = 0;
  uint8_t flags_ = 0;
  std::vector<uint8_t> segments_;
};

} // namespace

TVorbisDecoder::TVorbisDecoder(std::vector<uint8_t> bytes, const std::string& sourceName)
    : bytes_(std::move(bytes)) {
  if (bytes_.size() > static_cast<size_t>(INT_MAX))
    Refuse(sourceName, "it is too large");
  size_t commentBytes = 0;
  if (const char* fault = TCommentCheck(bytes_).Check(commentBytes))
    Refuse(sourceName, fault);
  // The headers say how much memory the stream needs only once they are read: start
  // with room for the comments and more, and double while the decoder runs out, up to
  // the limit.
  int error = VORBIS__no_error;
  for (size_t arenaBytes = kFirstArenaBytes + commentBytes; arenaBytes <= kMaxArenaBytes;
       arenaBytes *= 2) {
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
