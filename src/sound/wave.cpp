/*
 * Reads a wave's bytes from a file or from memory, decodes them with DecodeWave, and keeps the
 * result as shared samples that do not change, which voices can go on holding after the wave is
 * loaded again.
 */
#include <tobrix/sound/wave.h>

#include <tobrix/platform/stream.h>

#include "wave_reader.h"

namespace tobrix {

void TWave::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName);
  const int64_t size = stream.Size();
  // The size is checked before the buffer is allocated, so a file over the limit is refused
  // without being read.
  if (size > kWaveMaxFileBytes)
    throw EWaveError(Format("Wave file '%s' is invalid: it is larger than %d MB",
                            {fileName, static_cast<int>(kWaveMaxFileBytes / 1000000)}));
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), size);
  // A new vector replaces the old one; any holder of the old one keeps its own reference.
  samples_ = std::make_shared<const std::vector<int16_t>>(
      DecodeWave(bytes.data(), bytes.size(), fileName));
}

void TWave::LoadFromMemory(const void* data, size_t size, const std::string& sourceName) {
  samples_ = std::make_shared<const std::vector<int16_t>>(
      DecodeWave(static_cast<const uint8_t*>(data), size, sourceName));
}

const std::vector<int16_t>& TWave::Samples() const {
  static const std::vector<int16_t> none;
  // A wave with nothing loaded gives an empty vector rather than a null reference.
  return samples_ != nullptr ? *samples_ : none;
}

} // namespace tobrix
