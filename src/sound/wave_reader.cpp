#include "wave_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include <tobrix/platform/audio_source.h>
#include <tobrix/sound/wave.h>

// A RIFF wave file, all numbers little-endian:
//
//   offset  size  field
//   0       4     "RIFF"
//   4       4     bytes that follow, at least 4 (the chunks end there; a larger value
//                 is read as "up to the end of the file", as streaming writers leave
//                 it)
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
// The "data" chunk holds the frames; a partial frame at its end is ignored. A writer
// that cannot seek back leaves its size at 0xFFFFFFFF: the frames then run to the end
// of the file. Every other chunk ("LIST", "fact", ...) is skipped.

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

// The source frames, read as stereo: mono is copied to both sides. The sample size
// and the channel count are template arguments, so that reading a sample is a load
// and a shift, with no test of the format in the conversion loops.
template <uint32_t Bits, uint32_t Channels> class TSourceFrames {
public:
  TSourceFrames(const uint8_t* frames, uint32_t count) : frames_(frames), count_(count) {}
  uint32_t Count() const { return count_; }
  // The sample of channel (0 left, 1 right) of frame index, which lies in the frames.
  int16_t At(int64_t index, uint32_t channel) const {
    const uint8_t* frame = frames_ + static_cast<size_t>(index) * (Bits / 8 * Channels);
    const uint32_t c = Channels == 2 ? channel : 0;
    if constexpr (Bits == 8)
      return static_cast<int16_t>((frame[c] - 128) * 256);
    else
      return static_cast<int16_t>(U16At(frame + c * 2));
  }
  // The same for an index that may lie outside: the nearest frame.
  int16_t Clamped(int64_t index, uint32_t channel) const {
    return At(std::clamp<int64_t>(index, 0, int64_t{count_} - 1), channel);
  }

private:
  const uint8_t* frames_;
  uint32_t count_;
};

// A low-pass filter for sources more than twice the output rate: a windowed sinc
// (Blackman window) cutting at 20 kHz, whose half-length grows with the ratio of the
// rates so that its transition band is the same width in Hz at every source rate:
// about 12 kHz, flat to 14 kHz and some 70 dB down from 26 kHz. Applied at source
// frames, before the linear interpolation between them, so that what lies above the
// output's Nyquist frequency does not fold back into the audible band.
class TLowPass {
public:
  // No filter: Active is false.
  TLowPass() = default;
  explicit TLowPass(uint32_t rate) {
    const double ratio = static_cast<double>(rate) / TAudioSource::kSampleRate;
    half_ = static_cast<int>(std::ceil(10.0 * ratio));
    const double cutoff = 20000.0 / rate; // cycles a source frame
    constexpr double kPi = 3.14159265358979323846;
    taps_.resize(static_cast<size_t>(2 * half_ + 1));
    double sum = 0;
    for (int j = -half_; j <= half_; ++j) {
      const double x = 2 * kPi * cutoff * j;
      const double sinc = j == 0 ? 1.0 : std::sin(x) / x;
      const double phase = kPi * (j + half_) / half_; // 0 to 2 pi across the taps
      const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
      taps_[static_cast<size_t>(j + half_)] = static_cast<float>(sinc * window);
      sum += sinc * window;
    }
    for (float& tap : taps_)
      tap = static_cast<float>(tap / sum); // unity gain for a constant
  }
  bool Active() const { return !taps_.empty(); }
  // The filtered value of channel at source frame index.
  template <class TSource> float At(const TSource& source, int64_t index, uint32_t channel) const {
    float total = 0;
    if (index - half_ >= 0 && index + half_ < int64_t{source.Count()}) {
      for (int j = -half_; j <= half_; ++j)
        total += taps_[static_cast<size_t>(j + half_)] * source.At(index + j, channel);
    } else {
      for (int j = -half_; j <= half_; ++j)
        total += taps_[static_cast<size_t>(j + half_)] * source.Clamped(index + j, channel);
    }
    return total;
  }

private:
  int half_ = 0;
  std::vector<float> taps_;
};

// Converts the source frames to stereo at the output rate. At the output rate they
// are copied; otherwise each output frame interpolates linearly between the two
// source frames around its position (filtered first when the source is more than
// twice as fast). The result has floor(count * kSampleRate / rate) frames (at least
// one), so that the sound lasts as long as before.
template <class TSource>
std::vector<int16_t> Convert(const TSource& source, uint32_t rate, uint64_t outCount) {
  std::vector<int16_t> out(outCount * 2);
  const uint64_t count = source.Count();
  if (rate == TAudioSource::kSampleRate) {
    for (uint64_t i = 0; i < count; ++i)
      for (uint32_t c = 0; c < 2; ++c)
        out[i * 2 + c] = source.At(static_cast<int64_t>(i), c);
    return out;
  }
  const TLowPass filter =
      rate > 2 * uint32_t{TAudioSource::kSampleRate} ? TLowPass(rate) : TLowPass();
  // Source position in 32.32 fixed point; the step is rate / kSampleRate.
  const uint64_t step = (uint64_t{rate} << 32) / TAudioSource::kSampleRate;
  uint64_t position = 0;
  for (uint64_t i = 0; i < outCount; ++i, position += step) {
    const auto index = static_cast<int64_t>(std::min(position >> 32, count - 1));
    const auto next = static_cast<int64_t>(std::min<uint64_t>(index + 1, count - 1));
    const int64_t fraction = static_cast<int64_t>(position & 0xFFFFFFFFu);
    for (uint32_t c = 0; c < 2; ++c) {
      if (filter.Active()) {
        const float a = filter.At(source, index, c);
        const float b = filter.At(source, next, c);
        const float value = a + (b - a) * static_cast<float>(fraction) / 4294967296.0f;
        out[i * 2 + c] = static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
      } else {
        const int64_t a = source.At(index, c);
        const int64_t b = source.At(next, c);
        out[i * 2 + c] = static_cast<int16_t>(a + (((b - a) * fraction) >> 32));
      }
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
  const uint32_t riffSize = U32At(data + 4);
  if (riffSize < 4)
    fault.Raise(Format("its RIFF size of %d bytes leaves no room for 'WAVE'",
                       {static_cast<int>(riffSize)}));
  const uint64_t riffEnd = uint64_t{8} + riffSize;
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
    if (chunkSize == 0xFFFFFFFFu && std::memcmp(id, "data", 4) == 0) {
      // Streamed: the frames run to the end of the file, and nothing follows them.
      if (dataBody == nullptr) {
        dataBody = body;
        dataSize = static_cast<uint32_t>(std::min<size_t>(cursor.Remaining(), 0xFFFFFFFFu));
      }
      break;
    }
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

  const uint64_t outCount =
      std::max<uint64_t>(1, uint64_t{frames} * TAudioSource::kSampleRate / format.rate);
  if (outCount * TAudioSource::kChannels * sizeof(int16_t) > kWaveMaxDecodedBytes)
    fault.Raise(Format("it converts to more than %d MiB of samples",
                       {static_cast<int>(kWaveMaxDecodedBytes >> 20)}));
  if (format.bits == 8 && format.channels == 1)
    return Convert(TSourceFrames<8, 1>(dataBody, frames), format.rate, outCount);
  if (format.bits == 8)
    return Convert(TSourceFrames<8, 2>(dataBody, frames), format.rate, outCount);
  if (format.channels == 1)
    return Convert(TSourceFrames<16, 1>(dataBody, frames), format.rate, outCount);
  return Convert(TSourceFrames<16, 2>(dataBody, frames), format.rate, outCount);
}

} // namespace tobrix
