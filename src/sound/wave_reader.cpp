#include "wave_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <tobrix/platform/audio_source.h>
#include <tobrix/sound/wave.h>

// A RIFF wave file, all numbers little-endian:
//
//   offset  size  field
//   0       4     "RIFF"
//   4       4     bytes that follow (the chunks end there; a larger value is read as
//                 "up to the end of the file", as streaming writers leave it)
//   8       4     "WAVE"
//   12      ...   chunks: a 4-byte id, a 4-byte body size, the body, and one pad byte
//                 when the size is odd
//
// The "fmt " chunk (at least 16 bytes):
//   0  2  format: 1 = PCM, 0xFFFE = extensible (then PCM when the sub-format GUID at
//         body offset 24 starts with 01 00)
//   2  2  channels (1 or 2 here)
//   4  4  frames a second
//   8  4  bytes a second (not used)
//   12 2  bytes a frame (block size): channels * bits / 8
//   14 2  bits a sample: 8 (unsigned, 128 = silence) or 16 (signed)
//
// The "data" chunk holds the frames; a partial frame at its end is ignored. Every
// other chunk ("LIST", "fact", ...) is skipped.

namespace tobrix {

namespace {

// The bytes of the file with a read position; every read is checked against what is
// left, so no field of the file can move it outside.
class TRiffCursor {
public:
  TRiffCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Remaining() const { return size_ - pos_; }
  size_t Position() const { return pos_; }
  const uint8_t* Here() const { return data_ + pos_; }
  // Moves on count bytes; false (and no move) when fewer are left.
  bool Skip(size_t count) {
    if (count > Remaining())
      return false;
    pos_ += count;
    return true;
  }
  uint32_t U32() {
    const uint8_t* p = data_ + pos_;
    pos_ += 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }

private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

uint16_t U16At(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32At(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

class TWaveFault {
public:
  explicit TWaveFault(const std::string& sourceName) : sourceName_(sourceName) {}
  [[noreturn]] void Raise(const std::string& fault) const {
    throw EWaveError(Format("Wave file '%s' is invalid: %s", {sourceName_, fault}));
  }

private:
  const std::string& sourceName_;
};

struct TWaveFormat {
  uint32_t channels = 0;
  uint32_t rate = 0;
  uint32_t blockSize = 0;
  uint32_t bits = 0;
};

TWaveFormat ReadFormat(const uint8_t* body, uint32_t size, const TWaveFault& fault) {
  if (size < 16)
    fault.Raise("the 'fmt ' chunk is too short");
  uint32_t tag = U16At(body);
  if (tag == 0xFFFE) {
    // Extensible: the sub-format says what the samples are.
    if (size < 40)
      fault.Raise("the 'fmt ' chunk is too short");
    tag = U16At(body + 24);
  }
  if (tag != 1)
    fault.Raise(Format("its format %d is not PCM (compressed waves are not supported)",
                       {static_cast<int>(tag)}));
  TWaveFormat format;
  format.channels = U16At(body + 2);
  format.rate = U32At(body + 4);
  format.blockSize = U16At(body + 12);
  format.bits = U16At(body + 14);
  if (format.channels != 1 && format.channels != 2)
    fault.Raise(
        Format("it has %d channels (1 or 2 are supported)", {static_cast<int>(format.channels)}));
  if (format.bits != 8 && format.bits != 16)
    fault.Raise(
        Format("it has %d bits a sample (8 or 16 are supported)", {static_cast<int>(format.bits)}));
  if (format.rate < kWaveMinRate || format.rate > kWaveMaxRate)
    fault.Raise(Format("its rate of %s Hz is outside %d to %d Hz",
                       {std::to_string(format.rate), static_cast<int>(kWaveMinRate),
                        static_cast<int>(kWaveMaxRate)}));
  if (format.blockSize != format.channels * format.bits / 8)
    fault.Raise(Format("its block size of %d bytes does not fit %d channels of %d bits",
                       {static_cast<int>(format.blockSize), static_cast<int>(format.channels),
                        static_cast<int>(format.bits)}));
  return format;
}

// One channel's sample of frame as signed 16-bit.
int16_t SampleAt(const uint8_t* frame, const TWaveFormat& format, uint32_t channel) {
  if (format.bits == 8)
    return static_cast<int16_t>((frame[channel] - 128) * 256);
  return static_cast<int16_t>(U16At(frame + channel * 2));
}

// The frames as stereo at their own rate: mono is copied to both sides.
std::vector<int16_t> ToStereo(const uint8_t* frames, uint32_t count, const TWaveFormat& format) {
  std::vector<int16_t> out(size_t{count} * 2);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* frame = frames + size_t{i} * format.blockSize;
    const int16_t left = SampleAt(frame, format, 0);
    out[size_t{i} * 2] = left;
    out[size_t{i} * 2 + 1] = format.channels == 2 ? SampleAt(frame, format, 1) : left;
  }
  return out;
}

// Resamples stereo frames from rate to the output rate by linear interpolation
// between neighbouring frames. The result has floor(count * kSampleRate / rate)
// frames (at least one), so that the sound lasts as long as before.
std::vector<int16_t> Resample(const std::vector<int16_t>& in, uint32_t rate) {
  const uint64_t count = in.size() / 2;
  const uint64_t outCount = std::max<uint64_t>(1, count * TAudioSource::kSampleRate / rate);
  std::vector<int16_t> out(outCount * 2);
  // Source position in 32.32 fixed point; the step is rate / kSampleRate.
  const uint64_t step = (uint64_t{rate} << 32) / TAudioSource::kSampleRate;
  uint64_t position = 0;
  for (uint64_t i = 0; i < outCount; ++i, position += step) {
    const uint64_t index = std::min(position >> 32, count - 1);
    const uint64_t next = std::min(index + 1, count - 1);
    const int64_t fraction = static_cast<int64_t>(position & 0xFFFFFFFFu);
    for (uint64_t c = 0; c < 2; ++c) {
      const int64_t a = in[index * 2 + c];
      const int64_t b = in[next * 2 + c];
      out[i * 2 + c] = static_cast<int16_t>(a + (((b - a) * fraction) >> 32));
    }
  }
  return out;
}

} // namespace

std::vector<int16_t> DecodeWave(const uint8_t* data, size_t size, const std::string& sourceName) {
  const TWaveFault fault(sourceName);
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    fault.Raise("it is not a RIFF wave file");
  // The chunks end where the RIFF header says, or at the end of the file when that is
  // sooner.
  const uint64_t riffEnd = uint64_t{8} + U32At(data + 4);
  TRiffCursor cursor(data, static_cast<size_t>(std::min<uint64_t>(riffEnd, size)));
  cursor.Skip(12);

  const uint8_t* formatBody = nullptr;
  uint32_t formatSize = 0;
  const uint8_t* dataBody = nullptr;
  uint32_t dataSize = 0;
  while (cursor.Remaining() >= 8) {
    char id[5] = {};
    std::memcpy(id, cursor.Here(), 4);
    cursor.Skip(4);
    const uint32_t chunkSize = cursor.U32();
    const uint8_t* body = cursor.Here();
    if (!cursor.Skip(chunkSize))
      fault.Raise(Format("the '%s' chunk runs past the end of the file", {std::string(id, 4)}));
    // The pad byte after an odd chunk may be missing at the very end.
    if (chunkSize % 2 == 1)
      cursor.Skip(1);
    if (std::memcmp(id, "fmt ", 4) == 0 && formatBody == nullptr) {
      formatBody = body;
      formatSize = chunkSize;
    } else if (std::memcmp(id, "data", 4) == 0 && dataBody == nullptr) {
      dataBody = body;
      dataSize = chunkSize;
    }
  }
  if (formatBody == nullptr)
    fault.Raise("it has no 'fmt ' chunk");
  if (dataBody == nullptr)
    fault.Raise("it has no 'data' chunk");

  const TWaveFormat format = ReadFormat(formatBody, formatSize, fault);
  const uint32_t frames = dataSize / format.blockSize;
  if (frames == 0)
    fault.Raise("it holds no samples");
  if (uint64_t{frames} > uint64_t{format.rate} * kWaveMaxSeconds)
    fault.Raise(Format("it lasts longer than %d seconds", {static_cast<int>(kWaveMaxSeconds)}));

  std::vector<int16_t> stereo = ToStereo(dataBody, frames, format);
  if (format.rate == TAudioSource::kSampleRate)
    return stereo;
  return Resample(stereo, format.rate);
}

} // namespace tobrix
